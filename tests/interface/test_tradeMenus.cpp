// The trade menus over the level fixture's trade level (a port or a shop
// on the player's roads, a start point and a warehouse holding the goods)
// with the game's menu layouts and art as the build makes them. The player
// clicks through the engine's input: rows are laid out as the layouts say,
// a row the level can pay for orders its trade, adds a tick and closes the
// menu, a row it cannot pay for refuses and shows the lack; the shop lays
// out its plans in one centred row with their own looks.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/port.h"
#include "game/buildings/shop.h"
#include "game/interface/marketMenu.h"
#include "game/interface/portMenu.h"
#include "game/interface/shipMenu.h"
#include "game/interface/shopMenu.h"
#include "game/interface/tradeMenus.h"
#include "game/interface/tradeRowButtons.h"
#include "game/level/tutorialGate.h"
#include "game/tips/tips.h"
#include "game/units/ship.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "game/widgets/tipInfo.h"
#include "tests/buildings/tradeFixture.h"
#include "tests/support/frameBounds.h"
#include "tests/support/levelFixture.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rwtest::goods;
using rwtest::stands;

// A tutorial that shows a tip at a target from the start, and records the
// steps asked of it.
class TipShowingTutorial final : public iTutorialManager {
public:
    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t step = ::stepId(request.step);
        const eTipKind kind = request.kind;
        Engine::cView* const target = request.target;
        const bool inLevel = request.inLevel;
        steps.push_back({step, kind, target, inLevel});
    }
    bool isAllowedTarget(const Engine::cView* view) const override { return !target || view == target; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return target && view == target; }
    Engine::cView* getCurrentTipTarget() const override { return target; }
    void closeCurrentTip() override { target = nullptr; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}

    struct sStep {
        int32_t id;
        eTipKind kind;
        Engine::cView* target;
        bool inLevel;
    };
    std::vector<sStep> steps;
    Engine::cView* target = nullptr;
};

class TradeMenus : public rwtest::TradeTest {
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        // The level has no panel of its own: the recording one stands in.
        setControlPanelMaker(nullptr);
        const fs::path built(RW_GAME_DATA);
        // The rows' panels take the game's panel look.
        for (const char* folder : {"Fonts", "Effects", "UI", "Sounds", "GameLogic/Menus", "GameUI/Panel"}) {
            fs::create_directories(dataDir() / folder);
            fs::copy(built / folder, dataDir() / folder,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        for (const char* file : {"PortMenu.xml", "ShipMenu.xml", "ShopMenu.xml"})
            fs::copy_file(built / "GameLogic" / file, dataDir() / "GameLogic" / file,
                          fs::copy_options::overwrite_existing);
        fs::copy_file(built / "GameLogic/MarketTask.xml", dataDir() / "GameLogic/TickLook.xml",
                      fs::copy_options::overwrite_existing);
    }

    void TearDown() override
    {
        // A menu still fading out is a root view: it goes before the engine.
        if (engineStarted()) {
            for (const cViewHandle<cMarketMenu>& menu : m_seen)
                if (cMarketMenu* live = menu.get())
                    Engine::cViewManager::queueDestroy(live);
            tick();
        }
        TradeTest::TearDown();
    }

    // The market's tasks offered, the level's goods counted.
    void open(eLevelObjectType type, const std::string& tasks, sResources stock)
    {
        buildMarket(type, tasks);
        // The fixture's trades have no tick look: they take the game's.
        Engine::cXmlNode* node = Engine::getResourceManager()->getXml("GameLogic/TickLook.xml");
        for (const auto& [id, task] : m_market->getTasks())
            task->cTicksHolder::load(*node);
        node->release();
        m_start->place(1, true, stock);
        m_market->runSchedule(1.0f);
        screen().resume();
        level().updateGlobalResources(true);
    }

    // The player's click on the market, and the menu standing.
    cMarketMenu* clickMarket()
    {
        m_market->onClick();
        tickUntil([this] { return stands(openMenu()); });
        return openMenu();
    }

    cMarketMenu* openMenu()
    {
        cMarketMenu* menu = m_menus.getOpenMenu();
        if (menu)
            m_seen.emplace_back(menu);
        return menu;
    }

    void click(const Engine::cControl& control) { clickAt(control.getPosition()); }

    cTradeMenus m_menus;
    rwtest::RecordingPanel m_panel;
    std::vector<cViewHandle<cMarketMenu>> m_seen;
    // The game's tutorial, which lets the menus' buttons click; no tip shows.
    rwtest::TestTutorial m_tutorial;
};

TEST_F(TradeMenus, ThePortListsItsOfferedShipsAsRowsDownTheMenu)
{
    open(eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/><dst_cargo Wood="8"/></T>)"
         R"(<T id="b" dock_number="3" start_time="0"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6"/></T>)",
         goods(100, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dynamic_cast<cPortMenu*>(menu), nullptr);
    EXPECT_TRUE(screen().isPaused()) << "the level waits under the menu";
    ASSERT_EQ(menu->getTaskButtons().size(), 2u);
    // The layout: the first button at (550, 184), rows 64 apart, the price
    // 289 and the yield 99 to the left of the button.
    for (size_t row = 0; row < 2; ++row) {
        const float y = 184.0f + 64.0f * static_cast<float>(row);
        EXPECT_FLOAT_EQ(menu->getTaskButtons()[row]->getPosition().x, 550.0f);
        EXPECT_FLOAT_EQ(menu->getTaskButtons()[row]->getPosition().y, y);
        EXPECT_FLOAT_EQ(menu->getPriceLists()[row]->getPosition().x, 261.0f);
        EXPECT_FLOAT_EQ(menu->getYieldLists()[row]->getPosition().x, 451.0f);
        EXPECT_FLOAT_EQ(menu->getYieldLists()[row]->getPosition().y, y);
    }
    EXPECT_EQ(menu->getRowTask(0)->getId(), "a");
    EXPECT_TRUE(menu->getTaskButtons()[0]->isAffordable());
    EXPECT_FALSE(menu->getTaskButtons()[1]->isAffordable()) << "no wood on the level";
    EXPECT_TRUE(menu->getPriceLists()[0]->isAffordable());
    EXPECT_FALSE(menu->getPriceLists()[1]->isAffordable()) << "the lacking wood is drawn lacking";
    EXPECT_TRUE(menu->getYieldLists()[1]->isAffordable()) << "a yield never lacks";

    key(Engine::platform::keyEscape);
    EXPECT_TRUE(menu->isClosing());
    EXPECT_FALSE(screen().isPaused());
}

