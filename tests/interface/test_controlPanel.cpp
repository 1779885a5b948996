// The control panel on the real level screen, loaded from the shipped
// layout and art, driven by the scripted mouse: its texts follow the level
// as the level recounts, a purchase the level can pay goes through and one
// it cannot pay shows what is lacking and changes nothing, a buy button
// sparkles when it becomes affordable in view, and the panel shows on the
// level.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/upgrade.h"
#include "game/common/gameSounds.h"
#include "game/interface/controlPanel.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/scaleOscillator.h"
#include "game/level/shellSeam.h"
#include "game/level/storage.h"
#include "game/level/upgradableUnit.h"
#include "game/screen/tacticMap.h"
#include "game/tips/tipIcons.h"
#include "game/widgets/iconText.h"
#include "game/widgets/newControlEffect.h"
#include "game/widgets/priceList.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/support/boughtMan.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelText.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/testStorage.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::TacticMapTest;
using rwtest::TestLevelObject;
using rwtest::TestStartPoint;
using rwtest::TestStorage;
using rwtest::tWarehouse;

// An idol or catapult with the levels of its type settings.
template <eLevelObjectType Type>
class TestPricedUnit : public TestLevelObject<Type>, public cUpgradableUnit {
public:
    explicit TestPricedUnit(Engine::cView* parent) : TestLevelObject<Type>(parent) {}

    void load(const Engine::iXmlNode& node) override
    {
        TestLevelObject<Type>::load(node);
        loadUpgrades<cUpgrade>(node, getLevels());
    }
    int32_t getPoint() override { return -1; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
};

using tTestIdol = TestPricedUnit<eLevelObjectType::Idol>;
using tTestCatapult = TestPricedUnit<eLevelObjectType::PlayerCatapult>;

template <class T>
cLevelObject* makeObject(Engine::cView* parent)
{
    return new T(parent);
}

// A way point that, when the level allows an idol or a catapult on it,
// offers the place in that placement mode with a planned one, as a free way
// point the player's roads reach does.
class OfferingWayPoint : public rwtest::TestWayPoint {
public:
    using TestWayPoint::TestWayPoint;
    void placeIdol() override { offer(isIdolAllowed(), eLevelObjectType::Idol, m_idol); }
    void placeCatapult() override { offer(isCatapultAllowed(), eLevelObjectType::PlayerCatapult, m_catapult); }
    bool removeIdol(bool, bool) override { return takeOff(m_idol); }
    bool removeCatapult(bool, bool) override { return takeOff(m_catapult); }
    cLevelObject* getIdol() const override { return m_idol; }
    cLevelObject* getCatapult() const override { return m_catapult; }

private:
    void offer(bool allowed, eLevelObjectType type, cLevelObject*& preview)
    {
        if (allowed && !preview)
            preview = createLevelObject(static_cast<int32_t>(type), getParent());
    }
    bool takeOff(cLevelObject*& preview)
    {
        if (!preview)
            return false;
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(preview);
        delete preview;
        preview = nullptr;
        return true;
    }

    cLevelObject* m_idol = nullptr;
    cLevelObject* m_catapult = nullptr;
};

// A tutorial whose tip points at one view (or none), recording the steps
// asked of it.
class PanelTutorial final : public iTutorialManager {
public:
    struct sStep {
        int32_t id;
        eTipKind kind;
        Engine::cView* target;
        bool operator==(const sStep&) const = default;
    };

    void tryStep(const sTutorialRequest& request) override
    {
        const int32_t id = ::stepId(request.step);
        const eTipKind kind = request.kind;
        Engine::cView* const target = request.target;
        steps.push_back({id, kind, target});
    }
    bool isAllowedTarget(const Engine::cView* view) const override { return !tipTarget || view == tipTarget; }
    bool isCurrentTipTarget(const Engine::cView* view) const override { return tipTarget && view == tipTarget; }
    Engine::cView* getCurrentTipTarget() const override { return tipTarget; }
    void closeCurrentTip() override
    {
        tipTarget = nullptr;
        ++closedTips;
    }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    bool showArrowTip(eTutorialStep step, Engine::cView* target, const Vector2&, bool) override
    {
        arrows.push_back({::stepId(step), eTipKind::Arrow, target});
        return true;
    }

    std::vector<sStep> steps;
    std::vector<sStep> arrows;
    Engine::cView* tipTarget = nullptr;
    int closedTips = 0;
};

class RecordingGameMenu final : public iGameMenu {
public:
    void fadeIn() override { ++shown; }
    int shown = 0;
};

constexpr int32_t kIdolPlan = 26;
constexpr int32_t kCatapultPlan = 31;

// Where the shipped layout puts the panel's buttons and its bar.
constexpr int kButtonsY = 568;
constexpr int kBuyManX = 588;
constexpr int kIdolX = 640;
constexpr int kCatapultX = 692;
constexpr int kMenuX = 752;

// Six points along the top of the map on a player road; the start point on
// point 0 and a warehouse on point 3, both with goods.
class ControlPanelTest : public TacticMapTest {
protected:
    // The game's tutorial, which lets the panel's buttons click; no tip
    // shows. A test that sets its own tutorial puts this one aside.
    rwtest::TestTutorial m_tutorial;

