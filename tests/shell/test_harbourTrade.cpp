// Trade on the harbour level of the sample game, played as main composes
// the program and started on that level as from the command line, the
// clicks put in beneath the input manager: the player builds the road to
// the port, opens the port's menu while a ship is in and orders its trade;
// the level's men carry the price and the ship trades. The
// shop's menu and a ship's own menu open the same way. Each menu is shot
// as the player sees it: its plate over the dimmed level, its rows with an
// affordable and an unaffordable look.
//
// ROADWRIGHT_SCREENSHOTS: a folder for the shots as PNG files (none when
// unset).
#include "engine/core/profileManager.h"
#include "engine/platform/inputKeys.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/port.h"
#include "game/buildings/shop.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/common/profileVariables.h"
#include "game/interface/controlPanel.h"
#include "game/interface/marketMenu.h"
#include "game/interface/tradeMenus.h"
#include "game/interface/tradeRowButtons.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/startScreens.h"
#include "engine/ui/viewManager.h"
#include "game/tips/tipIcons.h"
#include "game/tips/tips.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textLine.h"
#include "game/units/ship.h"
#include "game/widgets/flyingNumber.h"
#include "game/level/progressFloatExt.h"
#include "game/widgets/viewMover.h"
#include "tests/shell/composedProgram.h"
#include "tests/support/picture.h"
#include "tests/support/testFiles.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::stands;

// The seventh sample level, as "roadwright 6" opens it.
constexpr int kHarbourLevel = 6;

class HarbourTrade : public rwtest::ComposedProgramTest {
protected:
    // A menu still fading out is a root view: it goes before the screens.
    void beforeClosing() override
    {
        for (const cViewHandle<cMarketMenu>& menu : m_seen)
            if (cMarketMenu* live = menu.get())
                Engine::cViewManager::queueDestroy(live);
        tick();
    }

    // As main composes the program, on the harbour level.
    void start()
    {
        startOnLevel(kHarbourLevel, false, {RW_GAME_DATA, {}});
        ASSERT_TRUE(tickUntil([] {
            const cTacticMap* screen = getTacticMap();
            return screen && !screen->isOutOfPlay() && stands(screen);
        }, 2000));
    }

    template <class T>
    static T* find()
    {
        for (cLevelObject* object : getTacticMap()->getLevelModel().getLevelObjects())
            if (auto* found = dynamic_cast<T*>(object))
                return found;
        return nullptr;
    }

    static sResources totals()
    {
        return getTacticMap()->getLevelModel().getGlobalResources();
    }

    // The player clicks the middle of the road bed between two points and
    // a worker builds the road: the place at its end joins the network.
    void buildRoad(int32_t p1, int32_t p2)
    {
        cTacticMap& screen = *getTacticMap();
        Vector2 a = screen.getLevelModel().getPoint(p1).position;
        Vector2 b = screen.getLevelModel().getPoint(p2).position;
        screen.toScreenPoint(a);
        screen.toScreenPoint(b);
        ASSERT_NE(screen.getLevelModel().getDamagedRoadBetween(p1, p2), nullptr);
        clickAt(Vector2{(a.x + b.x) / 2.0f, (a.y + b.y) / 2.0f});
        ASSERT_TRUE(waitUntil([&] { return screen.getLevelModel().getRoadBetween(p1, p2, false) != nullptr; }, 6000))
            << "the road " << p1 << " - " << p2 << " is built";
    }

    cMarketMenu* standingMenu()
    {
        EXPECT_TRUE(tickUntil([this] { return stands(m_tradeMenus.getOpenMenu()); }, 200));
        if (cMarketMenu* menu = m_tradeMenus.getOpenMenu())
            m_seen.emplace_back(menu);
        return m_tradeMenus.getOpenMenu();
    }

