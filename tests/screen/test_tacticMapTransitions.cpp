// Entering and leaving a level: the transition clock and the two fades at
// their ends and middle, a whole entering transition up to the start of
// play, and the ways out of a level (an exit of a level completed or not,
// to the next, the previous or past the last level; the map button;
// replay; the main menu) as a table of what each leaves behind, the
// mouse of the player included; and every way back into a level, after
// which the control panel and what stands on the level take clicks again.
#include "engine/core/profileManager.h"
#include "engine/ui/buttonPrototype.h"
#include "engine/ui/picture.h"
#include "game/common/profileVariables.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingTutorial.h"
#include "tests/support/testGame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <string>
#include <vector>

namespace {

using rwtest::TacticMapTest;

TEST(TransitionClock, RunsSlowAtBothEndsAndFastestInTheMiddle)
{
    const float T = 2.0f;
    const float delta = 0.001f;
    const float dt = 0.02f;
    // At the start the sine term is 0: only the startup delta moves it.
    EXPECT_NEAR(cTacticMap::transitionStep(T, T, delta, dt), delta * dt, 1e-8f);
    EXPECT_FLOAT_EQ(cTacticMap::transitionStep(T / 2, T, delta, dt), (1.0f + delta) * dt);
    EXPECT_NEAR(cTacticMap::transitionStep(0.0f, T, delta, dt), delta * dt, 1e-7f);
    EXPECT_FLOAT_EQ(cTacticMap::transitionStep(T / 4, T, delta, dt),
                    (std::sin(std::numbers::pi_v<float> / 4) + delta) * dt);
    // Without a startup delta the transition would stand at its start.
    EXPECT_NEAR(cTacticMap::transitionStep(T, T, 0.0f, dt), 0.0f, 1e-8f);
    // A transition of no length ends at its first frame.
    EXPECT_GT(cTacticMap::transitionStep(0.0f, 0.0f, delta, dt), 0.0f);
    EXPECT_GT(cTacticMap::transitionStep(0.0f, std::nanf(""), delta, dt), 0.0f);
    // One of a negative length runs the same clock: the sine of the time
    // left over it, and the startup delta.
    for (const float timeLeft : {-1.0f, -0.25f}) {
        EXPECT_FLOAT_EQ(cTacticMap::transitionStep(timeLeft, -1.0f, delta, dt),
                        (std::sin(std::numbers::pi_v<float> * timeLeft / -1.0f) + delta) * dt)
            << timeLeft;
    }
}

struct AlphaCase {
    float timeLeft;
    float show;
    float hide;
};

TEST(TransitionFades, TheGroundFadesInOverTheSecondHalfAndOutOverTheFirst)
{
    const float T = 2.0f;
    const AlphaCase cases[] = {
        {2.0f, 0.0f, 1.0f},   // start
        {1.5f, 0.0f, 0.5f},   // a quarter through
        {1.0f, 0.0f, 0.0f},   // middle
        {0.5f, 0.5f, 0.0f},   // three quarters through
        {0.0f, 1.0f, 0.0f},   // end
        {-0.1f, 1.0f, 0.0f},  // the last step overshoots
    };
    for (const AlphaCase& c : cases) {
        EXPECT_FLOAT_EQ(cTacticMap::showAlpha(c.timeLeft, T), c.show) << c.timeLeft;
        EXPECT_FLOAT_EQ(cTacticMap::hideAlpha(c.timeLeft, T), c.hide) << c.timeLeft;
    }
}

// The strategic map: the calls it receives, in order.
class TestStrategicMap final : public iStrategicMap {
public:
    Vector2 getLevelNodePosition(int32_t) const override { return {300.0f, 200.0f}; }
    float getLevelNodeScale(int32_t) const override { return 0.5f; }
    void showLevelNodes(bool show) override { log.push_back(show ? "nodes shown" : "nodes hidden"); }
    void updateLevelNodes() override { log.push_back("nodes updated"); }
    void updateLevelFlags(int32_t level) override { log.push_back("flags of " + std::to_string(level)); }
    void setLevelNodeValue(int32_t level, int32_t value) override
    {
        log.push_back("node " + std::to_string(level) + " = " + std::to_string(value));
    }
    void computeNodeShifts(float, const Vector2&, float) override {}
    void animateFlags(float, bool) override {}
    void resetFlagPlacement() override {}
    void openLevel(int32_t level, bool restart) override
    {
        log.push_back("open " + std::to_string(level) + (restart ? " as restart" : ""));
    }
    void showMap(bool show) override { log.push_back(show ? "map shown" : "map hidden"); }
    void enableMap(bool enable) override { log.push_back(enable ? "map enabled" : "map disabled"); }
    bool allFlagsAtLeast(int32_t, int32_t) const override { return false; }

