// Every way a placed building leaves the level on the real level screen:
// destroyed, or taken off quietly by its way point, or an idol whose
// carriers are gone. Each ends alike: the tutorial's tip on it closes, its
// point and the screen forget it, the level no longer lists it and it is
// destroyed at the end of the tick; only a destroyed building tells its
// observers, and only once the tip on it is closed.
#include "engine/ui/viewManager.h"
#include "game/buildings/wayPoint.h"
#include "game/level/listener.h"
#include "game/level/viewHandle.h"
#include "tests/buildings/idolCatapultFixture.h"
#include "tests/buildings/sampleDataLevel.h"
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
        {"a catapult taken off quietly", eLevelObjectType::PlayerCatapult,
         [](cBuilding& b) { dynamic_cast<cCatapult&>(b).removeQuietly(); }, false},
        {"an idol destroyed", eLevelObjectType::Idol, [](cBuilding& b) { b.removeFromLevel(); }, true},
        {"an idol taken off quietly", eLevelObjectType::Idol,
         [](cBuilding& b) { dynamic_cast<cIdol&>(b).removeQuietly(); }, false},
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

// The game's way point on the sample data takes the planned idol or
// catapult off: quietly when the placement mode ends, telling its observers
// only when it destroys it. Either way the tutorial's tip on it closes and
// it is gone at the end of the tick.
class WayPointTakeOffTest : public SampleDataLevelTest {
protected:
    RecordingTutorial m_tutorial;
};

TEST_F(WayPointTakeOffTest, APlannedIdolOrCatapultLeavesQuietlyWhenThePlacementEndsAndToldWhenDestroyed)
{
    for (const bool idol : {true, false}) {
        for (const bool destroy : {false, true}) {
            SCOPED_TRACE(std::string(idol ? "an idol" : "a catapult") + (destroy ? " destroyed" : " taken off"));
            buildLevel(levelFile(
                R"(<Points><Point Pos="100,300"/><Point Pos="400,300" Opt="3"/></Points>)"
                R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
                R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60" )"
                R"(Wood="24" Stone="8"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
                R"(</Buildings>)",
                "1600,600"));
            level().updateConnections(false);
            auto* wayPoint = dynamic_cast<cWayPoint*>(level().getWayPointObject(1));
            ASSERT_NE(wayPoint, nullptr);
            idol ? screen().setIdolPlacementMode(true) : screen().setCatapultPlacementMode(true);
            auto* planned = dynamic_cast<cBuilding*>(idol ? wayPoint->getIdol() : wayPoint->getCatapult());
            ASSERT_NE(planned, nullptr) << "the placement mode put a planned one on the way point";
            const uint64_t serial = planned->getSerial();
            GoneWatcher watcher(m_tutorial, *planned);
            planned->addListener(&watcher);
            m_tutorial.tipTarget = planned;
            const cViewHandle<cBuilding> handle(planned);

            if (destroy)
                EXPECT_TRUE(idol ? wayPoint->removeIdol(true, true) : wayPoint->removeCatapult(true, true));
            else
                idol ? screen().setIdolPlacementMode(false) : screen().setCatapultPlacementMode(false);
            EXPECT_EQ(watcher.told, destroy ? 1 : 0) << "only a destroyed one tells its observers";
            EXPECT_FALSE(watcher.tipOnItWhenTold);
            EXPECT_EQ(m_tutorial.tipTarget, nullptr) << "the tip on it closed";
            EXPECT_NE(idol ? wayPoint->getIdol() : wayPoint->getCatapult(), planned) << "the way point let it go";
            EXPECT_EQ(screen().getScrolledViews().count(serial), 0u);
            EXPECT_EQ(cBuilding::getAllBuildings().count(serial), 0u);
            endTick();
            EXPECT_EQ(handle.get(), nullptr) << "it is destroyed at the end of the tick";
            if (destroy)
                idol ? screen().setIdolPlacementMode(false) : screen().setCatapultPlacementMode(false);
            screen().clearLevel();
            endTick();
        }
    }
}

} // namespace