    void SetUp() override
    {
        TacticMapTest::SetUp();
        const std::string error = rwtest::thrownText([&] { setUpLevel(); });
        ASSERT_EQ(error, "(nothing thrown)");
    }

    void setUpLevel()
    {
        // The shipped data, with the test's own idol and catapult.
        std::filesystem::copy(RW_GAME_DATA, dataDir(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        writeFile(dataDir() / "GameLogic/Idol.xml",
                  R"(<Idol><Upgrades><Upgrade MenAmount="2" Money="30" Wood="10"/></Upgrades></Idol>)");
        writeFile(dataDir() / "GameLogic/PlayerCatapult.xml",
                  R"(<PlayerCatapult><Upgrades><Upgrade MenAmount="3" Money="50" Stone="10" Iron="5"/>)"
                  R"(</Upgrades></PlayerCatapult>)");
        installLevelMakers();
        rwtest::StackOptions options;
        options.soundDevice = rwtest::recordSoundsInto(m_soundJournal);
        startEngine(options);
        rwtest::installStorageMakers();
        // Registered, as the program makes buildings.
        setLevelObjectMaker(eLevelObjectType::Idol, makeObject<Engine::cStorage<tTestIdol, 0>>);
        setLevelObjectMaker(eLevelObjectType::PlayerCatapult, makeObject<Engine::cStorage<tTestCatapult, 0>>);
        setLevelObjectMaker(eLevelObjectType::FriendMan, rwtest::BoughtMan::make);
        setLevelObjectMaker(eLevelObjectType::WayPoint, makeObject<Engine::cStorage<OfferingWayPoint, 0>>);
        // As the program does at start.
        useTipIcons();
        useControlPanel();
        m_sounds = std::make_unique<cGameSounds>();
        setPlans(0, 0);
        // The screen makes its panel, which asks a new idol and a new
        // catapult their prices.
        startScreen();
        for (cLevelObject* asked : registered<tTestIdol>())
            m_askedQueued.push_back(Engine::cViewManager::isQueuedForDestroy(asked));
        for (cLevelObject* asked : registered<tTestCatapult>())
            m_askedQueued.push_back(Engine::cViewManager::isQueuedForDestroy(asked));
        for (const auto& [serial, view] : screen().getScrolledViews())
            if (dynamic_cast<cLevelObject*>(view))
                ++m_askedOnTheMap;
        endTick();
        m_askedObjectsLeft = registered<tTestIdol>().size() + registered<tTestCatapult>().size();

        std::string text = rwtest::pointsInARow(6, 100, 80) + "<Arcs>" + rwtest::arcsAlong(0, 5);
        text += R"(</Arcs><Buildings><Building Type="8"/><Building Type="9"/></Buildings>)";
        buildLevel(levelFile(text));
        m_start = rwtest::levelObjectOf<TestStartPoint>(screen());
        m_warehouse = rwtest::levelObjectOf<tWarehouse>(screen());
        ASSERT_TRUE(m_start && m_warehouse);
        m_start->place(0, true, goods(40, 10, 0, 0, 0));
        m_warehouse->place(3, true, goods(20, 0, 6, 3, 0));
        // On their points, as the buildings attach themselves.
        level().getPoint(0).object = m_start;
        level().getPoint(3).object = m_warehouse;
        m_start->menCreated = true;
        m_start->maxAmount = 0;
        m_start->manCost = goods(25, 0, 0, 0, 0);

        m_panel = dynamic_cast<cControlPanel*>(getControlPanel());
        ASSERT_TRUE(m_panel);
        ASSERT_FALSE(m_panel->isVisible()) << "hidden until play starts";
        // The entering transition, then play: the panel shows.
        moveMouse(400, 300);
        screen().startShowEffect();
        tickUntil([this] { return !screen().isLevelEffectRunning(); }, 1000);
        ASSERT_FALSE(screen().isLevelEffectRunning());
        level().updateGlobalResources(true);
        tick();
        m_soundJournal.clear();
    }

    void TearDown() override
    {
        m_sounds.reset();
        TacticMapTest::TearDown();
        // What the program installs at start stays with this suite: the
        // next suite's levels make their own panel and icons, or none.
        setControlPanelMaker(nullptr);
        cIconText::setIconMaker({});
    }

    static void setPlans(int32_t idols, int32_t catapults)
    {
        Engine::cProfileManager::setInt("Product" + std::to_string(kIdolPlan), idols);
        Engine::cProfileManager::setInt("Product" + std::to_string(kCatapultPlan), catapults);
    }

    void click(int x, int y)
    {
        moveMouse(x, y);
        tick();
        mouseDown();
        tick();
        mouseUp();
        tick();
    }

    // The names of the game sounds played since the last call.
    std::vector<std::string> playedSounds()
    {
        std::vector<std::string> names;
        for (const std::string& line : m_soundJournal) {
            if (line.rfind("play ", 0) != 0)
                continue;
            const int32_t sample = std::stoi(line.substr(5));
            for (const char* name : {"market_action", "wrong_action"})
                if (m_sounds->find(name) && m_sounds->find(name)->getSampleId() == sample)
                    names.push_back(name);
        }
        m_soundJournal.clear();
        return names;
    }

    // The words the button's panel shows now.
    void settle()
    {
        for (int frame = 0; frame < 60; ++frame)
            tick();
    }
    static std::vector<std::wstring> panelWords(tPanelBuyButton* button)
    {
        std::vector<std::wstring> words;
        for (int32_t i = 0; i < button->tipPanel().getTipWidgetCount(); ++i) {
            auto* text = dynamic_cast<Engine::cMultiText*>(button->getTipWidget(i));
            if (text && text->isVisible() && text->getAlpha() > 0.0f && !text->getString().empty())
                words.push_back(text->getString());
        }
        return words;
    }
    static bool says(const std::vector<std::wstring>& words, const std::wstring& text)
    {
        return std::find(words.begin(), words.end(), text) != words.end();
    }

    static bool pulses(cIconText* text)
    {
        auto* icon = dynamic_cast<tTipIcon*>(text->getIcon());
        return icon && icon->isOscillating();
    }
    std::vector<bool> pulsingKinds() const
    {
        std::vector<bool> kinds;
        for (int32_t k = 0; k < kCargoTypeCount; ++k)
            kinds.push_back(pulses(m_panel->getResourcesList()->getEntry(k)));
        return kinds;
    }
    std::vector<std::wstring> shownTotals() const
    {
        std::vector<std::wstring> texts;
        for (int32_t k = 0; k < kCargoTypeCount; ++k)
            texts.push_back(m_panel->getResourcesList()->getEntry(k)->getString());
        return texts;
    }
    static int sparkles(Engine::cView* button)
    {
        int count = 0;
        for (const auto& [serial, child] : button->getChildren())
            if (dynamic_cast<cNewControlEffect*>(child) && !Engine::cViewManager::isQueuedForDestroy(child))
                ++count;
        return count;
    }

    std::vector<std::string> m_soundJournal;
    std::unique_ptr<cGameSounds> m_sounds;
    // Whether each idol and catapult that the panel made to ask was queued
    // for destruction once the panel had loaded.
    std::vector<bool> m_askedQueued;
    size_t m_askedOnTheMap = 0;
    size_t m_askedObjectsLeft = 0;
    cControlPanel* m_panel = nullptr;
    TestStartPoint* m_start = nullptr;
    tWarehouse* m_warehouse = nullptr;
};

TEST_F(ControlPanelTest, ItShowsTheLevelsTotalsStoresAndMen)
{
    EXPECT_TRUE(m_panel->isVisible());
    EXPECT_EQ(shownTotals(), (std::vector<std::wstring>{L"60", L"10", L"6", L"3", L"0"}));
    // Money is not stored; two storages of 100.
    EXPECT_EQ(m_panel->getCapacityText()->getString(), L"19/200");
    EXPECT_EQ(m_panel->getMenText()->getString(), L"0");

    struct Row {
        int32_t men;
        int32_t limit;
        const wchar_t* shown;
    };
    for (const Row& row : {Row{7, 0, L"7"}, Row{7, 10, L"7/10"}, Row{0, 1, L"0/1"}}) {
        m_panel->setMenAmount(row.men);
        m_panel->setMenLimit(row.limit);
        m_panel->updateCounters();
        EXPECT_EQ(m_panel->getMenText()->getString(), row.shown);
    }
    m_panel->showResources(goods(500, 10, 20, 0, 5), 3, 100);
    EXPECT_EQ(m_panel->getCapacityText()->getString(), L"35/100");
    EXPECT_EQ(shownTotals(), (std::vector<std::wstring>{L"500", L"10", L"20", L"0", L"5"}));
    // Required and available are the same: nothing is drawn lacking.
    EXPECT_TRUE(m_panel->getResourcesList()->isAffordable());
}

TEST_F(ControlPanelTest, ADeliveryShowsInTheTotalTheSameTickTheStorageChanges)
{
    // A delivery puts its load into the storage and has the level recount.
    m_warehouse->addCargo(2, 4);
    level().updateGlobalResources(true);
    EXPECT_EQ(shownTotals()[2], L"10");
    EXPECT_EQ(m_panel->getCapacityText()->getString(), L"23/200");
}

// A road (2 wood and 1 stone in the shipped layout) the stores cannot pay:
// the panel keeps its price for the wheel, which stays hidden; the price is
// handed over again only once the stores could pay it in between.
TEST_F(ControlPanelTest, TheRoadsPriceTheStoresCannotPayIsKeptForTheHiddenWheel)
{
    ASSERT_EQ(level().getRoadCost(), goods(0, 0, 2, 1, 0));
    screen().updateRoadCostLack();
    EXPECT_EQ(m_panel->getWheelPrice(), goods(0, 0, 0, 0, 0)) << "6 wood and 3 stone pay a road";

    m_warehouse->setCargo(20, 0, 1, 3, 0);
    level().updateGlobalResources(true);
    screen().updateRoadCostLack();
    EXPECT_EQ(m_panel->getWheelPrice(), goods(0, 0, 2, 1, 0));
    EXPECT_FALSE(m_panel->getWheelIcon()->isVisible());
    level().getRoadCostRef() = goods(0, 0, 4, 1, 0);
    screen().updateRoadCostLack();
    EXPECT_EQ(m_panel->getWheelPrice(), goods(0, 0, 2, 1, 0)) << "told once while the lack lasts";

    m_warehouse->setCargo(20, 0, 6, 3, 0);
    level().updateGlobalResources(true);
    screen().updateRoadCostLack();
    m_warehouse->setCargo(20, 0, 2, 3, 0);
    level().updateGlobalResources(true);
    screen().updateRoadCostLack();
    EXPECT_EQ(m_panel->getWheelPrice(), goods(0, 0, 4, 1, 0));
    EXPECT_FALSE(m_panel->getWheelIcon()->isVisible());
}

TEST_F(ControlPanelTest, BuyingAManBringsOneThroughTheStartPointAndPaysForHim)
{
    ASSERT_TRUE(m_panel->getBuyManButton()->isAffordable());
    click(kBuyManX, kButtonsY);
    ASSERT_EQ(level().getMen().size(), 1u);
    EXPECT_EQ(level().getMen()[0]->getPointIndex(), 0);
    EXPECT_EQ(level().getGlobalResourcesRef(), goods(35, 10, 6, 3, 0));
    EXPECT_EQ(shownTotals()[0], L"35");
    EXPECT_EQ(m_panel->getMenText()->getString(), L"1");
    EXPECT_EQ(playedSounds(), (std::vector<std::string>{"market_action"}));
    EXPECT_EQ(pulsingKinds(), std::vector<bool>(5, false));
}

// The level's buy does nothing but refresh the button when it cannot buy:
// the grey button and its panel tell the player, no lack is shown.
TEST_F(ControlPanelTest, AManTheLevelCannotPayIsRefusedWithoutATake)
{
    m_start->manCost = goods(100, 5, 7, 0, 0);
    level().updateGlobalResources(true);
    EXPECT_FALSE(m_panel->getBuyManButton()->isAffordable());
    click(kBuyManX, kButtonsY);
    EXPECT_TRUE(level().getMen().empty());
    EXPECT_EQ(m_start->getCargo(), goods(40, 10, 0, 0, 0));
    EXPECT_EQ(m_warehouse->getCargo(), goods(20, 0, 6, 3, 0));
    EXPECT_TRUE(playedSounds().empty());
    EXPECT_EQ(pulsingKinds(), std::vector<bool>(5, false));
    EXPECT_FALSE(pulses(m_panel->getMenText()));
    EXPECT_FALSE(m_panel->getBuyManButton()->isAffordable());
}

TEST_F(ControlPanelTest, AGreyBuyManButtonWithThePriceAtHandSaysTheCampIsFull)
{
    // The camp holds all the men it may: the coins are there, the button
    // is grey, and its panel tells why.
    m_start->maxAmount = 1;
    click(kBuyManX, kButtonsY);
    ASSERT_EQ(level().getMen().size(), 1u);
    level().updateGlobalResources(true);
    tick();
    EXPECT_FALSE(m_panel->getBuyManButton()->isAffordable());
    EXPECT_TRUE(level().getGlobalResourcesRef() >= m_start->manCost);
    moveMouse(400, 300);
    tick();
    moveMouse(kBuyManX, kButtonsY);
    advance(1500);
    bool saysWhy = false;
    tPanelBuyButton* button = m_panel->getBuyManButton();
    for (int32_t i = 0; i + 1 < button->tipPanel().getTipWidgetCount(); ++i)
        if (auto* text = dynamic_cast<Engine::cMultiText*>(button->getTipWidget(i)))
            if (text->isVisible() && text->getString().find(L"full") != std::wstring::npos)
                saysWhy = true;
    EXPECT_TRUE(saysWhy);
}

// Without its plan the idol's or catapult's button is grey however many
// goods the valley holds: its panel says what else it waits for.
TEST_F(ControlPanelTest, AGreyIdolOrCatapultButtonWithTheGoodsAtHandSaysItWantsItsPlan)
{
    setPlans(0, 0);
    m_warehouse->setCargo(200, 0, 50, 50, 50);
    level().updateGlobalResources(true);
    tick();
    for (const int x : {kIdolX, kCatapultX}) {
        SCOPED_TRACE(x == kIdolX ? "idol" : "catapult");
        tPanelBuyButton* button = x == kIdolX ? m_panel->getIdolButton() : m_panel->getCatapultButton();
        EXPECT_FALSE(button->isAffordable());
        moveMouse(400, 300);
        tick();
        moveMouse(x, kButtonsY);
        advance(1500);
        bool saysWhy = false;
        for (const std::wstring& words : panelWords(button))
            if (words.find(L"plan") != std::wstring::npos)
                saysWhy = true;
        EXPECT_TRUE(saysWhy);
    }
}

// The idol's and the catapult's price records are the ones taken at load:
// holding a plan or not changes neither, and neither names a plan.
TEST_F(ControlPanelTest, TheIdolAndCatapultButtonsKeepThePriceRecordsTakenAtLoad)
{
    m_warehouse->setCargo(200, 0, 50, 50, 50);
    struct Row {
        const char* name;
        tPanelBuyButton* button;
        sResources price;
        int32_t men;
    };
    const Row rows[] = {
        {"idol", m_panel->getIdolButton(), goods(30, 0, 10, 0, 0), 2},
        {"catapult", m_panel->getCatapultButton(), goods(50, 0, 0, 10, 5), 3},
    };
    for (const int held : {0, 1, 0}) {
        setPlans(held, held);
        level().updateGlobalResources(true);
        tick();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (held ? ", plan held" : ", no plan"));
            EXPECT_TRUE(row.button->isVisible());
            EXPECT_EQ(row.button->isAffordable(), held == 1);
            sTipInfo info;
            row.button->getPriceInfo(info);
            EXPECT_EQ(info.m_amounts, row.price);
            EXPECT_EQ(info.m_extraAmount, row.men);
            EXPECT_TRUE(info.m_compareWithLevel);
            EXPECT_FALSE(info.m_hasExtAmounts);
            EXPECT_TRUE(info.m_extAmounts.empty());
        }
    }
}

// The panel asks a new idol and a new catapult their prices as it loads:
// a type the program makes no object of fails the load with the factory's
// own text.
TEST_F(ControlPanelTest, APanelLoadedWithoutAClassForTheIdolFailsWithTheFactorysText)
{
    const auto layout = Engine::getResourceManager()->holdXml("GameUI/ControlPanel.xml");
    const tLevelObjectMaker idols = getLevelObjectMaker(eLevelObjectType::Idol);
    setLevelObjectMaker(eLevelObjectType::Idol, nullptr);
    const std::string error = rwtest::thrownText([&] { m_panel->load(*layout); });
    setLevelObjectMaker(eLevelObjectType::Idol, idols);
    EXPECT_NE(error.find("has no class in this program"), std::string::npos) << error;
}

TEST_F(ControlPanelTest, TheTipsAndHelpPutThePanelWhereItStands)
{
    // A tip that sends the player to look for the panel at the wrong edge
    // of the screen leaves him looking at nothing.
    const bool low = m_panel->getBuyManButton()->getPosition().y > 300.0f;
    const std::string wrong = low ? "panel at the top" : "panel at the bottom";
    for (const char* file : {"Tutorial/Tutorial.xml", "UI/Help.xml"}) {
        std::ifstream in(dataDir() / file);
        ASSERT_TRUE(in) << file;
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(text.str().find(wrong), std::string::npos) << file;
        EXPECT_EQ(text.str().find("Choose the road on the control panel"), std::string::npos) << file;
    }
}

// The panel asks a new idol and a new catapult their prices: each is taken
// off the map at once and goes at the end of the tick.
TEST_F(ControlPanelTest, TheIdolAndCatapultAskedForTheirPricesLeaveTheMapAndGoAtTheEndOfTheTick)
{
    EXPECT_EQ(m_askedQueued, (std::vector<bool>{true, true})) << "one of each, made and queued";
    EXPECT_EQ(m_askedOnTheMap, 0u);
    EXPECT_EQ(m_askedObjectsLeft, 0u);
    EXPECT_EQ(m_panel->getIdolPrice(), goods(30, 0, 10, 0, 0));
    EXPECT_EQ(m_panel->getCatapultPrice(), goods(50, 0, 0, 10, 5));
}

TEST_F(ControlPanelTest, IdolsAndCatapultsAreOrderedOnlyWithThePlanAndThePrice)
{
    // The prices come from the type settings; their men are the tip's.
    EXPECT_EQ(m_panel->getIdolPrice(), goods(30, 0, 10, 0, 0));
    EXPECT_EQ(m_panel->getCatapultPrice(), goods(50, 0, 0, 10, 5));
    sTipInfo info;
    m_panel->getIdolButton()->getPriceInfo(info);
    EXPECT_EQ(info.m_extraAmount, 2);
    EXPECT_TRUE(info.m_compareWithLevel);

    struct Row {
        const char* name;
        int x;
        int32_t idolPlans;
        int32_t catapultPlans;
        sResources warehouse;
        bool idolMode;
        bool catapultMode;
        // A way point the player's roads reach takes what is ordered.
        bool place = true;
    };
    const Row rows[] = {
        // However rich the level, no plan, no idol.
        {"idol without its plan", kIdolX, 0, 5, goods(500, 50, 50, 50, 50), false, false},
        {"idol with plan and price", kIdolX, 1, 0, goods(0, 0, 10, 0, 0), true, false},
        // Short of goods the button takes the click silently: no pulse.
        {"idol short of wood", kIdolX, 1, 0, goods(0, 0, 3, 0, 0), false, false},
        {"catapult without its plan", kCatapultX, 5, 0, goods(500, 50, 50, 50, 50), false, false},
        {"catapult with plan and price", kCatapultX, 0, 1, goods(20, 0, 0, 10, 5), false, true},
        {"catapult short of stone and iron", kCatapultX, 0, 1, goods(20, 0, 0, 2, 0), false, false},
        // Paid for, the click switches placement on whether or not a
        // way point offers a place.
        {"idol with no place for it", kIdolX, 1, 0, goods(0, 0, 10, 0, 0), true, false, false},
        {"catapult with no place for it", kCatapultX, 0, 1, goods(20, 0, 0, 10, 5), false, true, false},
    };
    auto* wayPoint = dynamic_cast<iWayPoint*>(level().getWayPointObject(5));
    ASSERT_NE(wayPoint, nullptr);
    PanelTutorial tutorial;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        screen().setIdolPlacementMode(false);
        screen().setCatapultPlacementMode(false);
        wayPoint->setIdolAllowed(row.place);
        wayPoint->setCatapultAllowed(row.place);
        tutorial.arrows.clear();
        setPlans(row.idolPlans, row.catapultPlans);
        const auto& w = row.warehouse.amounts;
        m_warehouse->setCargo(w[0], w[1], w[2], w[3], w[4]);
        level().updateGlobalResources(true);
        for (int32_t k = 0; k < kCargoTypeCount; ++k)
            if (auto* icon = dynamic_cast<tTipIcon*>(m_panel->getResourcesList()->getEntry(k)->getIcon()))
                icon->stopOscillation();
        const sResources before = level().getGlobalResourcesRef();
        playedSounds();

        EXPECT_EQ(rwtest::thrownText([&] { click(row.x, kButtonsY); }), "(nothing thrown)");
        EXPECT_EQ(screen().isIdolPlacementMode(), row.idolMode);
        EXPECT_EQ(screen().isCatapultPlacementMode(), row.catapultMode);
        // Ordering takes nothing yet: the building pays when it is placed.
        EXPECT_EQ(level().getGlobalResourcesRef(), before);
        EXPECT_EQ(playedSounds(), std::vector<std::string>{});
        EXPECT_EQ(pulsingKinds(), std::vector<bool>(kCargoTypeCount, false));
        EXPECT_EQ(tutorial.arrows, std::vector<PanelTutorial::sStep>{});
    }
    screen().setIdolPlacementMode(false);
    screen().setCatapultPlacementMode(false);
}