TEST_F(TradeMenus, AnAffordableRowOrdersItsTradeAddsATickAndCloses)
{
    open(eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/><dst_cargo Wood="8"/></T>)",
         goods(100, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    cMarketTask& a = task("a");
    EXPECT_EQ(a.getAnchor(), menu->getTaskButtons()[0]) << "the row's ticks hang on its button";

    click(*menu->getTaskButtons()[0]);
    EXPECT_TRUE(menu->isClosing());
    EXPECT_FALSE(screen().isPaused());
    EXPECT_EQ(a.getTickCount(), 1);
    EXPECT_EQ(a.getPendingOrders().size(), 1u);
    EXPECT_FALSE(queuedOfType(4).empty()) << "the price's deliveries are queued";
    EXPECT_EQ(a.getAnchor(), nullptr) << "the ticks leave the closed menu";
    tick();
    tick();
    EXPECT_EQ(a.getTickCount(), 1) << "and live on without it";
    EXPECT_TRUE(m_panel.lacks.empty());

    // Opened again, the tick shows beside the row's button.
    menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(a.getTicks().size(), 1u);
    Engine::cPicture* shown = a.getTicks()[0];
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FLOAT_EQ(shown->getPosition().x, 550.0f + 20.0f);
    EXPECT_FLOAT_EQ(shown->getPosition().y, 184.0f - 20.0f);
}

TEST_F(TradeMenus, AnUnaffordableRowRefusesShowsTheLackAndTheMenuStays)
{
    open(eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6"/></T>)",
         goods(5, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    click(*menu->getTaskButtons()[0]);
    EXPECT_FALSE(menu->isClosing());
    EXPECT_TRUE(screen().isPaused());
    ASSERT_EQ(m_panel.lacks.size(), 1u);
    EXPECT_EQ(m_panel.lacks[0].first, goods(15, 0, 4, 0, 0));
    EXPECT_EQ(m_panel.lacks[0].second, 1);
    EXPECT_EQ(task("a").getTickCount(), 0);
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty()) << "nothing ordered";
}

TEST_F(TradeMenus, ARowWhoseGoodsWentSinceTheTotalsWereCountedRefusesInsteadOfEndingTheGame)
{
    open(eLevelObjectType::Port, R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/></T>)",
         goods(100, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    // The totals still count the money the start point no longer holds.
    m_start->getCargo() = goods(0, 0, 0, 0, 0);
    ASSERT_TRUE(task("a").canStart());
    click(*menu->getTaskButtons()[0]);
    EXPECT_FALSE(menu->isClosing());
    EXPECT_EQ(m_panel.lacks.size(), 1u);
    EXPECT_EQ(task("a").getTickCount(), 0);
    EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
}

TEST_F(TradeMenus, WhileATipPointsSomewhereContinueAndEscapeLeaveTheMenuOpen)
{
    open(eLevelObjectType::Port, R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/></T>)",
         goods(100, 0, 0, 0, 0));
    TipShowingTutorial tutorial;
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    tutorial.target = menu->getTaskButtons()[0];
    key(Engine::platform::keyEscape);
    menu->onContinue();
    EXPECT_FALSE(menu->isClosing());
    // The row asks for its step while it is usable, as an action tip on
    // itself, outside the level.
    bool asked = false;
    for (const auto& step : tutorial.steps)
        asked = asked
             || (step.id == 41 && step.kind == eTipKind::Action && step.target == tutorial.target
                 && !step.inLevel);
    EXPECT_TRUE(asked);
    // The order is the one thing the tip allows; the menu takes the tip
    // with the button.
    click(*menu->getTaskButtons()[0]);
    EXPECT_TRUE(menu->isClosing());
    tick();
    tick();
    EXPECT_EQ(tutorial.target, nullptr);
}

TEST_F(TradeMenus, APortWithNothingOfferedShowsOnlyTheCaptionAndContinue)
{
    open(eLevelObjectType::Port, R"(<T id="a" dock_number="3" start_time="50"><src_cargo Money="10"/></T>)",
         goods(100, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->getTaskButtons().empty());
    EXPECT_TRUE(menu->getCaption()->isVisible());
    click(*menu->getContinueButton());
    EXPECT_TRUE(menu->isClosing());
    EXPECT_FALSE(screen().isPaused());
}

// A port between ships and a shop with nothing left on offer open as
// every trade menu does: no row, and nothing but the layout's caption,
// Continue and its decoration (the menu's own words stand there).
TEST_F(TradeMenus, AMenuWithNothingOfferedHoldsOnlyItsLayoutsCaptionDecorationAndContinue)
{
    struct Case {
        const char* what;
        eLevelObjectType type;
        const char* tasks;
    } const cases[] = {
        {"a port with a ship due later", eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="50"><src_cargo Money="10"/></T>)"},
        {"a port with no ship at all", eLevelObjectType::Port, ""},
        {"a shop sold out", eLevelObjectType::Shop, R"(<T id="a" start_time="500" repeat="0"><src_cargo Money="15"/></T>)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.type, c.tasks, goods(100, 0, 0, 0, 0));
        cMarketMenu* menu = clickMarket();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(menu->getTaskButtons().empty());
        for (const auto& [serial, view] : menu->getChildren()) {
            const bool layouts = view == menu->getCaption() || view == menu->getContinueButton()
                                 || menu->getDecorations().count(serial) != 0;
            EXPECT_TRUE(layouts || !view->isVisible()) << "a view the layout does not give";
        }
        click(*menu->getContinueButton());
        EXPECT_TRUE(menu->isClosing());
        tick();
        tick();
    }
}

TEST_F(TradeMenus, AMenuThatGoesWithoutClosingLeavesTheTicksToTheirTrade)
{
    open(eLevelObjectType::Port, R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/></T>)",
         goods(100, 0, 0, 0, 0));
    click(*clickMarket()->getTaskButtons()[0]);
    cMarketTask& a = task("a");
    ASSERT_EQ(a.getTickCount(), 1);
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    // The level goes from under the menu: the menu is destroyed as it is.
    Engine::cViewManager::queueDestroy(menu);
    tick();
    EXPECT_EQ(a.getTickCount(), 1);
    ASSERT_EQ(a.getTicks().size(), 1u);
    EXPECT_EQ(a.getTicks()[0]->getParent(), nullptr);
    EXPECT_FALSE(a.getTicks()[0]->isVisible());
}

TEST_F(TradeMenus, ASecondCloseInTheSameFrameDoesNothing)
{
    open(eLevelObjectType::Port, R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/></T>)",
         goods(100, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    menu->close();
    screen().pause();
    menu->close();
    EXPECT_TRUE(screen().isPaused()) << "a second close resumes nothing";
    screen().resume();
}

// The port's and a ship's menus as the game lays them out, with rows and a
// tick: the caption, the rows and the Continue button stand inside the line
// of the plate, not on it.
TEST_F(TradeMenus, ThePortAndShipMenusKeepTheirCaptionRowsAndButtonInsideTheFrameLine)
{
    open(eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/><dst_cargo Wood="8"/></T>)"
         R"(<T id="b" dock_number="3" start_time="0"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6" Iron="1"/></T>)"
         R"(<T id="c" dock_number="3" start_time="0"><src_cargo Money="5"/><dst_cargo Food="2"/></T>)",
         goods(100, 0, 10, 0, 0));
    click(*clickMarket()->getTaskButtons()[0]);
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getTaskButtons().size(), 3u);
    {
        SCOPED_TRACE("the port");
        rwtest::expectInsideItsFrames(*menu);
    }
    key(Engine::platform::keyEscape);
    ASSERT_TRUE(tickUntil([this] { return !openMenu(); }));

    cShip& ship = *dynamic_cast<cPort*>(m_market)->getShip("b");
    ship.onClick();
    ASSERT_TRUE(tickUntil([this] { return stands(openMenu()); }));
    SCOPED_TRACE("a ship");
    rwtest::expectInsideItsFrames(*openMenu());
}

TEST_F(TradeMenus, AShipOpensItsOwnMenuWithItsOneTrade)
{
    open(eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/><dst_cargo Wood="8"/></T>)",
         goods(100, 0, 0, 0, 0));
    cShip& ship = *dynamic_cast<cPort*>(m_market)->getShip("a");
    ASSERT_TRUE(ship.isActive());
    ship.onClick();
    ASSERT_TRUE(tickUntil([this] { return stands(openMenu()); }));
    cMarketMenu* menu = openMenu();
    EXPECT_NE(dynamic_cast<cShipMenu*>(menu), nullptr);
    EXPECT_TRUE(screen().isPaused());
    ASSERT_EQ(menu->getTaskButtons().size(), 1u);
    EXPECT_EQ(menu->getRowTask(0), &ship);
    EXPECT_EQ(menu->getMarket(), nullptr);
    click(*menu->getTaskButtons()[0]);
    EXPECT_EQ(ship.getTickCount(), 1);
    EXPECT_EQ(ship.getPendingOrders().size(), 1u);
}

