// The level screen's members for the road's price on the panel, for the
// goods an exit carries out, and for leaving or finishing a level at once:
// the panel is handed a road's price when the level's totals cannot pay it
// and told again only when that changes, an exit keeps its goods, the
// shortcut finishes the exit bridges and gives the shop's plans while the
// level is played, and the main-menu way that closes takes the screen
// away with it.
#include "engine/core/converters.h"
#include "engine/core/profileManager.h"
#include "engine/core/xml.h"
#include "engine/ui/viewManager.h"
#include "game/common/profileVariables.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/testGame.h"
#include "tests/support/testStorage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::TestGame;

// An exit bridge with its number from the level file: how often it was
// told to finish its stage.
class FinishingBridge final : public rwtest::TestPointBuilding<eLevelObjectType::Bridge>, public iExitBridge {
public:
    explicit FinishingBridge(Engine::cView* parent) : TestPointBuilding(parent) {}
    void loadLevelNode(const Engine::iXmlNode& node) override
    {
        TestPointBuilding::loadLevelNode(node);
        std::wstring text;
        Engine::parseInt(number, node.getAttribute(text, L"BridgeNumber"));
    }
    int32_t getFlag(bool) const override { return 0; }
    int32_t getBridgeNumber() const override { return number; }
    void finishUpgradeNow() override { ++finished; }
    void showBridge(bool) override {}

    int32_t number = -1;
    int32_t finished = 0;
};

cLevelObject* makeBridge(Engine::cView* parent)
{
    return new FinishingBridge(parent);
}

// The prices the level hands the panel for a road, and the wheel hidden.
class RoadPricePanel final : public rwtest::QuietControlPanel {
public:
    void clearButtonPrice(const sResources& price) override { prices.push_back(price); }
    void hideWheel() override { ++wheelsHidden; }
    std::vector<sResources> prices;
    int32_t wheelsHidden = 0;
};

// A plan the level's shop sells.
struct ShopPlan final : iMarketTask {
    explicit ShopPlan(int32_t plan) : id(plan) {}
    int32_t getProductId() const override { return id; }
    const sResources& getPrice() const override { return price; }
    bool isCompleted() const override { return completed; }
    void setCompleted(bool over) override { completed = over; }
    int32_t id;
    bool completed = false;
    sResources price;
};

// A level of three points on a road: the start point on point 0, two exit
// bridges on points 1 and 2; a road costs 2 wood and 1 stone. The screen is
// the test's own, so that a test may see it go.
class ScreenShortcutTest : public rwtest::TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        setLevelObjectMaker(eLevelObjectType::Bridge, makeBridge);
        writeLayout("", R"(<RoadCost Wood="2" Stone="1"/>)");
        writeFile(dataDir() / "LevelMap.lvl",
                  R"(<Levels><Level Size="800,600">)"
                  R"(<Points><Point Pos="0,50"/><Point Pos="100,50"/><Point Pos="200,50"/></Points>)"
                  R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/></Arcs>)"
                  R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building>)"
                  R"(<Building Type="14" BridgeNumber="2"><Points><Point index="1"/></Points></Building>)"
                  R"(<Building Type="14" BridgeNumber="1"><Points><Point index="2"/></Points></Building>)"
                  R"(</Buildings></Level></Levels>)");
        startEngine();
        m_map = new cTacticMap(nullptr);
        Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    }
    void TearDown() override
    {
        if (cTacticMap* map = getTacticMap()) {
            map->clearLevel();
            endTick();
            delete map;
        }
        endTick();
        TacticMapTest::TearDown();
    }

    // The level entered; with `play`, its transition run until play starts.
    void enterLevel(bool play)
    {
        map().initialize(true);
        for (int frame = 0; play && map().isShowEffectRunning() && frame < 100000; ++frame)
            map().stepTransition(0.05f);
        ASSERT_EQ(map().isPaused(), !play);
    }
    std::vector<FinishingBridge*> bridges()
    {
        std::vector<FinishingBridge*> found;
        for (cLevelObject* object : map().getLevelModel().getObjectsOfType(eLevelObjectType::Bridge))
            found.push_back(dynamic_cast<FinishingBridge*>(object));
        return found;
    }

    cTacticMap& map() { return *m_map; }
    cLevel& model() { return m_map->getLevelModel(); }

    TestGame game;

private:
    cTacticMap* m_map = nullptr;
};