    // The screen as PNG into the shots folder, when there is one.
    void keepShot(const rwtest::Picture& shot, const std::string& name)
    {
        const char* folder = std::getenv("ROADWRIGHT_SCREENSHOTS");
        if (!folder || !*folder)
            return;
        rwtest::tArgb argb;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
                argb.push_back(0xFF000000u | shot.at(x, y));
        std::filesystem::create_directories(folder);
        writeFile(std::filesystem::path(folder) / (name + ".png"),
                  rwtest::pngOf(uint32_t(shot.width), uint32_t(shot.height), argb));
    }

    // A player's look at a menu: the plate stands over the dimmed level,
    // and each row's button shows its state (an affordable one is orange,
    // an unaffordable one grey).
    void expectMenuSeen(const cMarketMenu& menu, const std::string& name)
    {
        const rwtest::Picture shot = screenshot();
        keepShot(shot, name);
        // The plate's paper colour where no row reaches.
        EXPECT_TRUE(rwtest::near(shot.at(620, 140), 0xF4EEE2, 24)) << name << ": the plate";
        for (size_t row = 0; row < menu.getTaskButtons().size(); ++row) {
            cTradeRowButton& button = *menu.getTaskButtons()[row];
            const Vector2 at = button.getPosition();
            // Inside the rounded frame, left of the picture's middle.
            const uint32_t seen = shot.at(int(at.x - button.getSize().x * 0.36f), int(at.y));
            const int r = int(seen >> 16), b = int(seen & 0xFF);
            if (button.isAffordable())
                EXPECT_GT(r - b, 60) << name << ": row " << row << " looks usable";
            else
                EXPECT_LT(std::abs(r - b), 40) << name << ": row " << row << " looks disabled";
        }
    }

    // The numbers flying over the view, in the order they were made.
    static std::vector<std::wstring> flyingNumbers(const Engine::cView& view)
    {
        std::vector<std::wstring> numbers;
        for (const auto& [serial, child] : view.getChildren())
            if (auto* number = dynamic_cast<cFlyingNumber*>(child))
                numbers.push_back(number->getText().getString());
        return numbers;
    }

    // Each kind's amount that is not 0, signed, in the kinds' order.
    static std::vector<std::wstring> signedAmounts(const sResources& amounts, const std::wstring& sign)
    {
        std::vector<std::wstring> numbers;
        for (int32_t amount : amounts.amounts)
            if (amount > 0)
                numbers.push_back(sign + std::to_wstring(amount));
        return numbers;
    }

    std::vector<cViewHandle<cMarketMenu>> m_seen;
};

