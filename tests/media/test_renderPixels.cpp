// The render device on a real OpenGL context: what the pixels of a frame
// are for the blend modes, the alpha test, the stencil clip, addressing,
// filtering, colours, the design space in a window and in full screen, and
// the screenshot's read-back.
#include "tests/media/test_renderGlFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using rwtest::near;
using rwtest::Picture;

constexpr uint32_t renderRed = 0xFF0000;
constexpr uint32_t green = 0x00FF00;
constexpr uint32_t black = 0x000000;
// The back colour of most tests: dark enough that blends show.
constexpr uint32_t renderBack = 0x404040;
constexpr const char* renderBackConstants = "back_color=\"0xff404040\"";
constexpr const char* renderWindow = "width=\"32\" height=\"32\"";

class RenderPixelsTest : public rwtest::GlRenderFixture {};

// Source s, destination d = 0.251, alpha a: normal s a + d (1 - a),
// multiplicative s d + d a, opaque s.
TEST_F(RenderPixelsTest, BlendModes)
{
    struct Case {
        uint32_t type;
        uint32_t color;
        uint32_t expected;
    };
    const std::vector<Case> cases{
        {0x0, 0xFFFF0000, 0xFF0000},   {0x0, 0x80FF0000, 0xA02020},   {0x40, 0xFF808080, 0x606060},
        {0x40, 0x80FF0000, 0x602020},  {0x1, 0x80FF0000, 0x602020},   {0x2, 0x00FF0000, 0xFF0000},
        {0x42, 0x80FF0000, 0xFF0000},  {0x0, 0x00FF0000, renderBack},
    };
    startGl(renderBackConstants, renderWindow);
    for (const Case& c : cases) {
        const Picture p = frame([&] { m_device->drawSprite(rect(0, 0, 32, 32, c.color), nullptr, c.type); }, 32, 32);
        EXPECT_TRUE(near(p.at(16, 16), c.expected)) << "type " << c.type << " colour " << std::hex << c.color;
    }
}

// A fragment passes when its alpha as a byte is greater than the reference:
// 0 normally, 0xA0 with 0x100, none at all when opaque. Black drawn with the
// multiplicative blend shows whether it was drawn at all.
TEST_F(RenderPixelsTest, AlphaTestThresholds)
{
    struct Case {
        uint32_t type;
        uint32_t color;
        bool drawn;
    };
    const std::vector<Case> cases{
        {0x40, 0x00000000, false}, {0x40, 0x01000000, true}, {0x140, 0xA0000000, false},
        {0x140, 0xA1000000, true}, {0x142, 0x00000000, true}, {0x100, 0xA0FF0000, false},
    };
    startGl(renderBackConstants, renderWindow);
    for (const Case& c : cases) {
        const Picture p = frame([&] { m_device->drawSprite(rect(0, 0, 32, 32, c.color), nullptr, c.type); }, 32, 32);
        EXPECT_EQ(p.at(16, 16) != renderBack, c.drawn) << "type " << std::hex << c.type << " colour " << c.color;
    }
}

// The overlay look: a button drawn with 0x4 writes the stencil where its
// alpha exceeds 0x88, its overlay drawn with 0x8 shows only there.
TEST_F(RenderPixelsTest, StencilClipsTheOverlayToTheButtonsSolidPixels)
{
    struct Case {
        const char* name;
        uint32_t left, right; // the button's two texels
        bool opaqueBefore;
        uint32_t expectLeft, expectRight;
    };
    const std::vector<Case> cases{
        {"solid and clear", 0xFF00FF00, 0x000000FF, false, renderRed, renderBack},
        {"just above and at the threshold", 0x89000000, 0x88000000, false, renderRed, 0x1E1E1E},
        // After an opaque run the pass still tests alpha and leaves colour
        // alone: the clear texel's blue never shows.
        {"after an opaque run", 0xFF00FF00, 0x000000FF, true, renderRed, renderBack},
    };
    startGl(renderBackConstants, renderWindow);
    for (const Case& c : cases) {
        const Engine::sSpriteTexture button = texture(2, 1, {c.left, c.right});
        const Picture p = frame(
            [&] {
                if (c.opaqueBefore)
                    m_device->drawSprite(rect(0, 28, 4, 32, 0xFF0000FF), nullptr, 0x2);
                m_device->drawSprite(rect(0, 0, 32, 16), &button, 0x4);
                m_device->drawSprite(rect(0, 0, 32, 32, 0xFFFF0000), nullptr, 0x8);
            },
            32, 32);
        EXPECT_TRUE(near(p.at(4, 8), c.expectLeft)) << c.name;
        EXPECT_TRUE(near(p.at(28, 8), c.expectRight)) << c.name;
        // Outside the button nothing was written into the stencil.
        EXPECT_TRUE(near(p.at(16, 24), renderBack)) << c.name;
    }
}

