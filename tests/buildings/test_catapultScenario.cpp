// Catapults in play on the real level screen: the player charges a
// catapult, aims it with the mouse and destroys an enemy fence across the
// way (a stand-in fence: a hit takes it off the level and its arcs become
// road beds; and the game's fence, which a hit brings back to planned, so
// that the road bed at its end may be repaired again); an enemy catapult
// bombards the player's warehouse on its schedule, and the level plays on.
#include "game/buildings/warehouse.h"
#include "game/level/progressFloatExt.h"
#include "game/level/tutorialTargetUI.h"
#include "game/level/tutuorialPicture.h"
#include "game/units/damagedRoad.h"
#include "game/units/enemyFence.h"
#include "tests/buildings/idolCatapultFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

class CatapultScenarioTest : public IdolCatapultTest {
protected:
    // A catapult at point 0 that throws as far as 400 from its level 2 up,
    // for two stones, and winds a full bucket in a tenth of a second.
    void writeCatapultSettings()
    {
        settings(eLevelObjectType::PlayerCatapult, R"(bullet_speed="200" turn_speed="3")",
                 R"(<Bullet size="4,4"/><DamageArea size="1,1"/><Upgrades><Upgrade/><Upgrade/>)"
                 R"(<Upgrade DamageRadius="400" Height="30"><ChargeCargo Stone="2"/></Upgrade><Upgrade/></Upgrades>)"
                 R"(<States><State id="wait_state_upgrade_2_bullet_2" anim_length="0.1"/>)"
                 R"(<State id="wait_state_upgrade_2_shot" anim_length="0.4"/>)"
                 R"(<State id="wait_state_upgrade_2_shotting_bullet" anim_length="0.2"/></States>)");
    }

    // The workers bring the charge; the player clicks the catapult, then
    // the mark of the target.
    void chargeAndAim(cPlayerCatapult& catapult, aTarget& target)
    {
        catapult.onClick();
        ASSERT_EQ(catapult.getCatapultState(), eCatapultState::Loading);
        ASSERT_EQ(queued().size(), 2u);
        catapult.addDelivered(3, 1);
        catapult.addDelivered(3, 1);
        ASSERT_EQ(catapult.getCatapultState(), eCatapultState::Loaded);
        advance(300);
        ASSERT_EQ(catapult.getCatapultState(), eCatapultState::Charged) << "once the bucket is wound";
        catapult.onClick();
        ASSERT_TRUE(screen().isCatapultAiming());
        cTutorialTargetUI* mark = target.getTargetButton();
        ASSERT_TRUE(mark->isVisible());
        const Vector2 at = mark->getPosition();
        moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
        tick();
        mouseDown();
        tick();
        mouseUp();
        tick();
        EXPECT_FALSE(screen().isCatapultAiming());
        EXPECT_EQ(catapult.getTarget(), &target);
        EXPECT_FALSE(mark->isVisible());
    }
};

TEST_F(CatapultScenarioTest, ThePlayerChargesAimsAndDestroysAnEnemyFence)
{
    writeCatapultSettings();
    buildWith(R"(<Building Type="6" Position="0,50" Level="2"><Points><Point index="0"/></Points></Building>)",
              R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="0" p2="3" Type="1"/><Arc p1="2" p2="4" Type="4"/>)");
    auto* catapult = find<cPlayerCatapult>();
    auto* fence = find<StandInEnemyFence>();
    ASSERT_NE(fence, nullptr);
    catapult->setPlayerConnected(true);
    catapult->updateView(false);
    m_warehouse->setCargo(0, 0, 0, 5, 0);
    level().updateGlobalResources(true);

    // Loading, then aiming: the fence in reach is marked; the player clicks
    // its mark.
    chargeAndAim(*catapult, *fence);

    // The turn, the throw, the flight and the hit.
    // The fence is gone after the hit: what it noted tells.
    goalJournal().clear();
    advance(4000);
    EXPECT_EQ(std::count(goalJournal().begin(), goalJournal().end(), "fence 4-2 hit"), 1);
    endTick();
    EXPECT_EQ(find<StandInEnemyFence>(), nullptr);
    ASSERT_NE(level().getPoint(2).findArc(4), nullptr);
    EXPECT_EQ(level().getPoint(2).findArc(4)->type, static_cast<int32_t>(eArcType::DamagedRoad));
    EXPECT_EQ(catapult->getCatapultState(), eCatapultState::Empty);
    EXPECT_EQ(catapult->getStoneCharge(), 0);
    EXPECT_FALSE(catapult->getBulletView()->isVisible());

    // It may be loaded again.
    level().updateGlobalResources(true);
    EXPECT_TRUE(catapult->canLoad());
}

