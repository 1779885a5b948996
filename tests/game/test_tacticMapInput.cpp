// The level screen's own input, played as a player plays it: the mouse and
// the keys go in beneath the input manager and the engine ticks. A level of
// three points in a row stands on a map twice the screen's width; what the
// way points, the road preview and the planned units are asked lands in
// one journal.
#include "engine/core/core.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/picture.h"
#include "engine/ui/view.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/shellSeam.h"
#include "game/level/storage.h"
#include "game/level/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelInputDoubles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::PlannedCatapult;
using rwtest::PlannedIdol;
using rwtest::RecordingDraggedRoad;
using rwtest::RecordingWayPoint;
using rwtest::TacticMapTest;
using rwtest::tJournal;

// Feeds mouse and key events to a running level and checks the level's state, the placement icons
// and the lines that the recording doubles write. SetUp puts the journal and the object makers in
// place before the level is built, so that its way points are recording ones, then starts play and
// empties the journal. The helpers tick after each event, so an expectation sees the level after
// the engine has run on that input. Tests that compare the journal as a whole rely on that empty
// start or clear it again themselves.
template <class T>
cLevelObject* make(Engine::cView* parent)
{
    return new T(parent);
}

// The control panel: a plain view that registers as the panel.
class TestControlPanel final : public Engine::cView, public iControlPanel {
public:
    // No parent view owns the panel, so a test can keep it on the stack.
    TestControlPanel() : Engine::cView(nullptr) {}
    // The figures sent to the panel are dropped, since these tests look at nothing but whether it
    // is enabled and visible.
    void showResources(const sResources&, int32_t, int32_t) override {}
    void setButtonPrice(const sResources&) override {}
    void clearButtonPrice(const sResources&) override {}
    void setMenAmount(int32_t) override {}
    void setMenLimit(int32_t) override {}
    void updateCounters() override {}
    void setGoBackAvailable(bool) override {}
    void setCanBuyMan(bool) override {}
    void setIdolAllowed(bool) override {}
    void setCatapultAllowed(bool) override {}
    void hideWheel() override {}
};

// Counts how often the level asks for the menu. A test passes it nowhere: having one alive is
// enough for the level to find it. It does not resume the level, so a test that goes on must call
// resume itself.
class TestGameMenu final : public iGameMenu {
public:
    void fadeIn() override { ++shown; }
    int shown = 0;
};

void expectAt(const Vector2& position, float x, float y)
{
    EXPECT_FLOAT_EQ(position.x, x);
    EXPECT_FLOAT_EQ(position.y, y);
}

class InputTest : public TacticMapTest {
protected:
    // The way points' centres on the level.
    static constexpr float kY = 300.0f;
    static constexpr float kX[3] = {100.0f, 300.0f, 500.0f};

    void SetUp() override
    {
        TacticMapTest::SetUp();
        // The doubles write through this global pointer, so it is set before any of them is made.
        rwtest::inputJournal() = &journal;
        installLevelMakers();
        // These two makers follow installLevelMakers so that they have the last word for their
        // types, and come before buildLevel, which makes the objects.
        setLevelObjectMaker(eLevelObjectType::WayPoint, make<Engine::cStorage<RecordingWayPoint, 0>>);
        setLevelObjectMaker(eLevelObjectType::DraggedRoad, make<RecordingDraggedRoad>);
        writeLayout();
        startScreen();
        // Idols may stand at point 0, catapults at point 2.
        buildLevel(levelFile(R"(<Points><Point Pos="100,300" Opt="2"/><Point Pos="300,300" Opt="0"/>)"
                             R"(<Point Pos="500,300" Opt="1"/></Points>)",
                             "1600,600"));
        // The layout holds points but no roads, so nothing in it would connect them to the player;
        // the flag is set by hand.
        for (int32_t i = 0; i < map().getPointCount(); ++i)
            map().getPoint(i).isPlayerConnected() = true;
        map().show();
        map().startPlay();
        tick();
        // Building and starting the level may already have written lines; without this they would
        // show up in the exact comparisons.
        journal.clear();
    }
    void TearDown() override
    {
        // The journal is a member and dies with the fixture, so the global pointer is taken back
        // first, before the base tears the level down.
        rwtest::inputJournal() = nullptr;
        TacticMapTest::TearDown();
    }

