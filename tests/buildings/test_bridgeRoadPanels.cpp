// The panel of the player's bridge road as the player meets it on a level of
// the sample data set: the pointer rests on the bridge and the panel says in
// the game's words what a click would do, never the keys of those words.
#include "engine/ui/multiText.h"
#include "game/common/gameStrings.h"
#include "game/common/vector2.h"
#include "game/level/storage.h"
#include "game/tips/tips.h"
#include "game/units/playerBridgeRoad.h"
#include "tests/buildings/sampleDataLevel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace rwtest;

using BridgeRoadPanelTest = SampleDataLevelTest;

// A broken bridge the player's roads reach offers to build it; a built one
// out of their reach gives the price of the road to it.
TEST_F(BridgeRoadPanelTest, RestingOnABridgeRoadShowsTheGamesWordsForWhatItNeeds)
{
    const auto strings = std::make_unique<cGameStrings>();
    struct Case {
        const char* what;
        // From the start point to the bridge's near end, and the bridge.
        int32_t approach, bridge;
        const char* cargoKey;
        const char* priceKey;
    } const cases[] = {
        {"a broken bridge at the end of the player's road", 1, 10, "build", nullptr},
        {"a built bridge beyond a road bed", 0, 11, nullptr, "road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildLevel(levelFile(R"(<Points><Point Pos="100,300"/><Point Pos="300,300"/><Point Pos="620,300"/></Points>)"
                             R"(<Arcs><Arc p1="0" p2="1" Type=")"
                                 + std::to_string(c.approach) + R"("/><Arc p1="1" p2="2" Type=")"
                                 + std::to_string(c.bridge)
                                 + R"(" Money="20" Wood="6"/></Arcs><Buildings>)"
                                   R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" )"
                                   R"(MaxAmount="8" Money="60" Wood="24" Stone="8"><Points><Point index="0"/>)"
                                   R"(</Points><ManCost Money="10"/></Building></Buildings>)",
                             "1600,600"));
        screen().show();
        screen().startPlay();
        level().updateConnections(false);
        tick();
        auto* bridge = dynamic_cast<cTips<Engine::cStorage<cPlayerBridgeRoad, 0>>*>(cBridgeRoad::find(1, 2, false));
        ASSERT_NE(bridge, nullptr);
        const cTipPanel& panel = bridge->tipPanel();
        const Vector2 at = screen().levelToScreen(Vector2{460.0f, 300.0f});
        ASSERT_TRUE(tickUntil(
            [&] {
                moveMouse(static_cast<int>(std::lround(at.x)), static_cast<int>(std::lround(at.y)));
                return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
            },
            300));
        const auto shown = [](const Engine::cMultiText* text) {
            return text && text->isVisible() ? text->getString() : std::wstring(L"(not shown)");
        };
        const auto words = [&](const char* key) { return std::wstring(strings->getString(key)); };
        if (c.cargoKey) {
            EXPECT_FALSE(words(c.cargoKey).empty()) << "the game has words for it";
            EXPECT_EQ(shown(panel.getCargoText()), words(c.cargoKey));
        }
        if (c.priceKey) {
            EXPECT_FALSE(words(c.priceKey).empty()) << "the game has words for it";
            EXPECT_EQ(shown(panel.getPriceText()), words(c.priceKey));
        }
        moveMouse(10, 10);
        tick();
        screen().clearLevel();
        endTick();
    }
}

} // namespace