// A new player reads an offer as two lists of goods: the menu says over
// them which one the player gives and which one comes back, and that the
// offers come and go with the ships.
TEST_F(TradeMenus, AnOfferSaysWhichSideIsGivenAndWhichIsReceived)
{
    open(eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6" Iron="1"/></T>)",
         goods(100, 0, 10, 0, 0));
    cShip& ship = *dynamic_cast<cPort*>(m_market)->getShip("a");
    struct sCase {
        const char* menu;
        std::function<cMarketMenu*()> show;
        const wchar_t* aboutShips;
    };
    const sCase cases[] = {
        {"the port's menu", [this] { return clickMarket(); }, L"next ship"},
        {"the ship's menu",
         [this, &ship] {
             ship.onClick();
             tickUntil([this] { return stands(openMenu()); });
             return openMenu();
         },
         L"next ship"},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.menu);
        cMarketMenu* menu = c.show();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getTaskButtons().size(), 1u);
        const Vector2 row = menu->getTaskButtons()[0]->getPosition();
        const float given = menu->getPriceLists()[0]->getPosition().x;
        const float received = menu->getYieldLists()[0]->getPosition().x;
        const Engine::cTextLine* give = nullptr;
        const Engine::cTextLine* get = nullptr;
        std::wstring said;
        for (const auto& [serial, view] : menu->getDecorations()) {
            if (const auto* multi = dynamic_cast<const Engine::cMultiText*>(view); multi && multi->isVisible())
                said += multi->getString();
            const auto* line = dynamic_cast<const Engine::cTextLine*>(view);
            if (!line || !line->isVisible())
                continue;
            if (line->getString() == L"You give")
                give = line;
            else if (line->getString() == L"You get")
                get = line;
        }
        ASSERT_NE(give, nullptr) << "nothing says which goods the player gives";
        ASSERT_NE(get, nullptr) << "nothing says which goods the player gets";
        EXPECT_LT(give->getPosition().y, row.y) << "the heading stands over the row";
        EXPECT_LT(get->getPosition().y, row.y);
        EXPECT_GT(give->getPosition().y, menu->getCaption()->getPosition().y) << "under the caption";
        EXPECT_LT(std::abs(give->getPosition().x - given), std::abs(give->getPosition().x - received))
            << "\"You give\" stands over the price";
        EXPECT_LT(std::abs(get->getPosition().x - received), std::abs(get->getPosition().x - given))
            << "\"You get\" stands over what comes back";
        EXPECT_NE(said.find(c.aboutShips), std::wstring::npos) << "nothing says another ship may bring another offer";
        click(*menu->getContinueButton());
        ASSERT_TRUE(menu->isClosing());
        tickUntil([this] { return openMenu() == nullptr; });
    }
}

// What a widget draws with all it holds (a list's amounts and their
// pictures), as one box; false when it draws nothing.
bool drawnWhole(Engine::cView& view, rwtest::sBox& whole)
{
    bool any = false;
    rwtest::eachDrawnControl(view, [&](Engine::cControl& control) {
        rwtest::sBox box{};
        if (!rwtest::drawnBox(control, box))
            return;
        whole = any ? rwtest::sBox{std::min(whole.left, box.left), std::min(whole.top, box.top),
                                   std::max(whole.right, box.right), std::max(whole.bottom, box.bottom)}
                    : box;
        any = true;
    });
    return any;
}

// The visible text line of the menu's decoration that says this, or null.
const Engine::cTextLine* decorationSaying(const cMarketMenu& menu, const wchar_t* words)
{
    for (const auto& [serial, view] : menu.getDecorations())
        if (const auto* line = dynamic_cast<const Engine::cTextLine*>(view);
            line && line->isVisible() && line->getString() == words)
            return line;
    return nullptr;
}

