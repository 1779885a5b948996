// The render device's decisions on the recording layer: configuration,
// modes and mode changes, the 4:3 area and the letterbox, coordinate
// mapping, the frame cycle, the statistics text and the settings it writes
// back.
#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "tests/media/test_renderFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Engine::cRenderDevice;
using rwtest::RenderFixture;

// Runs the render device on a graphics layer that logs its calls as text, and checks what the
// device decides through its getters, that log and the settings it writes. A test first calls
// startServices with the constants and then the graphics settings, next adjusts the display,
// window or frame in m_recording where it needs to, and only then calls startRecordingDevice,
// because the device settles its size, mode and scale at creation. Work on sprites goes between
// beginFrame and endFrame, and linesFrom picks the log lines of given kinds from an index on.
// Loops that start one device per case end each round with stopServices, so the next round has its
// own settings and log.
class RenderDeviceTest : public RenderFixture {};

// The window's corner is half the room left in the work area: (1024 - 640) / 2 = 192 and (740 -
// 480) / 2 = 130. The exact list also fixes the order: the window is placed and shown before the
// viewport is set.
TEST_F(RenderDeviceTest, ConfigurationComesFromTheSettingsAndConstants)
{
    startServices("back_color=\"0xff102030\" sys_font_color=\"0x80ff0000\"",
                  "width=\"640\" height=\"480\" reserve_sprite_count=\"77\"");
    cRenderDevice& device = startRecordingDevice();
    EXPECT_EQ(device.getWidth(), 640);
    EXPECT_EQ(device.getHeight(), 480);
    EXPECT_EQ(device.getSpriteCapacity(), 77u);
    EXPECT_EQ(device.getBackColor(), 0xFF102030u);
    EXPECT_EQ(device.getTextColor(), 0x80FF0000u);
    EXPECT_FALSE(device.isFullscreen());
    // Centred in the 1024 x 740 work area.
    EXPECT_EQ(m_recording->linesFrom(0, {"window", "fullscreen", "viewport", "show"}),
              (std::vector<std::string>{"window 192 130 640 480", "show", "viewport 640 480"}));
    // Creation alone registers the device under both lookups; they must answer the same object,
    // and DestructionWritesTheModeBack checks that both are emptied again.
    EXPECT_EQ(Engine::getRenderDevice(), &device);
    EXPECT_EQ(Engine::iCoreRenderDevice::get(), &device);
}

// These values are what every test without settings of its own starts from: an 800 x 600 window,
// opaque black behind and opaque white text. The colours carry alpha in the top byte.
TEST_F(RenderDeviceTest, MissingKeysKeepTheDefaults)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    EXPECT_EQ(device.getWidth(), 800);
    EXPECT_EQ(device.getHeight(), 600);
    EXPECT_EQ(device.getSpriteCapacity(), 1024u);
    EXPECT_EQ(device.getBackColor(), 0xFF000000u);
    EXPECT_EQ(device.getTextColor(), 0xFFFFFFFFu);
}

TEST_F(RenderDeviceTest, WindowPlacementKeepsTheFrameOnTheScreen)
{
    startServices("", "width=\"1000\" height=\"700\"");
    // The frame widths have to be set before the device is made, since the window is placed during
    // creation. Entry 1 is the top edge, the one that pushes the window down; at the left, 12 - 4
    // = 8 is still on the screen and needs no move.
    m_recording->frame[0] = 4;
    m_recording->frame[1] = 30;
    m_recording->frame[2] = 4;
    m_recording->frame[3] = 4;
    startRecordingDevice();
    // Centred: left 12, top 20; the title bar would start at -10, so the
    // frame moves down to 0 and the client area to 30.
    EXPECT_EQ(m_recording->linesFrom(0, {"window"}), (std::vector<std::string>{"window 12 30 1000 700"}));
}

