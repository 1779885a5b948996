// The level screen's own input, played as a player plays it: the mouse and
// the keys go in beneath the input manager and the engine ticks. A level of
// three points in a row stands on a map twice the screen's width; what the
// way points, the road preview and the planned units are asked lands in
// one journal.
#include "engine/core/core.h"
#include "engine/core/profileManager.h"
#include "game/common/profileVariables.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/picture.h"
#include "engine/ui/view.h"
#include "game/common/gameSounds.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelQueries.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/shellSeam.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/level/target.h"
#include "game/level/transactionManager.h"
#include "game/level/tutorialTargetUI.h"
#include "game/level/tutuorialPicture.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/testFiles.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/testGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using rwtest::AimingCatapult;
using rwtest::PlannedCatapult;
using rwtest::PlannedIdol;
using rwtest::RecordingDraggedRoad;
using rwtest::CursorWayPoint;
using rwtest::TacticMapTest;
using rwtest::tJournal;

// Drives a running level screen with simulated mouse and key events and checks what follows: the
// screen's state, the order of calls in the journal, and the sounds played. The base fixture
// InputTest builds the level, puts recording doubles in place of way points and dragged roads, and
// starts play; its press, release and escape helpers tick after each event so that one event is
// handled before the next. AimingTest adds a catapult and a scrolled map. The doubles write
// through a global journal pointer, so it is set before the level is built and reset at teardown.
// Tests clear the journal right before the step they check.
template <class T>
cLevelObject* make(Engine::cView* parent)
{
    // The template argument picks the concrete type, so one function serves as maker for both the
    // way points and the dragged road.
    return new T(parent);
}

// The control panel: a plain view that registers as the panel.
class TestControlPanel final : public Engine::cView, public rwtest::QuietControlPanel {
public:
    TestControlPanel() : Engine::cView(nullptr) {}
};

// Counts how often the menu was opened, so a test can tell one opening from two. The tests only
// construct it and never hand it to the screen.
class TestGameMenu final : public iGameMenu {
public:
    void fadeIn() override { ++shown; }
    int shown = 0;
};

// Both checks are non-fatal, so a wrong x still lets y be reported. Failures are reported at the
// lines in here, not at the calling line.
void expectAt(const Vector2& position, float x, float y)
{
    EXPECT_FLOAT_EQ(position.x, x);
    EXPECT_FLOAT_EQ(position.y, y);
}

class InputTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        TacticMapTest::SetUp();
        // The journal is a member of the fixture, so this pointer stays valid until TearDown sets
        // it to null.
        rwtest::inputJournal() = &journal;
        installLevelMakers();
        // These two makers are set after the standard ones, which they replace, and before
        // buildLevel, which makes the way points. In the other order the level would stand on
        // objects that record nothing.
        setLevelObjectMaker(eLevelObjectType::WayPoint, make<Engine::cStorage<CursorWayPoint, 0>>);
        setLevelObjectMaker(eLevelObjectType::DraggedRoad, make<RecordingDraggedRoad>);
        writeLayout();
        writeFile(dataDir() / "Sounds/GameSounds.xml",
                  R"(<GameSounds><Sounds><Sound id="wrong_action" path="Sounds/wrong.wav"/>)"
                  R"(<Sound id="destroy" path="Sounds/destroy.wav"/></Sounds></GameSounds>)");
        // The two files differ in sample rate, 11025 against 22050, and soundsPlayed tells them
        // apart by that alone. Giving both the same rate would make every sound count as the same
        // one.
        writeFile(dataDir() / "Sounds/wrong.wav", rwtest::wavBytes(11025, 1, rwtest::toneSamples(100, 11025, 440, 0.5)));
        writeFile(dataDir() / "Sounds/destroy.wav", rwtest::wavBytes(22050, 1, rwtest::toneSamples(100, 22050, 440, 0.5)));
        rwtest::StackOptions options;
        options.soundDevice = rwtest::recordSoundsInto(m_soundCalls);
        startScreen(options);
        // Made once the sound files are written and the recording sound device is running, so that
        // loading the samples lands in m_soundCalls.
        m_gameSounds = std::make_unique<cGameSounds>();
        // Idols may stand at point 0, catapults at point 2.
        buildLevel(levelFile(R"(<Points><Point Pos="100,300" Opt="2"/><Point Pos="300,300" Opt="0"/>)"
                             R"(<Point Pos="500,300" Opt="1"/></Points>)",
                             "1600,600"));
        // A road can only be dragged from a connected point, so all three are connected here. A
        // test that needs an unconnected one turns it off itself.
        for (int32_t i = 0; i < level().getPointCount(); ++i)
            level().getPoint(i).isPlayerConnected() = true;
        screen().show();
        screen().startPlay();
        tick();
        // Drops whatever building and starting the level reported, so each test begins with an
        // empty journal.
        journal.clear();
    }
    void TearDown() override
    {
        // Detached first, so that what the doubles do while the level is cleared no longer reaches
        // the journal.
        rwtest::inputJournal() = nullptr;
        // The framework runs TearDown even after a fatal failure in SetUp, so the engine may not
        // have been started and there may be no level to clear.
        if (engineStarted()) {
            screen().clearLevel();
            endTick();
        }
        // Released by hand before the base teardown; left to the destructor, the game sounds would
        // outlive it.
        m_gameSounds.reset();
        TacticMapTest::TearDown();
    }

    // The game sounds played since the last look, by name.
    std::vector<std::string> soundsPlayed()
    {
        std::map<std::string, std::string>& names = m_soundNames;
        std::vector<std::string> played;
        for (const std::string& call : m_soundCalls) {
            // A call is read as verb, sample id and frequency. For example "loadSample 3 11025"
            // stores 3 as wrong_action, and a later "play 3" then adds wrong_action to the result.
            // A frequency other than 11025 is taken for the destroy sound.
            std::istringstream words(call);
            std::string verb, id, frequency;
            words >> verb >> id >> frequency;
            if (verb == "loadSample")
                names[id] = frequency == "11025" ? "wrong_action" : "destroy";
            else if (verb == "play")
                played.push_back(names[id]);
        }
        // The calls are dropped but the names are kept. A sample is loaded only once, so a later
        // look sees its play call without the load that names it.
        m_soundCalls.clear();
        return played;
    }
    // The screen point of a level point now.
    Vector2 onScreen(int32_t point) { return screen().levelToScreen(level().getPoint(point).position); }
    // Drags the map by dx with the left button, from empty ground.
    void dragMap(int dx)
    {
        // The points lie at height 300, so a press at height 500 meets none of them. With dx at
        // -120 the cursor goes from 400 to 280 and an unscrolled map ends up scrolled by 120.
        press(400.0f, 500.0f);
        moveMouse(400 + dx, 500);
        tick();
        release(400.0f + static_cast<float>(dx), 500.0f);
    }

    // The point must exist and its object must come from the maker set in SetUp, because the cast
    // result is dereferenced without a check.
    CursorWayPoint& wayPoint(int32_t point)
    {
        return *dynamic_cast<CursorWayPoint*>(level().getWayPointObject(point));
    }
    // A press, a release and the ticks between them, at screen points.
    void press(float x, float y)
    {
        // The cursor is moved and ticked before the button goes down, so the press is handled at
        // the new place and not where the cursor was before.
        moveMouse(static_cast<int>(x), static_cast<int>(y));
        tick();
        mouseDown();
        tick();
    }
    void release(float x, float y)
    {
        // The move happens with the button still held, so a drag under way follows to this place
        // before it ends.
        moveMouse(static_cast<int>(x), static_cast<int>(y));
        tick();
        mouseUp();
        tick();
    }
    void click(float x, float y)
    {
        press(x, y);
        release(x, y);
    }
    void escape()
    {
        // The key goes down and up in separate ticks, so calling this again makes a new press
        // rather than a key that stays held.
        keyDown(Engine::platform::keyEscape);
        tick();
        keyUp(Engine::platform::keyEscape);
        tick();
    }
    // Null when no road is being dragged. Tests assert on it before they read the road's end.
    RecordingDraggedRoad* draggedRoad() { return dynamic_cast<RecordingDraggedRoad*>(screen().getRoadGesture().getDraggedRoad()); }

    tJournal journal;
    std::vector<std::string> m_soundCalls;
    // Samples are loaded once: sample id -> sound name.
    std::map<std::string, std::string> m_soundNames;
    std::unique_ptr<cGameSounds> m_gameSounds;
};

TEST_F(InputTest, PauseStopsTheMouseAndResumeBringsItBack)
{
    TestControlPanel panel;
    panel.show();
    screen().pause();
    EXPECT_TRUE(screen().isPaused());
    EXPECT_FALSE(screen().isEnabled());
    EXPECT_FALSE(panel.isEnabled());
    press(50.0f, 500.0f);
    EXPECT_FALSE(screen().isDragging()) << "a paused level does not read the mouse";
    release(50.0f, 500.0f);

    screen().resume();
    EXPECT_FALSE(screen().isPaused());
    EXPECT_TRUE(screen().isEnabled());
    EXPECT_TRUE(panel.isEnabled());
    // Registering twice still gives one listener: one press, one drag start.
    screen().registerInputHandlers();
    press(50.0f, 500.0f);
    EXPECT_TRUE(screen().isDragging());
    release(50.0f, 500.0f);
    EXPECT_FALSE(screen().isDragging());

    screen().hideControlPanel();
    EXPECT_FALSE(panel.isVisible());
    screen().showControlPanel();
    EXPECT_TRUE(panel.isVisible());
}

TEST_F(InputTest, EscapeOpensTheGameMenuOnceAndNotWhilePausedOrATipPoints)
{
    TestGameMenu menu;
    // The first Escape opens the menu and pauses the level. That pause is what makes the next
    // Escape count for nothing, so the level has to be resumed before the tutorial part can show
    // anything.
    escape();
    EXPECT_EQ(menu.shown, 1);
    EXPECT_TRUE(screen().isPaused());
    escape();
    EXPECT_EQ(menu.shown, 1) << "the paused level leaves Escape to the menu";

    screen().resume();
    rwtest::TestTutorial tutorial;
    // The tip points at the screen itself, which would let the mouse through to the level. Escape
    // is held back all the same, so the two inputs follow different rules.
    tutorial.setTarget(&screen());
    escape();
    EXPECT_EQ(menu.shown, 1) << "a tip that points at something keeps Escape";
    EXPECT_FALSE(screen().isPaused());
    tutorial.setTarget(nullptr);
    escape();
    EXPECT_EQ(menu.shown, 2);
}

