// The effects of the sample data as the game plays them, not loaded on
// their own: every upgradable unit carries the upgrade effect
// ("Effects/MakeUpgradeEffect.xml", the hammer of 32 x 32) over itself,
// hidden until a worker starts on it and hidden again when the upgrade
// ends; a way point raises its gates under the build-fence effect
// ("Effects/BuildFenceEffect.xml", the smaller hammer of 24 x 24) while a
// fence is built through it; a worker on a trade shows the upgrade effect
// over the market; and each effect that a happening of the level makes
// (a man building or an enemy breaking a road, an enemy killed, goods
// arriving in a warehouse, a bomb going off) is drawn when it happens.
#include "game/common/vector2.h"
#include "engine/ui/control.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "game/level/progressFloatExt.h"
#include "game/buildings/wayPoint.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/upgradableUnit.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/market.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/units/enemyDestroyRoad.h"
#include "game/units/enemyMan.h"
#include "game/units/friendMan.h"
#include "game/units/manBuildRoadTask.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/marketTask.h"
#include "game/widgets/simpleEffect.h"
#include "game/units/unitMakers.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest;

std::vector<Engine::cControl*> g_drawn;

void recordDrawn(Engine::cControl* control)
{
    g_drawn.push_back(control);
}

// A worker's road work between two points, as a road plan's segment gives
// him; the segment's own speed is not needed to see him start.
class RoadWork : public cManBuildRoadTask {
public:
    RoadWork(cMan* man, int32_t from, int32_t to) : cManBuildRoadTask(man, from, to, eTaskKind::ManBuildRoad) {}
};

// Whether the last draw walk drew a shown control with the effect's picture
// (as the resource manager names it, in lower case) at the effect's size.
bool effectDrawn(const std::string& picture, const Vector2& size)
{
    g_drawn.clear();
    Engine::cViewManager::drawViews(recordDrawn);
    for (Engine::cControl* control : g_drawn) {
        const auto* drawn = dynamic_cast<const Engine::cPicture*>(control);
        if (drawn && drawn->isVisible() && drawn->getPictureName() == picture && drawn->getSize() == size)
            return true;
    }
    return false;
}

using EffectsReachedTest = SampleDataLevelTest;

TEST_F(EffectsReachedTest, AWorkerShowsTheUpgradeEffectOverEveryKindOfUpgradableUnit)
{
    const eLevelObjectType kinds[] = {eLevelObjectType::Warehouse, eLevelObjectType::StoneMill,
                                      eLevelObjectType::Idol,      eLevelObjectType::PlayerCatapult,
                                      eLevelObjectType::PlayerBridgeRoad};
    screen().show();
    for (const eLevelObjectType kind : kinds) {
        SCOPED_TRACE(static_cast<int32_t>(kind));
        cLevelObject* object = createLevelObject(static_cast<int32_t>(kind), &screen());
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
    auto* point = dynamic_cast<cWayPoint*>(level().getWayPointObject(1));
    ASSERT_NE(point, nullptr);
    auto* effect = dynamic_cast<Engine::cControl*>(point->getBuildFenceEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getSize(), (Vector2{24.0f, 24.0f})) << "the sample build-fence effect";
    point->setFenced(true);
    point->updateView(false);
    EXPECT_TRUE(effect->isVisible());
    // The building ends: the places are fences now, and the gates laid out
    // over them take the effect away.
    point->setFenced(false);
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 2}, std::pair{2, 1}})
        level().getPoint(a).setArcType(b, 3);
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
    for (cLevelObject* object : level().getLevelObjects())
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

