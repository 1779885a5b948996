// The statistics and debug text on a real OpenGL context: where the system
// font's ink lands, in which colour, and that a frame without text is left
// alone.
#include "tests/media/test_renderGlFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace systemFontPixels {

using rwtest::near;
using rwtest::Picture;

constexpr uint32_t back = 0x404040;
constexpr uint32_t ink = 0xFF0000;
constexpr int width = 160;
constexpr int height = 60;

class SystemFontPixelsTest : public rwtest::GlRenderFixture {};

struct Ink {
    int pixels = 0;
    int others = 0;
    int minX = width, maxX = -1, minY = height, maxY = -1;
};

Ink inkOf(const Picture& p)
{
    Ink r;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const uint32_t c = p.at(x, y);
            if (near(c, back))
                continue;
            if (!near(c, ink)) {
                ++r.others;
                continue;
            }
            ++r.pixels;
            r.minX = std::min(r.minX, x), r.maxX = std::max(r.maxX, x);
            r.minY = std::min(r.minY, y), r.maxY = std::max(r.maxY, y);
        }
    }
    return r;
}

// Every frame's text is at least a line break. While it shows nothing, no
// font is looked up or opened (fontconfig's caches and the face's file stay
// out of the process), so that a player who shows no statistics does not
// carry them; the first text to show opens them. It stands first in this
// file, so that it runs before the tests that show text in the same run.
class SystemFontUnaskedTest : public rwtest::GlRenderFixture {};

bool fontFilesMapped()
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        for (const char* sign : {"/fontconfig/", ".ttf", ".otf", ".pfb", ".pcf"})
            if (line.find(sign) != std::string::npos)
                return true;
    }
    return false;
}

TEST_F(SystemFontUnaskedTest, FramesWithoutTextOpenNoFont)
{
    if (fontFilesMapped())
        GTEST_SKIP() << "an earlier test in this process opened the fonts";
    startGl("back_color=\"0xff404040\" sys_font_color=\"0xffff0000\"", "width=\"40\" height=\"20\"");
    for (int i = 0; i < 3; ++i) {
        const Picture p = frame([] {}, 40, 20);
        EXPECT_EQ(inkOf(p).pixels, 0);
    }
    const Picture empty = frame([&] { m_device->setDebugText(L"\n\n"); }, 40, 20);
    EXPECT_EQ(inkOf(empty).pixels, 0);
    EXPECT_FALSE(fontFilesMapped());

    const Picture shown = frame([&] { m_device->setDebugText(L"W"); }, 40, 20);
    EXPECT_GT(inkOf(shown).pixels, 20);
    EXPECT_TRUE(fontFilesMapped()) << "the probe sees the fonts once they are used";
}

TEST_F(SystemFontPixelsTest, TheFramesTextIsDrawnAtTheTopLeftInTheFontColour)
{
    struct Case {
        const char* constants;
        std::wstring debugText;
        // Rows of text expected: 0 none, 1 one line, 2 two lines or more.
        int lines;
    };
    const std::vector<Case> cases{
        {"", L"", 0},
        {"", L"WW", 1},
        {"", L"W\nW", 2},
        // "FPS: ", "PPS: " and "TPS: " on three lines.
        {"show_fps=\"1\"", L"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constants + std::string(" ") + std::to_string(c.debugText.size()));
        startGl(std::string("back_color=\"0xff404040\" sys_font_color=\"0xffff0000\" ") + c.constants,
                "width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\"");
        const Picture p = frame([&] {
            if (!c.debugText.empty())
                m_device->setDebugText(c.debugText);
        }, width, height);
        const Ink found = inkOf(p);
        EXPECT_EQ(found.others, 0) << "the system font has hard edges";
        if (c.lines == 0) {
            EXPECT_EQ(found.pixels, 0);
        } else {
            EXPECT_GT(found.pixels, 20);
            EXPECT_LT(found.minX, 4) << "lines start at the left edge";
            EXPECT_LT(found.minY, 8) << "the first line starts at the top";
            // A line of the 16-pixel face is under about 24 rows high.
            if (c.lines == 1)
                EXPECT_LT(found.maxY, 24);
            else
                EXPECT_GT(found.maxY, 24) << "the next line goes under the first";
        }
        stopServices();
        m_device.reset();
        m_window.reset();
    }
}

// A released system font shows no text, though the frame's text is still
// gathered; made again, it shows the text once more. Made while it exists,
// it stays the one it is.
TEST_F(SystemFontPixelsTest, AReleasedSystemFontShowsNoTextUntilItIsMadeAgain)
{
    startGl("back_color=\"0xff404040\" sys_font_color=\"0xffff0000\"", "width=\"40\" height=\"20\"");
    const auto shown = [&] { return inkOf(frame([&] { m_device->setDebugText(L"W"); }, 40, 20)).pixels; };
    EXPECT_TRUE(m_device->hasSystemFont());
    EXPECT_GT(shown(), 20);
    m_device->releaseSystemFont();
    EXPECT_FALSE(m_device->hasSystemFont());
    EXPECT_EQ(shown(), 0);
    EXPECT_EQ(m_device->getShownText(), L"W\n\n");
    m_device->createSystemFont();
    m_device->createSystemFont();
    EXPECT_GT(shown(), 20);
}

// The text keeps to the design area: a line longer than the window ends at
// its right edge, and lines past the bottom are not drawn over anything.
TEST_F(SystemFontPixelsTest, TextIsClippedToTheDesignArea)
{
    startGl("back_color=\"0xff404040\" sys_font_color=\"0xffff0000\"", "width=\"40\" height=\"20\"");
    std::wstring longText(40, L'W');
    for (int i = 0; i < 10; ++i)
        longText += L"\nW";
    const Picture p = frame([&] { m_device->setDebugText(longText); }, 40, 20);
    const Ink found = inkOf(p);
    EXPECT_GT(found.pixels, 20);
    EXPECT_GE(found.maxX, 36) << "the long line runs to the right edge";
    EXPECT_EQ(found.others, 0);
}

} // namespace systemFontPixels