// The width fits exactly, but 768 is more than the 740 rows of the work area, so the height alone
// decides.
TEST_F(RenderDeviceTest, AWindowLargerThanTheWorkAreaStartsInFullScreen)
{
    startServices("", "width=\"1024\" height=\"768\" fullscreen=\"0\"");
    cRenderDevice& device = startRecordingDevice();
    EXPECT_TRUE(device.isFullscreen());
    // The setting said 0 and is overwritten at the start, not only at destruction, so the stored
    // mode agrees with the one in use. No window line may appear: the device goes straight to full
    // screen.
    EXPECT_EQ(settingText("fullscreen"), L"1");
    EXPECT_EQ(m_recording->linesFrom(0, {"window", "fullscreen", "viewport"}),
              (std::vector<std::string>{"fullscreen", "viewport 1024 768"}));
}

// The display is cut to the largest 4:3 area, centred, and two bars cover the rest. The scale is
// the area over the 800 x 600 design space.
TEST_F(RenderDeviceTest, TheFourThreeAreaAndItsBars)
{
    struct Case {
        int displayWidth, displayHeight;
        int areaWidth, areaHeight;
        float offsetX, offsetY, scale;
        // The first bar's far corner and the second bar's near corner.
        float barX, barY, secondX, secondY;
    };
    // On 1280 x 1024 the width limits: 1280 * 3 / 4 = 960 rows, (1024 - 960) / 2 = 32 above, scale
    // 1280 / 800 = 1.6, and the lower bar starts at 32 + 960 = 992. On 1920 x 1080 the height
    // limits: 1080 * 4 / 3 = 1440 columns, (1920 - 1440) / 2 = 240 at the left, and the right bar
    // starts at 240 + 1440 = 1680. On 1024 x 768 nothing is left over and the bars have no height.
    const std::vector<Case> cases{
        {1280, 1024, 1280, 960, 0, 32, 1.6f, 1280, 32, 0, 992},
        {1920, 1080, 1440, 1080, 240, 0, 1.8f, 240, 1080, 1680, 0},
        {1024, 768, 1024, 768, 0, 0, 1.28f, 1024, 0, 0, 768},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight));
        startServices("", "fullscreen=\"1\"");
        m_recording->displayWidth = c.displayWidth;
        m_recording->displayHeight = c.displayHeight;
        cRenderDevice& device = startRecordingDevice();
        EXPECT_EQ(device.getDisplayArea().width, c.areaWidth);
        EXPECT_EQ(device.getDisplayArea().height, c.areaHeight);
        EXPECT_FLOAT_EQ(device.getDisplayArea().offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(device.getDisplayArea().offsetY, c.offsetY);
        EXPECT_FLOAT_EQ(device.getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(device.getScaleY(), c.scale);
        // The transform holds the scale on its diagonal and the offset in elements 12 and 13, so a
        // design point p lands on p * scale + offset.
        const Engine::Matrix4& screen = device.getScreenTransform();
        EXPECT_FLOAT_EQ(screen[0], c.scale);
        EXPECT_FLOAT_EQ(screen[12], c.offsetX);
        EXPECT_FLOAT_EQ(screen[13], c.offsetY);

        // An empty frame is enough, because the bars are drawn without any sprite.
        device.beginFrame();
        device.endFrame();
        const auto& bars = m_recording->triangles;
        // Two bars of two triangles with three corners each make 12, also on a 4:3 display, where
        // the bars are empty but still sent. Corner 4 is the far corner of the first bar and
        // corner 6 the first corner of the second.
        ASSERT_EQ(bars.size(), 12u);
        EXPECT_FLOAT_EQ(bars[0].x, 0);
        EXPECT_FLOAT_EQ(bars[0].y, 0);
        EXPECT_FLOAT_EQ(bars[4].x, c.barX);
        EXPECT_FLOAT_EQ(bars[4].y, c.barY);
        EXPECT_FLOAT_EQ(bars[6].x, c.secondX);
        EXPECT_FLOAT_EQ(bars[6].y, c.secondY);
        EXPECT_EQ(bars[11].color, 0xFF000000u);

        stopServices();
    }
}