TEST_F(RenderPixelsTest, StencilIsClearedEveryFrame)
{
    startGl(renderBackConstants, renderWindow);
    const Engine::sSpriteTexture button = texture(1, 1, {0xFF00FF00});
    frame([&] { m_device->drawSprite(rect(0, 0, 32, 32), &button, 0x4); }, 32, 32);
    const Picture p = frame([&] { m_device->drawSprite(rect(0, 0, 32, 32, 0xFFFF0000), nullptr, 0x8); }, 32, 32);
    EXPECT_TRUE(near(p.at(16, 16), renderBack));
}

// A texture of red and green stretched so that u runs from 0 to 2 over four
// bands of 8 pixels.
TEST_F(RenderPixelsTest, ClampedAndMirroredAddressing)
{
    struct Case {
        uint32_t type;
        std::vector<uint32_t> bands;
    };
    const std::vector<Case> cases{
        {0x0, {renderRed, green, green, green}},
        {0x200, {renderRed, green, green, renderRed}},
    };
    startGl(renderBackConstants, renderWindow);
    const Engine::sSpriteTexture strip = texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    for (const Case& c : cases) {
        Engine::sSprite s = rect(0, 0, 32, 8);
        s.uEnd = 2;
        const Picture p = frame([&] { m_device->drawSprite(s, &strip, c.type); }, 32, 32);
        for (int band = 0; band < 4; ++band)
            EXPECT_TRUE(near(p.at(band * 8 + 4, 4), c.bands[band])) << "type " << c.type << " band " << band;
    }
}

TEST_F(RenderPixelsTest, PointSamplingKeepsTexelsAndLinearBlendsThem)
{
    startGl(renderBackConstants, renderWindow);
    const Engine::sSpriteTexture strip = texture(2, 1, {0xFFFF0000, 0xFF00FF00});
    for (uint32_t type : {0x0u, 0x20u, 0x80u}) {
        const Picture p = frame([&] { m_device->drawSprite(rect(0, 0, 32, 8), &strip, type); }, 32, 32);
        const uint32_t middle = p.at(16, 4);
        const bool mixed = (middle >> 16) > 0x40 && ((middle >> 8) & 0xFF) > 0x40;
        EXPECT_EQ(mixed, type != 0) << "type " << type;
        EXPECT_TRUE(near(p.at(0, 4), renderRed, type ? 0x50 : 2)) << "type " << type;
    }
}

