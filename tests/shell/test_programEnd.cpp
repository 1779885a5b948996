// What the program shows when it ends goes with it. A root view left behind
// leaks at the end of the real program; in a program started again in the
// same process (as the monkey starts it) the view lives on and is drawn
// with the textures of the program before, which are gone.
#include "engine/ui/viewManager.h"
#include "game/buildings/shop.h"
#include "game/interface/marketMenu.h"
#include "game/screen/tacticMap.h"
#include "tests/shell/composedProgram.h"

#include <gtest/gtest.h>

namespace {

class ProgramEnd : public rwtest::ComposedProgramTest {
protected:
    cShop* shop()
    {
        for (cLevelObject* object : getTacticMap()->getLevelModel().getLevelObjects())
            if (auto* found = dynamic_cast<cShop*>(object))
                return found;
        return nullptr;
    }
};

TEST_F(ProgramEnd, ATradeMenuOpenOrClosingAtTheEndGoesWithTheScreens)
{
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "closing" : "open");
        // The sample level with the shop.
        startOnLevel(1, false, {RW_GAME_DATA, {}});
        ASSERT_NE(getTacticMap(), nullptr);
        cShop* found = shop();
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(m_tradeMenus.openShopMenu(*found));
        cMarketMenu* menu = m_tradeMenus.getOpenMenu();
        ASSERT_NE(menu, nullptr);
        for (int i = 0; i < 60 && menu->getFadeState() != Engine::eFadeState::None; ++i)
            tick();
        if (closing) {
            menu->close();
            ASSERT_EQ(menu->getFadeState(), Engine::eFadeState::FadingOutAndClose);
        }
        endProgram();
        EXPECT_FALSE(Engine::cView::isAlive(menu)) << "a trade menu outlived its program";
    }
}

} // namespace
