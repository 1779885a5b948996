// The hover panels of a level as a player meets them, in the program as
// main composes it on the built data set: the pointer rests on a building
// site and on a road bed of a tiny level, and after the wait their panels
// stand beside them with the price, drawn lacking where the level cannot
// pay, and the plan still to buy.
#include "engine/core/profileManager.h"
#include "engine/ui/multiText.h"
#include "game/buildings/mills.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/tips/tips.h"
#include "game/units/damagedRoad.h"
#include "game/widgets/priceList.h"
#include "tests/shell/composedProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// The camp on point 0 with nothing stored and no men; a road to a food mill site on
// point 1; road beds on to point 2 and to a shop on point 3 that sells the
// mill's plan. The file's second level, as the
// command line's "1" opens it.
constexpr const char* kLevels = R"(<Levels>
  <Level Size="800,600"><Points><Point Pos="120,360" Opt="0"/><Point Pos="400,360" Opt="0"/></Points>
    <Arcs><Arc p1="0" p2="1" Type="0"/></Arcs>
    <Buildings><Building Type="8" Position="120,360" Capacity="300" PrevLevel="-1" MenAmount="1" MaxAmount="8" Angle="180">
      <Points><Point index="0"/></Points><ManCost Money="10"/></Building></Buildings><BackGround/></Level>
  <Level Size="800,600">
    <Points><Point Pos="120,360" Opt="0"/><Point Pos="400,360" Opt="0"/><Point Pos="680,360" Opt="0"/>
      <Point Pos="400,140" Opt="0"/></Points>
    <Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/><Arc p1="1" p2="3" Type="0"/></Arcs>
    <Buildings>
      <Building Type="8" Position="120,360" Capacity="300" PrevLevel="-1" MenAmount="0" MaxAmount="8" Angle="180">
        <Points><Point index="0"/></Points><ManCost Money="10"/></Building>
      <Building Type="13" Position="400,360" Level="0"><Points><Point index="1"/></Points></Building>
      <Building Type="17" Position="400,140" Ordered="0"><Points><Point index="3"/></Points>
        <Tasks><Task index="0" id="foodMillPlan" start_time="0" length="0" product_id="16">
          <src_cargo Money="30"/><dst_cargo/></Task></Tasks></Building>
    </Buildings><BackGround/></Level>
</Levels>)";

constexpr int32_t kFoodMillPlan = 16;

class LevelTips : public rwtest::ComposedProgramTest {
protected:
    void start()
    {
        namespace fs = std::filesystem;
        fs::copy(RW_GAME_DATA, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        writeFile(dataDir() / "LevelMap.lvl", kLevels);
        startOnLevel(1, false);
        ASSERT_TRUE(tickUntil([] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isOutOfPlay() && !screen->isLevelEffectRunning();
        }));
        for (cLevelObject* object : getTacticMap()->getLevelModel().getLevelObjects()) {
            if (auto* mill = dynamic_cast<cMill*>(object))
                m_mill = mill;
            if (auto* bed = dynamic_cast<cDamagedRoad*>(object); bed && bed->getP1() + bed->getP2() == 3)
                m_bed = bed;
        }
        ASSERT_TRUE(m_mill && m_bed);
        moveMouse(400, 520);
        tick();
    }

    static Vector2 onScreen(int32_t point)
    {
        return getTacticMap()->levelToScreen(getTacticMap()->getLevelModel().getPoint(point).position);
    }

    cMill* m_mill = nullptr;
    // The bed from the mill to point 2.
    cDamagedRoad* m_bed = nullptr;
};

