// The level screen itself: one instance, the keys of its layout with their
// defaults, its properties, and the picture prototypes it keeps hidden.
#include "engine/media/cursor.h"
#include "engine/media/inputManager.h"
#include "engine/platform/input.h"
#include "engine/ui/picture.h"
#include "game/common/levelBackgroundObject.h"
#include "game/common/vector2.h"
#include "game/screen/tacticMap.h"
#include "tests/support/bareXServer.h"
#include "tests/support/childProcess.h"
#include "tests/support/levelFixture.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/testFiles.h"
#include "tests/support/thrownText.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

using rwtest::TacticMapTest;

struct KeyCase {
    const char* key;
    std::function<float(const cTacticMap&)> read;
    float fromFile;  // with the layout's value below
    float byDefault; // with no key in the layout
};

// Every tuning key, the value the layout gives it and what it becomes. The
// layout also holds the keys nothing plays by, which load without a fault.
const char* const kLayoutKeys =
    R"(global_pitch="90" man_idle_time="7" CloudsPeriod="30" CloudsPossibility="0.25" CloudsDestination="200" )"
    R"(BirdsPossibility="600" game_speed_period="2" max_game_speed="3" road_building_speed="40" )"
    R"(anti_glue_distance="12" anti_glue_speed="0.7" tasks_process_delay="0.5" passby_distance="6" )"
    R"(passby_buffer_zone="0.6" push_off_distance="4" push_off_time="5" pray_time="1.5" disappear_speed="300" )"
    R"(new_level_effect_time="3" new_level_alpha_factor="0.4" new_level_startup_delta="0.01" )"
    R"(new_level_show_bridges="0.5" new_level_hide_bridges="0.25" )"
    R"(land_base_dir="Level/Land/" top_tile_prefix="top_" bottom_tile_prefix="bottom_")";

const KeyCase kKeys[] = {
    {"global_pitch", [](const cTacticMap& m) { return m.getLevelModel().getGlobalPitch(); }, 1.5707963f, 0.0f},
    {"man_idle_time", [](const cTacticMap& m) { return m.getManIdleTime(); }, 7.0f, 0.0f},
    {"CloudsPeriod", [](const cTacticMap& m) { return m.getCloudsPeriod(); }, 30.0f, 60.0f},
    {"CloudsPossibility", [](const cTacticMap& m) { return m.getCloudsPossibility(); }, 0.25f, 0.5f},
    {"CloudsDestination", [](const cTacticMap& m) { return m.getCloudsDestination(); }, 200.0f, 500.0f},
    {"BirdsPossibility", [](const cTacticMap& m) { return float(m.getBirdsPossibility()); }, 600.0f, 1.0f},
    {"road_building_speed", [](const cTacticMap& m) { return m.getLevelModel().getRoadBuildingSpeed(); }, 40.0f, 0.0f},
    {"anti_glue_distance", [](const cTacticMap& m) { return m.getAntiGlueDistance(); }, 12.0f, 20.0f},
    {"anti_glue_speed", [](const cTacticMap& m) { return m.getAntiGlueSpeed(); }, 0.7f, 0.5f},
    {"tasks_process_delay", [](const cTacticMap& m) { return m.getLevelModel().getTasksProcessDelay(); }, 0.5f, 0.25f},
    {"passby_distance", [](const cTacticMap& m) { return m.getLevelModel().getPassbyDistance(); }, 36.0f, 100.0f},
    {"passby_buffer_zone", [](const cTacticMap& m) { return m.getPassbyBufferZone(); }, 0.6f, 0.8f},
    {"push_off_distance", [](const cTacticMap& m) { return m.getPushOffDistance(); }, 16.0f, 100.0f},
    {"push_off_time", [](const cTacticMap& m) { return m.getPushOffTime(); }, 5.0f, 3.0f},
    {"new_level_effect_time", [](const cTacticMap& m) { return m.getNewLevelEffectTime(); }, 3.0f, 2.0f},
    {"new_level_alpha_factor", [](const cTacticMap& m) { return m.getNewLevelAlphaFactor(); }, 0.4f, 0.3f},
    {"new_level_startup_delta", [](const cTacticMap& m) { return m.getNewLevelStartupDelta(); }, 0.01f, 0.001f},
    // Fractions of the effect time, kept in seconds.
    {"new_level_show_bridges", [](const cTacticMap& m) { return m.getNewLevelShowBridges(); }, 1.5f, 0.0f},
    {"new_level_hide_bridges", [](const cTacticMap& m) { return m.getNewLevelHideBridges(); }, 0.75f, 0.0f},
};