TEST_F(InputTest, AClearedLevelNoLongerReadsTheMouse)
{
    // Point 1 stands here and is connected, so this press starts a road and leaves the button held
    // while the level is cleared.
    press(300.0f, 300.0f);
    ASSERT_NE(draggedRoad(), nullptr);
    screen().clearLevel();
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    // The release belongs to a gesture that clearLevel has already dropped, so it has to pass
    // without one. The press after it is on empty ground, where a level still being played would
    // start a map drag.
    release(300.0f, 300.0f);
    press(400.0f, 500.0f);
    EXPECT_FALSE(screen().isDragging());
}

TEST_F(InputTest, TheGameMenuWithoutAShellMenuStillPausesAndEndsTheMapDrag)
{
    press(50.0f, 500.0f);
    ASSERT_TRUE(screen().isDragging());
    // No menu object exists in this test, so the pause and the end of the drag must come from the
    // screen and not depend on a menu answering.
    screen().showGameMenu();
    EXPECT_TRUE(screen().isPaused());
    EXPECT_FALSE(screen().isDragging());
}

TEST_F(InputTest, PlacementModesPlanOnAllowedWayPointsAndAnyPressEndsThem)
{
    // The cursor is placed before the mode goes on, so the icon must show at 640, 120 at once and
    // not only after the next move.
    moveMouse(640, 120);
    tick();
    screen().setIdolPlacementMode(true);
    EXPECT_TRUE(screen().isIdolPlacementMode());
    EXPECT_TRUE(screen().getIdolIcon()->isVisible());
    expectAt(screen().getIdolIcon()->getPosition(), 640.0f, 120.0f);
    screen().setCatapultPlacementMode(true);
    EXPECT_TRUE(screen().getCatapultIcon()->isVisible());
    // Only the points that may take a unit are asked: point 0 for the idol and point 2 for the
    // catapult, never point 1. Turning on the second mode leaves the first on.
    EXPECT_EQ(journal, (tJournal{"way point 0: place idol", "way point 2: place catapult"}));

    // The icons follow the cursor.
    moveMouse(700, 150);
    tick();
    expectAt(screen().getIdolIcon()->getPosition(), 700.0f, 150.0f);
    expectAt(screen().getCatapultIcon()->getPosition(), 700.0f, 150.0f);

    // A planned catapult is taken away only when it is a player's catapult.
    PlannedCatapult catapult(&screen());
    wayPoint(2).catapult = &catapult;
    journal.clear();
    // The press is far from every point, which shows that the modes end wherever it lands. Both
    // end together, each taking back its own planned unit.
    press(700.0f, 150.0f);
    EXPECT_FALSE(screen().isIdolPlacementMode());
    EXPECT_FALSE(screen().isCatapultPlacementMode());
    EXPECT_FALSE(screen().getIdolIcon()->isVisible());
    EXPECT_FALSE(screen().getCatapultIcon()->isVisible());
    EXPECT_EQ(journal, (tJournal{"way point 0: remove idol", "way point 2: remove catapult"}));
    // The way point outlives the local catapult, so it must let go of the pointer before the test
    // returns.
    wayPoint(2).catapult = nullptr;
}

TEST_F(InputTest, LevelAndScreenPointsDifferByTheScrollOffsetInXOnly)
{
    dragMap(-120);
    ASSERT_FLOAT_EQ(screen().getScrollOffset(), 120.0f);
    // With the map scrolled by 120, level x 100 becomes screen x -20. A result left of the screen
    // is valid and converts back unchanged.
    const Vector2 screenPoint = screen().levelToScreen({100.0f, 300.0f});
    expectAt(screenPoint, -20.0f, 300.0f);
    expectAt(screen().screenToLevel(screenPoint), 100.0f, 300.0f);
    // The way points moved with the map and stand where the helper says.
    expectAt(wayPoint(1).getPosition(), 180.0f, 300.0f);
}

TEST_F(InputTest, DraggingEmptyGroundScrollsTheMapWithTheCursor)
{
    press(400.0f, 500.0f);
    EXPECT_TRUE(screen().isDragging());
    // The offset is the pressed x less the present x: 20, 70 and 150. It is measured from the
    // press each time and not added up from move to move.
    for (int x : {380, 330, 250}) {
        moveMouse(x, 500);
        tick();
        EXPECT_FLOAT_EQ(screen().getScrollOffset(), 400.0f - static_cast<float>(x));
    }
    // Back to the right, past the map's left end: it stops there.
    moveMouse(700, 500);
    tick();
    // The cursor is now 300 to the right of the press, which would give an offset of -300, so the
    // value is held at 0.
    EXPECT_FLOAT_EQ(screen().getScrollOffset(), 0.0f);
    release(700.0f, 500.0f);
    EXPECT_FALSE(screen().isDragging());
    EXPECT_FALSE(screen().isEdgeScrollSuppressed());
    // A map drag asks nothing of the way points and makes no road, even though it passes through
    // several moves.
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputTest, ADragEndingOutsideTheWindowKeepsEdgeScrollOffUntilTheCursorIsBack)
{
    press(400.0f, 500.0f);
    // Height 620 is below the window, so the button comes up while the cursor is outside.
    moveMouse(400, 620);
    tick();
    mouseUp();
    tick();
    EXPECT_FALSE(screen().isDragging());
    EXPECT_TRUE(screen().isEdgeScrollSuppressed());
    // No button is involved any more; the move back inside is enough to allow edge scrolling
    // again.
    moveMouse(400, 500);
    tick();
    EXPECT_FALSE(screen().isEdgeScrollSuppressed());
}

