// The warehouse: goods up to its level's capacity, the fill picture in
// steps, the settings check, what a lost or finished level drops, its
// award and its panel records.
#include "engine/platform/system.h"
#include "engine/ui/picture.h"
#include "game/widgets/timedEffect.h"
#include "tests/buildings/millFixture.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/testFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::MillLevelTest;
using rwtest::RecordingAwards;

// Kept outside the fixture because captureBox is a free function with no test object to write to.
// warehouse() empties it before building, so a test reads just the boxes of its latest warehouse.
std::vector<std::string> g_boxes;

void captureBox(const std::string& caption, const std::string& text)
{
    g_boxes.push_back(caption + ": " + text);
}

class WarehouseTest : public MillLevelTest {
protected:
    // The sink is set for the whole process, so it has to be taken back here or later tests would
    // go on writing to g_boxes. It goes before the base teardown, which therefore runs without the
    // capture.
    void TearDown() override
    {
        Engine::platform::setMessageBoxSink(nullptr);
        MillLevelTest::TearDown();
    }

    // Levels of the given capacities (each upgrade needs one man), the
    // fill steps and their looks, the level node's attributes.
    cWarehouse& warehouse(const std::vector<int32_t>& capacities, const std::string& node, int32_t steps = 4)
    {
        // The place of a capacity in the list is its level, counted from 0: with {10, 20},
        // Level="1" holds 20. The last entry is the highest level, which has no further upgrade.
        std::string children = "<Upgrades>";
        for (int32_t capacity : capacities)
            children += R"(<Upgrade MenAmount="1" Capacity=")" + std::to_string(capacity) + "\"/>";
        children += "</Upgrades><Goods/><States>";
        for (int32_t step = 1; step <= steps; ++step) {
            const std::string name = "cargo" + std::to_string(step);
            // The pictures are written before the building is made, so the files named by its
            // states already exist when it loads.
            writeFile(dataDir() / ("Level/" + name + ".png"), rwtest::pngOf(2, 2, {0xff000000u, 0xff000000u,
                                                                                   0xff000000u, 0xff000000u}));
            children += R"(<State id="cargo_)" + std::to_string(step) + R"(" Picture="Level/)" + name + R"(.png"/>)";
        }
        children += "</States>";
        // Both steps come before buildWith() and init(), so that a complaint about the settings
        // raised in either is captured.
        Engine::platform::setMessageBoxSink(captureBox);
        g_boxes.clear();
        auto* made = dynamic_cast<cWarehouse*>(buildWith(
            eLevelObjectType::Warehouse, "cargo_levels_amount=\"" + std::to_string(steps) + "\"", children,
            R"(Position="200,300" )" + node));
        made->init();
        made->updateView(false);
        return *made;
    }
};

struct FillCase {
    int32_t stored;
    const char* look;  // null: hidden
};

TEST_F(WarehouseTest, TheGoodsPictureGrowsInStepsOfTheCapacity)
{
    // At capacity 100 with four steps, a step is 25 items and part steps are rounded down: 24
    // shows nothing, 49 the first look, 50 the second.
    cWarehouse& store = warehouse({100, 100}, R"(Level="1")");
    const FillCase cases[] = {{0, nullptr},       {24, nullptr},       {25, "cargo1.png"},
                              {49, "cargo1.png"}, {50, "cargo2.png"}, {100, "cargo4.png"}};
    for (const FillCase& c : cases) {
        // The 7 money must not count towards the fill: 24 goods and 7 money would make 31 and show
        // the first look, yet the picture has to stay hidden. updateGoods() is called by hand to
        // bring the picture up to date.
        store.setCargo(7, c.stored, 0, 0, 0);
        store.updateGoods();
        Engine::cPicture* picture = store.getGoodsPicture();
        EXPECT_EQ(picture->isVisible(), c.look != nullptr) << c.stored;
        if (c.look) {
            EXPECT_NE(picture->getPictureName().find(c.look), std::string::npos) << c.stored;
        }
    }
}