// Stripes of red and green a texel wide, drawn at half their size and
// enlarged: the render type alone chooses the filter both ways. Type 0 picks
// single texels (pure red or green, every texel of the enlarged picture two
// pixels wide), 0x20 and 0x80 weigh the nearest ones; an update shows at
// once.
TEST_F(RenderPixelsTest, TexturesDrawnSmallerOrLargerAreFilteredByTheRenderTypeAlone)
{
    startGl(renderBackConstants, renderWindow);
    std::vector<uint32_t> stripes;
    for (int i = 0; i < 64 * 8; ++i)
        stripes.push_back(i % 2 ? 0xFF00FF00 : 0xFFFF0000);
    auto mixed = [](uint32_t c) { return (c >> 16) > 0x40 && ((c >> 8) & 0xFF) > 0x40; };
    Engine::sSpriteTexture t = texture(64, 8, stripes);
    for (uint32_t type : {0x0u, 0x20u, 0x80u}) {
        SCOPED_TRACE("type " + std::to_string(type));
        const bool filtered = type != 0;
        const Picture half = frame([&] { m_device->drawSprite(rect(0, 0, 32, 4), &t, type); }, 32, 32);
        for (int x = 2; x < 30; ++x)
            EXPECT_EQ(mixed(half.at(x, 2)), filtered) << x;
        // 16 texels over 32 pixels: two pixels a texel.
        Engine::sSprite enlarged = rect(0, 0, 32, 32);
        enlarged.uEnd = 0.25f;
        const Picture large = frame([&] { m_device->drawSprite(enlarged, &t, type); }, 32, 32);
        for (int x = 0; x < 32; ++x)
            if (!filtered) {
                EXPECT_TRUE(near(large.at(x, 4), x % 4 < 2 ? renderRed : green)) << x;
            } else {
                // Each pixel leans to its own texel, three to one inside
                // the picture.
                const uint32_t c = large.at(x, 4);
                EXPECT_EQ((c >> 16 & 0xFF) > (c >> 8 & 0xFF), x % 4 < 2) << x;
                if (x > 0 && x < 31) {
                    EXPECT_TRUE(near(c, x % 4 < 2 ? 0xBF4000u : 0x40BF00u)) << x;
                }
            }
    }
    std::vector<uint8_t> blue;
    for (int i = 0; i < 64 * 8; ++i)
        blue.insert(blue.end(), {0xFF, 0, 0, 0xFF});
    ASSERT_TRUE(t.deviceTexture->update(0, 0, 64, 8, blue.data()));
    const Picture updated = frame([&] { m_device->drawSprite(rect(0, 0, 32, 4), &t, 0); }, 32, 32);
    EXPECT_TRUE(near(updated.at(8, 1), 0x0000FF)) << "the update shows";
}

// A texture whose texels are all white, as a glyph texture's are, draws as
// any other: white with its alpha over what is there, tinted by the vertex
// colour; drawn smaller with type 0 it shows single texels, not their mean.
// Texels written later keep their own colours when they are coloured, and
// the rest keeps its alpha.
TEST_F(RenderPixelsTest, WhiteTexturesShowTheirAlphaAndLaterColours)
{
    startGl(renderBackConstants, renderWindow);
    constexpr uint32_t white = 0xFFFFFF, blue = 0x0000FF;
    // Opaque and clear texels in turn, a texel wide.
    std::vector<uint32_t> stripes;
    for (int i = 0; i < 64 * 8; ++i)
        stripes.push_back(i % 2 ? 0x00FFFFFF : 0xFFFFFFFF);
    Engine::sSpriteTexture t = texture(64, 8, stripes);

    // At its own size, tinted red.
    Engine::sSprite own = rect(0, 0, 32, 8, 0xFFFF0000);
    own.uEnd = 0.5f;
    const Picture same = frame([&] { m_device->drawSprite(own, &t, 0); }, 32, 32);
    for (int x = 0; x < 32; ++x)
        EXPECT_TRUE(near(same.at(x, 4), x % 2 ? renderBack : renderRed)) << x;

    // At a quarter of its size: picked texels.
    const Picture small = frame([&] { m_device->drawSprite(rect(0, 0, 16, 2, 0xFFFF0000), &t, 0); }, 32, 32);
    for (int x = 2; x < 14; ++x) {
        const uint32_t c = small.at(x, 1);
        EXPECT_TRUE(near(c, renderRed) || near(c, renderBack)) << x;
    }

    // The first eight texels cleared with white, the next eight blue.
    const std::vector<uint8_t> clearWhite(8 * 8 * 4, 0xFF);
    std::vector<uint8_t> cleared = clearWhite;
    for (size_t i = 3; i < cleared.size(); i += 4)
        cleared[i] = 0;
    ASSERT_TRUE(t.deviceTexture->update(0, 0, 8, 8, cleared.data()));
    std::vector<uint8_t> blues;
    for (int i = 0; i < 8 * 8; ++i)
        blues.insert(blues.end(), {0xFF, 0, 0, 0xFF});
    ASSERT_TRUE(t.deviceTexture->update(8, 0, 8, 8, blues.data()));
    own.color0 = own.color1 = own.color2 = own.color3 = 0xFFFFFFFF;
    const Picture updated = frame([&] { m_device->drawSprite(own, &t, 0); }, 32, 32);
    for (int x = 0; x < 32; ++x)
        EXPECT_TRUE(near(updated.at(x, 4), x < 8 ? renderBack : x < 16 ? blue : x % 2 ? renderBack : white)) << x;
}