    bool said(const std::string& line) const
    {
        for (const std::string& entry : log)
            if (entry == line)
                return true;
        return false;
    }
    std::vector<std::string> log;
};

using rwtest::TestGame;

class TestComics final : public iComicsManager {
public:
    void showComics(int32_t id, tDone done) override
    {
        shown.push_back(id);
        done();
    }
    std::vector<int32_t> shown;
};

class TestAwards final : public iAwardManager {
public:
    void setEnabled(bool value) override { enabled = value; }
    void giveAward(int32_t) override {}
    void setAwardValue(int32_t, int32_t) override {}
    bool enabled = false;
};

// Every mover made: what it was asked.
struct MoverLog {
    int32_t made = 0;
    int32_t moves = 0;
    int32_t updates = 0;
    int32_t finishes = 0;
    float updated = 0.0f;
};
MoverLog g_movers;

class TransitionMover final : public iViewMover {
public:
    void moveTo(float, const Vector2&, float, float, int32_t) override { ++g_movers.moves; }
    void moveBy(float, const Vector2&, float, float, int32_t) override { ++g_movers.moves; }
    void update(float step) override
    {
        ++g_movers.updates;
        g_movers.updated += step;
    }
    void finish() override { ++g_movers.finishes; }
};

std::unique_ptr<iViewMover> makeMover(Engine::cView*)
{
    ++g_movers.made;
    return std::make_unique<TransitionMover>();
}

template <class T>
cLevelObject* makeTransitionObject(Engine::cView* parent)
{
    return new T(parent);
}

// The start point, its first men already there: play shows the panel.
class ArrivedStartPoint final : public rwtest::TestPointBuilding<eLevelObjectType::StartPoint>, public iStartPoint {
public:
    using TestPointBuilding::TestPointBuilding;
    bool areMenCreated() const override { return true; }
    int32_t getMenAmount() const override { return 0; }
    int32_t getMaxAmount() const override { return 0; }
    const sResources& getManCost() const override { return m_cost; }
    int32_t getPrevLevel() const override { return -1; }
    void hideCaravan() override {}
    void showCaravanComing() override {}
    void showBridge(bool) override {}

private:
    sResources m_cost;
};

// A button that counts the clicks that reach it.
class CountingButton final : public Engine::cButtonPrototype {
public:
    CountingButton(Engine::cView* parent, const Vector2& at) : cButtonPrototype(parent)
    {
        setSize(Vector2{60.0f, 30.0f});
        setPosition(at);
        setOnClick([](Engine::cButtonPrototype* button) { ++static_cast<CountingButton*>(button)->clicks; });
        show();
        enable();
    }
    int clicks = 0;
};

// The control panel: a view with one button, registered as the panel.
class TransitionControlPanel final : public Engine::cView, public rwtest::QuietControlPanel {
public:
    static constexpr Vector2 kButtonAt{700.0f, 550.0f};
    TransitionControlPanel() : Engine::cView(nullptr), button(new CountingButton(this, kButtonAt))
    {
        show();
        enable();
    }
    CountingButton* button;
};

// Two pieces of a way out of the level that overlap where they meet, as
// the tiles of an exit bridge do: a click on either leaves the level.
class LeavingPiece final : public Engine::cButtonPrototype {
public:
    LeavingPiece(Engine::cView* parent, const Vector2& at) : cButtonPrototype(parent)
    {
        setSize(Vector2{60.0f, 30.0f});
        setPosition(at);
        setOnClick([](Engine::cButtonPrototype*) {
            if (cTacticMap* screen = getTacticMap())
                screen->exitLevel(5, {});
        });
        show();
        enable();
    }
};

// A shop of the level, as the player clicks it to open its menu: it counts
// the clicks that reach it.
class ClickedShop final : public rwtest::TestLevelObject<eLevelObjectType::Shop> {
public:
    explicit ClickedShop(Engine::cView* parent) : TestLevelObject(parent)
    {
        setSize(Vector2{60.0f, 60.0f});
        setPosition(Vector2{300.0f, 200.0f});
        setOnClick([](Engine::cButtonPrototype*) { ++opened; });
        show();
        enable();
    }
    static inline int opened = 0;
};

class TransitionTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        g_movers = {};
        setViewMoverMaker(makeMover);
        installLevelMakers();
        // Way points the cursor hits, and the road a press on one begins.
        setLevelObjectMaker(eLevelObjectType::WayPoint, makeTransitionObject<Engine::cStorage<rwtest::CursorWayPoint, 0>>);
        setLevelObjectMaker(eLevelObjectType::DraggedRoad, makeTransitionObject<rwtest::RecordingDraggedRoad>);
        setLevelObjectMaker(eLevelObjectType::StartPoint, makeTransitionObject<ArrivedStartPoint>);
        writeLayout(R"(new_level_effect_time="2" new_level_show_bridges="0.5" new_level_hide_bridges="0.5")");
        // Five levels alike: the tests play level 4.
        std::string file = "<Levels>";
        for (int i = 0; i < 5; ++i)
            file += R"(<Level Size="800,600"><Points><Point Pos="0,50"/><Point Pos="100,50"/></Points>)"
                    R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs>)"
                    R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building>)"
                    R"(</Buildings></Level>)";
        writeFile(dataDir() / "LevelMap.lvl", file + "</Levels>");
        startScreen();
        Engine::cProfileManager::setInt(profileKey::currentLevel, 4);
    }
    void TearDown() override
    {
        setViewMoverMaker(nullptr);
        TacticMapTest::TearDown();
    }

    // Level 4, as the map opens it. A visible view on the screen, with one
    // child, for the movers to carry.
    void enterLevel()
    {
        if (!m_shown) {
            m_shown = new Engine::cPicture(&screen());
            m_shown->show();
            (new Engine::cPicture(m_shown))->show();
        }
        Engine::cProfileManager::setInt(profileKey::currentLevel, 4);
        screen().initialize(true);
        if (!m_shop)
            m_shop = new ClickedShop(&screen());
    }

    // Frames of 20 ms until the running transition ends; their count.
    int32_t runTransition()
    {
        int32_t frames = 0;
        while ((screen().isShowEffectRunning() || screen().isHideEffectRunning()) && frames < 100000) {
            screen().stepTransition(0.02f);
            ++frames;
        }
        return frames;
    }

    // A press and a release of the left button at a point of the screen.
    void click(int x, int y)
    {
        moveMouse(x, y);
        tick();
        mouseDown();
        tick();
        mouseUp();
        tick();
    }
    // The player presses on the way point of point 1 and on open ground:
    // whether the level took either as play.
    bool levelTakesTheMouse()
    {
        for (int32_t i = 0; i < level().getPointCount(); ++i)
            level().getPoint(i).setPlayerConnected(true);
        bool taken = false;
        moveMouse(100, 50);
        tick();
        mouseDown();
        tick();
        taken = screen().getRoadGesture().getDraggedRoad() != nullptr;
        mouseUp();
        tick();
        moveMouse(400, 400);
        tick();
        mouseDown();
        tick();
        taken = taken || screen().isDragging();
        mouseUp();
        tick();
        return taken;
    }

    // The player clicks the shop: whether it opened.
    bool shopOpensOnClick()
    {
        m_shop->setPlayerConnected(true);
        const int before = ClickedShop::opened;
        click(310, 210);
        return ClickedShop::opened > before;
    }

    // The player clicks the panel's button: whether the click reached it.
    bool panelButtonActs(TransitionControlPanel& panel)
    {
        const int before = panel.button->clicks;
        click(static_cast<int>(TransitionControlPanel::kButtonAt.x), static_cast<int>(TransitionControlPanel::kButtonAt.y));
        return panel.button->clicks > before;
    }

    Engine::cPicture* m_shown = nullptr;
    ClickedShop* m_shop = nullptr;
    TestStrategicMap strategicMap;
    TestGame game;
    TestComics comics;
    TestAwards awards;
};

