// The bitmap fonts that the data build generates load as fonts with their
// glyph textures and cover the characters the sample set writes in; their
// glyphs stay apart where a line filters them.
#include "engine/media/bitmapFont.h"
#include "engine/media/textureResource.h"
#include "tests/media/test_imageFixtures.h"
#include "tests/media/test_renderFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace {

class SampleFonts : public rwtest::RenderFixture {};

// The main font at 24 px and at every height the data draws a text.
constexpr const char* kMainFonts[] = {"Fonts/Main",      "Fonts/Main8_64",  "Fonts/Main9_6",  "Fonts/Main10_08",
                                      "Fonts/Main10_8",  "Fonts/Main12",    "Fonts/Main13_2", "Fonts/Main14_4",
                                      "Fonts/Main14_88", "Fonts/Main16_8",  "Fonts/Main18",   "Fonts/Main19_2",
                                      "Fonts/Main21_6"};

TEST_F(SampleFonts, EachFontCoversItsScriptsWithGlyphsInsideItsTexture)
{
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, uint32_t>> ranges;
    };
    std::vector<Case> cases;
    for (const char* name : kMainFonts)
        cases.push_back({name, {{32, 126}, {0xC0, 0xFF}, {0x410, 0x44F}}});
    cases.push_back({"Fonts/Hebrew", {{32, 126}, {0x5D0, 0x5EA}}});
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
                // Whole advances and cells grown by as much on each side put
                // every glyph of a line the same fraction of a pixel off the
                // grid, so that letters picked texel by texel stand evenly.
                const float advance = glyph.widthFactor * W;
                const float grown = (glyph.uRight - glyph.uLeft) * W - std::round(advance);
                EXPECT_NEAR(advance, std::round(advance), 0.01f) << ch;
                EXPECT_NEAR(std::fmod(std::round(grown), 2.0f), 0.0f, 0.01f) << ch << " grows its cell by " << grown;
            }
        }
        Engine::sGlyph underscore;
        EXPECT_TRUE(font->findGlyph('_', underscore)) << "edit boxes make their caret of it";
        texture->release();
        font->release();
    }
}

// A line whose render type filters (0x20) reads the texels around each
// sample, which lies inside a glyph's cell: down to half the size, up to a
// texel beyond the cell. What a glyph reads must hold no ink of its
// neighbours, or a faint edge of them shows beside it.
TEST_F(SampleFonts, GlyphsTakeNoInkFromTheirNeighboursDownToHalfTheSize)
{
    std::vector<const char*> names(std::begin(kMainFonts), std::end(kMainFonts));
    names.push_back("Fonts/Hebrew");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const std::string stem = std::string(RW_BUILT_DATA) + "/" + name;
        const std::string table = readFile(stem + ".fnt");
        const Engine::cBitmapFont font(name, reinterpret_cast<const uint8_t*>(table.data()), table.size());
        const Engine::platform::sImage atlas = rwtest::images::decoded(readFile(stem + ".png"));
        const int W = int(atlas.width), H = int(atlas.height);
        auto alpha = [&](int x, int y) {
            return x < 0 || y < 0 || x >= W || y >= H ? 0 : atlas.pixels[(size_t(y) * W + x) * 4 + 3];
        };
        int reaching = 0;
        for (const Engine::sGlyph& glyph : font.getGlyphs()) {
            const int left = int(std::lround(glyph.uLeft * W)), right = int(std::lround(glyph.uRight * W));
            const int top = int(std::lround((1.0f - glyph.vTop) * H));
            const int bottom = int(std::lround((1.0f - glyph.vBottom) * H));
            bool inked = false;
            for (int y = top - 1; y < bottom + 1 && !inked; ++y)
                for (int x = left - 1; x < right + 1 && !inked; ++x)
                    inked = !(x >= left && x < right && y >= top && y < bottom) && alpha(x, y) != 0;
            reaching += inked ? 1 : 0;
        }
        EXPECT_EQ(reaching, 0) << "glyphs reading a neighbour's ink a texel beyond their cells";
    }
}

// What a space adds is the line's SpaceWidth times its Multiplier: a text
// drawn texel by texel from a font at its size keeps its letters on one
// fraction of the pixel grid only when that is whole. Lines that filter
// (RenderType 0x20) are scaled at run time and do not need it.
TEST_F(SampleFonts, EveryTextPickedTexelByTexelAdvancesItsSpacesByWholePixels)
{
    const std::regex tag(R"re(<[A-Za-z][^<>]*Font="Fonts/Main[^"]*"[^<>]*>)re");
    const auto number = [](const std::string& element, const char* key, float otherwise) {
        std::smatch found;
        const std::regex attribute(R"re((?:^|\s))re" + std::string(key) + R"re(="([^"]*)")re");
        return std::regex_search(element, found, attribute) ? std::stof(found[1].str()) : otherwise;
    };
    int texts = 0;
    for (const auto& file : std::filesystem::recursive_directory_iterator(RW_BUILT_DATA)) {
        if (file.path().extension() != ".xml")
            continue;
        const std::string text = readFile(file.path().string());
        for (std::sregex_iterator it(text.begin(), text.end(), tag), end; it != end; ++it) {
            const std::string element = it->str();
            if ((int(number(element, "RenderType", 0.0f)) & 0x20) != 0)
                continue;
            const float space = number(element, "SpaceWidth", 10.0f) * number(element, "Multiplier", 1.0f);
            EXPECT_NEAR(space, std::round(space), 0.01f) << file.path().string() << ": " << element.substr(0, 120);
            ++texts;
        }
    }
    EXPECT_GT(texts, 500) << "the data's texts were found";
}

} // namespace