class TacticMapLayoutTest : public TacticMapTest {};

TEST_F(TacticMapLayoutTest, EveryKeyIsReadWithItsConversion)
{
    writeLayout(kLayoutKeys, R"(<RoadCost Wood="2" Stone="1" Money="5"/>)");
    const cTacticMap& screen = startScreen();
    for (const KeyCase& c : kKeys)
        EXPECT_FLOAT_EQ(c.read(screen), c.fromFile) << c.key;
    EXPECT_EQ(screen.getLandBaseDir(), "Level/Land/");
    EXPECT_EQ(screen.getTopTilePrefix(), "top_");
    EXPECT_EQ(screen.getBottomTilePrefix(), "bottom_");
    sResources cost;
    cost.set(eCargoType::Wood, 2);
    cost.set(eCargoType::Stone, 1);
    cost.set(eCargoType::Money, 5);
    EXPECT_EQ(screen.getLevelModel().getRoadCost(), cost);
}

TEST_F(TacticMapLayoutTest, AMissingKeyKeepsItsDefault)
{
    writeLayout();
    const cTacticMap& screen = startScreen();
    for (const KeyCase& c : kKeys)
        EXPECT_FLOAT_EQ(c.read(screen), c.byDefault) << c.key;
    EXPECT_EQ(screen.getLandBaseDir(), "");
    EXPECT_EQ(screen.getLevelModel().getRoadCost(), sResources{});
    // No level yet: out of play, paused, nothing assigned.
    EXPECT_TRUE(screen.isOutOfPlay());
    EXPECT_TRUE(screen.isPaused());
    EXPECT_FALSE(screen.isGoalAssignmentOn());
    EXPECT_EQ(screen.getLevelModel().getPointCount(), 0);
}

TEST_F(TacticMapLayoutTest, TheScreensPropertiesKeepWhatTheyAreSetTo)
{
    writeLayout();
    cTacticMap& screen = startScreen();
    screen.setAntiGlueDistance(33.0f);
    screen.setAntiGlueSpeed(0.125f);
    EXPECT_FLOAT_EQ(screen.getAntiGlueDistance(), 33.0f);
    EXPECT_FLOAT_EQ(screen.getAntiGlueSpeed(), 0.125f);
    for (const bool value : {false, true}) {
        screen.setOutOfPlay(value);
        screen.setCloudsEnabled(value);
        screen.setBirdsEnabled(value);
        EXPECT_EQ(screen.isOutOfPlay(), value);
        EXPECT_EQ(screen.getCloudsEnabled(), value);
        EXPECT_EQ(screen.getBirdsEnabled(), value);
    }
    screen.setCloudsTimer(12.5f);
    EXPECT_FLOAT_EQ(screen.getCloudsTimer(), 12.5f);
}