    // Valid for points 0 to 2 of the built level. The cast holds because SetUp chose the way point
    // class; with another class it would give null.
    RecordingWayPoint& wayPoint(int32_t point)
    {
        return *dynamic_cast<RecordingWayPoint*>(map().getWayPointObject(point));
    }
    // A press, a release and the ticks between them, at screen points.
    void press(float x, float y)
    {
        // The move gets its own tick, so the new position has been handled before the button goes
        // down. The button stays down until release is called.
        moveMouse(static_cast<int>(x), static_cast<int>(y));
        tick();
        mouseDown();
        tick();
    }
    void release(float x, float y)
    {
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
    // The key goes up again at the end, so that the next call is a new press and not a key still
    // held.
    void escape()
    {
        keyDown(Engine::platform::keyEscape);
        tick();
        keyUp(Engine::platform::keyEscape);
        tick();
    }
    RecordingDraggedRoad* draggedRoad() { return dynamic_cast<RecordingDraggedRoad*>(map().getDraggedRoad()); }

    tJournal journal;
};

TEST_F(InputTest, PauseStopsTheMouseAndResumeBringsItBack)
{
    TestControlPanel panel;
    panel.show();
    map().pause();
    EXPECT_TRUE(map().isPaused());
    EXPECT_FALSE(map().isEnabled());
    EXPECT_FALSE(panel.isEnabled());
    // The point (50, 500) lies 200 below the row of way points at y 300, so the press meets bare
    // ground and would drag the map.
    press(50.0f, 500.0f);
    EXPECT_FALSE(map().isDragging()) << "a paused level does not read the mouse";
    release(50.0f, 500.0f);

    map().resume();
    EXPECT_FALSE(map().isPaused());
    EXPECT_TRUE(map().isEnabled());
    EXPECT_TRUE(panel.isEnabled());
    // Registering twice still gives one listener: one press, one drag start.
    map().registerInputHandlers();
    press(50.0f, 500.0f);
    EXPECT_TRUE(map().isDragging());
    release(50.0f, 500.0f);
    EXPECT_FALSE(map().isDragging());

    map().hideControlPanel();
    EXPECT_FALSE(panel.isVisible());
    map().showControlPanel();
    EXPECT_TRUE(panel.isVisible());
}

// Over the four presses the count goes 1, 1, 1, 2: the first opens the menu, the pause blocks the
// second, the tip blocks the third, and the fourth opens it again.
TEST_F(InputTest, EscapeOpensTheGameMenuOnceAndNotWhilePausedOrATipPoints)
{
    TestGameMenu menu;
    escape();
    EXPECT_EQ(menu.shown, 1);
    EXPECT_TRUE(map().isPaused());
    EXPECT_EQ(journal, (tJournal{"way point 0: cancel road plan", "way point 1: cancel road plan",
                                 "way point 2: cancel road plan"}));
    escape();
    EXPECT_EQ(menu.shown, 1) << "the paused level leaves Escape to the menu";

    map().resume();
    rwtest::TestTutorial tutorial;
    // Any view will do as the target; what matters is that it is not null.
    tutorial.setTarget(&map());
    escape();
    EXPECT_EQ(menu.shown, 1) << "a tip that points at something keeps Escape";
    EXPECT_FALSE(map().isPaused());
    tutorial.setTarget(nullptr);
    escape();
    EXPECT_EQ(menu.shown, 2);
}

TEST_F(InputTest, TheGameMenuWithoutAShellMenuStillPausesAndEndsTheMapDrag)
{
    press(50.0f, 500.0f);
    ASSERT_TRUE(map().isDragging());
    // The button is still held here, so the drag is ended by this call and not by a release.
    map().showGameMenu();
    EXPECT_TRUE(map().isPaused());
    EXPECT_FALSE(map().isDragging());
}

TEST_F(InputTest, PlacementModesPlanOnAllowedWayPointsAndAnyPressEndsThem)
{
    // The cursor is placed before the mode starts, because the icon has to stand at (640, 120) at
    // once, with no tick in between.
    moveMouse(640, 120);
    tick();
    map().setIdolPlacementMode(true);
    EXPECT_TRUE(map().isIdolPlacementMode());
    EXPECT_TRUE(map().getIdolIcon()->isVisible());
    expectAt(map().getIdolIcon()->getPosition(), 640.0f, 120.0f);
    map().setCatapultPlacementMode(true);
    EXPECT_TRUE(map().getCatapultIcon()->isVisible());
    // Point 1 has Opt 0 and is asked for neither. No removal is listed, so turning on the catapult
    // mode left the idol's plan in place.
    EXPECT_EQ(journal, (tJournal{"way point 0: place idol", "way point 2: place catapult"}));

    // The icons follow the cursor.
    moveMouse(700, 150);
    tick();
    expectAt(map().getIdolIcon()->getPosition(), 700.0f, 150.0f);
    expectAt(map().getCatapultIcon()->getPosition(), 700.0f, 150.0f);

    // A planned catapult is taken away only when it is a player's catapult.
    PlannedCatapult catapult(&map());
    wayPoint(2).catapult = &catapult;
    journal.clear();
    press(700.0f, 150.0f);
    EXPECT_FALSE(map().isIdolPlacementMode());
    EXPECT_FALSE(map().isCatapultPlacementMode());
    EXPECT_FALSE(map().getIdolIcon()->isVisible());
    EXPECT_FALSE(map().getCatapultIcon()->isVisible());
    EXPECT_EQ(journal, (tJournal{"way point 0: remove idol", "way point 2: remove catapult"}));
    // The planned catapult is a local that ends before TearDown, while the way point lives on, so
    // the pointer must not stay behind.
    wayPoint(2).catapult = nullptr;
}

} // namespace