TEST_F(InputTest, APressOutsideTheWindowIsIgnored)
{
    // The mode serves as a detector. Any press that reaches the level ends it, so finding it still
    // on proves that the press was dropped before the level saw it.
    screen().setIdolPlacementMode(true);
    journal.clear();
    press(400.0f, -10.0f);
    EXPECT_FALSE(screen().isDragging());
    EXPECT_TRUE(screen().isIdolPlacementMode()) << "the press did not reach the level";
    EXPECT_TRUE(journal.empty());
}

// One place to let go of a road dragged from point 1, with the journal expected from press to
// release. The name only labels failures.
struct RoadRelease {
    const char* name;
    Vector2 at;
    tJournal calls;
};

TEST_F(InputTest, ARoadDraggedFromAPointBecomesAPlanOnlyWhereAnotherPointTakesIt)
{
    // The journal is the same in all three cases, with one entry when the press makes the road and
    // one when the release clears it. The dragged road itself is gone after any release.
    const RoadRelease cases[] = {
        // The plan shown from there is ordered (test_roadGesture.cpp).
        {"on another point", {500.0f, 300.0f}, {"dragged road from 1", "dragged road cleared"}},
        {"on its own start", {300.0f, 300.0f}, {"dragged road from 1", "dragged road cleared"}},
        {"on empty ground", {400.0f, 500.0f}, {"dragged road from 1", "dragged road cleared"}},
    };
    for (const RoadRelease& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        press(300.0f, 300.0f);
        ASSERT_NE(draggedRoad(), nullptr);
        // The press already makes the road object, but the drag only counts as under way once the
        // cursor moves. Code that needs a moving road must ask isDraggingRoad and not just test
        // the pointer.
        EXPECT_FALSE(screen().getRoadGesture().isDraggingRoad()) << "not before the first move";
        EXPECT_FALSE(screen().isDragging()) << "a road drag is not a map drag";
        moveMouse(static_cast<int>(c.at.x), static_cast<int>(c.at.y));
        tick();
        EXPECT_TRUE(screen().getRoadGesture().isDraggingRoad());
        EXPECT_TRUE(screen().isDraggingRoad());
        EXPECT_EQ(screen().getDraggedRoad(), screen().getRoadGesture().getDraggedRoad());
        // The map is not scrolled here, so the road's end can be compared directly with the
        // cursor's screen point.
        expectAt(draggedRoad()->end, c.at.x, c.at.y);
        mouseUp();
        tick();
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
        EXPECT_FALSE(screen().getRoadGesture().isDraggingRoad());
        EXPECT_FLOAT_EQ(screen().getScrollOffset(), 0.0f);
    }
}

TEST_F(InputTest, NoRoadStartsAtAPointNotConnectedOrFencedByTheEnemy)
{
    level().getPoint(1).isPlayerConnected() = false;
    // Placement is on so that the test can tell a press that starts no road from one that was
    // ignored. This one is handled, since it ends the mode, yet it starts neither a road nor a map
    // drag.
    screen().setIdolPlacementMode(true);
    journal.clear();
    press(300.0f, 300.0f);
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(screen().isDragging());
    EXPECT_FALSE(screen().isIdolPlacementMode()) << "the press still ends the placement";
    EXPECT_EQ(journal, (tJournal{"way point 0: remove idol"}));
    release(300.0f, 300.0f);

    // Point 2 is still connected, so the enemy fence is the only thing that keeps a road from
    // starting there.
    wayPoint(2).enemyFence = true;
    journal.clear();
    press(500.0f, 300.0f);
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    EXPECT_TRUE(journal.empty());
}

// One planned unit, the state it is pressed in, and the result. The catapult flag chooses both the
// unit and its point, 2 for a catapult and 0 for an idol; idle set to false means it is already
// being delivered to.
struct Placement {
    const char* name;
    bool catapult;
    bool idle;
    bool canStart;
    bool storagesPay;
    tJournal calls;
    std::vector<std::string> sounds;
};

