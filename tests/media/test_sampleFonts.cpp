// The bitmap fonts that the data build generates load as fonts with their
// glyph textures and cover the characters the sample set writes in.
#include "engine/media/bitmapFont.h"
#include "engine/media/textureResource.h"
#include "tests/media/test_renderFixture.h"

#include <gtest/gtest.h>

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

} // namespace