TEST_F(TransitionTest, EnteringMovesTheViewsFadesTheGroundInAndStartsPlay)
{
    enterLevel();
    ASSERT_TRUE(screen().isShowEffectRunning());
    EXPECT_FLOAT_EQ(screen().getEffectTimeLeft(), 2.0f);
    EXPECT_TRUE(strategicMap.said("nodes hidden"));
    // The visible view and its child, and what the level shows before the
    // zoom takes its views: the two way points, the start point, the road
    // and its bed.
    EXPECT_EQ(g_movers.made, 7);
    EXPECT_EQ(g_movers.moves, g_movers.made);
    EXPECT_FALSE(screen().isEnabled());
    EXPECT_TRUE(screen().isOutOfPlay());

    const int32_t frames = runTransition();
    EXPECT_GT(frames, 1);
    EXPECT_LT(frames, 100000);
    EXPECT_LT(screen().getEffectTimeLeft(), 0.0f);
    // The movers were carried the whole way, then snapped and dropped.
    EXPECT_GE(g_movers.updated / static_cast<float>(g_movers.made), 2.0f);
    EXPECT_EQ(g_movers.finishes, g_movers.made);
    EXPECT_EQ(screen().getViewMoverCount(), 0u);
    // Play starts.
    EXPECT_TRUE(screen().isEnabled());
    EXPECT_FALSE(screen().isPaused());
    EXPECT_FALSE(screen().isOutOfPlay());
    EXPECT_TRUE(screen().isGoalAssignmentOn());
    EXPECT_TRUE(awards.enabled);
    EXPECT_TRUE(strategicMap.said("map hidden"));
}