TEST_F(InputTest, APressOnAPlannedIdolOrCatapultBuildsItOrRefuses)
{
    // The checks run in a fixed order. A unit under way is refused without any question; otherwise
    // it is asked whether it can be built, and only a yes leads to the build call. If the storages
    // cannot pay, the build call is still in the journal and the refusal sound follows it. A
    // successful build plays none of the recorded sounds.
    const Placement cases[] = {
        {"idol", false, true, true, true, {"can the idol be built", "way point 0: build idol"}, {}},
        {"idol that cannot start", false, true, false, true, {"can the idol be built"}, {"wrong_action"}},
        {"idol its storages cannot pay", false, true, true, false, {"can the idol be built", "way point 0: build idol"},
         {"wrong_action"}},
        {"idol already under way", false, false, true, true, {}, {"wrong_action"}},
        {"catapult", true, true, true, true, {"can the catapult be built", "way point 2: build catapult"}, {}},
        {"catapult that cannot start", true, true, false, true, {"can the catapult be built"}, {"wrong_action"}},
        {"catapult its storages cannot pay", true, true, true, false,
         {"can the catapult be built", "way point 2: build catapult"}, {"wrong_action"}},
        {"catapult already under way", true, false, true, true, {}, {"wrong_action"}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        PlannedIdol idol(&screen());
        PlannedCatapult catapult(&screen());
        // Both units get the same state, but only the one chosen below is put on its way point, so
        // the other has no effect.
        idol.canStart = catapult.canStart = c.canStart;
        if (!c.idle) {
            idol.setDelivering();
            catapult.setDelivering();
        }
        const int32_t point = c.catapult ? 2 : 0;
        if (c.catapult)
            wayPoint(2).catapult = &catapult;
        else
            wayPoint(0).idol = &idol;
        wayPoint(point).storagesPay = c.storagesPay;
        // Called for its side effect: earlier sounds are thrown away while the sample names are
        // kept for the check below.
        soundsPlayed();
        journal.clear();
        click(onScreen(point).x, onScreen(point).y);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(soundsPlayed(), c.sounds);
        EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr) << "a planned unit is built, not dragged from";
        // The units are locals of the loop body and the way points are not, so the pointers are
        // cleared before the units go.
        wayPoint(0).idol = nullptr;
        wayPoint(2).catapult = nullptr;
        wayPoint(point).storagesPay = true;
    }
}

// A planned idol or catapult is drawn much taller than its way point: the
// place it shows (its foot, well below the point) is pressed, not the way
// point, and that press builds or refuses it as a press on the point does.
TEST_F(InputTest, APressOnAPlannedUnitsPictureOffItsWayPointBuildsItOrRefuses)
{
    const Placement cases[] = {
        {"idol", false, true, true, true, {"can the idol be built", "way point 0: build idol"}, {}},
        {"idol that cannot start", false, true, false, true, {"can the idol be built"}, {"wrong_action"}},
        {"catapult", true, true, true, true, {"can the catapult be built", "way point 2: build catapult"}, {}},
        {"catapult that cannot start", true, true, false, true, {"can the catapult be built"}, {"wrong_action"}},
    };
    for (const Placement& c : cases) {
        SCOPED_TRACE(c.name);
        PlannedIdol idol(&screen());
        PlannedCatapult catapult(&screen());
        idol.canStart = catapult.canStart = c.canStart;
        const int32_t point = c.catapult ? 2 : 0;
        // The cast gives both branches the common base type, so the reference binds to the chosen
        // unit itself and not to a copy.
        cLevelObject& planned = c.catapult ? static_cast<cLevelObject&>(catapult) : idol;
        // Here the unit needs a place, a size and visibility of its own, because its picture is
        // what gets pressed. The test above presses the way point and sets none of these.
        planned.setPosition(onScreen(point));
        planned.setSize({64.0f, 96.0f});
        planned.show();
        if (c.catapult)
            wayPoint(2).catapult = &catapult;
        else
            wayPoint(0).idol = &idol;
        const Vector2 foot{onScreen(point).x, onScreen(point).y + 28.0f};
        // Guards the test's own premise: at 28 below the point, height 328, a hit on the way point
        // would make the case pass without the picture playing any part.
        ASSERT_FALSE(wayPoint(point).hitTest(foot)) << "the foot lies off the way point";
        soundsPlayed();
        journal.clear();
        click(foot.x, foot.y);
        EXPECT_EQ(journal, c.calls);
        EXPECT_EQ(soundsPlayed(), c.sounds);
        wayPoint(0).idol = nullptr;
        wayPoint(2).catapult = nullptr;
    }
}

TEST_F(InputTest, TheTutorialKeepsTheMouseFromTheLevelWhileItsTipPointsElsewhere)
{
    rwtest::TestTutorial tutorial;
    Engine::cView elsewhere(nullptr);
    // The mouse is let through or not by what the tip points at. A view that is not the screen
    // blocks the press, while pointing at the screen lets the same press start a drag.
    tutorial.setTarget(&elsewhere);
    press(400.0f, 500.0f);
    EXPECT_FALSE(screen().isDragging());
    // Sent while the mouse is still blocked, so the button is up again and the next press is a new
    // one.
    release(400.0f, 500.0f);
    tutorial.setTarget(&screen());
    press(400.0f, 500.0f);
    EXPECT_TRUE(screen().isDragging());
}

