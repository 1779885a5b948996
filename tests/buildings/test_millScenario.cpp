// A tiny level with a stone mill on point 0 and a warehouse on point 3, both
// of the real classes: two men mine two stones, the unload sends two
// carriers, and the stones, counted in the level's wealth from the
// moment they are made, end in the warehouse. The men and carriers are stand-ins driven by the test.
#include "engine/core/timer.h"
#include "tests/buildings/millFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::MillLevelTest;
using rwtest::RecordingGoal;

// On the screen: the new goods' effect over the warehouse is a view of the
// screen's, which ends it; without a screen it would stand there for good.
class MillScenarioOnScreenTest : public MillLevelTest {};

TEST_F(MillScenarioOnScreenTest, AMillsProductReachesTheWarehouseAndTheLevelsWealthShowsIt)
{
    writeFile(dataDir() / "Effects/FlyingNumber.xml", "<FlyingNumber/>");
    writeFile(dataDir() / "Effects/UpAvailEffect.xml", "<UpAvailEffect/>");
    writeFile(dataDir() / "Effects/MakeUpgradeEffect.xml", "<MakeUpgradeEffect/>");
    writeFile(dataDir() / "Effects/ExplosionEffect.xml", "<ExplosionEffect/>");
    writeFile(dataDir() / "Effects/NewProductEffect.xml", "<NewProductEffect/>");
    writeFile(dataDir() / "GameLogic/Warehouse.xml",
              R"(<Warehouse cargo_levels_amount="2"><Upgrades><Upgrade Capacity="10"/><Upgrade Capacity="50"/>)"
              R"(</Upgrades><Goods/></Warehouse>)");
    writeFile(dataDir() / "GameLogic/StoneMill.xml",
              R"(<StoneMill><Upgrades><Upgrade/><Upgrade Capacity="4" MiningTime="2"/>)"
              R"(<Upgrade Capacity="4" MiningTime="2"/></Upgrades><MenOffsets>)"
              R"(<O id="upgrade_2_man_1" offset="-5,0"/><O id="upgrade_2_man_2" offset="5,0"/></MenOffsets></StoneMill>)");
    // The level's roads are the game's, which are targets.
    writeFile(dataDir() / "GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
    installLevelMakers();
    registerBuildingMakers();
    // The real warehouse and mill, beside the test start point.
    const tLevelObjectMaker warehouseMaker = getLevelObjectMaker(eLevelObjectType::Warehouse);
    rwtest::installStorageMakers();
    setLevelObjectMaker(eLevelObjectType::Warehouse, warehouseMaker);
    setMineGoalMaker(rwtest::makeRecordedMine);
    setLoadGoalMaker(rwtest::makeRecordedLoad);
    setMoveInsideMillStarter(rwtest::recordMoveInside);

    std::string text = R"(<Points>)";
    for (int i = 0; i < 4; ++i)
        text += R"(<Point Pos=")" + std::to_string(100 * i) + R"(,50" Opt="0"/>)";
    text += "</Points><Arcs>";
    for (int i = 1; i < 4; ++i)
        text += R"(<Arc p1=")" + std::to_string(i - 1) + R"(" p2=")" + std::to_string(i) + R"(" Type="1"/>)";
    text += R"(</Arcs><Buildings><Building Type="8"/>)"
            R"(<Building Type="9" Position="300,50" Level="1"><Points><Point index="3"/></Points></Building>)"
            R"(<Building Type="11" Position="0,50" Level="2"><Points><Point index="0"/></Points></Building>)"
            R"(</Buildings>)";
    buildLevel(levelFile(text));
    cWarehouse* warehouse = nullptr;
    cMill* mill = nullptr;
    for (cLevelObject* object : level().getLevelObjects()) {
        if (auto* start = dynamic_cast<rwtest::TestStartPoint*>(object))
            m_start = start;
        if (auto* found = dynamic_cast<cWarehouse*>(object))
            warehouse = found;
        if (auto* found = dynamic_cast<cMill*>(object))
            mill = found;
    }
    ASSERT_TRUE(warehouse && mill && m_start);
    m_subject = mill;
    m_start->place(1, true, goods(0, 0, 0, 0, 0));
    for (cBuilding* building : {static_cast<cBuilding*>(warehouse), static_cast<cBuilding*>(mill)}) {
        building->setPlayerConnected(true);
        building->setPointsConnected();
        building->init();
    }
    EXPECT_EQ((Engine::cStorage<cWarehouse, 0>::getInstances().size()), 1u);
    level().updateGlobalResources(true);
    EXPECT_EQ(level().getGlobalResources().get(eCargoType::Stone), 0);

    // Two men mine two stones; the mill keeps them.
    mill->onClick();
    for (const char* name : {"w1", "w2"}) {
        rwtest::RecordingMan& man = manWithGoal(name, cMill::kMineGoalType);
        mill->getWorkingMen().push_back(&man);
        mill->incMiningMen(&man);
        mill->onMiningManArrived();
    }
    tick();
    for (int frame = 0; frame < 1000 && mill->isMining(); ++frame)
        mill->update();
    EXPECT_EQ(mill->getProductAmount(), 2);
    // The mill's stones are the level's as soon as they are made.
    EXPECT_EQ(level().getGlobalResources().get(eCargoType::Stone), 2);

    // The unload sends one carrier per stone; each takes his stone at the
    // loading bay and hands it to the warehouse.
    mill->onUnloadButtonClick();
    std::vector<iGoal*> loads;
    for (iGoal* goal : level().getTransactionManager()->getGoals())
        if (goal->getType() == 9)
            loads.push_back(goal);
    ASSERT_EQ(loads.size(), 2u);
    for (iGoal* goal : loads) {
        EXPECT_EQ(goal->getSrcPoint(), 0);
        EXPECT_EQ(static_cast<RecordingGoal*>(goal)->m_cargoType, static_cast<int32_t>(eCargoType::Stone));
        ASSERT_EQ(mill->takeCargo(static_cast<int32_t>(eCargoType::Stone), 1), 1);
        mill->decLoadingMen();
        ASSERT_TRUE(warehouse->hasFreeSpace());
        EXPECT_EQ(warehouse->addCargo(static_cast<int32_t>(eCargoType::Stone), 1), 1);
        level().updateGlobalResources(true);
    }
    EXPECT_EQ(mill->getProductAmount(), 0);
    EXPECT_EQ(mill->getLoadingMen(), 0);
    EXPECT_EQ(warehouse->getCargo().get(eCargoType::Stone), 2);
    EXPECT_EQ(level().getGlobalResources().get(eCargoType::Stone), 2);
    sTipInfo price;
    warehouse->getPriceInfo(price);
    EXPECT_EQ(price.m_text, L"2/50");
}

} // namespace
