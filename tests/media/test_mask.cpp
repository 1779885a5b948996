// Hit masks: columns of bits, set where a pixel's alpha is not 0, from
// pixels and from image files of every kind through the file system.
#include "engine/media/mask.h"

#include "tests/core/test_fileSystemFixture.h"
#include "tests/media/test_imageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest::images;
using Engine::tHitMask;
using rwtest::errorOf;

// Builds small pictures with known alpha and compares the mask made from them, either straight
// from the pixels or through an encoded file. Pictures are listed row by row while a mask is
// indexed by column first, so pixel (x, y) is argb[y * width + x] but bit mask[x][y]. The file
// tests write their data, call start() and then load by path.
Engine::platform::sImage imageOf(uint32_t width, uint32_t height, const tArgb& argb)
{
    return {width, height, bgraOf(argb)};
}

// Transparent where (x + y) is a multiple of 3, otherwise of small alphas.
tArgb holes(uint32_t width, uint32_t height)
{
    tArgb out;
    // Rows are the outer loop because pixels are stored row by row. 10x + 1 is odd, so its low
    // byte is never 0 and only the multiples of 3 are clear: (1, 0) gets alpha 11, (2, 1) gets 0.
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out.push_back(((x + y) % 3 == 0 ? 0u : (x * 10 + 1) & 0xFF) << 24 | 0x00336699);
    return out;
}

void expectMaskOf(const tHitMask& mask, uint32_t width, uint32_t height, const tArgb& argb, const std::string& what)
{
    // A size mismatch returns from this helper alone, before a missing column or bit could be
    // read.
    ASSERT_EQ(mask.size(), width) << what;
    for (uint32_t x = 0; x < width; ++x) {
        ASSERT_EQ(mask[x].size(), height) << what;
        for (uint32_t y = 0; y < height; ++y)
            EXPECT_EQ(mask[x][y], (argb[y * width + x] >> 24) != 0) << what << " at " << x << "," << y;
    }
}

TEST(HitMask, TransparentImageHasEveryBitClear)
{
    // One set bit in another size, so the call has to replace the old content.
    tHitMask mask = {{true}};
    Engine::hitMaskFromImage(imageOf(4, 3, tArgb(12, 0x00FFFFFF)), mask);
    EXPECT_EQ(mask, tHitMask(4, std::vector<bool>(3, false)));
}

TEST(HitMask, AlphaOfOneSetsTheBitOfItsColumnAndRow)
{
    tArgb argb(6, 0x00FFFFFF);
    // Index 5 is column 2 of row 1 in a picture 3 wide.
    argb[1 * 3 + 2] = 0x01000000;
    tHitMask mask;
    Engine::hitMaskFromImage(imageOf(3, 2, argb), mask);
    tHitMask expected(3, std::vector<bool>(2, false));
    expected[2][1] = true;
    EXPECT_EQ(mask, expected);
}

class HitMaskFile : public rwtest::FileSystemFixture {};

TEST_F(HitMaskFile, EveryFormatGivesTheMaskOfItsAlpha)
{
    const tArgb argb = holes(13, 7);
    TgaSpec tga = tgaSpec(2, 13, 7, 32, 0x28);
    tga.pixels = bytes(bgraOf(argb));
    writeData("masks/a.png", pngOf(13, 7, argb));
    writeData("masks/b.jng", jngOf(13, 7, argb, rwtools::eJngAlpha::deflate));
    writeData("masks/c.tga", encodeTga(tga));
    writeData("masks/d.jpg", jpegOf(5, 4, pattern(5, 4, false), 80));
    start();
    for (const char* path : {"masks/a.png", "masks/b.jng", "masks/c.tga"}) {
        tHitMask mask;
        Engine::loadHitMask(path, mask);
        expectMaskOf(mask, 13, 7, argb, path);
    }
    // Opaque formats set every bit.
    tHitMask mask;
    Engine::loadHitMask("masks/d.jpg", mask);
    EXPECT_EQ(mask, tHitMask(5, std::vector<bool>(4, true)));
}

TEST_F(HitMaskFile, FailuresLeaveTheMaskAsItWas)
{
    // The file exists, so the error comes from decoding it, not from finding it.
    writeData("masks/broken.png", "no picture here");
    start();
    tHitMask mask = {{true, false}};
    EXPECT_EQ(errorOf([&] { Engine::loadHitMask("masks/broken.png", mask); }),
              "Direct3D function call failed\nD3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA\n"
              "The image \"masks/broken.png\" cannot be decoded: the data is not an image of a known format (PNG, "
              "JPEG, BMP, TGA or JNG).");
    EXPECT_EQ(errorOf([&] { Engine::loadHitMask("masks/none.png", mask); }), "File \"masks/none.png\" not found.");
    // Both failed loads were given this mask. The outer parentheses stop the macro from splitting
    // its argument at the comma inside the braces.
    EXPECT_EQ(mask, (tHitMask{{true, false}}));
}

} // namespace