TEST_F(RenderDeviceTest, ProjectionIsTheOrthographicOneOfTheBackBuffer)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    // Translation sits in elements 12 to 14. x = 0 gives -1 and x = 800 gives 2 - 1 = 1; y is
    // negated, so 0 is the top at 1 and 600 the bottom at -1. Depth is z / 16000 + 0.5, which
    // takes -8000 to 8000 into 0 to 1.
    const float expected[16] = {2.0f / 800, 0, 0, 0, 0, -2.0f / 600, 0, 0, 0, 0, 1.0f / 16000, 0, -1, 1, 0.5f, 1};
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(device.getProjectionMatrix()[i], expected[i]) << i;
        // The graphics layer must have been handed the same matrix that the getter answers.
        EXPECT_FLOAT_EQ(m_recording->projection[i], expected[i]) << i;
        // Every fifth element is the diagonal, so this expects the identity; in a window the
        // screen transform neither scales nor shifts.
        EXPECT_FLOAT_EQ(device.getViewMatrix()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
        EXPECT_FLOAT_EQ(device.getScreenTransform()[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
    }
}

TEST_F(RenderDeviceTest, PointsMapBetweenWindowAndDesignSpace)
{
    startServices("", "fullscreen=\"1\"");
    m_recording->displayWidth = 1280;
    m_recording->displayHeight = 1024;
    // The window's rectangle is made to cover the whole display, as it would in full screen, so
    // its corner adds nothing to the mapped points.
    m_recording->windowRect[2] = 1280;
    m_recording->windowRect[3] = 1024;
    cRenderDevice& device = startRecordingDevice();
    Vector2 view;
    // The offset is taken off before dividing by the scale: 640 / 1.6 = 400 and (512 - 32) / 1.6 =
    // 300, the middle of the design space.
    device.screenToView({640, 512}, view);
    EXPECT_FLOAT_EQ(view.x, 400);
    EXPECT_FLOAT_EQ(view.y, 300);
    Vector2 back;
    // windowToView goes the opposite way, from design space to pixels: 400 * 1.6 = 640 and 300 *
    // 1.6 + 32 = 512.
    device.windowToView(view, back);
    EXPECT_FLOAT_EQ(back.x, 640);
    EXPECT_FLOAT_EQ(back.y, 512);
}

TEST_F(RenderDeviceTest, InAWindowPointsAreDesignCoordinatesAndTheWindowAddsItsCorner)
{
    startServices();
    m_recording->windowRect[0] = 100;
    m_recording->windowRect[1] = 50;
    cRenderDevice& device = startRecordingDevice();
    Vector2 view;
    // In a window this direction hands the point on as it is and does not take the window's corner
    // off.
    device.screenToView({12, 34}, view);
    EXPECT_FLOAT_EQ(view.x, 12);
    EXPECT_FLOAT_EQ(view.y, 34);
    // This direction adds the corner: 12 + 100 = 112 and 34 + 50 = 84.
    device.windowToView({12, 34}, view);
    EXPECT_FLOAT_EQ(view.x, 112);
    EXPECT_FLOAT_EQ(view.y, 84);
    float rect[4] = {};
    device.getWindowSize(rect);
    EXPECT_EQ(rect[0], 100);
    EXPECT_EQ(rect[3], 600);
}

// A finished frame waits in the back buffer until the next one begins.
TEST_F(RenderDeviceTest, FramesArePresentedWhenTheNextBegins)
{
    startServices("back_color=\"0xff336699\"");
    cRenderDevice& device = startRecordingDevice();
    const size_t first = m_recording->log.size();
    // An endFrame with no frame open must leave no trace in the log, and the doubled one below
    // must not draw the sprite again.
    device.endFrame();
    device.beginFrame();
    device.drawSprite({}, nullptr, 0);
    device.endFrame();
    device.endFrame();
    // This call adds the present line and no second clear. The single sprite went out before it as
    // 4 vertices and 6 indices, drawn as 2 triangles.
    device.beginFrame();
    EXPECT_EQ(m_recording->linesFrom(first, {"clear", "present", "draw", "geometry"}),
              (std::vector<std::string>{"clear FF336699 1 0", "geometry 4 6", "draw 0 0 2", "present"}));
}

// The black clear takes the place of the configured back colour only while show_triangles is on.
TEST_F(RenderDeviceTest, ShowingTrianglesClearsToOpaqueBlack)
{
    startServices("back_color=\"0xff336699\" show_triangles=\"1\"");
    cRenderDevice& device = startRecordingDevice();
    device.beginFrame();
    device.drawSprite({}, nullptr, 0);
    // The other render type puts this sprite in a run of its own, and the count has to add up over
    // the runs: 2 + 2 = 4 triangles.
    device.drawSprite({}, nullptr, 2);
    device.endFrame();
    EXPECT_EQ(m_recording->linesFrom(0, {"clear"}), (std::vector<std::string>{"clear FF000000 1 0"}));
    EXPECT_EQ(device.getShownText(), L"Triangles: 4\n\n");
}

TEST_F(RenderDeviceTest, DebugTextHoldsTheFramesLinesThenTheStatistics)
{
    struct Case {
        const char* constants;
        std::wstring text;
    };
    // The blocks keep a fixed order, rates, then triangles, then cursor, whichever of them are
    // switched on, and one empty line closes the text. The numbers are 0 because only one frame
    // without sprites has been run.
    const std::vector<Case> cases{
        {"", L"one\ntwo\n\n"},
        {"show_fps=\"1\"", L"one\ntwo\nFPS: 0\nPPS: 0\nTPS: 0\n\n"},
        {"show_cursor_pos=\"1\"", L"one\ntwo\nX: 0\nY: 0\n\n"},
        {"show_fps=\"1\" show_triangles=\"1\" show_cursor_pos=\"1\"",
         L"one\ntwo\nFPS: 0\nPPS: 0\nTPS: 0\nTriangles: 0\nX: 0\nY: 0\n\n"},
    };
    for (const Case& c : cases) {
        startServices(c.constants);
        cRenderDevice& device = startRecordingDevice();
        Engine::cCore core;
        device.beginFrame();
        // Calls add up within a frame, each on its own line; the second does not replace the
        // first.
        device.setDebugText(L"one");
        device.setDebugText(L"two");
        device.endFrame();
        EXPECT_EQ(device.getShownText(), c.text) << c.constants;
        // The next frame starts with an empty text.
        device.beginFrame();
        device.endFrame();
        EXPECT_EQ(device.getShownText().find(L"one"), std::wstring::npos);
        stopServices();
    }
}

// The frame rate counts the frames begun within 0.2 s over the time since
// the last measurement.
TEST_F(RenderDeviceTest, FrameRateIsMeasuredEveryFifthOfASecond)
{
    startServices("show_fps=\"1\"");
    cRenderDevice& device = startRecordingDevice();
    Engine::cTimer timer(clock());
    // Frames begin 50 ms apart on a clock moved by hand, so the result does not hang on real time.
    // Four frames in 0.2 s or five in 0.25 s both give 20. The timer is stepped after the clock
    // moves, so the next frame sees the new time.
    for (int frame = 0; frame < 6; ++frame) {
        device.beginFrame();
        device.endFrame();
        clock().advance(50);
        timer.step();
    }
    EXPECT_FLOAT_EQ(device.getFps(), 20.0f);
    // Comparing at position 0 checks that the text starts with the rate and leaves the lines after
    // it open.
    EXPECT_EQ(device.getShownText().rfind(L"FPS: 20\n", 0), 0u);
}

TEST_F(RenderDeviceTest, ModeChangesApplyAtTheNextFrame)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    m_settings->setBool("graphics", "fullscreen", true);
    // The request only sets a mark; the mode in use stays until beginFrame, so it cannot change
    // under a frame that is being drawn. The wanted mode is read from the settings, which is why
    // they are changed first.
    device.requestModeChange(true);
    EXPECT_TRUE(device.isModeChangeRequested());
    EXPECT_FALSE(device.isFullscreen());
    const size_t first = m_recording->log.size();
    device.beginFrame();
    EXPECT_TRUE(device.isFullscreen());
    EXPECT_FALSE(device.isModeChangeRequested());
    EXPECT_EQ(m_recording->linesFrom(first, {"fullscreen", "window", "viewport", "restore"}),
              (std::vector<std::string>{"fullscreen", "viewport 1024 768", "restore"}));
    device.endFrame();

    m_settings->setBool("graphics", "fullscreen", false);
    device.requestModeChange(true);
    device.beginFrame();
    EXPECT_FALSE(device.isFullscreen());
    // Searching from the same index is enough, since the switch to full screen logged no window
    // line. The corner is (1024 - 800) / 2 = 112 and (740 - 600) / 2 = 70.
    EXPECT_EQ(m_recording->linesFrom(first, {"window"}), (std::vector<std::string>{"window 112 70 800 600"}));
}