TEST_F(RenderPixelsTest, TexelsAreModulatedByTheVertexColoursAcrossTheQuad)
{
    startGl(renderBackConstants, renderWindow);
    const Engine::sSpriteTexture orange = texture(1, 1, {0xFFFF8000});
    Engine::sSprite s = rect(0, 0, 32, 32, 0xFF808080);
    const Picture tinted = frame([&] { m_device->drawSprite(s, &orange, 0); }, 32, 32);
    EXPECT_TRUE(near(tinted.at(16, 16), 0x804000));

    s.color0 = s.color2 = 0xFFFF0000;
    s.color1 = s.color3 = 0xFF0000FF;
    const Picture gradient = frame([&] { m_device->drawSprite(s, nullptr, 0); }, 32, 32);
    EXPECT_TRUE(near(gradient.at(0, 16), 0xFB0004, 6));
    EXPECT_TRUE(near(gradient.at(31, 16), 0x0400FB, 6));
    EXPECT_TRUE(near(gradient.at(16, 16), 0x7B0084, 8));
}

// In a window design coordinates are pixels: a quad from 8 to 24 covers
// pixels 8 to 23 on both axes, and sprites are drawn in submission order.
TEST_F(RenderPixelsTest, DesignSpaceInAWindowIsExactToThePixel)
{
    startGl(renderBackConstants, renderWindow);
    const Picture p = frame(
        [&] {
            m_device->drawSprite(rect(8, 8, 24, 24, 0xFFFF0000), nullptr, 0);
            m_device->drawSprite(rect(20, 20, 28, 28, 0xFF00FF00), nullptr, 0);
        },
        32, 32);
    EXPECT_EQ(p.at(7, 8), renderBack);
    EXPECT_EQ(p.at(8, 7), renderBack);
    EXPECT_EQ(p.at(8, 8), renderRed);
    EXPECT_EQ(p.at(19, 19), renderRed);
    EXPECT_EQ(p.at(20, 20), green);
    EXPECT_EQ(p.at(27, 27), green);
    EXPECT_EQ(p.at(28, 27), renderBack);
    EXPECT_EQ(p.at(23, 8), renderRed);
    EXPECT_EQ(p.at(24, 8), renderBack);
}

// Past the vertices that 16-bit indices reach the frame goes on drawing:
// the last sprite of a frame of 16,385 lies beyond them.
TEST_F(RenderPixelsTest, FramesPastTheIndexRangeDrawEverySprite)
{
    startGl(renderBackConstants, renderWindow);
    for (int round = 0; round < 2; ++round) {
        const Picture p = frame(
            [&] {
                for (int i = 0; i < 16384; ++i)
                    m_device->drawSprite(rect(0, 0, 4, 4, 0xFF00FF00), nullptr, 0);
                m_device->drawSprite(rect(16, 16, 32, 32, 0xFFFF0000), nullptr, 0x40 * round);
            },
            32, 32);
        EXPECT_EQ(p.at(2, 2), green) << round;
        EXPECT_TRUE(near(p.at(24, 24), round ? 0x804040 : renderRed)) << round;
        // A small frame afterwards counts from the first vertex again.
        const Picture small = frame([&] { m_device->drawSprite(rect(0, 0, 8, 8, 0xFFFF0000), nullptr, 0); }, 32, 32);
        EXPECT_EQ(small.at(4, 4), renderRed) << round;
    }
}

