// Every way a placed building leaves the level on the real level screen:
// destroyed (its way point takes it off so too), or an idol whose carriers
// are gone. Each ends alike: the tutorial's tip on it closes, its
// point and the screen forget it, the level no longer lists it and it is
// destroyed at the end of the tick; only a destroyed building tells its
// observers, and only once the tip on it is closed.
#include "engine/ui/viewManager.h"
#include "game/level/listener.h"
#include "game/level/viewHandle.h"
#include "tests/buildings/idolCatapultFixture.h"
#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

// Level 1 built: a reach and, for the catapult, a charge.
const char* const kCatapultLevels = R"(<Bullet size="4,4"/><DamageArea size="1,1"/><Upgrades>)"
                                    R"(<Upgrade MenAmount="1" Wood="1"/>)"
                                    R"(<Upgrade MenAmount="1" Wood="1" DamageRadius="150" Height="20">)"
                                    R"(<ChargeCargo Stone="2"/></Upgrade><Upgrade/></Upgrades>)";
const char* const kIdolLevels = R"(<Upgrades><Upgrade MenAmount="1" Wood="1"/>)"
                                R"(<Upgrade MenAmount="1" Capacity="3" DamageRadius="100" Prey="1"/>)"
                                R"(<Upgrade/></Upgrades>)";

// Counts the signals of event 0, which a building tells its observers
// (the men walking to it, a catapult aiming at it) when it is destroyed,
// and notes whether the tutorial's tip still pointed at it then.
class GoneWatcher final : public iListener {
public:
    GoneWatcher(const RecordingTutorial& tutorial, const Engine::cView& subject)
        : m_tutorial(tutorial), m_subject(subject)
    {
    }
    int32_t getEventType() const override { return 0; }
    void onSignal() override
    {
        ++told;
        tipOnItWhenTold = tipOnItWhenTold || m_tutorial.tipTarget == &m_subject;
    }
    int told = 0;
    bool tipOnItWhenTold = false;

private:
    const RecordingTutorial& m_tutorial;
    const Engine::cView& m_subject;
};

class LeavingTheLevelTest : public IdolCatapultTest {
protected:
    // A built idol or player catapult on point 0, seen and connected.
    cBuilding& place(eLevelObjectType type)
    {
        const bool idol = type == eLevelObjectType::Idol;
        settings(type, R"(alfa_param="0.5" disabled_color="ff808080")", idol ? kIdolLevels : kCatapultLevels);
        buildWith(R"(<Building Type=")" + std::to_string(static_cast<int32_t>(type))
                  + R"(" Position="0,50" Level="1"><Points><Point index="0"/></Points></Building>)");
        auto* made = dynamic_cast<cUpgradableBuilding*>(level().getObjectsOfType(type).front());
        made->setPlayerConnected(true);
        made->updateView(false);
        return *made;
    }

    RecordingTutorial m_tutorial;
};

TEST_F(LeavingTheLevelTest, EveryWayOffTheLevelLeavesNothingOfTheBuildingOnItAndOnlyADestroyedOneTellsItsObservers)
{
    struct Case {
        const char* name;
        eLevelObjectType type;
        void (*leave)(cBuilding&);
        bool told;
    };
    const Case cases[] = {
        {"a catapult destroyed", eLevelObjectType::PlayerCatapult, [](cBuilding& b) { b.removeFromLevel(); },
         true},
        {"an idol destroyed", eLevelObjectType::Idol, [](cBuilding& b) { b.removeFromLevel(); }, true},
        {"an idol whose carriers are gone", eLevelObjectType::Idol,
         [](cBuilding& b) { dynamic_cast<cIdol&>(b).destroyCarried(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cBuilding& subject = place(c.type);
        const uint64_t serial = subject.getSerial();
        ASSERT_EQ(level().getPoint(0).getObject(), &subject);
        ASSERT_FALSE(level().getWayPointObject(0)->isVisible());
        ASSERT_EQ(screen().getScrolledViews().count(serial), 1u);
        std::vector<cLevelObject*> staying = level().getBuildings();
        staying.erase(std::find(staying.begin(), staying.end(), &subject));
        GoneWatcher watcher(m_tutorial, subject);
        subject.addListener(&watcher);
        m_tutorial.tipTarget = &subject;
        const cViewHandle<cBuilding> handle(&subject);

        c.leave(subject);
        EXPECT_EQ(watcher.told, c.told ? 1 : 0);
        EXPECT_FALSE(watcher.tipOnItWhenTold) << "its observers were told while the tip still pointed at it";
        EXPECT_EQ(m_tutorial.tipTarget, nullptr) << "the tip on it closed";
        EXPECT_FALSE(subject.isVisible());
        EXPECT_FALSE(subject.isEnabled());
        EXPECT_EQ(level().getPoint(0).getObject(), nullptr);
        EXPECT_TRUE(level().getWayPointObject(0)->isVisible()) << "its way point shows again";
        EXPECT_EQ(screen().getScrolledViews().count(serial), 0u);
        EXPECT_EQ(cBuilding::getAllBuildings().count(serial), 0u);
        EXPECT_TRUE(level().getObjectsOfType(c.type).empty());
        EXPECT_EQ(level().getBuildings(), staying) << "the other buildings stay";
        endTick();
        EXPECT_EQ(handle.get(), nullptr) << "it is destroyed at the end of the tick";
    }
}

} // namespace