// In full screen a window that would not fit cannot be gone back to: the
// request waits.
TEST_F(RenderDeviceTest, InFullScreenTheRequestWaitsForAWindowThatFits)
{
    // 768 rows do not fit the work area of 740, so the device starts in full screen and has no
    // window to go back to.
    startServices("", "width=\"1024\" height=\"768\"");
    cRenderDevice& device = startRecordingDevice();
    ASSERT_TRUE(device.isFullscreen());
    device.requestModeChange(true);
    const size_t first = m_recording->log.size();
    device.beginFrame();
    // The mark stays set, and the graphics layer is not asked for either mode.
    EXPECT_TRUE(device.isModeChangeRequested());
    EXPECT_TRUE(m_recording->linesFrom(first, {"fullscreen", "window"}).empty());
}

// A refused mode is tried once: the device keeps the mode the window is in
// and goes on drawing.
TEST_F(RenderDeviceTest, ARefusedModeIsNotRetried)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    // The refusal is switched on after the start, so it meets only the mode change.
    m_recording->fullscreenWorks = false;
    m_settings->setBool("graphics", "fullscreen", true);
    device.requestModeChange(true);
    const size_t first = m_recording->log.size();
    device.beginFrame();
    EXPECT_FALSE(device.isFullscreen());
    EXPECT_FALSE(device.isModeChangeRequested());
    // The failed change must not cost the frame: beginFrame still opens it. The log shows the one
    // attempt and then the window put back in its old place.
    EXPECT_TRUE(device.isInFrame());
    EXPECT_EQ(m_recording->linesFrom(first, {"fullscreen", "window"}),
              (std::vector<std::string>{"fullscreen", "window 112 70 800 600"}));
    EXPECT_NE(readFile(commonDir() / "Roadwright/error.log").find("Full screen is not available"), std::string::npos);
}

