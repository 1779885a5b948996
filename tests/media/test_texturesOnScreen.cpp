// Every image format the engine reads, loaded by name as a texture resource
// and drawn on a real OpenGL context: the pixels on screen are the image's,
// the right way up, and a picture whose sides are no powers of two keeps its
// edges when enlarged and filtered. And a screenshot of a frame decodes back
// to that frame.
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_renderGlFixture.h"

#include "engine/media/spriteBatch.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest::images;
using rwtest::near;

constexpr uint32_t textureRed = 0xFF0000, textureGreen = 0x00FF00, blue = 0x0000FF, white = 0xFFFFFF;

// 16 x 16 in four quadrants, so that a flipped or mirrored image shows.
uint32_t quadrant(uint32_t x, uint32_t y)
{
    return x < 8 ? (y < 8 ? textureRed : blue) : (y < 8 ? textureGreen : white);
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
        EXPECT_TRUE(near(p.at(8, 8), textureRed, c.tolerance));
        EXPECT_TRUE(near(p.at(24, 8), textureGreen, c.tolerance));
        EXPECT_TRUE(near(p.at(8, 24), blue, c.tolerance));
        EXPECT_TRUE(near(p.at(24, 24), white, c.tolerance));
    }
}

// 20 x 12, a colour on each edge (the columns over the rows), grey inside.
uint32_t edge(uint32_t x, uint32_t y)
{
    constexpr uint32_t grey = 0x808080;
    return x == 0 ? textureRed : x == 19 ? textureGreen : y == 0 ? blue : y == 11 ? white : grey;
}

// A picture of any size lies alone on its texture: filtered reads at its
// right and bottom edges meet nothing beyond it, at its own size and
// enlarged four times.
TEST_F(TexturesOnScreenTest, APictureOfAnySizeKeepsItsEdges)
{
    tArgb argb;
    for (uint32_t y = 0; y < 12; ++y)
        for (uint32_t x = 0; x < 20; ++x)
            argb.push_back(0xFF000000 | edge(x, y));
    writeFile(dataDir() / "pics/edges.png", pngOf(20, 12, argb));
    startGl("back_color=\"0xff000000\"", "width=\"80\" height=\"48\"");

    struct Case {
        int scale;
        uint32_t renderType;
    };
    for (const Case& c : {Case{1, 0u}, Case{1, uint32_t(Engine::renderLinear)}, Case{4, uint32_t(Engine::renderLinear)}}) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + ", render type " + std::to_string(c.renderType));
        const int w = 20 * c.scale, h = 12 * c.scale;
        const rwtest::Picture p = frame(
            [&] { m_device->drawSpriteByName(rect(0, 0, float(w), float(h)), "pics/edges.png", c.renderType); }, w,
            h);
        for (int y : {2 * c.scale, h / 2, h - 1 - 2 * c.scale}) {
            EXPECT_TRUE(near(p.at(0, y), textureRed)) << "left, row " << y;
            EXPECT_TRUE(near(p.at(w - 1, y), textureGreen)) << "right, row " << y;
        }
        for (int x : {2 * c.scale, w / 2, w - 1 - 2 * c.scale}) {
            EXPECT_TRUE(near(p.at(x, 0), blue)) << "top, column " << x;
            EXPECT_TRUE(near(p.at(x, h - 1), white)) << "bottom, column " << x;
        }
        EXPECT_TRUE(near(p.at(w - 1, h - 1), textureGreen)) << "bottom right corner";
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