TEST_F(ControlPanelTest, WithNowhereToStandAPaidClickStillPlacesAndThePanelKeepsItsLoadedWords)
{
    struct Row {
        const char* name;
        int x;
        int32_t idolPlans;
        int32_t catapultPlans;
    };
    const Row rows[] = {
        {"idol", kIdolX, 1, 0},
        {"catapult", kCatapultX, 0, 1},
    };
    auto* wayPoint = dynamic_cast<iWayPoint*>(level().getWayPointObject(5));
    ASSERT_NE(wayPoint, nullptr);
    wayPoint->setIdolAllowed(false);
    wayPoint->setCatapultAllowed(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        tPanelBuyButton* button = row.x == kIdolX ? m_panel->getIdolButton() : m_panel->getCatapultButton();
        const auto placing = [&] { return row.x == kIdolX ? screen().isIdolPlacementMode() : screen().isCatapultPlacementMode(); };
        setPlans(row.idolPlans, row.catapultPlans);
        m_warehouse->setCargo(60, 0, 20, 20, 10);
        level().updateGlobalResources(true);
        // Every line the panel's data gave it, drawn or not (the price's
        // words are the hint's to change).
        const auto lines = [&] {
            std::vector<std::wstring> words;
            for (int32_t i = 0; i < button->tipPanel().getTipWidgetCount(); ++i) {
                auto* text = dynamic_cast<Engine::cMultiText*>(button->getTipWidget(i));
                if (text && text != button->tipPanel().getPriceText() && text != button->tipPanel().getCargoText())
                    words.push_back(text->getString());
            }
            return words;
        };
        moveMouse(row.x, kButtonsY);
        settle();
        const std::vector<std::wstring> before = lines();
        playedSounds();

        click(row.x, kButtonsY);
        settle();
        EXPECT_TRUE(placing());
        EXPECT_EQ(playedSounds(), std::vector<std::string>{});
        EXPECT_EQ(lines(), before);
        screen().setIdolPlacementMode(false);
        screen().setCatapultPlacementMode(false);
        moveMouse(400, 300);
        settle();
    }
}