// The device divides by its size: a size that is no number above 0 keeps
// the size it had, and the log names the value.
TEST_F(RenderDeviceTest, ASizeBelowOnePixelKeepsTheSizeAndIsLogged)
{
    // The two values fail in different ways, one a number that is too small and the other no
    // number, and the log words them differently. Each falls back on its own default.
    startServices("", "width=\"0\" height=\"abc\"");
    cRenderDevice& device = startRecordingDevice();
    EXPECT_EQ(device.getWidth(), 800);
    EXPECT_EQ(device.getHeight(), 600);
    const std::string log = readFile(commonDir() / "Roadwright/error.log");
    for (const char* expected : {"sys/settings.xml: the value \"0\" of \"graphics\"/\"width\" is not above 0; it must "
                                 "be a number above 0, so 800 is used.",
                                 "sys/settings.xml: the value \"abc\" of \"graphics\"/\"height\" is not a number; it "
                                 "must be a number above 0, so 600 is used."})
        EXPECT_NE(log.find(expected), std::string::npos) << expected << "\n" << log;
}

// The sprite arrays are made for the capacity at creation, anew when the
// capacity is set (the old ones' memory given back) and after a reset.
TEST_F(RenderDeviceTest, TheSpriteArraysAreMadeAnewForTheCapacity)
{
    startServices("", "reserve_sprite_count=\"10\"");
    cRenderDevice& device = startRecordingDevice();
    const auto room = [&] {
        return std::pair{device.getBatch().getVertices().capacity(), device.getBatch().getIndices().capacity()};
    };
    // A sprite takes 4 vertices and 6 indices, so 10 sprites need 40 and 60, and 2000 need 8000
    // and 12000.
    EXPECT_EQ(room(), (std::pair<size_t, size_t>{40, 60}));
    device.setSpriteCapacity(2000);
    EXPECT_EQ(room(), (std::pair<size_t, size_t>{8000, 12000}));
    // A vector keeps its capacity when it is cleared or asked to reserve less, so the smaller
    // numbers show that the arrays were really replaced.
    device.setSpriteCapacity(10);
    EXPECT_EQ(room(), (std::pair<size_t, size_t>{40, 60}));

    // A frame of more sprites than that grows the arrays; a reset makes
    // them anew for the capacity.
    device.beginFrame();
    for (int i = 0; i < 50; ++i)
        device.drawSprite(Engine::sSprite(), nullptr, static_cast<uint32_t>(i % 2));
    device.endFrame();
    // 50 sprites need 50 * 4 = 200 vertices. How far a vector grows beyond that is up to the
    // library, hence at least.
    EXPECT_GE(room().first, 200u);
    // No setting has changed, yet the request still brings a reset at the next beginFrame, and
    // that remakes the arrays.
    device.requestModeChange(true);
    device.beginFrame();
    EXPECT_EQ(room(), (std::pair<size_t, size_t>{40, 60}));
    device.endFrame();
}