// A catapult at point 1 reaching 250 pixels, aiming over a map scrolled by 100.
class AimingTest : public InputTest {
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The fixture keeps this pointer without deleting it; the catapult is given the screen as
        // its parent.
        catapult = new AimingCatapult(&screen());
        catapult->point = 1;
        catapult->reach = 250.0f;
        // Dragging left by 100 sets the scroll offset to 100, so everything shows 100 further left
        // than its level position. Level x 450, for example, shows at 350.
        dragMap(-100);
        journal.clear();
    }
    // Makes a target of the given kind in the level. The position is in level coordinates, not
    // screen ones, and the button gets a size of 40 by 40 so that a press can hit the mark.
    template <eLevelObjectType Type>
    rwtest::PointTarget<Type>* target(float x, float y, bool hostile = false)
    {
        auto* made = &rwtest::makeOnLevel<Engine::cStorage<rwtest::PointTarget<Type>, 0>>(level(), Type);
        made->levelPosition = {x, y};
        made->hostile = hostile;
        made->getTargetButton()->setSize({40.0f, 40.0f});
        return made;
    }
    void aim(bool enemySide = false)
    {
        // The marks are collected before aiming goes on, so the first press while aiming already
        // has a list to be compared with.
        screen().collectCatapultTargets(catapult, enemySide);
        screen().setCatapultAiming(true);
    }
    static bool marked(aTarget* target) { return target->getTargetButton()->isVisible(); }

    AimingCatapult* catapult = nullptr;
};


TEST_F(AimingTest, RoadsInReachAreMarkedWhereTheyShowOnTheScrolledMap)
{
    // The catapult stands at 300, 300 and reaches 250. This road is 150 away and gets marked, the
    // next is 600 away and does not, and the enemy road is only 100 away but on the side not aimed
    // at.
    auto* near = target<eLevelObjectType::Road>(450.0f, 300.0f);
    auto* far = target<eLevelObjectType::Road>(900.0f, 300.0f);
    auto* enemyRoad = target<eLevelObjectType::RoadEnemy>(400.0f, 300.0f);
    aim();
    EXPECT_EQ(screen().getCatapultTargets(), (std::vector<aTarget*>{near}));
    EXPECT_TRUE(marked(near));
    EXPECT_FALSE(marked(far));
    EXPECT_FALSE(marked(enemyRoad));
    expectAt(near->getTargetButton()->getPosition(), 350.0f, 300.0f);
    // Clearing hides the buttons, empties the list and also forgets which catapult was aiming.
    screen().clearCatapultTargets();
    EXPECT_FALSE(marked(near));
    EXPECT_TRUE(screen().getCatapultTargets().empty());
    EXPECT_EQ(screen().getAimingCatapult(), nullptr);
}

struct BuildingMark {
    const char* name;
    int32_t level;
    eLevelObjectType type;
    bool hostile;
    bool enemySide;
    bool marked;
};

TEST_F(AimingTest, BuildingsAreMarkedByLevelSideAndKindAtTheirPlaceOnScreen)
{
    using enum eLevelObjectType;
    // Each building stands at 400, 250, about 112 from the catapult and well within its reach of
    // 250. A case that expects no mark therefore depends on level, side or kind, never on
    // distance.
    const BuildingMark cases[] = {
        {"level 1 marks no building", 0, Warehouse, false, false, false},
        {"a player's building", 2, Warehouse, false, false, true},
        {"a hostile one when aiming at the player's", 2, EnemyCatapult, true, false, false},
        {"the enemy catapult from the enemy side", 2, EnemyCatapult, true, true, true},
        {"a bridge never", 3, Bridge, false, false, false},
        {"a start point never", 3, StartPoint, false, false, false},
        {"a bunker not at level 2", 2, Bunker, true, true, false},
        {"a bunker at level 3", 3, Bunker, true, true, true},
    };
    for (const BuildingMark& c : cases) {
        SCOPED_TRACE(c.name);
        catapult->setLevel(c.level);
        aTarget* building = nullptr;
        // The target class depends on a template argument, which must be known at compile time, so
        // the type held in the case is turned into one here. Bunker takes the default branch.
        switch (c.type) {
        case Warehouse: building = target<Warehouse>(400.0f, 250.0f, c.hostile); break;
        case EnemyCatapult: building = target<EnemyCatapult>(400.0f, 250.0f, c.hostile); break;
        case Bridge: building = target<Bridge>(400.0f, 250.0f, c.hostile); break;
        case StartPoint: building = target<StartPoint>(400.0f, 250.0f, c.hostile); break;
        default: building = target<Bunker>(400.0f, 250.0f, c.hostile); break;
        }
        aim(c.enemySide);
        EXPECT_EQ(marked(building), c.marked);
        if (c.marked)
            // Scrolled by 100: the mark stands 100 to the left, at the same height.
            expectAt(building->getTargetButton()->getPosition(), 300.0f, 250.0f);
        screen().clearCatapultTargets();
        // Marks are cleared first and then the building is deleted, so the next case cannot
        // collect it again. The delete goes through the view base, which the target pointer has to
        // be cast to.
        delete dynamic_cast<Engine::cView*>(building);
    }
}

TEST_F(AimingTest, APressOnAMarkFiresAtItsTarget)
{
    auto* road = target<eLevelObjectType::Road>(450.0f, 300.0f);
    aim();
    click(350.0f, 300.0f);
    // The target's own hook runs before the catapult aims, and aiming ends last. No charge entry
    // appears, which sets a hit apart from a miss.
    EXPECT_EQ(journal, (tJournal{"target hook", "catapult aims at the target", "catapult stops aiming"}));
    EXPECT_FALSE(screen().isCatapultAiming());
    (void)road;
}

