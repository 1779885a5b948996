#include "engine/core/core.h"
#include "engine/media/bitmapFont.h"
#include "engine/media/trueTypeFont.h"
#include "engine/ui/colorPicture.h"
#include "engine/ui/priceText.h"
#include "engine/ui/textLine.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cPriceText;
using Engine::cTextLine;
using rwtest::parseXml;

class TextLine : public rwtest::TextTest {
protected:
    // A line loaded from a layout element with these extra attributes.
    template <class tLine = cTextLine>
    std::unique_ptr<tLine> line(const std::string& attributes)
    {
        auto made = std::make_unique<tLine>(nullptr);
        made->load(*parseXml("<T Visible=\"1\" Enable=\"1\" " + fontKeys() + " " + attributes + "/>"));
        return made;
    }
};

TEST_F(TextLine, GlyphsAreLaidOutAroundThePositionAsTheAlignmentSays)
{
    startText();
    struct Case {
        const char* align;
        std::vector<float> lefts;
    };
    const Case cases[] = {
        {"", {90, 100}},           // absent: centred
        {R"(Align="0")", {90, 100}},
        {R"(Align="1")", {100, 110}},
        {R"(Align="2")", {80, 90}},
        {R"(Align="7")", {100, 110}}, // anything else starts at the position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        auto text = line(std::string(R"(String="AB" position="100,50" )") + c.align);
        EXPECT_EQ(shown(*text), L"AB");
        EXPECT_EQ(lefts(*text), c.lefts);
        EXPECT_FLOAT_EQ(text->getTextWidth(), 20.0f);
        EXPECT_FLOAT_EQ(text->getTextHeight(), 20.0f);
    }

    auto text = line(R"(String="B" position="100,50" Align="1")");
    const Engine::sSprite& sprite = text->getSprites().at(0);
    // Corners 0 to 3: top left, top right, bottom left, bottom right.
    EXPECT_EQ(std::vector<float>({sprite.x0, sprite.y0, sprite.x1, sprite.y1, sprite.x2, sprite.y2, sprite.x3,
                                  sprite.y3}),
              std::vector<float>({100, 40, 110, 40, 100, 60, 110, 60}));
    // v counted from the bottom in the font, from the top when drawn.
    EXPECT_FLOAT_EQ(sprite.uStart, 11 * 10 / 256.0f);
    EXPECT_FLOAT_EQ(sprite.uEnd, 12 * 10 / 256.0f);
    EXPECT_FLOAT_EQ(sprite.vStart, 0.0f);
    EXPECT_FLOAT_EQ(sprite.vEnd, 20.0f / 32.0f);
    EXPECT_EQ(sprite.color0, 0xFFFFFFFFu);
    EXPECT_EQ(text->getTexture(), text->getGlyphTexture());

    // Between pixels, at the glyphs' own size as at any other: the corners
    // stand half the glyph's size from its exact centre.
    for (const char* multiplier : {"1", "2"}) {
        SCOPED_TRACE(multiplier);
        auto between = line(std::string(R"(String="B" position="100.25,50.5" Align="1" Multiplier=")") + multiplier
                            + "\"");
        const Engine::sSprite& placed = between->getSprites().at(0);
        const float m = std::stof(multiplier);
        EXPECT_EQ(std::vector<float>({placed.x0, placed.y0, placed.x3, placed.y3}),
                  std::vector<float>({100.25f, 50.5f - 10 * m, 100.25f + 10 * m, 50.5f + 10 * m}));
    }
}