// A 40 x 30 design space on displays of other shapes: scaled by 3 into a
// 120 x 90 area, black bars beside or above and below it.
TEST_F(RenderPixelsTest, FullScreenScalesTheDesignSpaceBetweenBlackBars)
{
    struct Case {
        int displayWidth, displayHeight;
        int offsetX, offsetY;
    };
    for (const Case& c : std::vector<Case>{{160, 90, 20, 0}, {120, 130, 0, 20}}) {
        SCOPED_TRACE(std::to_string(c.displayWidth) + "x" + std::to_string(c.displayHeight));
        Engine::cRenderDevice& device =
            startGl(renderBackConstants, "width=\"40\" height=\"30\" fullscreen=\"1\"", c.displayWidth, c.displayHeight);
        ASSERT_TRUE(device.isFullscreen());
        const Picture p = frame([&] { device.drawSprite(rect(10, 10, 20, 20, 0xFFFF0000), nullptr, 0); },
                                c.displayWidth, c.displayHeight);
        const int ox = c.offsetX, oy = c.offsetY;
        // The bars.
        EXPECT_EQ(p.at(0, 0), black);
        EXPECT_EQ(p.at(c.displayWidth - 1, c.displayHeight - 1), black);
        EXPECT_EQ(p.at(ox + 119 + (ox ? 1 : 0), oy + 89 + (oy ? 1 : 0)), black);
        // The design area's corners.
        EXPECT_EQ(p.at(ox, oy), renderBack);
        EXPECT_EQ(p.at(ox + 119, oy + 89), renderBack);
        // The sprite, from 30 to 60 in the area.
        EXPECT_EQ(p.at(ox + 29, oy + 30), renderBack);
        EXPECT_EQ(p.at(ox + 30, oy + 30), renderRed);
        EXPECT_EQ(p.at(ox + 59, oy + 59), renderRed);
        EXPECT_EQ(p.at(ox + 60, oy + 59), renderBack);
        stopServices();
        m_window.reset();
    }
}

// The capture is a 24-bit bitmap: blue, green, red, the bottom row first,
// rows padded to 4 bytes.
TEST_F(RenderPixelsTest, ScreenCaptureIsABottomUpBitmapOfTheLastFrame)
{
    Engine::cRenderDevice& device = startGl(renderBackConstants, "width=\"30\" height=\"20\"");
    frame([&] { device.drawSprite(rect(0, 0, 15, 10, 0xFFFF0000), nullptr, 0); }, 30, 20);
    Engine::sScreenCapture capture;
    ASSERT_TRUE(device.captureScreen(0, 0, 0, 0, capture));
    EXPECT_EQ(capture.width, 30);
    EXPECT_EQ(capture.height, 20);
    ASSERT_EQ(capture.rows.size(), 20u * 92u);
    const size_t topRow = 19 * 92;
    EXPECT_EQ(capture.rows[topRow + 0], 0x00);
    EXPECT_EQ(capture.rows[topRow + 2], 0xFF);
    EXPECT_EQ(capture.rows[29 * 3 + 1], 0x40);

    ASSERT_TRUE(device.captureScreen(15, 10, 30, 20, capture));
    EXPECT_EQ(capture.width, 15);
    EXPECT_EQ(capture.rows[9 * 48 + 2], 0x40);
    EXPECT_FALSE(device.captureScreen(5, 5, 5, 9, capture));
}