TEST_F(AimingTest, APressThatMissesEveryMarkRechargesAndStillActsOnThePoint)
{
    // The mark shows at 350 and is 40 wide, so the press at 400, which is 50 away, cannot touch
    // it.
    target<eLevelObjectType::Road>(450.0f, 300.0f);
    aim();
    // Way point 2 shows at 400 on the scrolled map.
    press(400.0f, 300.0f);
    // A miss charges the catapult again, ends the aiming, and then the same press goes on to the
    // way point and starts a road. The order matters, since the road must not start while aiming
    // is still on.
    EXPECT_EQ(journal, (tJournal{"catapult charged", "catapult stops aiming", "dragged road from 2"}));
    EXPECT_FALSE(screen().isCatapultAiming());
    release(400.0f, 300.0f);
}

TEST_F(AimingTest, ATargetThatGoesStopsBeingAMarkAndItsButtonGoesWithIt)
{
    auto* road = target<eLevelObjectType::Road>(450.0f, 300.0f);
    auto* other = target<eLevelObjectType::Road>(500.0f, 300.0f);
    aim();
    // Fetched before the road is deleted, because the road cannot be asked for it afterwards.
    cTutorialTargetUI* button = road->getTargetButton();
    delete road;
    // The slot of the deleted target turns null and is not removed, so the other keeps its index.
    // Code that walks this list has to skip null entries.
    EXPECT_EQ(screen().getCatapultTargets(), (std::vector<aTarget*>{nullptr, other}));
    EXPECT_FALSE(button->isVisible());
    // The button is hidden at once but destroyed only at the end of the tick, so the pointer may
    // still be read before this call and only be tested with isAlive after it.
    endTick();
    EXPECT_FALSE(Engine::cView::isAlive(button));
    // A press where it stood misses.
    click(350.0f, 300.0f);
    // The remaining mark shows at 400 and the way points at 0, 200 and 400, so a click at 350
    // meets nothing. It counts as a plain miss and starts no road.
    EXPECT_EQ(journal, (tJournal{"catapult charged", "catapult stops aiming"}));
}

TEST_F(InputTest, ARightPressClearsTheQueuedWork)
{
    cTransactionManager* queue = level().getTransactionManager();
    ASSERT_NE(queue, nullptr);
    // The goal reports to a journal of its own, apart from the one the way points write to.
    tJournal goals;
    // The queue owns it and deletes it when it is dropped.
    queue->addGoal(new rwtest::RecordingGoal(goals, "carry", 7));
    moveMouse(400, 500);
    tick();
    mouseDown(1);
    tick();
    EXPECT_TRUE(queue->getGoals().empty());
    // An empty queue alone would not show what became of the goal. The last entry being its
    // deletion proves that it was destroyed and not just taken off the list.
    EXPECT_EQ(goals.back(), "carry.delete");
}

TEST_F(InputTest, ARoadIsDestroyedByItsEndsAndThePlacementPreviewsAreMadeAnew)
{
    // The road between 0 and 1, stored with the larger point first.
    auto* road = &rwtest::makeOnLevel<Engine::cStorage<rwtest::TestRoad<eLevelObjectType::Road>, 0>>(
        level(), eLevelObjectType::Road);
    road->setPoints(1, 0);
    auto* enemyRoad = &rwtest::makeOnLevel<Engine::cStorage<rwtest::TestRoad<eLevelObjectType::RoadEnemy>, 0>>(
        level(), eLevelObjectType::RoadEnemy);
    enemyRoad->setPoints(2, 1);
    // The flags are set without entering the modes, so no way point is asked anything yet. The
    // journal must then hold nothing but what the three calls below cause.
    screen().setIdolPlacementFlag(true);
    screen().setCatapultPlacementFlag(true);
    // No such road: the previews are made anew all the same.
    level().destroyRoad(0, 1, true, false);
    // The road is stored as 1, 0, so its second end is 0 and not 1, and this call finds nothing.
    // The next one looks for first end 0, which does not fit either.
    level().destroyRoad(-1, 1, false, true);
    level().destroyRoad(0, -1, false, true);
    // The idol preview is taken away before it is placed again. There is no removal entry for the
    // catapult because way point 2 holds none. Three calls without a match give these three
    // entries three times.
    const tJournal anew{"way point 0: remove idol", "way point 0: place idol", "way point 2: place catapult"};
    EXPECT_EQ(journal, (tJournal{anew[0], anew[1], anew[2], anew[0], anew[1], anew[2], anew[0], anew[1], anew[2]}));
    // Looking a road up does not depend on the order of its ends: 0, 1 finds the road stored as 1,
    // 0.
    EXPECT_EQ(level().getRoadBetween(0, 1, false), road);
    EXPECT_TRUE(road->isVisible());

    // -1 as the first end names the road whose second end is 0.
    journal.clear();
    level().destroyRoad(-1, 0, false, false);
    EXPECT_EQ(journal, anew);
    EXPECT_EQ(level().getRoadBetween(0, 1, false), nullptr);
    EXPECT_FALSE(level().isRoadBetween(0, 1, false));
    // The destroyed road is no longer found by its ends, yet the object can still be read here; it
    // is hidden rather than deleted on the spot.
    EXPECT_FALSE(road->isVisible());
    EXPECT_EQ(level().getRoadBetween(1, 2, true), enemyRoad);

    // The enemy's road, by its ends in the other order; the modes off.
    screen().setIdolPlacementMode(false);
    screen().setCatapultPlacementMode(false);
    journal.clear();
    level().destroyRoad(1, 2, true, true);
    // With both modes off there are no previews to make anew, so destroying a road leaves the way
    // points alone.
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(level().getRoadBetween(1, 2, true), nullptr);
    EXPECT_FALSE(enemyRoad->isVisible());
}