struct ExitCase {
    const char* what;
    bool completed;
    std::function<void(cTacticMap&)> leave;
    int32_t pending;
    bool stateSaved;
    int32_t profileSaves;
    std::vector<std::string> said;     // the strategic map heard these
    std::vector<std::string> notSaid;  // and not these
    bool levelOpen5;                   // "LevelOpen5" set
    bool comics;
    bool finished;
    bool replay;
};

TEST_F(TransitionTest, EveryWayOutLeavesWhatItShould)
{
    TransitionControlPanel panel;
    const sResources goods = sResources{}.fill(3);
    const ExitCase cases[] = {
        {"exit to the next level, completed", true, [&](cTacticMap& m) { m.exitLevel(5, goods); }, 5, true, 1,
         {"flags of 4", "node 5 = 4", "nodes updated", "open 5"}, {"open 5 as restart"}, true, false, false, false},
        {"exit of a level not completed", false, [&](cTacticMap& m) { m.exitLevel(5, goods); }, 5, true, 1,
         {"open 5"}, {"flags of 4", "node 5 = 4"}, false, false, false, false},
        {"exit back to the previous level", true, [](cTacticMap& m) { m.exitLevel(3, {}); }, 3, true, 1,
         {"flags of 4", "node 3 = 4", "open 3"}, {}, false, false, false, false},
        {"exit past the last level", true, [&](cTacticMap& m) { m.exitLevel(-1, goods); }, -1, true, 1,
         {"flags of 4", "nodes shown", "map enabled"}, {"node -1 = 4"}, false, true, true, false},
        {"the map button", false, [](cTacticMap& m) { m.exitToStrategicMap(); }, -2, true, 0,
         {"flags of 4", "nodes shown", "map shown", "map enabled"}, {}, false, false, false, false},
        {"replay", false, [](cTacticMap& m) { m.replayLevel(); }, 4, false, 0, {"open 4 as restart"}, {}, false,
         false, false, true},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.what);
        strategicMap.log.clear();
        game.records.clear();
        game.profileSaves = 0;
        game.finished = false;
        comics.shown.clear();
        Engine::cProfileManager::setBool("LevelOpen5", false);
        enterLevel();
        runTransition();
        level().setLevelCompleted(c.completed);

        // Play reads the mouse until the level is left.
        ASSERT_TRUE(levelTakesTheMouse());
        ASSERT_TRUE(shopOpensOnClick());
        ASSERT_TRUE(panelButtonActs(panel));
        endTick();

        c.leave(screen());
        ASSERT_TRUE(screen().isHideEffectRunning());
        EXPECT_EQ(screen().getPendingLevel(), c.pending);
        EXPECT_EQ(game.getLevelRecord(4) != nullptr, c.stateSaved);
        EXPECT_EQ(game.profileSaves, c.profileSaves);
        EXPECT_TRUE(strategicMap.said("map shown"));
        // The player acts no more on the level: no road drag, no map drag,
        // no click on what stands on it or on the panel's buttons.
        EXPECT_FALSE(levelTakesTheMouse());
        EXPECT_FALSE(shopOpensOnClick()) << "a shop clicked while the level goes opens nothing";
        EXPECT_FALSE(panelButtonActs(panel));
        EXPECT_TRUE(screen().isPaused());
        ASSERT_TRUE(screen().isHideEffectRunning());
        runTransition();

        EXPECT_EQ(level().getPointCount(), 0);
        EXPECT_FALSE(screen().isVisible());
        for (const std::string& line : c.said)
            EXPECT_TRUE(strategicMap.said(line)) << line;
        for (const std::string& line : c.notSaid)
            EXPECT_FALSE(strategicMap.said(line)) << line;
        EXPECT_EQ(Engine::cProfileManager::getBool("LevelOpen5"), c.levelOpen5);
        EXPECT_EQ(comics.shown == std::vector<int32_t>{3}, c.comics);
        EXPECT_EQ(game.finished, c.finished);
        EXPECT_EQ(screen().isReplay(), c.replay);
        endTick();
    }
}