TEST_F(TacticMapLayoutTest, IconsAndGroundPrototypesAreLoadedAndStayHiddenOutOfTheScrolledViews)
{
    writeFile(dataDir() / "Ground/deep.tga", rwtest::solidTga(0xFF0000FF));
    writeLayout("", R"(<IdolIcon Visible="1" size="4,4"/><CatapultIcon Visible="1" size="5,5"/>)"
                    R"(<DeepWater Visible="1" Picture="Ground/deep.tga" size="40,30"/>)"
                    R"(<NearshoreWater Visible="1" size="20,20"/>)");
    cTacticMap& screen = startScreen();
    for (Engine::cControl* picture : {static_cast<Engine::cControl*>(screen.getIdolIcon()),
                                      static_cast<Engine::cControl*>(screen.getCatapultIcon()),
                                      static_cast<Engine::cControl*>(screen.getDeepWater()),
                                      static_cast<Engine::cControl*>(screen.getBottomTile()),
                                      static_cast<Engine::cControl*>(screen.getNearshoreWater()),
                                      static_cast<Engine::cControl*>(screen.getTopTile())}) {
        EXPECT_FALSE(picture->isVisible());
        EXPECT_EQ(picture->getParent(), &screen);
        EXPECT_FALSE(screen.getScrolledViews().contains(picture->getSerial()));
    }
    EXPECT_EQ(screen.getIdolIcon()->getSize(), (Vector2{4, 4}));
    EXPECT_EQ(screen.getDeepWater()->getPictureName(), "ground/deep.tga");
}

TEST_F(TacticMapLayoutTest, AStartupSpeedOfZeroIsRefusedNamingTheFileAndTheKey)
{
    // The transitions would stand at their start: no level would ever open.
    writeLayout(R"(new_level_startup_delta="0")");
    EXPECT_EQ(rwtest::thrownText([&] { startScreen(); }),
              "GameUI/TacticMap.xml: \"new_level_startup_delta\" is 0; a level's transition starts at that speed "
              "and never ends unless it is above 0");
    EXPECT_EQ(getTacticMap(), nullptr) << "no level screen was left behind";
    endTick();
}

// The game's hand, as the data set holds it, is a picture a cursor can be
// made of: its hot spot in the middle of the opaque palm, its edges clear.
TEST_F(TacticMapLayoutTest, TheDataHoldsTheGamesHandForTheDragCursor)
{
    startEngine({.dataFrom = RW_GAME_DATA});
    Engine::platform::sImage hand;
    std::string reason;
    ASSERT_TRUE(Engine::readCursorPicture(cTacticMap::kDragCursorPicture, cTacticMap::kDragCursorHotX,
                                          cTacticMap::kDragCursorHotY, hand, reason))
        << reason;
    EXPECT_EQ(hand.width, 32u);
    EXPECT_EQ(hand.height, 32u);
    auto alphaAt = [&](uint32_t x, uint32_t y) { return hand.pixels[(size_t(y) * hand.width + x) * 4 + 3]; };
    EXPECT_EQ(alphaAt(cTacticMap::kDragCursorHotX, cTacticMap::kDragCursorHotY), 255);
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(31, 31), 0);
}

// Where the video makes no cursor of the picture (offscreen makes none) and
// the system has no hand or arrow, the drag goes on under the usual cursor;
// so it does with a damaged picture, or none.
class DragCursorTest : public TacticMapTest {
protected:
    void dragWithHandPicture(const std::string& picture)
    {
        installLevelMakers();
        if (!picture.empty())
            writeFile(dataDir() / cTacticMap::kDragCursorPicture, picture);
        cTacticMap& screen = startScreen();
        EXPECT_EQ(screen.getDragCursor() == nullptr, screen.getDragCursorSource() == Engine::eCursorSource::None);
        buildLevel(levelFile(R"(<Points><Point Pos="100,300"/></Points>)", "1600,600"));
        screen.show();
        screen.startPlay();
        Engine::cInputManager* input = Engine::getInputManager();
        const Engine::platform::tCursorHandle usual = input->getCursor();
        moveMouse(600, 400);
        tick();
        mouseDown();
        tick();
        EXPECT_TRUE(screen.isDragging());
        EXPECT_EQ(input->getCursor(), screen.getDragCursor() ? screen.getDragCursor() : usual);
        const float before = screen.getScrollOffset();
        moveMouse(500, 400);
        tick();
        EXPECT_NE(screen.getScrollOffset(), before) << "the map follows the hand";
        mouseUp();
        tick();
        EXPECT_TRUE(input->getCursor() == usual || input->getCursor() == input->getDefaultCursor());
    }
};

