// A road a raider breaks, as the player meets it on the raiders' valley of
// the sample game (the fourth level, as "roadwright 3" opens it), played
// as main composes the program: the raider walks the road down and it is
// gone, but its bed stays on the ground where the road lay; resting on the
// bed shows the word to build and the price of the road, a click orders
// it, the price flies up from the bed, and the level's men lay the road
// again.
#include "engine/ui/multiText.h"
#include "engine/ui/textLine.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/tips/tips.h"
#include "game/units/damagedRoad.h"
#include "game/units/enemyMan.h"
#include "game/units/roadPlan.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/priceList.h"
#include "tests/shell/composedProgram.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fourth sample level; its first raider breaks the road from the
// camp's south way point (2) to the warehouse (3).
constexpr int kRaidersLevel = 3;
constexpr int32_t kFrom = 2;
constexpr int32_t kTo = 3;

class BrokenRoad : public rwtest::ComposedProgramTest {
protected:
    void start()
    {
        startOnLevel(kRaidersLevel, false, {RW_GAME_DATA, {}});
        ASSERT_TRUE(tickUntil([] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isOutOfPlay() && !screen->isLevelEffectRunning() && rwtest::stands(screen);
        }, 2000));
        moveMouse(400, 520);
        tick();
    }

    static Vector2 onScreen(int32_t point)
    {
        return getTacticMap()->levelToScreen(getTacticMap()->getLevelModel().getPoint(point).position);
    }

    // The texts the bed's panel shows besides its price.
    static std::wstring shownTexts(const cTipPanel& panel)
    {
        std::wstring texts;
        for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i)
            if (const auto* text = dynamic_cast<const Engine::cMultiText*>(panel.getTipWidget(i));
                text && text->isVisible())
                texts += text->getString() + L"\n";
        return texts;
    }
};

TEST_F(BrokenRoad, ARoadARaiderBrokeLeavesABedThePlayerSeesHoversAndClicksToLayItAgain)
{
    start();
    cTacticMap& screen = *getTacticMap();
    ASSERT_NE(screen.getLevelModel().getRoadBetween(kFrom, kTo, false), nullptr) << "the level starts with the road built";
    auto* bed = dynamic_cast<cDamagedRoad*>(screen.getLevelModel().getDamagedRoadBetween(kFrom, kTo));
    ASSERT_NE(bed, nullptr);
    // The road covers its bed, which takes no clicks while the road is
    // there; the bed shows through where a raider has broken the road.
    EXPECT_TRUE(bed->isVisible());
    EXPECT_FALSE(bed->isEnabled());

    // The raider comes out and walks the road down.
    bool broke = false;
    ASSERT_TRUE(tickUntil([&] {
        for (iMan* object : screen.getLevelModel().getEnemies())
            if (auto* raider = dynamic_cast<cEnemyMan*>(object))
                broke = broke || raider->isDestroyingRoad();
        return screen.getLevelModel().getRoadBetween(kFrom, kTo, false) == nullptr;
    }, 4000)) << "the raider breaks the road";
    EXPECT_TRUE(broke);
    tick();

    // Where the road lay its bed is drawn, and it takes the pointer.
    ASSERT_EQ(screen.getLevelModel().getDamagedRoadBetween(kFrom, kTo), bed) << "the bed outlives the road";
    EXPECT_TRUE(bed->isVisible()) << "the broken road's bed is drawn";
    EXPECT_TRUE(bed->isEnabled()) << "one end is still reached from the camp";
    EXPECT_TRUE(bed->isClickable());

    // Resting on it: the road to lay again and its price.
    const Vector2 middle{(onScreen(kFrom).x + onScreen(kTo).x) * 0.5f, (onScreen(kFrom).y + onScreen(kTo).y) * 0.5f};
    auto* tips = dynamic_cast<cTipsBase<Engine::cStorage<cDamagedRoad, 0>>*>(bed);
    ASSERT_NE(tips, nullptr);
    const cTipPanel& panel = tips->tipPanel();
    ASSERT_TRUE(restOn(middle, panel)) << "the bed's panel comes up";
    ASSERT_NE(bed->getRepairPlan(), nullptr) << "the road to lay is shown";
    ASSERT_TRUE(panel.getPriceText()->isVisible());
    EXPECT_EQ(panel.getPriceText()->getString(), L"Build");
    const sResources cost = screen.getLevelModel().getRoadCost();
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        if (const int32_t asked = cost.amounts[static_cast<std::size_t>(kind)]; asked > 0) {
            EXPECT_EQ(panel.getPriceList()->getEntry(kind)->getString(), std::to_wstring(asked)) << "kind " << kind;
        }
    }
    EXPECT_NE(shownTexts(panel).find(L"broke"), std::wstring::npos)
        << "the panel says a broken road is laid again with a click";

    // The click orders the road: its price flies up from the bed.
    cTransRoad* segment = bed->getRepairPlan()->getSegments()[0];
    const sResources before = screen.getLevelModel().getGlobalResources();
    clickAt(middle);
    EXPECT_TRUE(bed->isRepairStarted()) << "the click orders the road";
    std::vector<std::wstring> spent;
    for (const auto& [serial, child] : segment->getChildren())
        if (auto* number = dynamic_cast<cFlyingNumber*>(child))
            spent.push_back(number->getText().getString());
    std::vector<std::wstring> expected;
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind)
        if (const int32_t asked = cost.amounts[static_cast<std::size_t>(kind)]; asked > 0)
            expected.push_back(L"-" + std::to_wstring(asked));
    EXPECT_EQ(spent, expected);

    // The men lay it again and the level has paid one road.
    ASSERT_TRUE(tickUntil([&] { return screen.getLevelModel().getRoadBetween(kFrom, kTo, false) != nullptr; }, 12000))
        << "the men lay the road again";
    tick();
    EXPECT_FALSE(bed->isEnabled()) << "the road lies over its bed again";
    const sResources after = screen.getLevelModel().getGlobalResources();
    for (int32_t kind : {static_cast<int32_t>(eCargoType::Wood), static_cast<int32_t>(eCargoType::Stone)})
        EXPECT_LE(after.amounts[static_cast<std::size_t>(kind)],
                  before.amounts[static_cast<std::size_t>(kind)] - cost.amounts[static_cast<std::size_t>(kind)])
            << "kind " << kind;
}

} // namespace