TEST_F(HarbourTrade, AShipsTradeOrderedFromThePortMenuIsPaidByTheLevelsMen)
{
    start();
    cPort* port = find<cPort>();
    ASSERT_NE(port, nullptr);
    cShip* ship = port->getShip("timberShip");
    ASSERT_NE(ship, nullptr);
    // The harbour's road is a bed at first.
    buildRoad(1, 3);
    ASSERT_TRUE(port->isPlayerConnected());
    ASSERT_TRUE(waitUntil([ship] { return ship->isActive(); }, 2000)) << "the timber ship comes in";
    const sResources before = totals();

    // Resting on the port: its panel says what taking an offer sets going.
    auto* tips = dynamic_cast<cTipsBase<cPort>*>(port);
    ASSERT_NE(tips, nullptr);
    const cTipPanel& panel = tips->tipPanel();
    ASSERT_TRUE(restOn(port->getPosition(), panel));
    std::wstring said;
    for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i)
        if (const auto* text = dynamic_cast<const Engine::cMultiText*>(panel.getTipWidget(i)); text && text->isVisible())
            said += text->getString() + L" ";
    for (const std::wstring what : {L"Port", L"carry the price", L"goods home"})
        EXPECT_NE(said.find(what), std::wstring::npos) << "the port's panel says what follows, " << what.size();

    clickAt(port->getPosition());
    cMarketMenu* menu = standingMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getTaskButtons().size(), 1u);
    EXPECT_EQ(menu->getRowTask(0), ship);
    EXPECT_TRUE(menu->getTaskButtons()[0]->isAffordable());
    expectMenuSeen(*menu, "portMenu");

    clickAt(menu->getTaskButtons()[0]->getPosition());
    EXPECT_EQ(m_tradeMenus.getOpenMenu(), nullptr) << "the order closes the menu";
    EXPECT_EQ(ship->getTickCount(), 1);
    // What the order takes flies up from the port, and the order's bar
    // stands over it, clear of the bar that counts down to the next ship.
    EXPECT_EQ(flyingNumbers(*port), signedAmounts(ship->getPrice(), L"-"));
    cProgressFloatExt* orderBar = ship->getProgressBar();
    ASSERT_NE(orderBar, nullptr);
    EXPECT_TRUE(orderBar->isVisible()) << "the order's bar shows while the price is carried";
    ASSERT_NE(port->getShipProgress(), nullptr);
    EXPECT_GE(std::abs(orderBar->getPosition().y - port->getShipProgress()->getPosition().y),
              (orderBar->getSize().y + port->getShipProgress()->getSize().y) / 2.0f + 2.0f)
        << "the two bars over the port do not cover each other";
    ASSERT_TRUE(tickUntil([] { return !getTacticMap()->isPaused(); }, 100));

    // The men carry the price to the ship: the trade is paid for.
    ASSERT_TRUE(waitUntil([ship] { return !ship->isDelivering(); }, 12000));
    EXPECT_TRUE(ship->isUpgrading());
    EXPECT_EQ(ship->getTickCount(), 1) << "the order runs until the trade is done";

    // The trade is done and its goods are carried in from the harbour: the
    // level holds the ship's yield in place of its price.
    const sResources price = ship->getPrice();
    const sResources yield = ship->getDstCargo();
    auto expected = [&](eCargoType kind) { return before.get(kind) - price.get(kind) + yield.get(kind); };
    const eCargoType kinds[] = {eCargoType::Money, eCargoType::Food, eCargoType::Wood, eCargoType::Stone,
                                eCargoType::Iron};
    bool sawGains = false;
    EXPECT_TRUE(waitUntil(
        [&] {
            sawGains = sawGains || flyingNumbers(*port) == signedAmounts(yield, L"+");
            for (eCargoType kind : kinds)
                if (totals().get(kind) != expected(kind))
                    return false;
            return true;
        },
        20000));
    for (eCargoType kind : kinds)
        EXPECT_EQ(totals().get(kind), expected(kind)) << static_cast<int>(kind);
    EXPECT_EQ(ship->getTickCount(), 0) << "the done order's tick goes";
    EXPECT_FALSE(orderBar->isVisible()) << "the done order's bar goes";
    EXPECT_TRUE(sawGains) << "what the ship gave flew up from the port";
}

TEST_F(HarbourTrade, TheShopAndAShipShowTheirMenusAsThePlayerSeesThem)
{
    start();
    cShop* shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    buildRoad(1, 2);
    // The plans come on sale after five seconds of the shop's clock: the
    // warehouse's second and third and the iron mine's third, below the
    // trade.
    ASSERT_TRUE(waitUntil([shop] { return shop->getActiveTasks().size() >= 4; }, 400));
    clickAt(shop->getPosition());
    cMarketMenu* menu = standingMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getTaskButtons().size(), 4u);
    EXPECT_TRUE(menu->getTaskButtons()[0]->isAffordable()) << "wood for money: the level has 20 wood";
    expectMenuSeen(*menu, "shopMenu");
    key(Engine::platform::keyEscape);
    ASSERT_TRUE(tickUntil([] { return !getTacticMap()->isPaused(); }, 100));

    buildRoad(1, 3);
    cShip* ship = find<cPort>()->getShip("timberShip");
    ASSERT_TRUE(waitUntil([ship] { return ship->isActive() && ship->isDocked(); }, 4000));
    clickAt(ship->getView()->getPosition());
    menu = standingMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getTaskButtons().size(), 1u);
    EXPECT_EQ(menu->getRowTask(0), ship);
    expectMenuSeen(*menu, "shipMenu");
}

} // namespace
