// Every image format the engine reads, loaded by name as a texture resource
// and drawn on a real OpenGL context: the pixels on screen are the image's,
// the right way up. And a screenshot of a frame decodes back to that frame.
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_renderGlFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest::images;
using rwtest::near;

constexpr uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;

// 16 x 16 in four quadrants, so that a flipped or mirrored image shows.
uint32_t quadrant(uint32_t x, uint32_t y)
{
    return x < 8 ? (y < 8 ? red : blue) : (y < 8 ? green : white);
}

tArgb quadrants()
{
    tArgb argb;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            argb.push_back(0xFF000000 | quadrant(x, y));
    return argb;
}

// BGR rows, from the top or from the bottom.
std::string bgrRows(bool bottomUp)
{
    std::string rows;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t y = bottomUp ? 15 - i : i;
        for (uint32_t x = 0; x < 16; ++x) {
            const uint32_t c = quadrant(x, y);
            rows += {char(c & 0xFF), char((c >> 8) & 0xFF), char(c >> 16)};
        }
    }
    return rows;
}

std::string bmpFile()
{
    BmpSpec layout = bmpSpec(16, 16, 24);
    layout.pixels = bgrRows(true);
    return encodeBmp(layout);
}

std::string tgaFile()
{
    TgaSpec layout = tgaSpec(2, 16, 16, 24, 0x20);
    layout.pixels = bgrRows(false);
    return encodeTga(layout);
}

class TexturesOnScreenTest : public rwtest::GlRenderFixture {};

TEST_F(TexturesOnScreenTest, EveryFormatDrawsItsPixelsTheRightWayUp)
{
    struct Case {
        const char* path;
        std::string bytes;
        int tolerance; // lossy formats
    };
    const Case cases[] = {
        {"pics/q.png", pngOf(16, 16, quadrants()), 2},
        {"pics/q.jpg", jpegOf(16, 16, quadrants(), 95), 24},
        {"pics/q.bmp", bmpFile(), 2},
        {"pics/q.tga", tgaFile(), 2},
        {"pics/q.jng", jngOf(16, 16, quadrants(), rwtools::eJngAlpha::none), 24},
    };
    for (const Case& c : cases)
        writeFile(dataDir() / c.path, c.bytes);
    startGl("back_color=\"0xff000000\"", "width=\"32\" height=\"32\"");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const rwtest::Picture p = frame([&] { m_device->drawSpriteByName(rect(0, 0, 32, 32), c.path, 0); }, 32, 32);
        // Sample the middle of each quadrant, away from filtered edges.
        EXPECT_TRUE(near(p.at(8, 8), red, c.tolerance));
        EXPECT_TRUE(near(p.at(24, 8), green, c.tolerance));
        EXPECT_TRUE(near(p.at(8, 24), blue, c.tolerance));
        EXPECT_TRUE(near(p.at(24, 24), white, c.tolerance));
    }
}

TEST_F(TexturesOnScreenTest, AScreenshotDecodesBackToTheFrame)
{
    startGl("back_color=\"0xff000000\"", "width=\"32\" height=\"32\"");
    const rwtest::Picture shown = frame(
        [&] {
            m_device->drawSprite(rect(0, 0, 16, 32, 0xFFFF0000), nullptr, 0);
            m_device->drawSprite(rect(16, 0, 32, 16, 0xFF00FF00), nullptr, 0);
            m_device->drawSprite(rect(16, 16, 32, 32, 0xFF0000FF), nullptr, 0);
        },
        32, 32);
    m_device->saveScreenshot(L"screenshot.jpg", 0, 0, 0, 0);

    uint32_t width = 0, height = 0;
    const tArgb saved = libjpegDecode(readFile(commonDir() / "Roadwright" / "screenshot.jpg"), width, height);
    ASSERT_EQ(width, 32u);
    ASSERT_EQ(height, 32u);
    for (int y : {4, 12, 20, 28})
        for (int x : {4, 12, 20, 28})
            EXPECT_TRUE(near(saved[y * 32 + x] & 0xFFFFFF, shown.at(x, y), 24)) << x << "," << y;
}

} // namespace