TEST_F(ScreenShortcutTest, TheRoadsPriceIsHandedOnceWhenTheTotalsCannotPayItAndTheWheelHiddenOnceWhenTheyCan)
{
    RoadPricePanel panel;
    enterLevel(true);
    EXPECT_FALSE(map().isRoadCostLackShown());
    struct Step {
        sResources totals;
        size_t prices;
        int32_t wheelsHidden;
        bool shown;
    };
    const Step steps[] = {
        {goods(0, 0, 2, 1, 0), 0, 0, false},  // the road is paid for: nothing to show
        {goods(9, 9, 1, 1, 0), 1, 0, true},   // a wood short: the price is handed over
        {goods(0, 0, 0, 0, 0), 1, 0, true},   // still short: not again
        {goods(0, 0, 5, 3, 0), 1, 1, false},  // paid for again: the wheel is hidden
        {goods(0, 0, 5, 3, 0), 1, 1, false},  // and not again
        {goods(0, 0, 5, 0, 0), 2, 1, true},   // a stone short: handed over anew
    };
    for (const Step& step : steps) {
        model().getGlobalResourcesRef() = step.totals;
        map().updateRoadCostLack();
        EXPECT_EQ(panel.prices.size(), step.prices) << step.totals.amounts[2] << " wood";
        EXPECT_EQ(panel.wheelsHidden, step.wheelsHidden) << step.totals.amounts[2] << " wood";
        EXPECT_EQ(map().isRoadCostLackShown(), step.shown) << step.totals.amounts[2] << " wood";
    }
    for (const sResources& price : panel.prices)
        EXPECT_EQ(price, goods(0, 0, 2, 1, 0));

    // Play that starts again starts with nothing shown, and the next lack
    // is handed over.
    map().clearLevel();
    endTick();
    enterLevel(true);
    EXPECT_FALSE(map().isRoadCostLackShown());
    model().getGlobalResourcesRef() = goods(0, 0, 0, 0, 0);
    map().updateRoadCostLack();
    EXPECT_EQ(panel.prices.size(), 3u);
}

TEST_F(ScreenShortcutTest, AnExitKeepsTheGoodsItCarriesOutOfTheLevel)
{
    EXPECT_EQ(map().getCarriedResources(), goods(0, 0, 0, 0, 0));
    enterLevel(true);
    model().setLevelCompleted(true);
    map().exitLevel(1, goods(7, 0, 3, 0, 1));
    EXPECT_EQ(map().getCarriedResources(), goods(7, 0, 3, 0, 1));
    for (int frame = 0; map().isHideEffectRunning() && frame < 100000; ++frame)
        map().stepTransition(0.05f);
    endTick();

    // The way back through the start point carries nothing.
    enterLevel(true);
    map().exitLevel(-1, sResources{});
    EXPECT_EQ(map().getCarriedResources(), goods(0, 0, 0, 0, 0));
}

TEST_F(ScreenShortcutTest, TheShortcutFinishesEveryExitBridgeAndGivesTheShopsPlansOnlyWhileTheLevelIsPlayed)
{
    ShopPlan idol(26);
    Engine::cProfileManager::setInt("Product26", 0);

    // Not yet played: nothing.
    enterLevel(false);
    model().registerMarketTasks({&idol});
    ASSERT_EQ(bridges().size(), 2u);
    map().cheatCompleteBridges();
    for (FinishingBridge* bridge : bridges())
        EXPECT_EQ(bridge->finished, 0);
    EXPECT_FALSE(idol.completed);

    for (int frame = 0; map().isShowEffectRunning() && frame < 100000; ++frame)
        map().stepTransition(0.05f);
    ASSERT_FALSE(map().isPaused());
    map().cheatCompleteBridges();
    for (FinishingBridge* bridge : bridges())
        EXPECT_EQ(bridge->finished, 1) << "bridge " << bridge->number;
    EXPECT_TRUE(idol.completed);
    EXPECT_EQ(model().getProductCount(26), 1);

    // Paused under a window: nothing.
    map().pause();
    map().cheatCompleteBridges();
    for (FinishingBridge* bridge : bridges())
        EXPECT_EQ(bridge->finished, 1);
}

TEST_F(ScreenShortcutTest, QuittingToTheMainMenuAndClosingTakesTheScreenAwayAtTheEndOfTheTick)
{
    enterLevel(true);
    map().quitToMainMenuAndClose();
    // The main-menu way: saved, cleared, the game closed to the menu.
    EXPECT_NE(game.getLevelRecord(0), nullptr);
    EXPECT_EQ(game.profileSaves, 1);
    EXPECT_EQ(game.closesToMainMenu, 1);
    EXPECT_EQ(model().getPointCount(), 0);
    // Then the screen itself goes.
    EXPECT_TRUE(Engine::cViewManager::isQueuedForDestroy(&map()));
    EXPECT_EQ(getTacticMap(), &map()) << "until the tick ends";
    endTick();
    EXPECT_EQ(getTacticMap(), nullptr);
}

} // namespace
