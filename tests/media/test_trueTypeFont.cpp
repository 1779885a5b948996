/*
 * Checks the texture that a font resource makes of its text against an image rasterised directly
 * with the same request. On a recording device the tests follow sizes, ids and deletions as the
 * text is set, emptied, unloaded and loaded; on a real OpenGL context they compare the drawn
 * pixels one by one. Either way the device is started before the font is constructed, since the
 * constructor already makes the texture.
 */
#include "engine/media/trueTypeFont.h"
#include "engine/platform/glyphRaster.h"
#include "tests/media/test_renderGlFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using Engine::cTrueTypeFont;

// What the text texture asks of the rasteriser: "Curier New", 10 points at
// 96 pixels an inch, bold, with hard edges.
Engine::platform::sTextImage expectedImage(const std::wstring& text)
{
    Engine::platform::sFontRequest request;
    request.face = "Curier New";
    // 10 points are 10 * 96 / 72 = 13.3 pixels, taken as 13. A change to the request in the font
    // must be made here too, or the sizes below no longer agree.
    request.pixelHeight = 13;
    request.weight = 700;
    request.monochrome = true;
    Engine::platform::sTextImage image;
    std::string error;
    // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and this
    // function returns an image.
    EXPECT_TRUE(Engine::platform::rasterText(request, std::u32string(text.begin(), text.end()), image, error))
        << error;
    return image;
}

class TrueTypeFontTest : public rwtest::RenderFixture {};

TEST_F(TrueTypeFontTest, AnEmptyTextIsOneByOneWithoutADeviceTexture)
{
    startServices();
    startRecordingDevice();
    cTrueTypeFont font(L"");
    EXPECT_EQ(font.getType(), Engine::eResourceType::TrueTypeFont);
    EXPECT_FALSE(font.deviceTexture);
    EXPECT_EQ(font.textureWidth, 1u);
    EXPECT_EQ(font.textureHeight, 1u);
    EXPECT_EQ(font.imageWidth, 1u);
    EXPECT_EQ(font.imageHeight, 1u);
    // Half of one texel on a side of 1 is 0.5 / 1, so the values stay finite without any text.
    EXPECT_EQ(font.halfTexelU, 0.5f);
    EXPECT_EQ(font.halfTexelV, 0.5f);

    // Emptied after having had a texture: the texture goes.
    font.setText(L"Hi");
    ASSERT_TRUE(font.deviceTexture);
    font.setText(L"");
    EXPECT_FALSE(font.deviceTexture);
    EXPECT_EQ(font.imageWidth, 1u);
}

TEST_F(TrueTypeFontTest, ATextGetsATextureOfItsExtentAndEveryNewTextReplacesIt)
{
    startServices();
    Engine::cRenderDevice& device = startRecordingDevice();
    // Taken before the font exists, so that the last check compares only what the font's own
    // textures might add.
    const uint32_t memoryBefore = device.getTextureMemory();
    cTrueTypeFont font(L"Score 120");
    const Engine::platform::sTextImage image = expectedImage(L"Score 120");
    ASSERT_TRUE(font.deviceTexture);
    // Guards the comparisons below: an image that came out nearly empty on both sides would agree
    // as well.
    EXPECT_GT(image.width, 40u);
    EXPECT_EQ(font.imageWidth, image.width);
    EXPECT_EQ(font.imageHeight, image.height);
    EXPECT_EQ(font.textureWidth, image.width);
    EXPECT_EQ(font.textureHeight, image.height);
    EXPECT_EQ(font.deviceTexture->getWidth(), image.width);
    // The texture is exactly as large as the text, not rounded up to powers of two, so the whole
    // of it is used.
    EXPECT_FLOAT_EQ(font.uExtent, 1.0f);
    EXPECT_FLOAT_EQ(font.halfTexelU, 0.5f / float(image.width));
    EXPECT_FLOAT_EQ(font.halfTexelV, 0.5f / float(image.height));
    EXPECT_EQ(font.getText(), L"Score 120");

    const auto first = font.deviceTexture->getId();
    // Only entries after this point are searched, so the deletion counted below is the one that
    // setText caused.
    const size_t logged = m_recording->log.size();
    font.setText(L"Score 1200");
    ASSERT_TRUE(font.deviceTexture);
    EXPECT_NE(font.deviceTexture->getId(), first);
    EXPECT_EQ(font.imageWidth, expectedImage(L"Score 1200").width);
    const auto deleted = std::count(m_recording->log.begin() + std::ptrdiff_t(logged), m_recording->log.end(),
                                    "delete texture " + std::to_string(first));
    // Exactly one: none would leak the old texture, two would release it twice.
    EXPECT_EQ(deleted, 1);

    // Unload releases it; load renders the same text again.
    font.unload();
    EXPECT_FALSE(font.deviceTexture);
    font.load();
    EXPECT_TRUE(font.deviceTexture);
    EXPECT_EQ(font.imageWidth, expectedImage(L"Score 1200").width);
    // Text textures stay out of the texture-memory count.
    EXPECT_EQ(device.getTextureMemory(), memoryBefore);
}

class TrueTypeOnScreenTest : public rwtest::GlRenderFixture {};

TEST_F(TrueTypeOnScreenTest, TheTextShowsItsRasterisedPixelsWithTheBrightnessAsOpacity)
{
    // On blue: where the text is dark it must be transparent too.
    startGl("back_color=\"0xff0000ff\"", "width=\"128\" height=\"32\"");
    const std::wstring text = L"Ab 7";
    cTrueTypeFont font(text);
    const Engine::platform::sTextImage image = expectedImage(text);
    // The text has to fit the window's width, or the loop below would read pixels outside the
    // picture.
    ASSERT_LT(image.width, 128u);
    // Drawn from the corner at the image's own size, each texel falls on one pixel, so image and
    // screen can be compared at the same x and y.
    const float w = float(image.width), h = float(image.height);
    const rwtest::Picture shown = frame([&] { m_device->drawSprite(rect(0, 0, w, h), &font, 0); }, 128, 32);

    size_t lit = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t coverage = image.coverage[y * image.width + x];
            ASSERT_TRUE(coverage == 0 || coverage == 255) << "hard edges";
            lit += coverage != 0;
            // Covered pixels are white and the others show the blue behind. A texture that kept
            // its dark texels opaque would give black there.
            const uint32_t expected = coverage ? 0xFFFFFF : 0x0000FF;
            ASSERT_TRUE(rwtest::near(shown.at(int(x), int(y)), expected)) << x << "," << y;
        }
    }
    // Without this, an image with no covered pixel would pass the loop on background alone.
    EXPECT_GT(lit, 20u);
    // DrawText's rectangle ends one short of the extent.
    for (uint32_t x = 0; x < image.width; ++x)
        EXPECT_EQ(image.coverage[(image.height - 1) * image.width + x], 0);
}

} // namespace