// The game's hand is what a player sees while he drags the map: on an X
// server of the test's own, the cursor the server shows over the level's
// window during a drag is the hand of the data set, pixel for pixel, with
// its hot spot. The test program plays the drag in a second run of itself,
// under SDL's X11 driver, since the first runs its video offscreen.
constexpr const char* kDragOnDisplay = "ROADWRIGHT_TEST_DRAG_ON_DISPLAY";

class DragCursorOnScreenTest : public DragCursorTest {
protected:
    // The drag on the X server's screen, and the cursor it shows read back.
    void dragOnTheScreen(const std::string& display)
    {
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::setenv("DISPLAY", display.c_str(), 1);
        std::ifstream in(std::filesystem::path(RW_GAME_DATA) / cTacticMap::kDragCursorPicture, std::ios::binary);
        const std::string picture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(picture.empty()) << "the data set holds no hand";
        installLevelMakers();
        writeFile(dataDir() / cTacticMap::kDragCursorPicture, picture);
        const std::unique_ptr<Engine::platform::iInputSystem> screenInput = Engine::platform::createInputSystem();
        inputScript().screen = screenInput.get();
        cTacticMap& screen = startScreen();
        ASSERT_EQ(screen.getDragCursorSource(), Engine::eCursorSource::Picture);
        buildLevel(levelFile(R"(<Points><Point Pos="100,300"/></Points>)", "1600,600"));
        screen.show();
        screen.startPlay();

        // The window on the screen, the pointer over its open ground.
        SDL_Window* window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(window, nullptr);
        SDL_SetWindowPosition(window, 0, 0);
        SDL_ShowWindow(window);
        SDL_WarpMouseInWindow(window, 300, 200);
        SDL_PumpEvents();
        moveMouse(300, 200);
        tick();
        mouseDown();
        tick();
        ASSERT_TRUE(screen.isDragging());

        Engine::platform::sImage hand;
        std::string reason;
        ASSERT_TRUE(Engine::readCursorPicture(cTacticMap::kDragCursorPicture, cTacticMap::kDragCursorHotX,
                                              cTacticMap::kDragCursorHotY, hand, reason))
            << reason;
        // The server takes the new cursor when it gets to it: on a loaded
        // machine that may be seconds. The deadline only bounds a wait that
        // fails.
        std::string shown = "no cursor";
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!shown.empty() && std::chrono::steady_clock::now() < deadline) {
            SDL_PumpEvents();
            rwtest::ShownCursor cursor;
            shown = rwtest::readShownCursor(display, cursor) ? differenceFromHand(cursor, hand) : "no cursor";
            if (!shown.empty())
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(shown, "") << "the screen shows another cursor while the map is dragged";
        mouseUp();
        tick();
    }

    // What tells the shown cursor from the hand ("" when nothing does). The
    // server keeps its pixels as ARGB words, the hand its bytes as BGRA;
    // where the hand is not opaque the server may hold its colour
    // premultiplied by its alpha.
    static std::string differenceFromHand(const rwtest::ShownCursor& image, const Engine::platform::sImage& hand)
    {
        if (image.width != hand.width || image.height != hand.height)
            return "a cursor of " + std::to_string(image.width) + " x " + std::to_string(image.height);
        if (image.hotX != cTacticMap::kDragCursorHotX || image.hotY != cTacticMap::kDragCursorHotY)
            return "its hot spot at " + std::to_string(image.hotX) + "," + std::to_string(image.hotY);
        for (std::size_t i = 0; i < std::size_t{hand.width} * hand.height; ++i) {
            const uint32_t word = image.argb[i];
            const uint8_t* bgra = &hand.pixels[i * 4];
            const int alpha = bgra[3];
            const int shownAlpha = static_cast<int>(word >> 24);
            bool same = shownAlpha == alpha;
            for (int channel = 0; channel < 3 && same; ++channel) {
                const int value = static_cast<int>(word >> (8 * channel) & 0xff);
                same = value == bgra[channel] || std::abs(value - bgra[channel] * alpha / 255) <= 1;
            }
            if (!same)
                return "pixel " + std::to_string(i % hand.width) + "," + std::to_string(i / hand.width) + " differs";
        }
        return "";
    }
};

