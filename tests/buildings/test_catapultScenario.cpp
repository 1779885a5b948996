// Catapults in play on the real level screen: the player charges a
// catapult, aims it with the mouse and destroys an enemy fence across the
// way (a stand-in fence: a hit takes it off the level and its arcs become
// road beds); an enemy catapult bombards the player's warehouse on its
// schedule, and the level plays on.
#include "game/buildings/warehouse.h"
#include "game/level/progressFloatExt.h"
#include "game/level/tutorialTargetUI.h"
#include "game/level/tutuorialPicture.h"
#include "tests/buildings/idolCatapultFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace rwtest;

class CatapultScenarioTest : public IdolCatapultTest {};

TEST_F(CatapultScenarioTest, ThePlayerChargesAimsAndDestroysAnEnemyFence)
{
    settings(eLevelObjectType::PlayerCatapult, R"(bullet_speed="200" turn_speed="3")",
             R"(<Bullet size="4,4"/><DamageArea size="1,1"/><Upgrades><Upgrade/><Upgrade/>)"
             R"(<Upgrade DamageRadius="400" Height="30"><ChargeCargo Stone="2"/></Upgrade><Upgrade/></Upgrades>)"
             R"(<States><State id="wait_state_upgrade_2_shot" anim_length="0.4"/>)"
             R"(<State id="wait_state_upgrade_2_shotting_bullet" anim_length="0.2"/></States>)");
    buildWith(R"(<Building Type="6" Position="0,50" Level="2"><Points><Point index="0"/></Points></Building>)",
              R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="0" p2="3" Type="1"/><Arc p1="2" p2="4" Type="4"/>)");
    auto* catapult = find<cPlayerCatapult>();
    auto* fence = find<StandInEnemyFence>();
    ASSERT_NE(fence, nullptr);
    catapult->setPlayerConnected(true);
    catapult->updateView(false);
    m_warehouse->setCargo(0, 0, 0, 5, 0);
    map().updateGlobalResources(true);

    // Loading: the workers bring the two stones.
    catapult->onClick();
    ASSERT_EQ(catapult->getCatapultState(), eCatapultState::Loading);
    ASSERT_EQ(queued().size(), 2u);
    catapult->addDelivered(3, 1);
    catapult->addDelivered(3, 1);
    tick();
    ASSERT_EQ(catapult->getCatapultState(), eCatapultState::Charged);

    // Aiming: the fence in reach is marked; the player clicks its mark.
    catapult->onClick();
    ASSERT_TRUE(map().isCatapultAiming());
    cTutorialTargetUI* mark = fence->getTargetButton();
    ASSERT_TRUE(mark->isVisible());
    const Vector2 at = mark->getPosition();
    moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
    tick();
    mouseDown();
    tick();
    mouseUp();
    tick();
    EXPECT_FALSE(map().isCatapultAiming());
    EXPECT_EQ(catapult->getTarget(), fence);
    EXPECT_FALSE(mark->isVisible());

    // The turn, the throw, the flight and the hit.
    // The fence is gone after the hit: what it noted tells.
    goalJournal().clear();
    advance(4000);
    EXPECT_EQ(std::count(goalJournal().begin(), goalJournal().end(), "fence 4-2 hit"), 1);
    endTick();
    EXPECT_EQ(find<StandInEnemyFence>(), nullptr);
    ASSERT_NE(map().getPoint(2).findArc(4), nullptr);
    EXPECT_EQ(map().getPoint(2).findArc(4)->type, static_cast<int32_t>(eArcType::DamagedRoad));
    EXPECT_EQ(catapult->getCatapultState(), eCatapultState::Empty);
    EXPECT_EQ(catapult->getStoneCharge(), 0);
    EXPECT_FALSE(catapult->getBulletView()->isVisible());

    // It may be loaded again.
    map().updateGlobalResources(true);
    EXPECT_TRUE(catapult->canLoad());
}

TEST_F(CatapultScenarioTest, AnEnemyCatapultHitsTheWarehouseAndTheLevelGoesOn)
{
    m_realWarehouse = true;
    writeFile(dataDir() / "Effects/NewProductEffect.xml", "<NewProductEffect/>");
    settings(eLevelObjectType::Warehouse, R"(cargo_levels_amount="2")",
             R"(<Upgrades><Upgrade Capacity="0"/><Upgrade Capacity="10"/><Upgrade Capacity="40"/></Upgrades><Goods/>)");
    settings(eLevelObjectType::EnemyCatapult, R"(catapult_height="10" bullet_speed="300" turn_speed="0")",
             R"(<Bullet size="4,4"/><DamageArea/><Upgrades><Upgrade/><Upgrade/></Upgrades><States>)"
             R"(<State id="wait_state_upgrade_1_shot" anim_length="0.3"/>)"
             R"(<State id="wait_state_upgrade_1_shotting_bullet" anim_length="0.1"/></States>)");
    buildWith(R"(<Building Type="9" Position="300,50" Level="2" Stone="30"><Points><Point index="3"/></Points></Building>)"
              R"(<Building Type="7" Position="400,50" start_time="5" delay="10" repeat="1" src_point="3">)"
              R"(<Points><Point index="4"/></Points></Building>)");
    auto* warehouse = find<cWarehouse>();
    auto* enemy = find<cEnemyCatapult>();
    ASSERT_NE(warehouse, nullptr);
    warehouse->setPlayerConnected(true);
    warehouse->init();
    warehouse->updateView(false);
    enemy->setEnemyConnected(true);
    enemy->updateView(false);

    advance(4000);
    EXPECT_TRUE(warehouse->getAttackIcon()->isVisible());
    EXPECT_EQ(warehouse->getLevel(), 2);
    advance(3000);
    EXPECT_EQ(warehouse->getLevel(), 1);
    // The goods above the smaller capacity leave; what stays is still the
    // level's.
    EXPECT_EQ(warehouse->getCargo().get(eCargoType::Stone), 10);
    map().updateGlobalResources(true);
    EXPECT_EQ(map().getGlobalResourcesRef().get(eCargoType::Stone), 10);

    advance(10000);
    EXPECT_EQ(warehouse->getLevel(), 0);
    EXPECT_FALSE(warehouse->getAttackIcon()->isVisible());
    // At its minimum level it is no longer attacked: the countdown waits.
    advance(20000);
    EXPECT_EQ(warehouse->getLevel(), 0);
    EXPECT_TRUE(enemy->isActive());
    EXPECT_FALSE(enemy->cUpgradableUnit::getProgressBar()->isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(warehouse->getSerial()), 1u);
    EXPECT_FALSE(map().isPaused());

    // Rebuilt, it is attacked again.
    warehouse->setLevel(1);
    advance(12000);
    EXPECT_EQ(warehouse->getLevel(), 0);
}

} // namespace