// A worker on an ordered trade works under the upgrade effect, which the
// trade made over its market; the trade done, it goes.
TEST_F(EffectsReachedTest, AWorkerOnATradeShowsTheUpgradeEffectOverItsMarket)
{
    buildLevel(levelFile(R"(<Points><Point Pos="100,300"/><Point Pos="400,300"/></Points>)"
                         R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
                         R"(<Building Type="17" Position="400,300" Ordered="0"><Points><Point index="1"/></Points>)"
                         R"(<Tasks><Task index="0" id="t" start_time="0" length="0"><src_cargo Wood="5"/>)"
                         R"(<dst_cargo Money="20"/></Task></Tasks></Building></Buildings>)"));
    screen().show();
    cMarket* market = nullptr;
    for (cLevelObject* object : level().getLevelObjects())
        if (auto* found = dynamic_cast<cMarket*>(object))
            market = found;
    ASSERT_NE(market, nullptr);
    market->show();
    cMarketTask* trade = market->findTask("t");
    ASSERT_NE(trade, nullptr);
    auto* effect = dynamic_cast<Engine::cControl*>(trade->getUpgradeEffect());
    ASSERT_NE(effect, nullptr) << "made with the trade";
    EXPECT_EQ(effect->getParent(), market) << "it stands on the market, not on the hidden trade";
    EXPECT_EQ(effect->getSize(), (Vector2{32.0f, 32.0f})) << "the sample upgrade effect";
    EXPECT_FALSE(effect->isVisible());

    auto* worker = dynamic_cast<cFriendMan*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::FriendMan), &screen()));
    ASSERT_NE(worker, nullptr);
    worker->setPosition(market->getPosition());
    worker->show();
    worker->startUpgradeTask(trade);
    tick();

    EXPECT_TRUE(effect->isVisible()) << "shown while the worker works";
    EXPECT_TRUE(effectDrawn("effects/work.png", Vector2{32.0f, 32.0f}));
    trade->cUpgradableUnit::finishUpgrade();
    EXPECT_FALSE(effect->isVisible()) << "hidden when the trade is done";
}

// Each of these effects comes when its happening comes, and is drawn.
TEST_F(EffectsReachedTest, EachHappeningOfTheLevelDrawsItsEffect)
{
    struct Case {
        const char* file;
        const char* picture;
        Vector2 size;
        std::function<void()> happen;
    };
    buildLevel(levelFile(R"(<Points><Point Pos="200,300"/><Point Pos="500,300"/></Points>)"
                         R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs>)"));
    screen().show();
    screen().startPlay();
    tick();
    auto make = [&](eLevelObjectType type) {
        cLevelObject* object = createLevelObject(static_cast<int32_t>(type), &screen());
        object->setPosition(Vector2{350.0f, 300.0f});
        object->show();
        return object;
    };
    std::unique_ptr<cTaskDealer::cTask> running;
    auto runUntilShown = [&](cTaskDealer::cTask* task, Engine::cView* effect) {
        running.reset(task);
        running->onStart();
        for (int frame = 0; frame < 200 && !effect->isVisible(); ++frame) {
            tick();
            running->update();
        }
    };
    const Case cases[] = {
        {"Effects/BuildRoadEffect.xml", "effects/work.png", {20.0f, 20.0f},
         [&] {
             auto* man = dynamic_cast<cFriendMan*>(make(eLevelObjectType::FriendMan));
             man->setPosition(level().getPoint(0).position);
             runUntilShown(new RoadWork(man, 0, 1), man->getBuildRoadEffect());
         }},
        {"Effects/DestroyRoadEffect.xml", "effects/destroyroad.png", {24.0f, 24.0f},
         [&] {
             auto* enemy = dynamic_cast<cEnemyMan*>(make(eLevelObjectType::EnemyMan));
             enemy->setPosition(level().getPoint(0).position);
             runUntilShown(new cEnemyDestroyRoad(enemy, 0, 1), enemy->getDestroyRoadEffect());
         }},
        {"Effects/KillEnemyEffect.xml", "effects/killenemy.png", {40.0f, 40.0f},
         [&] { dynamic_cast<cEnemyMan*>(make(eLevelObjectType::EnemyMan))->kill(); }},
        {"Effects/NewProductEffect.xml", "effects/newproduct.png", {40.0f, 40.0f},
         [&] {
             auto* warehouse = dynamic_cast<cUpgradableBuilding*>(make(eLevelObjectType::Warehouse));
             warehouse->setLevel(1);
             warehouse->addCargo(static_cast<int32_t>(eCargoType::Wood), 3);
         }},
        {"Effects/ExplosionEffect.xml", "effects/explosion.png", {64.0f, 64.0f},
         [&] {
             auto* warehouse = dynamic_cast<cUpgradableBuilding*>(make(eLevelObjectType::Warehouse));
             warehouse->setLevel(2);
             warehouse->explodeBomb();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tick();
        EXPECT_FALSE(effectDrawn(c.picture, c.size)) << "not before it happens";
        c.happen();
        bool drawn = false;
        for (int frame = 0; frame < 5 && !drawn; ++frame) {
            tick();
            drawn = effectDrawn(c.picture, c.size);
        }
        EXPECT_TRUE(drawn);
        running.reset();
        screen().clearLevel();
        endTick();
        buildLevel(levelFile(R"(<Points><Point Pos="200,300"/><Point Pos="500,300"/></Points>)"
                             R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs>)"));
        screen().show();
        screen().startPlay();
    }
}

} // namespace
