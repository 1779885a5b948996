#include "engine/ui/multiText.h"
#include "engine/ui/textLine.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cMultiText;
using Engine::cTextLine;
using rwtest::parseXml;

class MultiText : public rwtest::TextTest {
protected:
    // A shown multi text from a layout element with these attributes (and
    // inner elements).
    std::unique_ptr<cMultiText> multi(const std::string& attributes, const std::string& inner = "")
    {
        auto made = std::make_unique<cMultiText>(nullptr);
        made->load(*parseXml("<M Visible=\"1\" Enable=\"1\" Align=\"1\" position=\"0,100\" " + fontKeys() + " "
                             + attributes + ">" + inner + "</M>"));
        return made;
    }

    // What each line shows.
    static std::vector<std::wstring> texts(const cMultiText& text)
    {
        std::vector<std::wstring> shownTexts;
        for (cTextLine* line : text.getLines())
            shownTexts.push_back(shown(*line));
        return shownTexts;
    }

    static std::vector<float> ys(const cMultiText& text)
    {
        std::vector<float> result;
        for (cTextLine* line : text.getLines())
            result.push_back(line->getPosition().y);
        return result;
    }
};

TEST_F(MultiText, EachNewlineStartsALineOneInterlinearLower)
{
    startText();
    struct Case {
        const char* text;
        std::vector<std::wstring> lines;
    };
    const Case cases[] = {
        {"A/nB", {L"A", L"B"}},
        {"A/nB/n", {L"A", L"B"}}, // a trailing newline adds no line
        {"A/n/nB", {L"A", L"", L"B"}},
        {"/nA", {L"", L"A"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto text = multi(std::string("String=\"") + c.text + "\"");
        EXPECT_EQ(texts(*text), c.lines);
        std::vector<float> expected;
        for (size_t k = 0; k < c.lines.size(); ++k)
            expected.push_back(100.0f + 40.0f * float(k));
        EXPECT_EQ(ys(*text), expected);
    }

    // The child element "Text" wins over the attribute; its lines are the
    // prototype's copies, shown, while the prototype stays hidden.
    auto text = multi(R"(String="Z" Interlinear="25" Multiplier="2" color="0xff00ff00")", "<Text>AB/nC</Text>");
    EXPECT_EQ(texts(*text), (std::vector<std::wstring>{L"AB", L"C"}));
    EXPECT_EQ(ys(*text), (std::vector<float>{100, 125}));
    EXPECT_FALSE(text->getPrototype()->isVisible());
    for (cTextLine* line : text->getLines()) {
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->getParent(), text.get());
        EXPECT_EQ(line->getMultiplier(), 2.0f);
        EXPECT_EQ(line->getSprites().at(0).color0, 0xFF00FF00u);
    }
    const Vector2 size = text->getTextSize();
    EXPECT_EQ(size.x, 40.0f);
    EXPECT_EQ(size.y, 25.0f + 40.0f);
}

TEST_F(MultiText, WrappingBreaksAtSpacesAndTheStylesTreatTheCarriedSpaceDifferently)
{
    // Words 40 wide, spaces 10, in a box 100 wide.
    startText();
    struct Case {
        const char* attributes;
        const char* text;
        std::vector<std::wstring> lines;
        std::vector<float> firstLefts; // of each line's first glyph
    };
    const Case cases[] = {
        {R"(WrapText="1" WrapStyle="0")", "AAAA BBBB CCCC", {L"AAAABBBB", L"CCCC"}, {0, 10}},
        {R"(WrapText="1" WrapStyle="1")", "AAAA BBBB CCCC", {L"AAAABBBB", L"CCCC"}, {0, 0}},
        {R"(WrapText="1" WrapStyle="0")", "AA BB CC DD EE FF", {L"AABBCC", L"DDEEFF"}, {0, 10}},
        // A word wider than the box: style 0 leaves it, style 1 splits it
        // where the longest prefix fits.
        {R"(WrapText="1" WrapStyle="0")", "AAAAAAAAAAAA", {L"AAAAAAAAAAAA"}, {0}},
        {R"(WrapText="1" WrapStyle="1")", "AAAAAAAAAAAA", {L"AAAAAAAAAA", L"AA"}, {0, 0}},
        {R"(WrapText="1" WrapStyle="1")", "AAAA BBBBBBBBBBBBBBB", {L"AAAA", L"BBBBBBBBBB", L"BBBBB"}, {0, 0, 0}},
        // Style 0 reaching the space that starts a carried line: what was
        // kept so far goes on one more line, and the wrapping stops there,
        // even where that line is empty or still too wide.
        {R"(WrapText="1" WrapStyle="0")", "AAAA BBBBBBBBBBBB", {L"AAAA", L"BBBBBBBBBBBB", L""}, {0, 10, -1}},
        {R"(WrapText="1" WrapStyle="0")", "AAAA BBBBBBBBBBB CCCC DDDD EEEE",
         {L"AAAA", L"BBBBBBBBBBB", L"CCCCDDDDEEEE"}, {0, 10, 10}},
        // Without WrapText nothing wraps.
        {R"(WrapText="0")", "AAAA BBBB CCCC", {L"AAAABBBBCCCC"}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + c.text);
        auto text = multi(std::string(R"(size="100,200" )") + c.attributes + " String=\"" + c.text
                          + "\"");
        EXPECT_EQ(texts(*text), c.lines);
        std::vector<float> firstLefts;
        for (cTextLine* line : text->getLines())
            firstLefts.push_back(lefts(*line).empty() ? -1.0f : lefts(*line).at(0)); // -1: an empty line
        EXPECT_EQ(firstLefts, c.firstLefts);
    }
}

TEST_F(MultiText, AGlyphWiderThanTheBoxStillEndsTheWrapping)
{
    // '#' is 200 wide: no prefix of a paragraph starting with it fits.
    startText();
    auto text = multi(R"(WrapText="1" WrapStyle="1" size="100,200" String="##AB")");
    EXPECT_EQ(texts(*text), (std::vector<std::wstring>{L"#", L"#", L"AB"}));
    // Style 1 never cuts at the very start: a paragraph of blanks wider
    // than the box would be carried whole to a new line for ever.
    auto blanks = multi(R"(WrapText="1" WrapStyle="1" size="5,200" String="  ")");
    EXPECT_EQ(blanks->getLines().size(), 2u) << "one blank a line";
    // Style 0 stops at the space at the start, after one more line with
    // what was kept for it: none here.
    auto spaced = multi(R"(WrapText="1" WrapStyle="0" size="100,200" String=" #")");
    EXPECT_EQ(texts(*spaced), (std::vector<std::wstring>{L"#", L""}));
}

TEST_F(MultiText, VerticalAlignmentMovesTheBlockOfLines)
{
    startText();
    struct Case {
        const char* align;
        std::vector<float> ys;
    };
    const Case cases[] = {
        {R"(VerticalAlign="0")", {60, 100, 140}},  // centred on the position
        {R"(VerticalAlign="1")", {20, 60, 100}},   // from the top of the box
        {R"(VerticalAlign="2")", {100, 140, 180}}, // to its bottom
        {"", {100, 140, 180}},                     // absent: as they fall
        {R"(VerticalAlign="9")", {100, 140, 180}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        auto text = multi(std::string(R"(size="100,200" String="A/nB/nC" )") + c.align);
        EXPECT_EQ(ys(*text), c.ys);
    }
}

TEST_F(MultiText, TheTextIsTranslatedOnceAtEachRebuildAndKeptAsSet)
{
    startText("", pair("Hi", "AB/nC") + pair("AB", "Z"));
    auto text = multi(R"(String="Hi")");
    EXPECT_EQ(texts(*text), (std::vector<std::wstring>{L"AB", L"C"}));
    EXPECT_EQ(text->getString(), L"Hi");
    text->rebuild();
    EXPECT_EQ(texts(*text), (std::vector<std::wstring>{L"AB", L"C"}));
    for (cTextLine* line : text->getLines())
        EXPECT_FALSE(line->getLocalized()) << "the lines do not translate again";

    auto plain = multi(R"(String="Hi" Localized="0")");
    EXPECT_EQ(texts(*plain), (std::vector<std::wstring>{L"Hi"}));
}

TEST_F(MultiText, ANewTextReplacesTheLinesAndTheOldOnesGoAtTheEndOfTheTick)
{
    startText();
    Engine::cView screen(nullptr);
    screen.show();
    screen.enable();
    auto* text = new cMultiText(&screen);
    text->load(*parseXml("<M Visible=\"1\" Enable=\"1\" " + fontKeys() + R"( String="A/nB"/>)"));
    ASSERT_EQ(text->getLines().size(), 2u);
    cTextLine* old = text->getLines()[0];

    text->setString(L"C", false);
    EXPECT_TRUE(text->isLayoutChanged());
    EXPECT_EQ(text->getLines().size(), 2u);
    tick(); // the update rebuilds
    EXPECT_EQ(texts(*text), std::vector<std::wstring>{L"C"});
    EXPECT_FALSE(Engine::cView::isAlive(old));
    EXPECT_EQ(text->getChildCount(), 2u) << "the prototype and one line";

    cTextLine* replaced = text->getLines()[0];
    text->setString(L"D", true);
    EXPECT_EQ(texts(*text), std::vector<std::wstring>{L"D"});
    // The old line is only queued: a frame drawn before the tick's end
    // still shows it beside the new one.
    EXPECT_TRUE(Engine::cView::isAlive(replaced));
    EXPECT_TRUE(replaced->isVisible());
    EXPECT_EQ(text->getChildCount(), 3u);
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(replaced));
    EXPECT_EQ(text->getChildCount(), 2u);

    text->setAlpha(0.5f);
    EXPECT_EQ(text->getLines()[0]->getAlpha(), 0.5f);
}

} // namespace