// Every trade row of every trade menu is its button and its two lists,
// where the layout places them: with the game's layouts it reads from
// left to right as what is given, what comes back, and the button that
// orders it. The menu makes no picture of its own between them; over the
// port's and a ship's rows their layouts' decoration says "You give" over
// the prices and "You get" over the goods, and the shop, whose plans-only
// valleys would show headings over an empty place, has none.
TEST_F(TradeMenus, EveryTradeRowIsItsButtonAndTwoListsReadingFromWhatIsGivenToWhatComesBack)
{
    struct sCase {
        const char* what;
        eLevelObjectType type;
        const char* tasks;
        const char* ship; // the ship whose own menu is shown, else null
        size_t trades;
        bool headings;
    } const cases[] = {
        {"the shop", eLevelObjectType::Shop,
         R"(<T id="a" start_time="0" repeat="1"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6" Iron="1"/></T>)"
         R"(<T id="b" start_time="0" repeat="0"><src_cargo Wood="5"/><dst_cargo Money="20"/></T>)"
         R"(<T id="p" start_time="0" product_id="21"><src_cargo Money="40"/></T>)",
         nullptr, 2, false},
        {"the port", eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="10"/><dst_cargo Wood="8"/></T>)"
         R"(<T id="b" dock_number="3" start_time="0"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6" Iron="1"/></T>)",
         nullptr, 2, true},
        {"a ship", eLevelObjectType::Port,
         R"(<T id="b" dock_number="3" start_time="0"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6" Iron="1"/></T>)",
         "b", 1, true},
        {"a shop of plans only", eLevelObjectType::Shop,
         R"(<T id="p" start_time="0" product_id="16"><src_cargo Money="30"/></T>)"
         R"(<T id="q" start_time="0" product_id="21"><src_cargo Money="40"/></T>)",
         nullptr, 0, false},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.type, c.tasks, goods(100, 0, 10, 0, 0));
        cMarketMenu* menu = nullptr;
        if (c.ship) {
            dynamic_cast<cPort*>(m_market)->getShip(c.ship)->onClick();
            ASSERT_TRUE(tickUntil([this] { return stands(openMenu()); }));
            menu = openMenu();
        } else {
            menu = clickMarket();
        }
        ASSERT_NE(menu, nullptr);
        const Engine::cTextLine* give = decorationSaying(*menu, L"You give");
        const Engine::cTextLine* get = decorationSaying(*menu, L"You get");
        // Nothing but the rows and the layout's own views: no picture of the
        // menu's making between a row's lists.
        std::vector<const Engine::cView*> rows(menu->getTaskButtons().begin(), menu->getTaskButtons().end());
        rows.insert(rows.end(), menu->getPriceLists().begin(), menu->getPriceLists().end());
        rows.insert(rows.end(), menu->getYieldLists().begin(), menu->getYieldLists().end());
        for (const auto& [serial, view] : menu->getChildren()) {
            const bool known = std::find(rows.begin(), rows.end(), view) != rows.end() || view == menu->getCaption() ||
                               view == menu->getContinueButton() || menu->getDecorations().count(serial) != 0;
            EXPECT_TRUE(known || !view->isVisible()) << "a view the layout does not give";
        }
        if (!c.headings) {
            EXPECT_EQ(give, nullptr);
            EXPECT_EQ(get, nullptr);
        }
        for (size_t row = 0; row < c.trades; ++row) {
            SCOPED_TRACE(row);
            ASSERT_FALSE(menu->getRowTask(row)->hasValidProduct()) << "the trade rows come first";
            rwtest::sBox price{}, yield{}, button{};
            ASSERT_TRUE(drawnWhole(*menu->getPriceLists()[row], price));
            ASSERT_TRUE(drawnWhole(*menu->getYieldLists()[row], yield));
            ASSERT_TRUE(drawnWhole(*menu->getTaskButtons()[row], button));
            const Vector2 place = menu->getTaskButtons()[row]->getPosition();
            EXPECT_FLOAT_EQ(menu->getPriceLists()[row]->getPosition().x, place.x + menu->getLeftPriceX());
            EXPECT_FLOAT_EQ(menu->getYieldLists()[row]->getPosition().x, place.x + menu->getRightPriceX());
            EXPECT_LE(price.right, yield.left) << "the price ends at " << price.right << ", the goods begin at "
                                               << yield.left;
            EXPECT_LE(yield.right, button.left) << "the goods end at " << yield.right << ", the button begins at "
                                                << button.left;
            // One line: each part's middle within the button's height.
            for (const rwtest::sBox* part : {&price, &yield}) {
                const float middle = (part->top + part->bottom) / 2;
                EXPECT_GT(middle, button.top);
                EXPECT_LT(middle, button.bottom);
            }
            if (row != 0 || !c.headings)
                continue;
            ASSERT_NE(give, nullptr) << "nothing says which goods the player gives";
            ASSERT_NE(get, nullptr) << "nothing says which goods the player gets";
            rwtest::sBox said{}, gotten{};
            ASSERT_TRUE(drawnWhole(*const_cast<Engine::cTextLine*>(give), said));
            ASSERT_TRUE(drawnWhole(*const_cast<Engine::cTextLine*>(get), gotten));
            EXPECT_LE(said.bottom, std::min(price.top, button.top)) << "\"You give\" stands over the first row";
            EXPECT_LE(gotten.bottom, std::min(yield.top, button.top));
            const auto middle = [](const rwtest::sBox& box) { return (box.left + box.right) / 2; };
            EXPECT_GT(middle(said), price.left) << "\"You give\" stands over the price";
            EXPECT_LT(middle(said), price.right);
            EXPECT_GT(middle(gotten), yield.left) << "\"You get\" stands over what comes back";
            EXPECT_LT(middle(gotten), yield.right);
            EXPECT_LE(said.right, gotten.left);
        }
        menu->close();
        tickUntil([this] { return openMenu() == nullptr; });
    }
}

} // namespace