TEST_F(WarehouseTest, AnUnbuiltEmptyWarehouseHidesItsGoodsAndIsClickableWhenBuildable)
{
    cWarehouse& store = warehouse({100, 100}, R"(Level="0")", 3);
    store.updateView(false);
    EXPECT_FALSE(store.isClickable());
    // Product 21 is the plan for warehouse level 1. With it and the one man an upgrade costs here,
    // the order can be placed; the view is then updated again, because the click state is read
    // after that.
    level().setProductCount(21, 1);
    m_start->menAmount = 1;
    level().updateGlobalResources(true);
    store.updateView(false);
    EXPECT_FALSE(store.getGoodsPicture()->isVisible());
    EXPECT_EQ(store.isClickable(), store.canUpgrade());
    // Together with the comparison above, this proves that the warehouse is clickable now, not
    // merely that both answers agree.
    EXPECT_TRUE(store.canUpgrade());
}

TEST_F(WarehouseTest, GoodsAreKeptUpToTheLevelsCapacityMoneyUnlimited)
{
    cWarehouse& store = warehouse({10, 20}, R"(Level="1")");
    EXPECT_EQ(store.cCargoStorage::getCapacity(), 20);
    // addCargo() returns what was accepted. The 15 wood leave room for 5 of the 15 iron, while all
    // 500 money go in although the store is nearly full.
    EXPECT_EQ(store.addCargo(static_cast<int32_t>(eCargoType::Wood), 15), 15);
    EXPECT_EQ(store.addCargo(static_cast<int32_t>(eCargoType::Iron), 15), 5);
    EXPECT_EQ(store.addCargo(static_cast<int32_t>(eCargoType::Money), 500), 500);
    EXPECT_FALSE(store.hasFreeSpace());
    EXPECT_EQ(store.takeCargo(static_cast<int32_t>(eCargoType::Wood), 1), 1);
    EXPECT_TRUE(store.hasFreeSpace());
    // One wood taken out frees one place: 14 wood and 5 iron make 19 of 20, and the 500 money take
    // up none.
    EXPECT_EQ(store.getFreeSpaceCount(), 1);
}

TEST_F(WarehouseTest, EveryAdditionPlaysTheNewProductEffectAlsoWhenNothingFits)
{
    // Ten food fill the capacity of 10, so the next item is refused with 0 and still adds an
    // effect.
    cWarehouse& store = warehouse({10}, R"(Level="0" Food="10")");
    auto effects = [this] {
        int32_t count = 0;
        for (const auto& [serial, child] : screen().getChildren())
            if (dynamic_cast<cTimedEffect*>(child))
                ++count;
        return count;
    };
    // Counted first, so that effects already on the screen do not disturb the result.
    const int32_t before = effects();
    EXPECT_EQ(store.addCargo(static_cast<int32_t>(eCargoType::Food), 1), 0);
    EXPECT_EQ(effects(), before + 1);
}

TEST_F(WarehouseTest, GoodsAboveTheFirstCapacityAreReportedAndKept)
{
    // Food and wood make 12, more than the 10 of level 0, though they would fit the 20 of level 1.
    // The 50 money play no part in the sum.
    warehouse({10, 20}, R"(Level="0" Food="8" Wood="4" Money="50")");
    // Told through the player's notices (a box where no screen shows them),
    // once, in the game's own words.
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("Error in Warehouse settings\nWarehouse capacity is less than amount of resources"),
              std::string::npos)
        << g_boxes[0];
    EXPECT_TRUE(diagnosed("Error in Warehouse settings: Warehouse capacity is less than amount of resources"));
    // The check reports but doesn't trim: all 12 goods stay in the store.
    EXPECT_EQ(dynamic_cast<cWarehouse*>(m_subject)->getCargo(), goods(50, 8, 4, 0, 0));
}