TEST_F(AimingTest, EachSideHasItsLinesAndItsBuildingsAsTargets)
{
    using enum eLevelObjectType;
    // Made in an order of their own: buildings before lines.
    aTarget* bunker = target<Bunker>(0, 0);
    aTarget* warehouse = target<Warehouse>(0, 0);
    // Kinds that belong to neither side's list. They are created among the others so that a filter
    // that is too wide would pick them up.
    std::vector<aTarget*> neither{target<Idol>(0, 0), target<StartPoint>(0, 0), target<Bridge>(0, 0),
                                  target<Port>(0, 0), target<Shop>(0, 0), target<DamagedRoad>(0, 0),
                                  target<TransRoad>(0, 0)};
    aTarget* enemyCatapult = target<EnemyCatapult>(0, 0);
    aTarget* playerCatapult = target<PlayerCatapult>(0, 0);
    // The elements of a braced list are made from left to right, and the mills are expected in
    // that same order below.
    std::vector<aTarget*> mills{target<FoodMill>(0, 0), target<IronMill>(0, 0), target<StoneMill>(0, 0),
                                target<WoodMill>(0, 0)};
    aTarget* enemyBridgeRoad = target<EnemyBridgeRoad>(0, 0);
    aTarget* playerBridgeRoad = target<PlayerBridgeRoad>(0, 0);
    aTarget* enemyFence = target<EnemyFence>(0, 0);
    aTarget* playerFence = target<PlayerFence>(0, 0);
    aTarget* enemyRoad = target<RoadEnemy>(0, 0);
    aTarget* road = target<Road>(0, 0);

    // Lines come first, as road, fence and bridge road, although they were made last and in the
    // opposite order. The buildings follow, here in the order they were made. All targets stand at
    // 0, 0, about 424 from the catapult, so this list takes no account of reach.
    EXPECT_EQ(collectTargets(false), (std::vector<aTarget*>{road, playerFence, playerBridgeRoad, warehouse,
                                                             playerCatapult, mills[0], mills[1], mills[2], mills[3]}));
    EXPECT_EQ(collectTargets(true),
              (std::vector<aTarget*>{enemyRoad, enemyFence, enemyBridgeRoad, bunker, enemyCatapult}));
    // Nor is the aiming catapult, which has no target part.
    for (const bool side : {false, true}) {
        const std::vector<aTarget*> targets = collectTargets(side);
        for (aTarget* other : neither)
            EXPECT_EQ(std::count(targets.begin(), targets.end(), other), 0);
    }
}

// A road still being dragged when the level is left is nothing the level
// keeps: it goes before the level is saved, and no drag goes on.
TEST_F(InputTest, ARoadBeingDraggedIsDroppedWhenTheLevelIsSaved)
{
    rwtest::TestGame game;
    Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    press(300.0f, 300.0f);
    moveMouse(500, 300);
    tick();
    ASSERT_TRUE(screen().getRoadGesture().isDraggingRoad());
    // Removes the entry made when the road started, leaving only what the save itself causes.
    journal.clear();
    screen().saveLevelState(0);
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    EXPECT_FALSE(screen().getRoadGesture().isDraggingRoad());
    EXPECT_EQ(journal, tJournal{"dragged road cleared"});
    // The button was held all through the save. Its release finds no drag to finish, so the road
    // is not cleared a second time.
    mouseUp();
    tick();
    EXPECT_EQ(journal, tJournal{"dragged road cleared"}) << "the release plans no road";
}

TEST_F(AimingTest, LeavingTheMomentTakesTheEnemysAttackMarksOffAndLeavesThePlayers)
{
    using enum eLevelObjectType;
    // Attack marks on targets of the enemy's side, and on one of the player's.
    std::vector<aTarget*> enemy{target<Bunker>(0, 0), target<RoadEnemy>(0, 0), target<EnemyFence>(0, 0)};
    aTarget* warehouse = target<Warehouse>(0, 0);
    for (aTarget* marked : enemy)
        marked->showAttackIcon(true);
    // The player's building carries the same mark as the enemy's targets, so only the side decides
    // which marks are taken off below.
    warehouse->showAttackIcon(true);

    // What a replay or a save clears first.
    screen().resetTransientState();
    for (aTarget* marked : enemy)
        EXPECT_FALSE(marked->getAttackIcon()->isVisible());
    EXPECT_TRUE(warehouse->getAttackIcon()->isVisible());
}

} // namespace
