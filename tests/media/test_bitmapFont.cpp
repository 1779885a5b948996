/*
 * Loads bitmap font files through the resource manager and checks which glyph a character gets,
 * how ranges that share a last character are settled, and how damaged files are refused. The tests
 * write their files into the data folder before they start the services, then ask for a font by
 * its path. Failures arrive as thrown strings, so the refusal tests catch the text and compare it.
 */
#include "engine/core/errors.h"
#include "engine/media/bitmapFont.h"
#include "tests/media/test_fontFixtures.h"
#include "tests/media/test_renderFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Engine::cBitmapFont;
using Engine::sGlyph;
using namespace rwtest::fonts;

class BitmapFontTest : public rwtest::RenderFixture {};

TEST_F(BitmapFontTest, FindsTheGlyphOfEveryCharacterInItsRangesAndNoOther)
{
    // The first range covers 95 characters and the second 64, together exactly the 159 glyphs. A
    // glyph's index is the range's first glyph plus the distance from its first character: 'A' is
    // 65 - 32 = 33, and 1041 is 95 + 1 = 96.
    writeFile(dataDir() / "Fonts/Two.fnt", fontFile({{32, 126, 0}, {1040, 1103, 95}}, numberedGlyphs(159)));
    startServices();
    cBitmapFont* font = Engine::getFont(*m_resources, "Fonts/Two.fnt");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getType(), Engine::eResourceType::BitmapFont);

    struct Case {
        uint32_t character;
        int glyph; // -1: none
    };
    // Both ends of each range and the characters just outside them are here, so a border off by
    // one shows up.
    const Case cases[] = {
        {'A', 33}, {1041, 96}, {200, -1}, {32, 0}, {126, 94}, {31, -1},
        {127, -1}, {1040, 95}, {1103, 158}, {1039, -1}, {1104, -1}, {0xFFFF, -1},
    };
    for (const Case& c : cases) {
        sGlyph glyph;
        const bool found = font->findGlyph(uint16_t(c.character), glyph);
        EXPECT_EQ(found, c.glyph >= 0) << c.character;
        if (found && c.glyph >= 0) {
            EXPECT_EQ(glyph.uLeft, float(c.glyph)) << c.character;
        }
    }
    sGlyph glyph;
    ASSERT_TRUE(font->findGlyph('A', glyph));
    EXPECT_EQ(glyph.vTop, 1.0f);
    EXPECT_EQ(glyph.uRight, 33.5f);
    EXPECT_EQ(glyph.vBottom, 0.0f);
    EXPECT_EQ(glyph.widthFactor, 0.25f);

    // Shared like every resource: the same object, one more reference,
    // through the manager's own typed get too.
    EXPECT_EQ(m_resources->getFont("fonts/two.FNT"), font);
    // One reference comes from the first load and one from the get above, which differs from it in
    // letter case only. Looking up glyphs adds none.
    EXPECT_EQ(font->getRefCount(), 2);
}

TEST_F(BitmapFontTest, ALaterRangeWithTheSameLastCharacterReplacesTheEarlierOne)
{
    // The ranges share the last character 57. The later one replaces the earlier as a whole, so
    // '0' (48) is lost, and '6' (54) is glyph 1 + 54 - 53 = 2 instead of 6.
    writeFile(dataDir() / "f.fnt", fontFile({{48, 57, 0}, {53, 57, 1}}, numberedGlyphs(10)));
    startServices();
    cBitmapFont* font = Engine::getFont(*m_resources, "f.fnt");
    sGlyph glyph;
    EXPECT_FALSE(font->findGlyph('0', glyph));
    ASSERT_TRUE(font->findGlyph('6', glyph));
    EXPECT_EQ(glyph.uLeft, 2.0f);
}

