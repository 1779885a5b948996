// The trade menus' tutorial-aware row buttons over a shop of the real level
// with real trades: each asks, while it is enabled and affordable, for the
// step of its row outside the level (the port's and the ship's rows one
// step, the shop's rows by what their trade sells and yields), and each
// closes a tip that points at it when it goes.
#include "engine/ui/viewManager.h"
#include "game/interface/tradeRowButtons.h"
#include "game/level/interfaceSeam.h"
#include "game/level/tutorialSteps.h"
#include "tests/buildings/tradeFixture.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace rwtest;

class TutuorialMenuButtonTest : public TradeTest {
protected:
    // The level without the panel the program would give it.
    void SetUp() override
    {
        TradeTest::SetUp();
        setControlPanelMaker(nullptr);
    }

    template <class Button>
    Button& button(bool enabled, bool affordable)
    {
        // Over the menu, which is a root view of its own.
        auto* made = new Button(nullptr);
        made->show();
        if (enabled)
            made->enable();
        else
            made->disable();
        made->setAffordable(affordable);
        return *made;
    }

    static std::vector<sStepRequest> asked(const Engine::cView* target, int32_t step)
    {
        if (step < 0)
            return {};
        return {sStepRequest{step, eTipKind::Action, target, false, Vector2{0.0f, 0.0f}, false}};
    }
};

TEST_F(TutuorialMenuButtonTest, PortAndShipRowsAskForTheirStepOnlyWhileEnabledAndAffordable)
{
    const std::string error = thrownText([&] { buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0"/>)"); });
    ASSERT_EQ(error, "(nothing thrown)");
    struct Case {
        bool enabled;
        bool affordable;
        bool asks;
    };
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + " " + std::to_string(c.affordable));
        RecordingTutorial tutorial;
        auto& port = button<cTutuorialPortMenuButton>(c.enabled, c.affordable);
        auto& ship = button<cTutuorialShipMenuButton>(c.enabled, c.affordable);
        port.update();
        EXPECT_EQ(tutorial.requests, asked(&port, c.asks ? stepId(eTutorialStep::PortMenuRow) : -1));
        tutorial.forget();
        ship.update();
        EXPECT_EQ(tutorial.requests, asked(&ship, c.asks ? stepId(eTutorialStep::PortMenuRow) : -1));
        delete &port;
        delete &ship;
    }
}

TEST_F(TutuorialMenuButtonTest, AShopRowAsksForTheStepOfWhatItsTradeSellsAndYields)
{
    buildMarket(eLevelObjectType::Shop,
                R"(<T id="mill" length="0" product_id="16"/>)"
                R"(<T id="store" length="0" product_id="21"/>)"
                R"(<T id="idol" length="0" product_id="26"/>)"
                R"(<T id="goods" length="0" product_id="-1"><dst_cargo Wood="3"/></T>)"
                R"(<T id="money" length="0" product_id="-1"><dst_cargo Money="30"/></T>)"
                R"(<T id="catapult" length="0" product_id="32"/>)");
    struct Case {
        const char* task;
        int32_t step;
    };
    const Case cases[] = {
        {"mill", stepId(eTutorialStep::ShopMenuFoodMillPlan)},
        {"store", stepId(eTutorialStep::ShopMenuWarehousePlan)},
        {"idol", stepId(eTutorialStep::ShopMenuIdolPlan)},
        {"goods", stepId(eTutorialStep::ShopMenuGoods)},
        {"money", -1},
        {"catapult", -1},
        {nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.task ? c.task : "no task");
        RecordingTutorial tutorial;
        auto& row = button<cTutuorialShopButton>(true, true);
        if (c.task)
            row.setTask(&task(c.task));
        EXPECT_EQ(row.tutorialStep() ? stepId(*row.tutorialStep()) : -1, c.step);
        row.update();
        EXPECT_EQ(tutorial.requests, asked(&row, c.step));
        // Not usable: nothing.
        tutorial.forget();
        row.setAffordable(false);
        row.update();
        EXPECT_TRUE(tutorial.requests.empty());
        delete &row;
    }
}

TEST_F(TutuorialMenuButtonTest, ARowThatGoesClosesTheTipThatPointsAtIt)
{
    buildMarket(eLevelObjectType::Shop, R"(<T id="a" length="0"/>)");
    RecordingTutorial tutorial;
    auto& pointed = button<cTutuorialShopButton>(true, true);
    auto& other = button<cTutuorialPortMenuButton>(true, true);
    tutorial.tipTarget = &pointed;
    delete &other;
    EXPECT_EQ(tutorial.closed, 0);
    delete &pointed;
    EXPECT_EQ(tutorial.closed, 1);
    EXPECT_EQ(tutorial.tipTarget, nullptr);
}

} // namespace