// Closing the open run mid-frame starts a run with the given key at the
// frame's next index: a sprite of the same key after it is drawn on its own;
// outside a frame nothing happens.
TEST_F(RenderDeviceTest, ClosingTheOpenRunStartsANewOneWithTheKey)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    // Called before a frame is open, this must not leave a run behind; the count of 2 below would
    // show it.
    device.closeRun({nullptr, 7, nullptr, nullptr});
    device.beginFrame();
    device.drawSprite(Engine::sSprite(), nullptr, 7);
    device.drawSprite(Engine::sSprite(), nullptr, 7);
    device.closeRun({nullptr, 7, nullptr, nullptr});
    device.drawSprite(Engine::sSprite(), nullptr, 7);
    device.endFrame();
    const std::vector<Engine::sRenderRun>& runs = device.getBatch().getRuns();
    ASSERT_EQ(runs.size(), 2u);
    // The two sprites before the close share one run: 2 * 4 vertices and 2 * 2 triangles. The
    // third starts after them, at index 2 * 6 = 12 and vertex 8.
    EXPECT_EQ(runs[0].vertexCount, 8u);
    EXPECT_EQ(runs[0].primitiveCount, 4u);
    EXPECT_EQ(runs[1].renderType, 7u);
    EXPECT_EQ(runs[1].startIndex, 12u);
    EXPECT_EQ(runs[1].baseVertex, 8u);
    EXPECT_EQ(runs[1].vertexCount, 4u);
    // The frame has ended, so the call is ignored; the finished frame's runs can still be read.
    device.closeRun({nullptr, 3, nullptr, nullptr});
    EXPECT_EQ(device.getBatch().getRuns().size(), 2u);
}

TEST_F(RenderDeviceTest, DestructionWritesTheModeBack)
{
    startServices("", "width=\"640\" height=\"480\"");
    cRenderDevice& device = startRecordingDevice();
    device.setSpriteCapacity(333);
    // The reference taken above is dead from here on, so the checks go only to the settings and
    // the lookups. The sprite count is the one set at run time, not the one from the start.
    m_device.reset();
    EXPECT_EQ(settingText("width"), L"640");
    EXPECT_EQ(settingText("height"), L"480");
    EXPECT_EQ(settingText("fullscreen"), L"0");
    EXPECT_EQ(settingText("reserve_sprite_count"), L"333");
    EXPECT_EQ(Engine::getRenderDevice(), nullptr);
    EXPECT_EQ(Engine::iCoreRenderDevice::get(), nullptr);
}