TEST_F(BitmapFontTest, AFileWithAnotherSignatureIsNotAFont)
{
    // The signature has the usual four bytes in reverse order; the rest of the file is well
    // formed.
    writeFile(dataDir() / "Fonts/Bad.fnt", fontFile({{32, 32, 0}}, numberedGlyphs(1), 0x746E6F66));
    // Three bytes cannot hold a signature, which gives the same message as a wrong one.
    writeFile(dataDir() / "Fonts/Tiny.fnt", "tno");
    startServices();
    // Messages name the file as it is on disk, whatever case it was asked in.
    const std::pair<const char*, const char*> cases[] = {{"fonts/bad.fnt", "Fonts/Bad.fnt"},
                                                         {"FONTS/TINY.FNT", "Fonts/Tiny.fnt"}};
    for (const auto& [path, name] : cases) {
        try {
            Engine::getFont(*m_resources, path);
            ADD_FAILURE() << path << " loaded";
        } catch (const std::string& message) {
            EXPECT_EQ(message, "Specified resourse (" + std::string(name) + ") is not font.");
        }
    }
}

TEST_F(BitmapFontTest, AFileShorterThanItsCountsOrWithRangesPastItsGlyphsIsRefusedByName)
{
    // The layout is 4 bytes of signature, 4 of range count, 6 for the range, 4 of glyph count and
    // 6 x 20 of glyphs. The cuts below at 6, 12 and 14 therefore end inside the range count,
    // inside the range table and just before the glyph count.
    const std::string good = fontFile({{65, 70, 0}}, numberedGlyphs(6));
    std::string hugeRangeCount = good;
    // The count becomes 0xFFFFFFFF; at 6 bytes a range the table's size no longer fits in 32 bits.
    hugeRangeCount[4] = char(0xFF), hugeRangeCount[5] = char(0xFF), hugeRangeCount[6] = char(0xFF),
    hugeRangeCount[7] = char(0xFF);
    struct Case {
        const char* name;
        std::string bytes;
        const char* part;
    };
    const Case cases[] = {
        {"no range count", good.substr(0, 6), "the range count"},
        {"ranges cut short", good.substr(0, 12), "the range table"},
        {"a range count far beyond the file", hugeRangeCount, "the range table"},
        {"no glyph count", good.substr(0, 14), "the glyph count"},
        {"glyphs cut short", good.substr(0, good.size() - 1), "the glyph table"},
        {"a range past the glyphs", fontFile({{65, 70, 0}}, numberedGlyphs(5)), "glyph 5"},
        {"a first glyph past the glyphs", fontFile({{65, 65, 6}}, numberedGlyphs(6)), "glyph 6"},
    };
    for (const Case& c : cases)
        writeFile(dataDir() / "bad" / (std::string(c.name) + ".fnt"), c.bytes);
    startServices();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = "bad/" + std::string(c.name) + ".fnt";
        try {
            Engine::getFont(*m_resources, path);
            ADD_FAILURE() << "loaded";
        } catch (const std::string& message) {
            EXPECT_NE(message.find("\"" + path + "\" is damaged"), std::string::npos) << message;
            EXPECT_NE(message.find(c.part), std::string::npos) << message;
            // The thrown text must also remain readable as the last error.
            EXPECT_EQ(Engine::getErrorText(), message);
        }
    }
}

TEST_F(BitmapFontTest, EmptyTablesLoadAndFindNothing)
{
    // Two zero counts are a complete file of 12 bytes, not a damaged one.
    writeFile(dataDir() / "empty.fnt", fontFile({}, {}));
    startServices();
    cBitmapFont* font = Engine::getFont(*m_resources, "empty.fnt");
    sGlyph glyph;
    EXPECT_FALSE(font->findGlyph('A', glyph));
    EXPECT_FALSE(font->findGlyph(0, glyph));
}

TEST_F(BitmapFontTest, AMissingFileRaisesTheFileSystemsError)
{
    startServices();
    EXPECT_THROW(Engine::getFont(*m_resources, "Fonts/None.fnt"), std::string);
}

} // namespace