TEST_F(ControlPanelTest, ABuyButtonSparklesOnceWhenItBecomesAffordableInView)
{
    tPanelBuyButton* button = m_panel->getBuyManButton();
    m_panel->setCanBuyMan(false);
    m_panel->updateCounters();
    EXPECT_FALSE(button->isAffordable());
    // The sparkle of the panel's first count has ended.
    advance(3000);
    ASSERT_EQ(sparkles(button), 0);

    m_panel->setCanBuyMan(true);
    m_panel->updateCounters();
    EXPECT_TRUE(button->isAffordable());
    EXPECT_EQ(sparkles(button), 1);
    // Staying affordable does not sparkle again.
    m_panel->updateCounters();
    EXPECT_EQ(sparkles(button), 1);

    // Turned affordable while the panel is hidden: no sparkle.
    m_panel->setCanBuyMan(false);
    m_panel->updateCounters();
    screen().hideControlPanel();
    m_panel->setCanBuyMan(true);
    const int before = sparkles(button);
    m_panel->updateCounters();
    EXPECT_TRUE(button->isAffordable());
    EXPECT_EQ(sparkles(button), before);
}

TEST_F(ControlPanelTest, ShowingALackPulsesWhatLacksAndTheMenWhenMoreAreNeeded)
{
    struct Row {
        const char* name;
        sResources needed;
        int32_t men;
        std::vector<bool> kinds;
        bool menPulse;
    };
    m_panel->setMenAmount(2);
    const Row rows[] = {
        {"enough men", goods(61, 0, 6, 4, 0), 2, {true, false, false, true, false}, false},
        {"more men than there are", goods(0, 0, 0, 0, 0), 3, {false, false, false, false, false}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (cIconText* text : {m_panel->getMenText()})
            if (auto* icon = dynamic_cast<tTipIcon*>(text->getIcon()))
                icon->stopOscillation();
        for (int32_t k = 0; k < kCargoTypeCount; ++k)
            if (auto* icon = dynamic_cast<tTipIcon*>(m_panel->getResourcesList()->getEntry(k)->getIcon()))
                icon->stopOscillation();
        playedSounds();
        m_panel->showLack(row.needed, row.men);
        EXPECT_EQ(pulsingKinds(), row.kinds);
        EXPECT_EQ(pulses(m_panel->getMenText()), row.menPulse);
        EXPECT_EQ(playedSounds(), (std::vector<std::string>{"wrong_action"}));
    }
}

TEST_F(ControlPanelTest, OnlyTheBackgroundCountsAsOverThePanel)
{
    EXPECT_TRUE(m_panel->isPointOver(Vector2{400.0f, 568.0f}));
    // The bar's edges count.
    EXPECT_TRUE(m_panel->isPointOver(Vector2{0.0f, 536.0f}));
    EXPECT_TRUE(m_panel->isPointOver(Vector2{800.0f, 600.0f}));
    EXPECT_FALSE(m_panel->isPointOver(Vector2{400.0f, 535.0f}));
    // A widget moved above the bar is not part of it.
    tPanelBuyButton* button = m_panel->getCatapultButton();
    button->setPosition(Vector2{400.0f, 300.0f});
    EXPECT_FALSE(m_panel->isPointOver(Vector2{400.0f, 300.0f}));
}

TEST_F(ControlPanelTest, ThePanelShowsOnTheLevel)
{
    setPlans(1, 0);
    m_warehouse->setCargo(20, 0, 10, 3, 0);
    level().updateGlobalResources(true);
    // Past the sparkles of the two buttons that became affordable.
    advance(3000);
    const rwtest::Picture shot = screenshot();
    rwtest::keepShot(shot, "controlPanel");
    // The bar, the affordable buy-man and idol buttons, the catapult button
    // drawn disabled without its plan.
    EXPECT_TRUE(rwtest::near(shot.at(300, 588), 0x22303C, 24)) << "the bar";
    // Its frame is whole on the screen: the line runs along the bottom too.
    EXPECT_TRUE(rwtest::near(shot.at(300, 597), 0xE0873A, 24)) << "the bar's frame along the bottom";
    EXPECT_TRUE(rwtest::near(shot.at(kBuyManX - 16, kButtonsY + 14), 0xE0873A, 24)) << "the buy-man button";
    EXPECT_TRUE(rwtest::near(shot.at(kIdolX - 16, kButtonsY + 14), 0xE0873A, 24)) << "the idol button";
    EXPECT_TRUE(rwtest::near(shot.at(kCatapultX - 16, kButtonsY + 14), 0x8C9196, 40)) << "the catapult button";
    // Above the bar the level shows.
    EXPECT_FALSE(rwtest::near(shot.at(300, 500), 0x22303C, 24));
}

// The panel of every icon and button of the bar stands whole on the
// window where placement puts it beside its owner (the first goods' icon
// lies near the window's left edge).
TEST_F(ControlPanelTest, EveryPanelOfTheBarStandsWholeOnTheWindow)
{
    std::vector<std::pair<std::string, cTips<cBuyButton>*>> owners;
    cPriceList* resources = m_panel->getResourcesList();
    for (int32_t i = 0; i < resources->getCount(); ++i)
        owners.emplace_back("goods entry " + std::to_string(i),
                            dynamic_cast<cTips<cBuyButton>*>(resources->getEntry(i)->getIcon()));
    owners.emplace_back("the men", dynamic_cast<cTips<cBuyButton>*>(m_panel->getMenText()->getIcon()));
    owners.emplace_back("the stores", dynamic_cast<cTips<cBuyButton>*>(m_panel->getCapacityText()->getIcon()));
    owners.emplace_back("buy a man", m_panel->getBuyManButton());
    owners.emplace_back("the idol", m_panel->getIdolButton());
    owners.emplace_back("the catapult", m_panel->getCatapultButton());
    for (const auto& [what, owner] : owners) {
        SCOPED_TRACE(what);
        ASSERT_NE(owner, nullptr);
        owner->tipPanel().placeTip();
        const Engine::cPicture* frame = owner->tipPanel().getBackground();
        ASSERT_NE(frame, nullptr);
        const Vector2 at = frame->getPosition();
        const Vector2 half{std::abs(frame->getSize().x) / 2.0f, std::abs(frame->getSize().y) / 2.0f};
        EXPECT_TRUE(at.x - half.x >= 0.0f && at.x + half.x <= 800.0f && at.y - half.y >= 0.0f
                    && at.y + half.y <= 600.0f)
            << "the frame " << at.x - half.x << "," << at.y - half.y << " to " << at.x + half.x << ","
            << at.y + half.y << " runs past the window";
    }
}

TEST_F(ControlPanelTest, TheMenuButtonPausesTheLevelAndOpensTheGameMenu)
{
    RecordingGameMenu menu;
    click(kMenuX, kButtonsY);
    EXPECT_EQ(menu.shown, 1);
    EXPECT_TRUE(screen().isPaused());
    // The panel waits with the level.
    EXPECT_FALSE(m_panel->isEnabled());
    screen().resume();
    EXPECT_TRUE(m_panel->isEnabled());
}

TEST_F(ControlPanelTest, WhileATipPointsAtAButtonOnlyThatButtonBuys)
{
    setPlans(1, 0);
    m_warehouse->setCargo(20, 0, 10, 0, 0);
    level().updateGlobalResources(true);
    ASSERT_TRUE(m_panel->getIdolButton()->isAffordable());
    ASSERT_TRUE(m_panel->getBuyManButton()->isAffordable());
    // A way point the player's roads reach takes the idol.
    auto* wayPoint = dynamic_cast<iWayPoint*>(level().getWayPointObject(5));
    ASSERT_NE(wayPoint, nullptr);
    wayPoint->setIdolAllowed(true);

    PanelTutorial tutorial;
    tutorial.tipTarget = m_panel->getIdolButton();
    click(kBuyManX, kButtonsY);
    EXPECT_TRUE(level().getMen().empty());
    EXPECT_EQ(tutorial.closedTips, 0);
    click(kIdolX, kButtonsY);
    EXPECT_TRUE(screen().isIdolPlacementMode());
    // The tip that pointed at the idol button has done its work.
    EXPECT_EQ(tutorial.closedTips, 1);
    screen().setIdolPlacementMode(false);

    tutorial.tipTarget = m_panel->getBuyManButton();
    click(kBuyManX, kButtonsY);
    EXPECT_EQ(level().getMen().size(), 1u);
    EXPECT_EQ(tutorial.closedTips, 2);
}

TEST_F(ControlPanelTest, TheTutorialPointsAtTheCatapultWhileItCannotBeAfforded)
{
    PanelTutorial tutorial;
    tick();
    ASSERT_FALSE(m_panel->getCatapultButton()->isAffordable());
    const PanelTutorial::sStep step{32, eTipKind::Arrow, m_panel->getCatapultButton()};
    std::vector<PanelTutorial::sStep> catapultSteps;
    for (const PanelTutorial::sStep& asked : tutorial.steps)
        if (asked.target == m_panel->getCatapultButton())
            catapultSteps.push_back(asked);
    EXPECT_EQ(catapultSteps, std::vector<PanelTutorial::sStep>{step});

    setPlans(0, 1);
    m_warehouse->setCargo(20, 0, 0, 10, 5);
    level().updateGlobalResources(true);
    ASSERT_TRUE(m_panel->getCatapultButton()->isAffordable());
    tutorial.steps.clear();
    tick();
    // Affordable, the button asks for its own step instead.
    for (const PanelTutorial::sStep& asked : tutorial.steps)
        EXPECT_NE(asked.id, 32);
}

TEST_F(ControlPanelTest, EachBuyButtonAsksForItsStepWhileItCanBeUsed)
{
    struct Case {
        const char* situation;
        bool affordable;
        bool visible;
        bool enabled;
        // The steps of the buy-man, idol and catapult buttons; -1 none.
        int32_t man, idol, catapult;
    };
    const Case cases[] = {
        {"affordable, shown and enabled", true, true, true, 29, 27, 33},
        {"affordable but hidden", true, false, true, -1, -1, -1},
        {"shown but not affordable", false, true, true, -1, -1, -1},
        {"affordable and shown but disabled", true, true, false, 29, -1, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::pair<tPanelBuyButton*, int32_t> buttons[] = {{m_panel->getBuyManButton(), c.man},
                                                                {m_panel->getIdolButton(), c.idol},
                                                                {m_panel->getCatapultButton(), c.catapult}};
        for (const auto& [button, step] : buttons) {
            rwtest::RecordingTutorial tutorial;
            button->setAffordable(c.affordable);
            if (c.visible)
                button->show();
            else
                button->hide();
            if (c.enabled)
                button->enable();
            else
                button->disable();
            button->update();
            std::vector<rwtest::sStepRequest> expected;
            if (step >= 0)
                expected.push_back({step, eTipKind::Action, button, true, Vector2{0.0f, 0.0f}, false});
            EXPECT_EQ(tutorial.requests, expected);
            button->show();
            button->enable();
        }
    }
}

} // namespace