// A window over the level that closes while the level comes or goes (a
// tip, an award's presentation, a trade menu) ends its pause as at any other
// time: the level and its panel are enabled and take the mouse again, a
// press on a way point starts a road and a shop clicked opens; the
// transition still runs to its end.
TEST_F(TransitionTest, APauseEndedDuringATransitionGivesTheLevelItsInputBack)
{
    TransitionControlPanel panel;
    struct Case {
        const char* what;
        std::function<void(cTacticMap&)> leave;
    };
    const Case cases[] = {
        {"an exit", [](cTacticMap& m) { m.exitLevel(5, {}); }},
        {"the map button", [](cTacticMap& m) {
             m.showGameMenu();
             m.exitToStrategicMap();
         }},
        {"replay", [](cTacticMap& m) {
             m.showGameMenu();
             m.replayLevel();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enterLevel();
        screen().stepTransition(0.02f);
        screen().resume();
        EXPECT_FALSE(screen().isPaused()) << "entering";
        EXPECT_TRUE(levelTakesTheMouse()) << "entering";
        EXPECT_TRUE(shopOpensOnClick()) << "entering";
        EXPECT_TRUE(screen().isShowEffectRunning());
        runTransition();
        ASSERT_TRUE(levelTakesTheMouse());

        c.leave(screen());
        ASSERT_TRUE(screen().isHideEffectRunning());
        screen().stepTransition(0.02f);
        screen().resume();
        EXPECT_FALSE(screen().isPaused());
        EXPECT_TRUE(screen().isEnabled());
        EXPECT_TRUE(levelTakesTheMouse()) << "a press on a way point starts a road";
        EXPECT_TRUE(shopOpensOnClick()) << "a shop clicked while the level goes opens";
        // Enabled again; it fades out with the level, out of the pointer's reach.
        EXPECT_TRUE(panel.isEnabled());
        EXPECT_TRUE(screen().isHideEffectRunning());
        runTransition();
        EXPECT_FALSE(screen().isHideEffectRunning());
        endTick();
        screen().clearLevel();
        endTick();
    }
}

struct WayBack {
    const char* what;
    std::function<void(cTacticMap&)> leave;  // from play, on the way out
    bool reopen;                             // the level opens again after the transition
};

TEST_F(TransitionTest, ThePanelTakesClicksAgainAfterEveryWayBackIntoALevel)
{
    TransitionControlPanel panel;
    const WayBack cases[] = {
        {"the game menu's map button, then the level opened from the map",
         [](cTacticMap& m) {
             m.showGameMenu();
             m.exitToStrategicMap();
         },
         true},
        {"the game menu's replay",
         [](cTacticMap& m) {
             m.showGameMenu();
             m.replayLevel();
         },
         true},
        {"the game menu, then back to the level", [](cTacticMap& m) {
             m.showGameMenu();
             m.resume();
         },
         false},
        {"an exit to the next level", [](cTacticMap& m) { m.exitLevel(5, {}); }, true},
        {"an exit back to the previous level", [](cTacticMap& m) { m.exitLevel(3, {}); }, true},
    };
    for (const WayBack& c : cases) {
        SCOPED_TRACE(c.what);
        enterLevel();
        runTransition();
        ASSERT_TRUE(panel.button->isEnabled());
        c.leave(screen());
        if (c.reopen) {
            EXPECT_FALSE(panel.button->isEnabled()) << "the panel waits while the level goes";
            runTransition();
            endTick();
            enterLevel();
            runTransition();
        }
        EXPECT_FALSE(screen().isPaused());
        EXPECT_TRUE(panel.isEnabled());
        EXPECT_TRUE(panel.button->isEnabled()) << "buy a man, the idol, the catapult and the menu take clicks";
        EXPECT_TRUE(panelButtonActs(panel));
        EXPECT_TRUE(levelTakesTheMouse());
        EXPECT_TRUE(shopOpensOnClick()) << "what stands on the level takes clicks again";
        screen().clearLevel();
        endTick();
    }
}

// One click reaches every piece under the pointer in the same poll of the
// mouse: the level is left once, and the tutorial the player had on is on
// again in the next level.
TEST_F(TransitionTest, AClickOnTwoOverlappingPiecesOfAnExitLeavesTheLevelOnce)
{
    rwtest::RecordingTutorial tutorial;
    enterLevel();
    runTransition();
    ASSERT_TRUE(tutorial.isEnabled());
    level().setLevelCompleted(true);
    auto* west = new LeavingPiece(&screen(), Vector2{600.0f, 400.0f});
    auto* east = new LeavingPiece(&screen(), Vector2{640.0f, 400.0f});
    ASSERT_TRUE(west->hitTest(Vector2{620.0f, 400.0f}) && east->hitTest(Vector2{620.0f, 400.0f}));

    click(620, 400);
    ASSERT_TRUE(screen().isHideEffectRunning());
    EXPECT_EQ(game.profileSaves, 1) << "the level is left, and saved, once";
    EXPECT_FALSE(tutorial.isEnabled()) << "no tip over the level going";
    runTransition();
    endTick();
    west->hide();
    east->hide();
    enterLevel();
    runTransition();
    EXPECT_TRUE(tutorial.isEnabled()) << "the tutorial is on in the next level";
}

TEST_F(TransitionTest, AnExitSavesTheStateBeforeLeaving)
{
    enterLevel();
    runTransition();
    level().setLevelCompleted(true);
    screen().exitLevel(5, sResources{}.fill(7));
    ASSERT_NE(game.getLevelRecord(4), nullptr);
    // The record is the level as it was: completed, its two points.
    const std::vector<uint8_t>& bytes = game.getLevelRecord(4)->bytes;
    ASSERT_GT(bytes.size(), 22u);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[18], 2);
    EXPECT_FALSE(awards.enabled);
    EXPECT_TRUE(screen().isPaused());
}

TEST_F(TransitionTest, TheMainMenuWaySavesAndClearsAtOnce)
{
    enterLevel();
    runTransition();
    screen().quitToMainMenu();
    EXPECT_FALSE(screen().isHideEffectRunning());
    EXPECT_NE(game.getLevelRecord(4), nullptr);
    EXPECT_EQ(game.profileSaves, 1);
    EXPECT_EQ(game.closesToMainMenu, 1) << "then the game goes for the main menu";
    EXPECT_EQ(level().getPointCount(), 0);
    EXPECT_FALSE(screen().isVisible());
}

TEST_F(TransitionTest, QuittingDuringTheEnteringTransitionStopsIt)
{
    enterLevel();
    screen().stepTransition(0.02f);
    ASSERT_GT(screen().getViewMoverCount(), 0u);
    screen().quitToMainMenu();
    EXPECT_FALSE(screen().isShowEffectRunning());
    EXPECT_EQ(screen().getViewMoverCount(), 0u);
    // Later frames start no play on the cleared screen.
    screen().stepTransition(10.0f);
    EXPECT_FALSE(screen().isEnabled());
    EXPECT_TRUE(screen().isOutOfPlay());
}

} // namespace