namespace {

class ShopMenu : public TradeMenus {
protected:
    std::vector<cTradeRowButton*> buttonsOf(const cMarketMenu& menu, bool plans) const
    {
        std::vector<cTradeRowButton*> out;
        for (size_t row = 0; row < menu.getTaskButtons().size(); ++row)
            if (menu.getRowTask(row)->hasValidProduct() == plans)
                out.push_back(menu.getTaskButtons()[row]);
        return out;
    }
};

TEST_F(ShopMenu, TradesAreRowsInTheirLooksAndPlansOneCentredRowInTheirs)
{
    open(eLevelObjectType::Shop,
         R"(<T id="a" start_time="0" repeat="0"><src_cargo Wood="5"/><dst_cargo Money="20"/></T>)"
         R"(<T id="b" start_time="0" repeat="1"><src_cargo Money="5"/><dst_cargo Food="2"/></T>)"
         R"(<T id="c" start_time="0" product_id="34"><src_cargo Money="5"/><dst_cargo Iron="1"/></T>)"
         R"(<T id="p16" start_time="0" product_id="16"><src_cargo Money="30"/></T>)"
         R"(<T id="p21" start_time="0" product_id="21"><src_cargo Money="40"/></T>)"
         R"(<T id="p33" start_time="0" product_id="33"><src_cargo Money="500"/></T>)",
         goods(100, 0, 5, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(dynamic_cast<cShopMenu*>(menu), nullptr);
    const std::vector<cTradeRowButton*> trades = buttonsOf(*menu, false);
    const std::vector<cTradeRowButton*> plans = buttonsOf(*menu, true);
    ASSERT_EQ(trades.size(), 3u) << "a product id past the plans is a trade";
    ASSERT_EQ(plans.size(), 3u);

    // Trades from "first_button_position" (550, 182) down by 54; one offered
    // once has its own button.
    for (size_t row = 0; row < trades.size(); ++row) {
        EXPECT_FLOAT_EQ(trades[row]->getPosition().x, 550.0f);
        EXPECT_FLOAT_EQ(trades[row]->getPosition().y, 182.0f + 54.0f * static_cast<float>(row));
    }
    // Picture names as the resource manager keeps them, in lower case.
    EXPECT_EQ(trades[0]->getPictureName(), "gamelogic/menus/buy.png");
    EXPECT_EQ(trades[1]->getPictureName(), "gamelogic/menus/buymany.png");

    // Three plans 80 apart around (400, 366), each in its building's look.
    const float xs[] = {320.0f, 400.0f, 480.0f};
    const char* looks[] = {"gamelogic/menus/planfood.png", "gamelogic/menus/planwarehouse.png",
                           "gamelogic/menus/plancatapult.png"};
    for (size_t i = 0; i < plans.size(); ++i) {
        EXPECT_FLOAT_EQ(plans[i]->getPosition().x, xs[i]);
        EXPECT_FLOAT_EQ(plans[i]->getPosition().y, 366.0f);
        EXPECT_EQ(plans[i]->getPictureName(), looks[i]);
    }
    EXPECT_TRUE(plans[0]->isAffordable());
    EXPECT_FALSE(plans[2]->isAffordable());

    // Every button stands inside the line the plate draws (its art is 320 x
    // 360 with the line's inside edge at 24, 24 to 288, 322).
    const Engine::cControl* plate = nullptr;
    for (const auto& [serial, view] : menu->getDecorations())
        if (const auto* picture = dynamic_cast<const Engine::cControl*>(view);
            picture && picture->getPictureName() == "ui/menu/plate.png")
            plate = picture;
    ASSERT_NE(plate, nullptr);
    const float left = plate->getPosition().x - plate->getSize().x / 2;
    const float top = plate->getPosition().y - plate->getSize().y / 2;
    const float sx = plate->getSize().x / 320.0f;
    const float sy = plate->getSize().y / 360.0f;
    std::vector<const Engine::cControl*> inside(trades.begin(), trades.end());
    inside.insert(inside.end(), plans.begin(), plans.end());
    for (const Engine::cControl* button : inside) {
        const Vector2 at = button->getPosition();
        const Vector2 half{button->getSize().x / 2, button->getSize().y / 2};
        EXPECT_GE(at.x - half.x, left + 24 * sx) << at.x << "," << at.y;
        EXPECT_LE(at.x + half.x, left + 288 * sx) << at.x << "," << at.y;
        EXPECT_GE(at.y - half.y, top + 24 * sy) << at.x << "," << at.y;
        EXPECT_LE(at.y + half.y, top + 322 * sy) << at.x << "," << at.y;
    }
}

// Resting on a plan shows its own panel, which names the plan from the
// menu's data; the plan's price stands in its row beside the button, drawn
// against the level's totals, and the button's panel carries no price.
TEST_F(ShopMenu, APlanNamesItselfInItsPanelAndShowsItsPriceInItsRowOnly)
{
    open(eLevelObjectType::Shop,
         R"(<T id="p16" start_time="0" product_id="16"><src_cargo Money="30" Wood="4"/></T>)"
         R"(<T id="p33" start_time="0" product_id="33"><src_cargo Money="500"/></T>)",
         goods(100, 0, 5, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_EQ(menu->getTaskButtons().size(), 2u);
    ASSERT_EQ(menu->getPriceLists().size(), 2u);
    struct sCase {
        const wchar_t* caption;
        int32_t money;
        bool affordable;
    } const cases[] = {{L"Food mill plan, level 1", 30, true}, {L"Catapult plan, level 3", 500, false}};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        auto* button = dynamic_cast<cTips<cTutuorialShopButton>*>(menu->getTaskButtons()[i]);
        ASSERT_NE(button, nullptr);
        sTipInfo record;
        record.m_amounts.fill(7);
        record.m_compareWithLevel = true;
        button->getPriceInfo(record);
        EXPECT_EQ(record.m_amounts, sResources{}) << "the button's price record stays empty";
        EXPECT_FALSE(record.m_compareWithLevel);

        const cPriceList& row = *menu->getPriceLists()[i];
        ASSERT_TRUE(row.isVisible());
        EXPECT_EQ(row.getEntry(0)->getString(), std::to_wstring(cases[i].money));
        EXPECT_EQ(row.isAffordable(), cases[i].affordable) << "the row's price is drawn against the level";

        const cTipPanel& panel = button->tipPanel();
        const Vector2 at = button->getPosition();
        EXPECT_TRUE(tickUntil([&] {
            moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
            return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
        }, 200)) << "the panel comes up over the plan";
        auto* caption = dynamic_cast<Engine::cMultiText*>(panel.getTipWidget(0));
        ASSERT_NE(caption, nullptr);
        EXPECT_TRUE(caption->isVisible());
        EXPECT_EQ(caption->getString(), cases[i].caption);
        EXPECT_EQ(panel.getPriceList()->countVisible(), 0) << "no price in the plan's own panel";
        // Away again: the panel goes.
        moveMouse(700, 560);
        EXPECT_TRUE(tickUntil([&] { return panel.getAlpha() <= 0.0f; }, 200));
    }
}

TEST_F(ShopMenu, APlanIsBoughtThroughItsButtonAndCountsOnceItIsPaid)
{
    open(eLevelObjectType::Shop, R"(<T id="p" start_time="0" product_id="21"><src_cargo Money="40"/></T>)",
         goods(100, 0, 0, 0, 0));
    TipShowingTutorial tutorial;
    cMarketMenu* menu = clickMarket();
    ASSERT_EQ(menu->getTaskButtons().size(), 1u);
    EXPECT_FLOAT_EQ(menu->getTaskButtons()[0]->getPosition().x, 400.0f) << "one plan stands on the place itself";
    tick();
    bool asked = false;
    for (const auto& step : tutorial.steps)
        asked = asked || (step.id == 17 && step.target == menu->getTaskButtons()[0]);
    EXPECT_TRUE(asked) << "the warehouse's first plan asks for its step";

    click(*menu->getTaskButtons()[0]);
    cMarketTask& p = task("p");
    EXPECT_TRUE(menu->isClosing());
    EXPECT_EQ(p.getTickCount(), 1);
    ASSERT_EQ(queuedOfType(4).size(), 1u);
    EXPECT_EQ(queuedOfType(4)[0]->getAmount(), 40);

    // The men's part: the price delivered, the worker there.
    p.addDelivered(0, 40);
    p.setUpgrading();
    p.onWorkerArrived();
    EXPECT_EQ(level().getProductCount(21), 1);
    EXPECT_EQ(p.getTickCount(), 0) << "the order's tick goes with the order";
}

// A plan is the player's only once its price has reached the shop. Until
// then the shop shows it greyed with its tick, whenever it is opened; its
// row keeps the plan's price, and its panel adds neither words nor a price.
TEST_F(ShopMenu, APlanPaidForIsGreyedWithItsTickAndItsRowKeepsItsPrice)
{
    const fs::path built(RW_GAME_DATA);
    for (const char* file : {"GameStrings.xml", "YesNoStrings.xml"})
        fs::copy_file(built / file, dataDir() / file, fs::copy_options::overwrite_existing);
    open(eLevelObjectType::Shop,
         R"(<T id="p16" start_time="0" repeat="0" product_id="16"><src_cargo Money="30"/></T>)"
         R"(<T id="p21" start_time="0" repeat="0" product_id="21"><src_cargo Money="20"/></T>)",
         goods(100, 0, 0, 0, 0));
    const auto restOnPlan = [&](cMarketMenu& menu, size_t row) -> const cTipPanel* {
        auto* button = dynamic_cast<cTips<cTutuorialShopButton>*>(menu.getTaskButtons()[row]);
        if (!button)
            return nullptr;
        const cTipPanel& panel = button->tipPanel();
        const Vector2 at = button->getPosition();
        const bool shown = tickUntil([&] {
            moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
            return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
        }, 200);
        return shown ? &panel : nullptr;
    };

    cMarketMenu* menu = clickMarket();
    ASSERT_EQ(menu->getTaskButtons().size(), 2u);
    const cTipPanel* panel = restOnPlan(*menu, 1);
    ASSERT_TRUE(panel && panel->getPriceText());
    EXPECT_EQ(panel->getPriceText()->getString().find_first_not_of(L' '), std::wstring::npos)
        << "a plan on sale adds no words";
    EXPECT_EQ(panel->getPriceList()->countVisible(), 0) << "its price stands in its row";
    moveMouse(700, 560);
    click(*menu->getTaskButtons()[1]);
    ASSERT_TRUE(menu->isClosing());
    cMarketTask& p21 = task("p21");
    ASSERT_EQ(level().getProductCount(21), 0);

    // Opened again while the coins walk: the same every time it is opened.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        menu = clickMarket();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->getTaskButtons().size(), 2u);
        ASSERT_EQ(menu->getRowTask(1), &p21);
        EXPECT_FALSE(menu->getTaskButtons()[1]->isAffordable()) << "greyed: it cannot be bought twice";
        EXPECT_EQ(p21.getTickCount(), 1);
        for (size_t row : {size_t{1}, size_t{0}}) {
            SCOPED_TRACE(row);
            panel = restOnPlan(*menu, row);
            ASSERT_TRUE(panel && panel->getPriceText());
            EXPECT_EQ(panel->getPriceText()->getString().find_first_not_of(L' '), std::wstring::npos)
                << "the plan's panel adds no words";
            EXPECT_EQ(panel->getPriceList()->countVisible(), 0);
            const cIconText& money = *menu->getPriceLists()[row]->getEntry(0);
            EXPECT_TRUE(money.isVisible());
            EXPECT_EQ(money.getString(), row == 1 ? L"20" : L"30");
        }
        moveMouse(700, 560);
        menu->onContinue();
        tickUntil([&] { return !openMenu(); });
    }
}

// A plan bought shows its tick on its own button, clear of its neighbours
// in the plans' row, and the whole shop stays inside the plate's line.
TEST_F(ShopMenu, ABoughtPlansTickStandsOnItsOwnButtonAndTheShopInsideItsFrame)
{
    open(eLevelObjectType::Shop,
         R"(<T id="a" start_time="0" repeat="1"><src_cargo Money="5"/><dst_cargo Food="2"/></T>)"
         R"(<T id="p16" start_time="0" product_id="16"><src_cargo Money="30"/></T>)"
         R"(<T id="p21" start_time="0" product_id="21"><src_cargo Money="20"/></T>)",
         goods(100, 0, 0, 0, 0));
    cMarketMenu* menu = clickMarket();
    ASSERT_EQ(menu->getTaskButtons().size(), 3u);
    click(*menu->getTaskButtons()[0]);
    menu = clickMarket();
    click(*menu->getTaskButtons()[2]);
    menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    rwtest::expectInsideItsFrames(*menu);

    for (size_t row : {0u, 2u}) {
        SCOPED_TRACE(row);
        cMarketTask* task = menu->getRowTask(row);
        ASSERT_EQ(task->getTicks().size(), 1u);
        rwtest::sBox tick{};
        ASSERT_TRUE(rwtest::drawnBox(*task->getTicks()[0], tick));
        for (size_t other = 0; other < menu->getTaskButtons().size(); ++other) {
            rwtest::sBox button{};
            ASSERT_TRUE(rwtest::drawnBox(*menu->getTaskButtons()[other], button));
            const bool overlaps = tick.left < button.right && tick.right > button.left &&
                                  tick.top < button.bottom && tick.bottom > button.top;
            EXPECT_EQ(overlaps, other == row) << "the tick at " << tick.left << "," << tick.top << " and button "
                                              << other << " at " << button.left << "," << button.top;
        }
    }
}

// The panel of each kind of trade says what a click on it does: it orders
// one trade and the shop closes, so a trade that repeats is made again by
// opening the shop again, where it still stands.
TEST_F(ShopMenu, ATradesPanelSaysWhatItsClickDoesAndTheShopClosesAfterIt)
{
    open(eLevelObjectType::Shop,
         R"(<T id="once" start_time="0" repeat="0"><src_cargo Money="5"/><dst_cargo Wood="2"/></T>)"
         R"(<T id="again" start_time="0" repeat="1"><src_cargo Money="5"/><dst_cargo Food="2"/></T>)",
         goods(100, 0, 0, 0, 0));
    struct sCase {
        const char* id;
        const wchar_t* said;
    } const cases[] = {
        {"once", L"Trade once: the goods on the left for those on the right."},
        {"again", L"The goods on the left for those on the right. One trade a click: open the shop again to trade more."},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.id);
        cMarketMenu* menu = clickMarket();
        ASSERT_NE(menu, nullptr);
        cTradeRowButton* row = nullptr;
        for (size_t i = 0; i < menu->getTaskButtons().size(); ++i)
            if (menu->getRowTask(i)->getId() == c.id)
                row = menu->getTaskButtons()[i];
        ASSERT_NE(row, nullptr) << "the trade is not in the shop";
        auto* button = dynamic_cast<cTips<cTutuorialShopButton>*>(row);
        ASSERT_NE(button, nullptr);
        const cTipPanel& panel = button->tipPanel();
        const Vector2 at = button->getPosition();
        ASSERT_TRUE(tickUntil([&] {
            moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
            return panel.getTipState() == cTipPanel::eTipState::Wanted && panel.getAlpha() >= 1.0f;
        }, 200)) << "the panel comes up over the trade";
        auto* said = dynamic_cast<Engine::cMultiText*>(panel.getTipWidget(0));
        ASSERT_NE(said, nullptr);
        EXPECT_TRUE(said->isVisible());
        EXPECT_EQ(said->getString(), c.said);

        click(*button);
        EXPECT_TRUE(menu->isClosing()) << "the shop stays open after the trade";
        EXPECT_TRUE(tickUntil([this] { return openMenu() == nullptr; }, 200));
    }
    // The trade that repeats can be made again once the shop is opened
    // again.
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    bool again = false;
    for (size_t i = 0; i < menu->getTaskButtons().size(); ++i)
        if (menu->getRowTask(i)->getId() == "again")
            again = menu->getTaskButtons()[i]->isAffordable();
    EXPECT_TRUE(again) << "the repeating trade cannot be made a second time";
}

TEST_F(ShopMenu, ATradeThatYieldsOnlyMoneyAsksForNoStep)
{
    open(eLevelObjectType::Shop,
         R"(<T id="a" start_time="0"><src_cargo Wood="5"/><dst_cargo Money="20"/></T>)"
         R"(<T id="b" start_time="0"><src_cargo Money="5"/><dst_cargo Stone="2"/></T>)",
         goods(100, 0, 5, 0, 0));
    TipShowingTutorial tutorial;
    cMarketMenu* menu = clickMarket();
    ASSERT_EQ(menu->getTaskButtons().size(), 2u);
    tick();
    for (const auto& step : tutorial.steps) {
        EXPECT_NE(step.target, menu->getTaskButtons()[0]) << "money alone: no step";
        if (step.target == menu->getTaskButtons()[1]) {
            EXPECT_EQ(step.id, 22);
        }
    }
}

// A shop as full as a level may make it, three trades of two kinds each
// way, one of them ordered, and three plans, one bought: every row, arrow,
// heading, tick and plan stands inside the plate's line, and the trades'
// rows stay clear of the plans' row under them.
TEST_F(ShopMenu, AFullShopKeepsEveryTradeRowAndPlanInsideItsFrameLine)
{
    open(eLevelObjectType::Shop,
         R"(<T id="a" start_time="0" repeat="1"><src_cargo Money="15" Wood="4"/><dst_cargo Stone="6" Iron="1"/></T>)"
         R"(<T id="b" start_time="0" repeat="0"><src_cargo Money="150" Wood="40"/><dst_cargo Food="60" Iron="10"/></T>)"
         R"(<T id="c" start_time="0" repeat="1"><src_cargo Wood="5"/><dst_cargo Money="20"/></T>)"
         R"(<T id="p16" start_time="0" repeat="0" product_id="16"><src_cargo Money="30"/></T>)"
         R"(<T id="p21" start_time="0" repeat="0" product_id="21"><src_cargo Money="40" Wood="4"/></T>)"
         R"(<T id="p33" start_time="0" repeat="0" product_id="33"><src_cargo Money="500"/></T>)",
         goods(300, 0, 60, 0, 0));
    click(*clickMarket()->getTaskButtons()[0]);
    click(*clickMarket()->getTaskButtons()[4]);
    cMarketMenu* menu = clickMarket();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->getTaskButtons().size(), 6u);
    rwtest::expectInsideItsFrames(*menu);

    rwtest::sBox trades{};
    ASSERT_TRUE(drawnWhole(*menu->getTaskButtons()[2], trades));
    for (size_t row = 3; row < 6; ++row) {
        SCOPED_TRACE(row);
        rwtest::sBox plan{}, price{};
        ASSERT_TRUE(drawnWhole(*menu->getTaskButtons()[row], plan));
        ASSERT_TRUE(drawnWhole(*menu->getPriceLists()[row], price));
        EXPECT_LE(trades.bottom, plan.top) << "the last trade row runs into the plans";
        EXPECT_LE(plan.bottom, price.top) << "a plan's price stands under it";
        // Under it, not beside it: the price's middle within a few pixels
        // of the plan's, whether it names one kind or two.
        const float planMiddle = (plan.left + plan.right) / 2;
        const float priceMiddle = (price.left + price.right) / 2;
        EXPECT_NEAR(priceMiddle, planMiddle, 6.0f)
            << "the price spans " << price.left << " to " << price.right << ", its plan " << plan.left << " to "
            << plan.right;
    }
}

// The shops of the sample campaign, each with everything it offers on sale
// at once: its trades, and its plans in one row whose plans and prices all
// stand inside the plate's line and apart from each other. The plans a
// shop sells are those the level's buildings and the levels ahead need, so
// a row grows with the campaign's plans.
TEST_F(ShopMenu, EveryShopOfTheCampaignKeepsAllItsOffersInsideItsFrameLine)
{
    std::ifstream file(std::string(RW_GAME_DATA) + "/LevelMap.lvl", std::ios::binary);
    const std::string levels{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    ASSERT_FALSE(levels.empty());
    int32_t level = -1;
    size_t levelAt = levels.find("<Level ");
    int32_t shops = 0;
    for (size_t at = levels.find(R"(<Building Type="17")"); at != std::string::npos;
         at = levels.find(R"(<Building Type="17")", at + 1)) {
        for (; levelAt < at; levelAt = levels.find("<Level ", levelAt + 1))
            ++level;
        SCOPED_TRACE("the shop of the level " + std::to_string(level + 1));
        const size_t from = levels.find("<Tasks>", at);
        const size_t to = levels.find("</Tasks>", from);
        ASSERT_NE(to, std::string::npos);
        // Every offer on sale from the start, whatever its clock or the
        // trade it waits for.
        std::string tasks = levels.substr(from + 7, to - from - 7);
        tasks = std::regex_replace(tasks, std::regex(R"( start_time="[^"]*")"), R"( start_time="0")");
        tasks = std::regex_replace(tasks, std::regex(R"( depends="[^"]*")"), "");
        const std::regex task("<Task ");
        const auto offers =
            std::distance(std::sregex_iterator(tasks.begin(), tasks.end(), task), std::sregex_iterator());
        ++shops;
        open(eLevelObjectType::Shop, tasks, goods(0, 0, 0, 0, 0));
        cMarketMenu* menu = clickMarket();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(static_cast<std::ptrdiff_t>(menu->getTaskButtons().size()), offers) << "every offer on sale";
        rwtest::expectInsideItsFrames(*menu);
        // Each plan and its price clear of the next plan's.
        std::vector<size_t> planRows;
        for (size_t row = 0; row < menu->getTaskButtons().size(); ++row)
            if (menu->getRowTask(row)->hasValidProduct())
                planRows.push_back(row);
        for (size_t i = 1; i < planRows.size(); ++i) {
            rwtest::sBox left{}, right{}, leftPrice{}, rightPrice{};
            ASSERT_TRUE(drawnWhole(*menu->getTaskButtons()[planRows[i - 1]], left));
            ASSERT_TRUE(drawnWhole(*menu->getTaskButtons()[planRows[i]], right));
            ASSERT_TRUE(drawnWhole(*menu->getPriceLists()[planRows[i - 1]], leftPrice));
            ASSERT_TRUE(drawnWhole(*menu->getPriceLists()[planRows[i]], rightPrice));
            EXPECT_LE(left.right, right.left) << "plans " << i - 1 << " and " << i << " overlap";
            EXPECT_LE(leftPrice.right, rightPrice.left) << "the prices of plans " << i - 1 << " and " << i << " touch";
        }
        menu->onContinue();
        tickUntil([this] { return openMenu() == nullptr; });
    }
    EXPECT_GE(shops, 2) << "the campaign's shops";
}

// Every row's price is measured against what the level has left, paid or
// not: once the goods of a paid order have left the storages, its price is
// drawn lacking like any other the level cannot pay now, and the button is
// greyed.
TEST_F(TradeMenus, EveryPriceIsMeasuredAgainstWhatTheLevelHasLeftPaidOrNot)
{
    struct sCase {
        const char* what;
        eLevelObjectType type;
        const char* tasks;
        const char* ordered;
        const char* other; // a row not paid for, which the level lacks for
    } const cases[] = {
        {"a plan bought", eLevelObjectType::Shop,
         R"(<T id="p16" start_time="0" repeat="0" product_id="16"><src_cargo Money="30"/></T>)"
         R"(<T id="p21" start_time="0" repeat="0" product_id="21"><src_cargo Money="20"/></T>)",
         "p16", "p21"},
        {"a trade offered once", eLevelObjectType::Shop,
         R"(<T id="once" start_time="0" repeat="0"><src_cargo Money="30"/><dst_cargo Wood="2"/></T>)"
         R"(<T id="p21" start_time="0" repeat="0" product_id="21"><src_cargo Money="20"/></T>)",
         "once", "p21"},
        {"a ship's trade", eLevelObjectType::Port,
         R"(<T id="a" dock_number="3" start_time="0"><src_cargo Money="30"/><dst_cargo Wood="8"/></T>)"
         R"(<T id="b" dock_number="3" start_time="0"><src_cargo Money="20"/><dst_cargo Stone="2"/></T>)",
         "a", "b"},
        {"a trade that repeats", eLevelObjectType::Shop,
         R"(<T id="again" start_time="0" repeat="1"><src_cargo Money="30"/><dst_cargo Wood="2"/></T>)"
         R"(<T id="p21" start_time="0" repeat="0" product_id="21"><src_cargo Money="20"/></T>)",
         "again", "p21"},
    };
    const auto rowOf = [](const cMarketMenu& menu, const std::string& id) -> size_t {
        for (size_t row = 0; row < menu.getTaskButtons().size(); ++row)
            if (menu.getRowTask(row)->getId() == id)
                return row;
        return menu.getTaskButtons().size();
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        open(c.type, c.tasks, goods(40, 0, 0, 0, 0));
        cMarketMenu* menu = clickMarket();
        ASSERT_NE(menu, nullptr);
        size_t row = rowOf(*menu, c.ordered);
        ASSERT_LT(row, menu->getTaskButtons().size());
        click(*menu->getTaskButtons()[row]);
        ASSERT_TRUE(menu->isClosing());
        ASSERT_EQ(task(c.ordered).getPendingOrders().size(), 1u);
        tickUntil([this] { return openMenu() == nullptr; });
        // The men have carried the 30 coins out of the storages.
        m_start->getCargo() = goods(10, 0, 0, 0, 0);
        level().updateGlobalResources(true);

        menu = clickMarket();
        ASSERT_NE(menu, nullptr);
        row = rowOf(*menu, c.ordered);
        ASSERT_LT(row, menu->getTaskButtons().size()) << "the paid row is still shown";
        EXPECT_FALSE(menu->getTaskButtons()[row]->isAffordable()) << "greyed: it cannot be ordered now";
        const cPriceList& price = *menu->getPriceLists()[row];
        const cIconText& money = *price.getEntry(0);
        ASSERT_TRUE(money.isVisible());
        EXPECT_EQ(money.getString(), L"30");
        const DXColor& wanted = price.getDisabledTextColor();
        EXPECT_EQ(money.getColor().r, wanted.r) << "the level has 10 coins left of the 30";
        EXPECT_EQ(money.getColor().g, wanted.g);
        EXPECT_EQ(money.getColor().b, wanted.b);
        EXPECT_FALSE(price.isAffordable());

        const size_t other = rowOf(*menu, c.other);
        ASSERT_LT(other, menu->getTaskButtons().size());
        const cPriceList& lacking = *menu->getPriceLists()[other];
        EXPECT_EQ(lacking.getEntry(0)->getColor().r, lacking.getDisabledTextColor().r)
            << "a price the level lacks is still red";
        EXPECT_EQ(lacking.getEntry(0)->getColor().g, lacking.getDisabledTextColor().g);
        menu->close();
        tickUntil([this] { return openMenu() == nullptr; });
    }
}

} // namespace