TEST_F(WarehouseTest, ALostLevelDropsTheExcessOneItemAtATimeFoodWoodStoneIron)
{
    // Each case goes from capacity 100 to 60, and money is neither counted nor dropped. In the
    // second, 80 goods are 20 too many: six rounds of wood, stone and iron drop 18, and the last
    // two are one wood and one stone, leaving 23, 23 and 14.
    const rwtest::DropCase cases[] = {
        {"even", goods(9, 20, 20, 20, 20), goods(9, 15, 15, 15, 15)},
        {"empty kinds are skipped", goods(0, 0, 30, 30, 20), goods(0, 0, 23, 23, 14)},
        {"the cycle starts with food", goods(3, 5, 1, 1, 56), goods(3, 4, 0, 0, 56)},
        {"one round before iron", goods(0, 1, 1, 1, 60), goods(0, 0, 0, 0, 60)},
    };
    for (const rwtest::DropCase& c : cases) {
        cWarehouse& store = warehouse({40, 60, 100}, R"(Level="2")");
        store.setCargo(c.held.get(eCargoType::Money), c.held.get(eCargoType::Food), c.held.get(eCargoType::Wood),
                       c.held.get(eCargoType::Stone), c.held.get(eCargoType::Iron));
        ASSERT_TRUE(store.damage(1)) << c.what;
        EXPECT_EQ(store.getLevel(), 1) << c.what;
        EXPECT_EQ(store.cCargoStorage::getCapacity(), 60) << c.what;
        EXPECT_EQ(store.getCargo(), c.left) << c.what;
        // The next case builds its own warehouse, so the level is cleared and the fixture's
        // pointer to the old one is dropped with it.
        screen().clearLevel();
        m_subject = nullptr;
    }
}

// A finished level that holds less takes out as many items as the goods
// exceed its capacity, the way a thief takes them: money first, each kind
// emptied before the next.
TEST_F(WarehouseTest, AFinishedLevelThatHoldsLessTakesTheExcessMoneyFirst)
{
    // The excess is counted without money but paid with it first. In the second case 80 goods
    // exceed 60 by 20: the 5 money go, then 15 food, leaving 5. In the first, money covers all 20,
    // so the goods stay at 80, above the capacity.
    expectFinishedLevels(
        {
            {"money enough for the excess", goods(30, 20, 20, 20, 20), goods(10, 20, 20, 20, 20)},
            {"money, then food", goods(5, 20, 20, 20, 20), goods(0, 5, 20, 20, 20)},
            {"within the capacity", goods(30, 15, 15, 15, 15), goods(30, 15, 15, 15, 15)},
        },
        [this]() -> cUpgradableBuilding& { return warehouse({100, 60}, R"(Level="0")"); }, 1, 60);
}

// The click on its upgrade button finishes its tutorial step, whether the
// upgrade starts or not.
TEST_F(WarehouseTest, AClickOnItsUpgradeButtonFinishesItsTutorialStep)
{
    rwtest::RecordingTutorial tutorial;
    cWarehouse& store = warehouse({10, 20, 30}, R"(Level="1")");
    store.upgradeButtonClickAction();
    EXPECT_EQ(tutorial.finished, (std::vector<int32_t>{stepId(eTutorialStep::WarehouseUpgradeButton)}));
    EXPECT_TRUE(store.isIdle()) << "nothing to pay with: nothing starts";
}

TEST_F(WarehouseTest, TheHighestLevelGivesAwardFourOnce)
{
    RecordingAwards awards;
    cWarehouse& store = warehouse({10, 20, 30}, R"(Level="0")");
    // An upgrade needs one man here, so a single arrival finishes a level. The first leads to
    // level 1, which gives no award; the second reaches level 2, the highest of the three.
    store.onWorkerArrived();
    EXPECT_TRUE(awards.given.empty());
    EXPECT_EQ(store.cCargoStorage::getCapacity(), 20);
    store.onWorkerArrived();
    EXPECT_EQ(store.getLevel(), 2);
    EXPECT_EQ(awards.given, (std::vector<int32_t>{4}));
}

TEST_F(WarehouseTest, TheConnectedWarehousesPanelReadsStoredOverCapacity)
{
    cWarehouse& store = warehouse({50, 80, 100}, R"(Level="2" Food="20" Iron="15" Money="40")");
    sTipInfo price;
    store.getPriceInfo(price);
    // 20 food and 15 iron make the 35; the 40 money are left out here but do appear in the cargo
    // record below.
    EXPECT_EQ(price.m_text, L"35/100");
    sTipInfo cargo;
    store.getCargoInfo(cargo);
    EXPECT_EQ(cargo.m_amounts, goods(40, 20, 0, 0, 15));

    EXPECT_EQ(store.getUpgradePlanId(1), 21);
    // Level 5 has a plan although this warehouse was built with three levels, so the range of plan
    // ids doesn't depend on the upgrade list.
    EXPECT_EQ(store.getUpgradePlanId(5), 25);
    EXPECT_EQ(store.getUpgradePlanId(6), -1);
    EXPECT_EQ(store.getUpgradePlanId(0), -1);
}

} // namespace