TEST_F(RenderDeviceTest, ASecondDeviceIsRefused)
{
    startServices();
    startRecordingDevice();
    try {
        // The second device gets a graphics layer of its own, so the refusal can only come from
        // the first one being there. The error is thrown as plain text, which a handler for
        // std::exception would not catch.
        cRenderDevice second(m_desc, std::make_shared<rwtest::RecordingGraphics>());
        FAIL() << "a second device was made";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
}

TEST_F(RenderDeviceTest, WithoutAWindowThereIsNoDevice)
{
    startServices();
    try {
        cRenderDevice device(m_desc);
        FAIL() << "a device was made without a window";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Can't create Direct3D.");
    }
    // The failed construction must not leave the lookup pointing at a device that was never
    // finished.
    EXPECT_EQ(Engine::getRenderDevice(), nullptr);
}

// The count is a plain running sum in bytes: 4096 + 1024 - 4096 = 1024.
TEST_F(RenderDeviceTest, TextureMemoryIsCounted)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    device.addTextureMemory(4096);
    device.addTextureMemory(1024);
    device.removeTextureMemory(4096);
    EXPECT_EQ(device.getTextureMemory(), 1024u);
}

TEST_F(RenderDeviceTest, WireframeIsSetWhenItChanges)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    const size_t first = m_recording->log.size();
    device.setWireframe(true);
    device.setWireframe(true);
    device.setWireframe(false);
    // The repeated true sends nothing, so three calls leave two lines.
    EXPECT_EQ(m_recording->linesFrom(first, {"fillMode"}),
              (std::vector<std::string>{"fillMode 1", "fillMode 0"}));
}

// The two spare operations of the device: one takes an argument and does
// nothing with it, the other answers a flag that nothing sets.
TEST_F(RenderDeviceTest, TheSpareOperationsChangeNothing)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    const size_t first = m_recording->log.size();
    int argument = 7;
    device.reserved(&argument);
    EXPECT_EQ(argument, 7);
    EXPECT_FALSE(device.reservedFlag());
    EXPECT_EQ(m_recording->log.size(), first) << "nothing reaches the graphics device";
}

TEST_F(RenderDeviceTest, ScreenshotRectanglesInDesignSpace)
{
    struct Case {
        const char* settings;
        float x0, y0, x1, y1;
        const char* read;
    };
    // Four zeros stand for the whole back buffer. Otherwise the corners become a corner and a
    // size, 110 - 10 = 100 by 70 - 20 = 50, and in full screen they are scaled by 1024 / 800 =
    // 1.28: 100 becomes 128 and the height of 50 becomes 64.
    const std::vector<Case> cases{
        {"", 0, 0, 0, 0, "read 0 0 800 600"},
        {"", 10, 20, 110, 70, "read 10 20 100 50"},
        {"fullscreen=\"1\"", 0, 0, 0, 0, "read 0 0 1024 768"},
        {"fullscreen=\"1\"", 100, 100, 200, 150, "read 128 128 128 64"},
    };
    for (const Case& c : cases) {
        startServices("", c.settings);
        cRenderDevice& device = startRecordingDevice();
        Engine::sScreenCapture capture;
        EXPECT_TRUE(device.captureScreen(c.x0, c.y0, c.x1, c.y1, capture));
        EXPECT_EQ(m_recording->linesFrom(0, {"read"}), std::vector<std::string>{c.read});
        stopServices();
    }
}

TEST_F(RenderDeviceTest, ScreenshotWithoutANameWritesNothing)
{
    startServices();
    cRenderDevice& device = startRecordingDevice();
    device.saveScreenshot(L"", 0, 0, 0, 0);
    // Four zeros would read the whole picture in captureScreen, so the lack of a read line shows
    // that the call ends before any pixels are fetched.
    EXPECT_TRUE(m_recording->linesFrom(0, {"read"}).empty());
}

} // namespace
