// Bitmap text drawn on a real OpenGL context: each glyph's cell of the glyph
// texture lands where the layout puts it, the right way up.
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "tests/media/test_renderGlFixture.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest::fonts;

class TextOnScreen : public rwtest::TextTest {
protected:
    void TearDown() override
    {
        TextTest::TearDown();
        m_window.reset();
    }
    // The text stack drawing into a real window's graphics.
    void startOnScreen()
    {
        rwtest::keepGlDriverLoaded();
        std::string error;
        m_window = Engine::platform::cWindow::create("text test", error);
        ASSERT_TRUE(m_window) << error;
        m_desc.m_window = m_window->handle();
        Engine::platform::eGraphicsFailure failure;
        std::shared_ptr<Engine::platform::iGraphics> graphics =
            Engine::platform::createGraphics(m_window->handle(), failure, error);
        ASSERT_TRUE(graphics) << error;
        startText("", "", graphics);
    }

    std::unique_ptr<Engine::platform::cWindow> m_window;
};

TEST_F(TextOnScreen, GlyphsShowTheirCellsAtTheirPlaces)
{
    // 32 x 16: 'A' is the red left cell, 'B' the green one beside it; the
    // top half of each cell is brighter, so that a flip would show.
    rwtest::images::tArgb pixels;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            pixels.push_back(x < 10 ? (y < 8 ? 0xFFFF0000 : 0xFF800000)
                                    : x < 20 ? (y < 8 ? 0xFF00FF00 : 0xFF008000) : 0x00000000);
    writeFile(dataDir() / "Fonts/Colour.png", rwtest::images::pngOf(32, 16, pixels));
    writeFile(dataDir() / "Fonts/Colour.fnt",
              fontFile({{'A', 'B', 0}}, {{0, 1, 10 / 32.0f, 0, 10 / 32.0f}, {10 / 32.0f, 1, 20 / 32.0f, 0, 10 / 32.0f}}));

    ASSERT_NO_FATAL_FAILURE(startOnScreen());

    Engine::cTextLine line(nullptr);
    line.load(*rwtest::parseXml(
        R"(<T Visible="1" Align="1" position="10,8" String="BA B" SpaceWidth="5" Font="Fonts/Colour.fnt" Texture="Fonts/Colour.png"/>)"));
    m_device->beginFrame();
    Engine::cViewManager::drawViews(Engine::drawControl);
    m_device->endFrame();
    rwtest::Picture shown{128, 64, {}};
    ASSERT_TRUE(m_device->getGraphics().readPixels(0, 0, 128, 64, shown.rows));

    // B at 10-19, A at 20-29, the space 30-34, B at 35-44.
    struct Probe {
        int x, y;
        uint32_t rgb;
    };
    const Probe probes[] = {
        {5, 4, 0x000000},   {12, 3, 0x00FF00}, {17, 12, 0x008000}, {22, 3, 0xFF0000}, {27, 12, 0x800000},
        {32, 4, 0x000000},  {37, 3, 0x00FF00}, {42, 12, 0x008000}, {47, 4, 0x000000}, {22, 20, 0x000000},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(rwtest::near(shown.at(p.x, p.y), p.rgb, 8)) << p.x << "," << p.y;
}

} // namespace