TEST_F(LevelTips, ABuildingSiteShowsItsPriceWhatIsLackingAndThePlanToBuy)
{
    start();
    auto* tips = dynamic_cast<cTipsBase<cFoodMill>*>(m_mill);
    ASSERT_NE(tips, nullptr) << "the game makes the mill with its panel";
    const cTipPanel& panel = tips->tipPanel();
    ASSERT_GT(panel.getTipWidgetCount(), 1) << "the shipped mill has a panel to show";

    // Without the plan: the plan's icon and the word to buy it.
    Engine::cProfileManager::setInt("Product" + std::to_string(kFoodMillPlan), 0);
    ASSERT_TRUE(restOn(m_mill->getPosition(), panel));
    ASSERT_TRUE(panel.getPriceListExt()->isVisible());
    EXPECT_TRUE(panel.getPriceListExt()->getEntry(0)->isVisible());
    EXPECT_EQ(panel.getPriceListExt()->getRequired(0), 1);
    EXPECT_TRUE(panel.getCargoText()->isVisible());
    EXPECT_EQ(panel.getCargoText()->getString(), L"Buy the plan");
    EXPECT_FALSE(panel.areRequirementsMet());

    // Away and back with the plan: the price, each kind the camp cannot pay
    // drawn lacking, and no plan to buy.
    moveMouse(400, 520);
    for (int frame = 0; frame < 60; ++frame)
        tick();
    Engine::cProfileManager::setInt("Product" + std::to_string(kFoodMillPlan), 1);
    ASSERT_TRUE(restOn(m_mill->getPosition(), panel));
    const cPriceList& price = *panel.getPriceList();
    ASSERT_TRUE(price.isVisible());
    const sResources& cost = m_mill->getUpgradePrice();
    const sResources level = getTacticMap()->getLevelModel().getGlobalResources();
    auto drawnLacking = [&](const cIconText& entry, bool lacks) {
        const DXColor& expected = lacks ? price.getDisabledTextColor() : price.getEnabledTextColor();
        return entry.getColor().r == expected.r && entry.getColor().g == expected.g;
    };
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        const int32_t asked = cost.amounts[static_cast<std::size_t>(kind)];
        cIconText* entry = price.getEntry(kind);
        EXPECT_EQ(entry->isVisible(), asked != 0) << "kind " << kind;
        if (asked == 0)
            continue;
        EXPECT_EQ(entry->getString(), std::to_wstring(asked)) << "kind " << kind;
        EXPECT_TRUE(drawnLacking(*entry, asked > level.amounts[static_cast<std::size_t>(kind)])) << "kind " << kind;
    }
    // The workers it takes come last, and the camp has none.
    ASSERT_EQ(getTacticMap()->getLevelModel().getMenCount(), 0);
    cIconText* men = price.getEntry(kCargoTypeCount);
    ASSERT_NE(men, nullptr);
    EXPECT_TRUE(men->isVisible());
    EXPECT_NE(men->getString(), L"0");
    EXPECT_TRUE(drawnLacking(*men, true));
    EXPECT_FALSE(panel.areRequirementsMet());
    for (int32_t i = 0; i < panel.getPriceListExt()->getCount(); ++i)
        EXPECT_FALSE(panel.getPriceListExt()->getEntry(i)->isVisible()) << i;
}

TEST_F(LevelTips, ARoadBedShowsTheWordToBuildAndTheRepairPrice)
{
    start();
    auto* tips = dynamic_cast<cTipsBase<Engine::cStorage<cDamagedRoad, 0>>*>(m_bed);
    ASSERT_NE(tips, nullptr) << "the game makes the bed with its panel";
    const cTipPanel& panel = tips->tipPanel();
    // On the mill at its end the pointer is the mill's: only its panel shows.
    const cTipPanel& millPanel = dynamic_cast<cTipsBase<cFoodMill>&>(*m_mill).tipPanel();
    // So it is anywhere on the mill, also away from its point over the bed,
    // and also when the pointer comes onto the mill along the bed.
    const Vector2 onBed{onScreen(1).x + 90.0f, onScreen(1).y};
    for (const Vector2 offset : {Vector2{0.0f, 0.0f}, Vector2{30.0f, 0.0f}, Vector2{24.0f, 6.0f}}) {
        SCOPED_TRACE(offset.x);
        const Vector2 at{onScreen(1).x + offset.x, onScreen(1).y + offset.y};
        ASSERT_TRUE(m_mill->hitTest(at)) << "on the mill";
        ASSERT_FALSE(m_mill->hitTest(onBed));
        ASSERT_TRUE(restOn(onBed, panel)) << "the bed's own panel beside the mill";
        ASSERT_TRUE(restOn(at, millPanel));
        EXPECT_EQ(panel.getTipState(), cTipPanel::eTipState::NotWanted);
        EXPECT_EQ(panel.getAlpha(), 0.0f);
        EXPECT_FALSE(panel.getPriceText()->isVisible());
        moveMouse(400, 520);
        for (int frame = 0; frame < 30; ++frame)
            tick();
    }

    const Vector2 middle{(onScreen(1).x + onScreen(2).x) * 0.5f, (onScreen(1).y + onScreen(2).y) * 0.5f};
    ASSERT_TRUE(restOn(middle, panel));
    ASSERT_TRUE(panel.getPriceText()->isVisible());
    EXPECT_EQ(panel.getPriceText()->getString(), L"Build");
    const sResources cost = getTacticMap()->getLevelModel().getRoadCost();
    ASSERT_GT(cost.getTotal(true), 0);
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        const int32_t asked = cost.amounts[static_cast<std::size_t>(kind)];
        EXPECT_EQ(panel.getPriceList()->getEntry(kind)->isVisible(), asked != 0) << "kind " << kind;
        if (asked == 0)
            continue;
        cIconText* entry = panel.getPriceList()->getEntry(kind);
        EXPECT_EQ(entry->getString(), std::to_wstring(asked)) << "kind " << kind;
        // The camp holds nothing: every kind asked for is drawn lacking.
        EXPECT_EQ(entry->getColor().r, panel.getPriceList()->getDisabledTextColor().r) << "kind " << kind;
        EXPECT_EQ(entry->getColor().g, panel.getPriceList()->getDisabledTextColor().g) << "kind " << kind;
    }
}

} // namespace