TEST_F(TextLine, SpacesNewlinesAndUnknownCharactersMoveThePenAsTheirRulesSay)
{
    startText();
    struct Case {
        const char* attributes;
        const wchar_t* shown;
        std::vector<float> lefts;
        float width;
    };
    const Case cases[] = {
        // A space advances SpaceWidth times the multiplier; glyphs scale.
        {R"(String="A A" Multiplier="2" SpaceWidth="10")", L"AA", {0, 40}, 60},
        {R"(String="A A" SpaceWidth="4")", L"AA", {0, 14}, 24},
        // A line shows one line: the newline takes no room.
        {R"(String="A/nB")", L"AB", {0, 10}, 20},
        // Characters the font lacks are left out.
        {R"(String="A?B!")", L"AB", {0, 10}, 20},
        {R"(String="")", L"", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto text = line(std::string(c.attributes) + R"( Align="1")");
        EXPECT_EQ(shown(*text), c.shown);
        EXPECT_EQ(lefts(*text), c.lefts);
        EXPECT_FLOAT_EQ(text->getTextWidth(), c.width);
    }
    auto big = line(R"(String="A" Multiplier="2" Align="1")");
    EXPECT_FLOAT_EQ(big->getSprites().at(0).x1, 20.0f);
    EXPECT_FLOAT_EQ(big->getTextHeight(), 40.0f);
}

TEST_F(TextLine, TheTextIsTranslatedOnceAtLayoutAndKeptAsSet)
{
    // "AB" has a translation of its own: a line that translated its
    // translation again would show "Z".
    startText("", pair("Hello", "AB") + pair("AB", "Z"));
    m_localization->setDumpMode(true);
    auto text = line(R"(String="Hello" Align="1")");
    EXPECT_EQ(shown(*text), L"AB");
    EXPECT_EQ(text->getString(), L"Hello");
    // Laid out again (a new colour): still translated only once.
    text->setColor({1, 0, 0, 1});
    EXPECT_EQ(shown(*text), L"AB");
    // Dump mode finds nothing missing: no translation was looked up again.
    EXPECT_TRUE(m_localization->getMissingTexts().empty());

    auto plain = line(R"(String="Hello" Localized="0" Align="1")");
    EXPECT_EQ(shown(*plain), L"Hello");
}

TEST_F(TextLine, RightToLeftReversesTheTextButKeepsLatinAndDigitRunsInOrder)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* reordered;
    };
    const Case cases[] = {
        {L"\u05D0\u05D1 \u05D2\u05D3 ABC 12", L"12 ABC \u05D3\u05D2 \u05D1\u05D0"},
        {L"", L""},
        {L"abc", L"abc"},
        {L"a-b", L"b-a"},
        {L"\u05D0x1, y2.", L".y2 ,x1\u05D0"},
        {L"--", L"--"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::reorderRightToLeft(c.text), c.reordered) << Engine::utf8FromWide(c.text);

    startText(R"(RightToLeftEnable="1")");
    auto reversed = line(R"(String="AB &#x5D0;&#x5D1;" Align="1")");
    EXPECT_TRUE(reversed->getRightToLeft());
    EXPECT_EQ(shown(*reversed), L"\u05D1\u05D0AB");
    EXPECT_EQ(lefts(*reversed), (std::vector<float>{0, 10, 30, 40}));
    auto kept = line(R"(String="AB &#x5D0;&#x5D1;" Align="1" IgnoreRightToLeft="1")");
    EXPECT_FALSE(kept->getRightToLeft());
    EXPECT_EQ(shown(*kept), L"AB\u05D0\u05D1");
}

TEST_F(TextLine, APriceTextOpensAGapBetweenGroupsOfThreeDigits)
{
    startText();
    struct Case {
        const char* text;
        std::vector<float> shifts; // per sprite, against a plain line
    };
    const Case cases[] = {
        {"1234567", {0, 4, 2, 0, 4, 2, 0}},
        // A space or a character without a glyph has no sprite but ends a
        // run: the gap stays between the groups, and no letter moves.
        {"12 345", {2, 0, 4, 2, 0}},
        {"12?345", {2, 0, 4, 2, 0}},
        {"A1234", {0, 0, 4, 2, 0}},
        {"x1234", {0, 0, 4, 2, 0}},
        // Three glyphs or fewer stay as they are.
        {"123", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::wstring text = Engine::wideFromUtf8(c.text);
        auto plain = line(R"(Align="1")");
        auto price = line<cPriceText>(R"(Align="1" DegreeOffset="6")");
        plain->setString(text);
        price->setString(text);
        tick();
        const std::vector<float> before = lefts(*plain), after = lefts(*price);
        ASSERT_EQ(after.size(), c.shifts.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_FLOAT_EQ(after[i] - before[i], c.shifts[i]) << "sprite " << i;
    }

    // The default offset is 4; the layout's own string is laid out before
    // "DegreeOffset" is read, and keeps the default's gaps until the text
    // is laid out again.
    const std::vector<float> byDefault{0, 10 + 8.0f / 3, 20 + 4.0f / 3, 30};
    auto price = line<cPriceText>(R"(String="1234" Align="1")");
    EXPECT_EQ(lefts(*price), byDefault);
    auto loaded = line<cPriceText>(R"(String="1234" Align="1" DegreeOffset="6")");
    EXPECT_EQ(lefts(*loaded), byDefault);
    loaded->setString(L"4321");
    tick();
    EXPECT_EQ(lefts(*loaded), (std::vector<float>{0, 14, 22, 30}));

    // Leaving the update list with a layout due fills the sprites without
    // the digits' moves; they come back with the next build.
    loaded->setString(L"5678");
    loaded->disable();
    EXPECT_EQ(lefts(*loaded), (std::vector<float>{0, 10, 20, 30}));
    loaded->setString(L"8765");
    EXPECT_EQ(lefts(*loaded), (std::vector<float>{0, 14, 22, 30})) << "visible, not enabled: laid out at once";
}

TEST_F(TextLine, WithoutMultiSpritesEachGlyphIsAColourPictureChild)
{
    startText();
    Engine::cView screen(nullptr);
    screen.show();
    screen.enable();
    auto* text = new cTextLine(&screen);
    text->setFontTexture("Fonts/Test.png");
    text->setFont("Fonts/Test.fnt");
    text->setPositionXY(100, 50);
    text->setDeep(3.0f);
    text->setColor({1, 0, 0, 0.5f});
    text->setString(L"A B");
    text->show();
    text->enable();
    tick();
    const auto& pictures = text->getGlyphPictures();
    ASSERT_EQ(pictures.size(), 2u);
    const float centres[] = {90, 110};
    const float deeps[] = {3.0f, 3.02f};
    for (size_t i = 0; i < 2; ++i) {
        Engine::cColorPicture* picture = pictures[i];
        EXPECT_EQ(picture->getParent(), text);
        EXPECT_TRUE(picture->isVisible());
        EXPECT_FLOAT_EQ(picture->getPosition().x, centres[i]);
        EXPECT_FLOAT_EQ(picture->getPosition().y, 50.0f);
        EXPECT_FLOAT_EQ(picture->getDeep(), deeps[i]);
        EXPECT_EQ(picture->getSize().x, 10.0f);
        EXPECT_EQ(picture->getSize().y, 20.0f);
        EXPECT_EQ(picture->getTexture(), text->getGlyphTexture());
        EXPECT_EQ(picture->getVertexColor(), 0x80FF0000u);
        EXPECT_FLOAT_EQ(picture->getTextureRect().u0, (i == 0 ? 10 : 11) * 10 / 256.0f);
        EXPECT_FLOAT_EQ(picture->getTextureRect().v1, 20.0f / 32.0f);
    }
    text->setAlpha(0.25f);
    EXPECT_FLOAT_EQ(pictures[1]->getAlpha(), 0.25f);

    // Fewer glyphs: the surplus picture is hidden now and gone at the end of
    // the tick.
    text->setString(L"A");
    tick();
    ASSERT_EQ(text->getGlyphPictures().size(), 1u);
    EXPECT_EQ(text->getChildCount(), 1u);
}

TEST_F(TextLine, LoadingALineAgainWithTheSameTextLaysItOutWithTheNewKeys)
{
    startText();
    struct Case {
        const char* attributes;
        std::vector<float> lefts;
        float width;
    };
    const Case cases[] = {
        {R"(Multiplier="2" Align="1")", {0, 40}, 60},
        {R"(Align="2")", {-30, -10}, 30},
        {R"(SpaceWidth="6" Align="1")", {0, 16}, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto text = line(R"(String="A B" Align="1")");
        ASSERT_EQ(lefts(*text), std::vector<float>({0, 20}));
        // The text does not change, so setting it lays nothing out: the
        // layout comes from the load itself.
        text->load(*parseXml(std::string(R"(<T Visible="1" Enable="1" String="A B" )") + fontKeys() + " "
                             + c.attributes + "/>"));
        EXPECT_FALSE(text->isGeometryChanged());
        EXPECT_EQ(text->getString(), L"A B");
        EXPECT_EQ(lefts(*text), c.lefts);
        EXPECT_FLOAT_EQ(text->getTextWidth(), c.width);
    }
}

TEST_F(TextLine, AVisibleLineThatIsNotEnabledLaysOutAtOnce)
{
    startText();
    cTextLine line(nullptr);
    line.load(*parseXml("<T Visible=\"1\" String=\"AB\" Align=\"1\" " + fontKeys() + "/>"));
    cTextLine* text = &line;
    EXPECT_FALSE(text->isEnabled());
    text->setString(L"ABC");
    EXPECT_FALSE(text->isGeometryChanged());
    EXPECT_EQ(shown(*text), L"ABC");
}

TEST_F(TextLine, ACopyKeepsTheSettingsAndSharesTheFont)
{
    startText();
    auto source = line(R"(String="AB" Multiplier="2" SpaceWidth="3" Align="2" Localized="0")");
    const int32_t references = source->getBitmapFont()->getRefCount();
    {
        cTextLine copy(*source);
        EXPECT_EQ(copy.getBitmapFont(), source->getBitmapFont());
        EXPECT_EQ(source->getBitmapFont()->getRefCount(), references + 1);
        EXPECT_EQ(copy.getString(), L"AB");
        EXPECT_EQ(copy.getMultiplier(), 2.0f);
        EXPECT_EQ(copy.getSpaceWidth(), 3.0f);
        EXPECT_EQ(copy.getAlign(), 2u);
        EXPECT_FALSE(copy.getLocalized());
        EXPECT_EQ(lefts(copy), lefts(*source));
    }
    EXPECT_EQ(source->getBitmapFont()->getRefCount(), references);
}

TEST_F(TextLine, ALineWithoutFontOrTextureLaysOutNothing)
{
    startText();
    for (const char* attributes : {R"(Font="Fonts/Test.fnt")", R"(Texture="Fonts/Test.png")", ""}) {
        SCOPED_TRACE(attributes);
        cTextLine text(nullptr);
        text.load(*parseXml(std::string(R"(<T Visible="1" String="AB" )") + attributes + "/>"));
        EXPECT_TRUE(text.getSprites().empty());
        EXPECT_EQ(text.getTextWidth(), 0.0f);
    }
}

class TrueTypeLine : public rwtest::TextTest {};

TEST_F(TrueTypeLine, ATrueTypeLineDrawsItsTextTextureAsOneSprite)
{
    startText(R"(TTFUsage="1")");
    struct Case {
        const char* align;
        float left; // relative to the position, for a text of width w
        float widthShare;
    };
    const Case cases[] = {{"0", 0, -0.5f}, {"1", 0, 0}, {"2", 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        cTextLine text(nullptr);
        text.load(*parseXml(std::string(R"(<T Visible="1" String="Score" position="100.5,50" Align=")") + c.align
                            + "\"/>"));
        ASSERT_TRUE(text.isTrueType());
        auto* texture = dynamic_cast<Engine::cTrueTypeFont*>(text.getTexture());
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getText(), L"Score");
        const float w = float(texture->imageWidth), h = float(texture->imageHeight);
        EXPECT_EQ(text.getSize().x, w);
        EXPECT_EQ(text.getTextWidth(), w);
        EXPECT_EQ(text.getTextHeight(), h);
        const Engine::sSprite& sprite = text.getSprite();
        EXPECT_EQ(sprite.x0, std::trunc(100.5f + c.widthShare * w));
        EXPECT_EQ(sprite.y0, std::trunc(50.0f - h / 2));
        EXPECT_EQ(sprite.x3 - sprite.x0, w);
        EXPECT_EQ(sprite.y3 - sprite.y0, h);
        EXPECT_EQ(sprite.uEnd, 1.0f);
        EXPECT_EQ(sprite.color0 >> 24, 0xFFu);
    }

    // Drawn like any visible control.
    cTextLine text(nullptr);
    text.load(*parseXml(R"(<T Visible="1" String="Hi" position="40,20"/>)"));
    const size_t before = m_device->getBatch().getVertices().size();
    m_device->beginFrame();
    Engine::cViewManager::drawViews(Engine::cCore::drawControl);
    EXPECT_EQ(m_device->getBatch().getVertices().size(), before + 4);
    m_device->endFrame();

    // An empty text has no texture and shows nothing.
    text.setString(L"");
    text.update();
    EXPECT_EQ(text.getSprite().color0 >> 24, 0u);
}

// The raster draws characters in the order given, so a right-to-left text
// is reordered before it is rasterised, as the glyph layouts do.
TEST_F(TrueTypeLine, ARightToLeftTextIsRasterisedInItsShownOrder)
{
    startText(R"(TTFUsage="1" RightToLeftEnable="1")");
    cTextLine text(nullptr);
    text.load(*parseXml(R"(<T Visible="1" String="AB &#x5D0;&#x5D1;"/>)"));
    ASSERT_TRUE(text.getRightToLeft());
    auto* texture = dynamic_cast<Engine::cTrueTypeFont*>(text.getTexture());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getText(), L"\u05D1\u05D0 AB");
}

} // namespace
