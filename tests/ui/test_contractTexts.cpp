// What the game relies on of text lines beyond their layout: a colour that
// packs to the same 32-bit value lays nothing out again, and the glyph quads
// that a caption's owner moves stay moved until the next layout.
#include "engine/core/keyValueStore.h"
#include "engine/ui/textLine.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using Engine::cTextLine;
using rwtest::parseXml;

class TextContract : public rwtest::TextTest {
protected:
    std::unique_ptr<cTextLine> line(const std::string& attributes)
    {
        auto made = std::make_unique<cTextLine>(nullptr);
        made->load(*parseXml("<T Visible=\"1\" Enable=\"1\" " + fontKeys() + " " + attributes + "/>"));
        return made;
    }
};

TEST_F(TextContract, AColourLaysTheLineOutAgainOnlyWhenItsPackedValueDiffers)
{
    startText();
    struct Case {
        const char* what;
        DXColor color;
        bool laidOut;
    };
    // From opaque red, 0xFFFF0000. A channel byte is channel x 255 rounded.
    const Case cases[] = {
        {"the same colour", {1, 0, 0, 1}, false},
        {"green a third of a byte up", {1, 0.3f / 255.0f, 0, 1}, false},
        {"alpha a third of a byte down", {1, 0, 0, 1 - 0.3f / 255.0f}, false},
        {"red above 1, which packs as 1", {1.5f, 0, 0, 1}, false},
        {"green one byte up", {1, 1.0f / 255.0f, 0, 1}, true},
        {"alpha one byte down", {1, 0, 0, 254.0f / 255.0f}, true},
        {"blue", {0, 0, 1, 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto text = line(R"(String="AB" position="100,50" Color="ff0000")");
        text->getSprites();
        ASSERT_FALSE(text->isGeometryChanged());
        text->setColor(c.color);
        EXPECT_EQ(text->isGeometryChanged(), c.laidOut);
        // The colour is kept either way, so small steps add up.
        EXPECT_EQ(text->getColor().g, c.color.g);
        EXPECT_EQ(text->getColor().a, c.color.a);
        EXPECT_EQ(text->getSprites().at(0).color0, Engine::packColor(c.color));
    }

    // A layout already due stays due.
    auto text = line(R"(String="AB" Color="ff0000")");
    text->setString(L"ABC");
    text->setColor({1, 0, 0, 1});
    EXPECT_TRUE(text->isGeometryChanged());
    EXPECT_EQ(shown(*text), L"ABC");
}

TEST_F(TextContract, MovedGlyphQuadsAreDrawnUntilTheNextLayout)
{
    startText();
    auto text = line(R"(String="ABC" position="100,50" Align="1")");
    std::vector<Engine::sSprite>& quads = text->getGlyphQuads();
    ASSERT_EQ(quads.size(), 3u);
    // Corners 1 and 2 are opposite: their midpoint is the glyph's centre.
    EXPECT_EQ((quads[1].x1 + quads[1].x2) / 2, 115.0f);
    EXPECT_EQ((quads[1].y1 + quads[1].y2) / 2, 50.0f);

    // The wave of a hovered caption: every second letter up, the others down.
    for (size_t i = 0; i < quads.size(); ++i) {
        const float dy = i % 2 ? -8.0f : 8.0f;
        for (float* y : {&quads[i].y0, &quads[i].y1, &quads[i].y2, &quads[i].y3})
            *y += dy;
    }
    tick();
    EXPECT_EQ(text->getSprites()[0].y0, 48.0f) << "an update without a change keeps the moves";
    EXPECT_EQ(text->getSprites()[1].y0, 32.0f);
    EXPECT_EQ(&text->getGlyphQuads(), &quads) << "the same records each time";

    struct Change {
        const char* what;
        void (*apply)(cTextLine& line);
    };
    const Change changes[] = {
        {"a new text", [](cTextLine& l) { l.setString(L"ABD"); }},
        {"another colour",
         [](cTextLine& l) {
             l.setColor({0, 1, 0, 1});
         }},
        {"another glyph scale", [](cTextLine& l) { l.setMultiplier(2.0f); }},
        {"a move",
         [](cTextLine& l) {
             l.setPosition({100, 60});
         }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        quads[0].y0 = -1000.0f;
        change.apply(*text);
        EXPECT_NE(text->getGlyphQuads()[0].y0, -1000.0f) << "the layout puts the glyph back on the line";
    }

    // Glyph pictures are moved as controls, so such a line has no quads.
    text->setMultiSprites(false);
    EXPECT_TRUE(text->getGlyphQuads().empty());
}

} // namespace