// The game's enemy fence on 2 - 4 blocks the road bed 1 - 2 at its end;
// the hit brings it back to planned, and the level's connections are laid
// again: the bed is the player's to repair, and the men may cross the
// fence's arc.
TEST_F(CatapultScenarioTest, AHitBringsTheGamesEnemyFenceBackToPlannedAndTheConnectionsFollow)
{
    m_realFences = true;
    writeFile(dataDir() / "GameLogic/EnemyFence.xml",
              R"(<EnemyFence disabled_color="FF808080" default_building_time="1"><Upgrades><Upgrade/><Upgrade/></Upgrades>)"
              R"(<TileFencePlace size="20,10"/><TileFence size="20,30"/><FenceTower size="16,40"/></EnemyFence>)");
    writeFile(dataDir() / "GameLogic/DamagedRoad.xml", R"(<DamagedRoad><TileTemplate size="20,10"/></DamagedRoad>)");
    writeCatapultSettings();
    buildWith(R"(<Building Type="6" Position="0,50" Level="2"><Points><Point index="0"/></Points></Building>)",
              R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="0" p2="3" Type="1"/><Arc p1="1" p2="2" Type="0"/>)"
              R"(<Arc p1="2" p2="4" Type="4"/>)");
    level().getPoint(1).object = m_start;
    level().getPoint(3).object = m_warehouse;
    level().updateConnections(false);
    auto* catapult = find<cPlayerCatapult>();
    auto* fence = dynamic_cast<cEnemyFence*>(level().getFenceBetween(2, 4, true));
    auto* bed = dynamic_cast<cDamagedRoad*>(level().getDamagedRoadBetween(1, 2));
    ASSERT_TRUE(catapult && fence && bed);
    ASSERT_EQ(fence->getLevel(), 1);
    ASSERT_TRUE(level().getPoint(1).playerConnected);
    ASSERT_TRUE(catapult->isPlayerConnected());
    EXPECT_TRUE(bed->isBlocked());
    EXPECT_FALSE(bed->isEnabled());
    std::vector<int32_t> path;
    EXPECT_FALSE(level().findPathFor(nullptr, 1, 4, path, true, true, false)) << "a built fence is no way";
    m_warehouse->setCargo(0, 0, 0, 5, 0);
    level().updateGlobalResources(true);

    chargeAndAim(*catapult, *fence);
    advance(4000);
    endTick();

    // Planned again, on the level.
    EXPECT_EQ(level().getFenceBetween(2, 4, true), fence);
    EXPECT_EQ(fence->getLevel(), 0);
    EXPECT_EQ(level().getPoint(2).findArc(4)->type, static_cast<int32_t>(eArcType::EnemyFenceOpen));
    EXPECT_EQ(level().getPoint(4).findArc(2)->type, static_cast<int32_t>(eArcType::EnemyFenceOpen));
    EXPECT_FALSE(fence->isInDamageArea(fence->getTargetPosition(false), 500.0f)) << "nothing left to hit";
    EXPECT_EQ(catapult->getCatapultState(), eCatapultState::Empty);
    // The connections followed without the test's help: the bed shows
    // itself repairable, and the men's ways cross the fence's arc.
    EXPECT_FALSE(bed->isBlocked());
    EXPECT_TRUE(bed->isEnabled());
    EXPECT_TRUE(bed->isClickable());
    path.clear();
    ASSERT_TRUE(level().findPathFor(nullptr, 1, 4, path, true, true, false));
    EXPECT_EQ(path, (std::vector<int32_t>{1, 2, 4}));
    EXPECT_TRUE(level().getPoint(1).playerConnected);
    EXPECT_FALSE(level().getPoint(4).playerConnected) << "a planned fence carries no road";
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
    level().updateGlobalResources(true);
    EXPECT_EQ(level().getGlobalResourcesRef().get(eCargoType::Stone), 10);

    advance(10000);
    EXPECT_EQ(warehouse->getLevel(), 0);
    EXPECT_FALSE(warehouse->getAttackIcon()->isVisible());
    // At its minimum level it is no longer attacked: the countdown waits.
    advance(20000);
    EXPECT_EQ(warehouse->getLevel(), 0);
    EXPECT_TRUE(enemy->isActive());
    EXPECT_FALSE(enemy->cUpgradableUnit::getProgressBar()->isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(warehouse->getSerial()), 1u);
    EXPECT_FALSE(screen().isPaused());

    // Rebuilt, it is attacked again.
    warehouse->setLevel(1);
    advance(12000);
    EXPECT_EQ(warehouse->getLevel(), 0);
}

} // namespace