TEST_F(RenderPixelsTest, ScreenshotIsAJpegInTheCommonFolder)
{
    Engine::cRenderDevice& device = startGl(renderBackConstants, renderWindow);
    frame([&] { device.drawSprite(rect(0, 0, 16, 16, 0xFFFF0000), nullptr, 0); }, 32, 32);
    device.saveScreenshot(L"screenshot.jpg", 0, 0, 0, 0);
    const std::string jpeg = readFile(commonDir() / "Roadwright" / "screenshot.jpg");
    ASSERT_GT(jpeg.size(), 4u);
    EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(m_files->exists("screenshot.jpg"));
}

TEST_F(RenderPixelsTest, TexturesAreUpdatedAndOutliveTheirDevice)
{
    startGl(renderBackConstants, renderWindow);
    Engine::sSpriteTexture t = texture(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000});
    const uint8_t blue[4] = {0xFF, 0, 0, 0xFF};
    EXPECT_TRUE(t.deviceTexture->update(1, 1, 1, 1, blue));
    EXPECT_FALSE(t.deviceTexture->update(2, 1, 1, 1, blue));
    const Picture p = frame([&] { m_device->drawSprite(rect(0, 0, 32, 32), &t, 0); }, 32, 32);
    EXPECT_EQ(p.at(8, 8), renderRed);
    EXPECT_EQ(p.at(24, 24), 0x0000FFu);
    EXPECT_EQ(Engine::cDeviceTexture::create(m_device->getGraphicsHandle(), 0, 4, nullptr), nullptr);

    stopServices();
    EXPECT_FALSE(t.deviceTexture->update(0, 0, 1, 1, blue));
    t.deviceTexture.reset();
}

// A 24-bit BMP of red, green and blue pixels in one row.
std::string threePixelBmp()
{
    auto le = [](uint32_t v, int bytes) {
        std::string s;
        for (int i = 0; i < bytes; ++i)
            s.push_back(static_cast<char>(v >> (8 * i)));
        return s;
    };
    const std::string row = std::string("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00", 9) + std::string(3, '\0');
    return "BM" + le(54 + 12, 4) + le(0, 4) + le(54, 4) + le(40, 4) + le(3, 4) + le(1, 4) + le(1, 2) + le(24, 2)
           + le(0, 4) + le(12, 4) + le(2835, 4) + le(2835, 4) + le(0, 4) + le(0, 4) + row;
}

// By name the texture resource is found, drawn over the image's share of a
// texture with power-of-two sides (3 of 4 texels here), and let go again.
TEST_F(RenderPixelsTest, SpritesByNameDrawTheTextureResource)
{
    writeFile(dataDir() / "pics/rgb.bmp", threePixelBmp());
    startGl(renderBackConstants, "width=\"30\" height=\"10\"");
    const Picture p = frame(
        [&] {
            m_device->drawSpriteByName(rect(0, 0, 30, 10), "pics/rgb.bmp", 0);
            m_device->drawSpriteByName(rect(0, 5, 30, 10, 0xFF000000), "", 0);
        },
        30, 10);
    EXPECT_EQ(p.at(5, 2), renderRed);
    EXPECT_EQ(p.at(15, 2), green);
    EXPECT_EQ(p.at(25, 2), 0x0000FFu);
    EXPECT_EQ(p.at(15, 7), black);
    Engine::cResource* texture = m_resources->get("pics/rgb.bmp", Engine::eResourceType::Texture);
    EXPECT_EQ(texture->getRefCount(), 1);
    texture->release();
}

// The device factory's empty textures read back as transparent black.
TEST_F(RenderPixelsTest, EmptyTexturesAreTransparentBlack)
{
    startGl(renderBackConstants, renderWindow);
    std::unique_ptr<Engine::cDeviceTexture> empty;
    ASSERT_EQ(m_device->createTexture(nullptr, nullptr, empty, Engine::PoolManaged, nullptr, 4, 4), Engine::D3D_OK);
    Engine::sSpriteTexture t;
    t.deviceTexture = std::move(empty);
    const Picture p = frame([&] { m_device->drawSprite(rect(0, 0, 32, 32), &t, 0x40); }, 32, 32);
    EXPECT_EQ(p.at(16, 16), renderBack);
}

} // namespace
