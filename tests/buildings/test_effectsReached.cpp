// The effects of the sample data as the game plays them, not loaded on
// their own: every upgradable unit carries the upgrade effect
// ("Effects/MakeUpgradeEffect.xml", the hammer of 32 x 32) over itself,
// hidden until a worker starts on it and hidden again when the upgrade
// ends; a way point raises its gates under the build-fence effect
// ("Effects/BuildFenceEffect.xml", the smaller hammer of 24 x 24) while a
// fence is built through it.
#include "game/common/vector2.h"
#include "engine/ui/control.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "game/level/progressFloatExt.h"
#include "game/buildings/wayPoint.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/upgradableUnit.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/unitMakers.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace rwtest;

class EffectsReachedTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        registerBuildingMakers();
        startScreen({RW_GAME_DATA});
    }

    void TearDown() override
    {
        map().clearLevel();
        TacticMapTest::TearDown();
    }
};

TEST_F(EffectsReachedTest, AWorkerShowsTheUpgradeEffectOverEveryKindOfUpgradableUnit)
{
    const eLevelObjectType kinds[] = {eLevelObjectType::Warehouse, eLevelObjectType::StoneMill,
                                      eLevelObjectType::Idol,      eLevelObjectType::PlayerCatapult,
                                      eLevelObjectType::PlayerBridgeRoad};
    map().show();
    for (const eLevelObjectType kind : kinds) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        cLevelObject* object = createLevelObject(static_cast<int32_t>(kind), &map());
        auto* unit = dynamic_cast<cUpgradableUnit*>(object);
        ASSERT_NE(unit, nullptr);
        auto* effect = dynamic_cast<Engine::cControl*>(unit->getUpgradeEffect());
        ASSERT_NE(effect, nullptr) << "made with the unit";
        EXPECT_EQ(effect->getParent(), object);
        EXPECT_EQ(effect->getSize(), (Vector2{32.0f, 32.0f})) << "the sample upgrade effect";
        EXPECT_FALSE(effect->isVisible());

        object->setPosition(Vector2{300.0f, 200.0f});
        object->show();
        EXPECT_EQ(effect->getPosition(), object->getPosition()) << "it stands over the unit";
        cManUpgradeTask work(nullptr, unit);
        work.onStart();
        EXPECT_TRUE(effect->isVisible()) << "shown while the worker works";
        unit->cUpgradableUnit::finishUpgrade();
        EXPECT_FALSE(effect->isVisible()) << "hidden when the upgrade ends";
    }
}

TEST_F(EffectsReachedTest, AFenceBuiltThroughAWayPointShowsTheBuildFenceEffect)
{
    buildLevel(levelFile(R"(<Points><Point Pos="100,200"/><Point Pos="200,200"/><Point Pos="300,200"/></Points>)"
                         R"(<Arcs><Arc p1="0" p2="1" Type="5"/><Arc p1="1" p2="2" Type="5"/></Arcs>)"));
    auto* point = dynamic_cast<cWayPoint*>(map().getWayPointObject(1));
    ASSERT_NE(point, nullptr);
    auto* effect = dynamic_cast<Engine::cControl*>(point->getBuildFenceEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getSize(), (Vector2{24.0f, 24.0f})) << "the sample build-fence effect";
    point->setFenced(true);
    point->updateView(false);
    EXPECT_TRUE(effect->isVisible());
    point->setFenced(false);
    point->updateView(false);
    EXPECT_FALSE(effect->isVisible());
}

// The sample exit bridge's time bar ("TimeProgress"): a picture of its
// own that shows while the level's clock runs and counts down the phase.
TEST_F(EffectsReachedTest, TheSampleExitBridgeShowsItsTimeBarWhileTheClockRuns)
{
    buildLevel(levelFile(R"(<Points><Point Pos="100,200"/><Point Pos="300,200"/></Points>)"
                         R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
                         R"(<Building Type="14" Position="300,200" Angle="0" GoldTime="60" SilverTime="30">)"
                         R"(<Points><Point index="1"/></Points>)"
                         R"(<Upgrades><Upgrade Money="10"/><Upgrade Wood="4"/><Upgrade/></Upgrades></Building>)"
                         R"(</Buildings>)",
                         "1600,600"));
    cBridge* bridge = nullptr;
    for (cLevelObject* object : map().getLevelObjects())
        if (auto* found = dynamic_cast<cBridge*>(object))
            bridge = found;
    ASSERT_NE(bridge, nullptr);
    cProgressFloatExt* bar = bridge->getTimeBar();
    EXPECT_EQ(bar->getSize(), (Vector2{52.0f, 6.0f}));
    EXPECT_FALSE(bar->getPictureName().empty());
    bridge->updateView(false);
    EXPECT_TRUE(bar->isVisible());
    bridge->runClock(15.0f);
    EXPECT_FLOAT_EQ(bar->getMaxValue(), 60.0f);
    EXPECT_FLOAT_EQ(bar->getValue(), 45.0f);
}

} // namespace
