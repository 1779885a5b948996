// The bitmap fonts that the data build generates load as fonts with their
// glyph textures and cover the characters the sample set writes in; their
// glyphs stay apart at the texture's smaller levels.
#include "engine/media/bitmapFont.h"
#include "engine/media/textureResource.h"
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_renderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class SampleFonts : public rwtest::RenderFixture {};

TEST_F(SampleFonts, EachFontCoversItsScriptsWithGlyphsInsideItsTexture)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    };
    const Case cases[] = {
        {"Fonts/Main", {{32, 126}, {0xC0, 0xFF}, {0x410, 0x44F}}},
        {"Fonts/Hebrew", {{32, 126}, {0x5D0, 0x5EA}}},
    };
    std::filesystem::create_directories(dataDir() / "Fonts");
    for (const Case& c : cases)
        for (const char* extension : {".fnt", ".png"})
            std::filesystem::copy_file(std::string(RW_BUILT_DATA) + "/" + c.name + extension,
                                       dataDir() / (std::string(c.name) + extension));
    startServices();
    startRecordingDevice();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::cBitmapFont* font = Engine::getFont(*m_resources, std::string(c.name) + ".fnt");
        Engine::cTexture* texture = Engine::getTexture(*m_resources, std::string(c.name) + ".png");
        const float W = texture->uExtent * float(texture->textureWidth);
        for (const auto& [first, last] : c.ranges) {
            for (uint32_t ch = first; ch <= last; ++ch) {
                Engine::sGlyph glyph;
                ASSERT_TRUE(font->findGlyph(uint16_t(ch), glyph)) << ch;
                EXPECT_TRUE(glyph.uLeft >= 0 && glyph.uLeft < glyph.uRight && glyph.uRight <= 1) << ch;
                EXPECT_TRUE(glyph.vBottom >= 0 && glyph.vBottom < glyph.vTop && glyph.vTop <= 1) << ch;
                // The advance fits the cell, which is centred on it.
                EXPECT_GT(glyph.widthFactor, 0.0f) << ch;
                EXPECT_LE(glyph.widthFactor * W, (glyph.uRight - glyph.uLeft) * W + 0.01f) << ch;
            }
        }
        Engine::sGlyph underscore;
        EXPECT_TRUE(font->findGlyph('_', underscore)) << "edit boxes make their caret of it";
        texture->release();
        font->release();
    }
}

// Small text is minified through the glyph texture's smaller levels, whose
// texels average 2 x 2 and 4 x 4 blocks and are read up to half a texel
// beyond a glyph's cell: down to a quarter of the size, what a glyph reads
// must hold no ink of its neighbours, or a faint edge of them shows beside
// it.
TEST_F(SampleFonts, GlyphsTakeNoInkFromTheirNeighboursDownToAQuarterOfTheSize)
{
    for (const char* name : {"Fonts/Main", "Fonts/Hebrew"}) {
        SCOPED_TRACE(name);
        const std::string stem = std::string(RW_BUILT_DATA) + "/" + name;
        const std::string table = readFile(stem + ".fnt");
        const Engine::cBitmapFont font(name, reinterpret_cast<const uint8_t*>(table.data()), table.size());
        const Engine::platform::sImage atlas = rwtest::images::decoded(readFile(stem + ".png"));
        const int W = int(atlas.width), H = int(atlas.height);
        auto alpha = [&](int x, int y) {
            return x < 0 || y < 0 || x >= W || y >= H ? 0 : atlas.pixels[(size_t(y) * W + x) * 4 + 3];
        };
        for (const int block : {2, 4}) {
            int reaching = 0;
            for (const Engine::sGlyph& glyph : font.getGlyphs()) {
                const int left = int(std::lround(glyph.uLeft * W)), right = int(std::lround(glyph.uRight * W));
                const int top = int(std::lround((1.0f - glyph.vTop) * H));
                const int bottom = int(std::lround((1.0f - glyph.vBottom) * H));
                // The blocks that the cell, grown by half a block, touches.
                auto down = [block](int v) { return (v - block / 2) / block * block - (v - block / 2 < 0 ? block : 0); };
                auto up = [block](int v) { return (v + block / 2 + block - 1) / block * block; };
                bool inked = false;
                for (int y = down(top); y < up(bottom) && !inked; ++y)
                    for (int x = down(left); x < up(right) && !inked; ++x)
                        inked = !(x >= left && x < right && y >= top && y < bottom) && alpha(x, y) != 0;
                reaching += inked ? 1 : 0;
            }
            EXPECT_EQ(reaching, 0) << "glyphs reading a neighbour's ink at blocks of " << block;
        }
    }
}

} // namespace