TEST_F(DragCursorOnScreenTest, TheScreenShowsTheGamesHandWhileTheMapIsDragged)
{
    if (const char* display = std::getenv(kDragOnDisplay)) {
        dragOnTheScreen(display);
        return;
    }
    if (!rwtest::BareXServer::isInstalled())
        GTEST_SKIP() << "no X server to show a cursor on: " << rwtest::BareXServer::kProgram << " is not installed";
    rwtest::BareXServer server;
    ASSERT_FALSE(server.display().empty()) << server.output();
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    rwtest::ChildProcess drag(self,
                              {"--gtest_filter=DragCursorOnScreenTest.TheScreenShowsTheGamesHandWhileTheMapIsDragged"},
                              {{kDragOnDisplay, server.display()}});
    EXPECT_EQ(drag.waitForExit(300000), 0) << drag.output();
    EXPECT_NE(drag.output().find("[  PASSED  ] 1 test."), std::string::npos) << drag.output();
}

TEST_F(DragCursorTest, ADamagedHandPictureStillLetsTheMapBeDragged)
{
    dragWithHandPicture("no picture here");
}

TEST_F(DragCursorTest, DataWithoutAHandPictureStillLetsTheMapBeDragged)
{
    dragWithHandPicture("");
}

TEST_F(TacticMapLayoutTest, ThereIsOneLevelScreenWhichIsTheLevelScreenWhileItLivesAndItsLevelTheTotals)
{
    cTacticMap& screen = startScreen();
    EXPECT_EQ(getTacticMap(), &screen);
    EXPECT_EQ(getLevelScreen(), &screen);
    EXPECT_EQ(getLevelTotals(), static_cast<iLevelTotals*>(&screen.getLevelModel()));
    EXPECT_EQ(activeLevel(), &screen.getLevelModel());
    EXPECT_EQ(getLevelScrollBack(), &screen);
    try {
        cTacticMap second(nullptr);
        ADD_FAILURE() << "a second level screen was made";
    } catch (const char* error) {
        EXPECT_STREQ(error, "Object already exist.");
    }
    EXPECT_EQ(getTacticMap(), &screen);
    EXPECT_EQ(getLevelScreen(), &screen);
    EXPECT_EQ(getLevelScrollBack(), &screen);
}

// A panel the shell's maker gives the screen: a view that is the level's
// control panel while it lives.
class MadePanel final : public Engine::cView, public rwtest::QuietControlPanel {
public:
    MadePanel() : Engine::cView(nullptr) {}
};

class MadePanelTest : public TacticMapTest {
protected:
    void TearDown() override
    {
        TacticMapTest::TearDown();
        setControlPanelMaker(nullptr);
    }
};

TEST_F(MadePanelTest, TheScreenHoldsThePanelItMadeAndShowsOrHidesItAtOnce)
{
    setControlPanelMaker([](Engine::cView*) -> Engine::cView* { return new MadePanel(); });
    cTacticMap& screen = startScreen();
    iControlPanel* panel = screen.getControlPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel, getControlPanel()) << "the one panel of the level";
    auto* view = dynamic_cast<Engine::cView*>(panel);
    ASSERT_NE(view, nullptr);
    screen.showControlPanel();
    EXPECT_TRUE(view->isVisible());
    screen.hideControlPanel();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(MadePanelTest, WithoutAMakerTheScreenHasNoPanel)
{
    setControlPanelMaker(nullptr);
    EXPECT_EQ(startScreen().getControlPanel(), nullptr);
}

} // namespace
