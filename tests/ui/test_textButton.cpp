// Text buttons (the caption's wave and its per-state keys) and the list box
// (which rows show, where, and the arrows), on the test font.
#include "engine/core/engineString.h"
#include "engine/ui/listBox.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textButton.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cTextAnimButton;
using Engine::eButtonState;
using rwtest::parseXml;
using tRowButton = Engine::cTextButtonT<Engine::cButton, Engine::cTextLine>;

// Every button made here stands at 100,50, so letters at rest have their centres at y 50 and the
// wave shows as a distance from that line.
class TextButton : public rwtest::TextTest {
protected:
    // Builds a button of the given type from XML: textKeys go on the inner Text element after the
    // font's keys, buttonKeys on the button element itself. The button has no parent, so the
    // returned pointer is its only owner, and a label taken from it is valid only while the button
    // lives.
    template <class tButton>
    std::unique_ptr<tButton> button(const std::string& textKeys, const std::string& buttonKeys = "")
    {
        auto made = std::make_unique<tButton>(nullptr);
        made->load(*parseXml(R"(<B Visible="1" Enable="1" position="100,50" size="80,20" )" + buttonKeys
                             + R"(><Text Visible="1" Enable="1" )" + fontKeys() + " " + textKeys + "/></B>"));
        return made;
    }

    // The centre heights of the caption's letters, as drawn.
    template <class tLabel>
    static std::vector<float> heights(tLabel& label)
    {
        // Corner 1 is a glyph's top right and corner 2 its bottom left, so the mean of their y
        // values is the letter's vertical centre: a glyph from 40 to 60 gives 50.
        std::vector<float> out;
        for (const Engine::sSprite& quad : label.getSprites())
            out.push_back((quad.y1 + quad.y2) / 2.0f);
        return out;
    }
};

TEST_F(TextButton, HoveredLettersWaveAlternatelyAndComeBackAtTheWaveSpeedStoppingOnTheirTargets)
{
    startText();
    auto wide = button<tRowButton>(R"(String="ABCDE" Offset="7" Speed="250")");
    // With an offset of 7 the targets are 57 for the first letter and 43 for the second, and so on
    // in turn. A caption of one letter moves as the first letter does, down to 57.
    auto single = button<tRowButton>(R"(String="A" Offset="7" Speed="250")");
    auto* label = wide->getLabel();
    EXPECT_EQ(label->getPosition().y, 50.0f) << "the caption sits on the button";
    EXPECT_EQ(label->getDeep(), wide->getDeep() + 1.0f);

    // 20 ms at 250 pixels a second: 5 pixels a frame; the second frame
    // would carry a letter 3 past its target, so it stops on it.
    struct Step {
        // The state is set before the frame; the heights and the animating flag are read after it.
        eButtonState state;
        std::vector<float> wide;
        float single;
        bool animating;
    };
    // On the way back the same rule holds: 57 goes to 52, and the next 5 pixels would end at 47,
    // so the letter stops at 50. The frame in which the letters arrive still counts as animating;
    // only the following frame, which finds them all on their targets, clears the flag. That is
    // why each state takes three steps.
    const Step steps[] = {
        {eButtonState::Hover, {55, 45, 55, 45, 55}, 55, true},
        {eButtonState::Hover, {57, 43, 57, 43, 57}, 57, true},
        {eButtonState::Hover, {57, 43, 57, 43, 57}, 57, false},
        {eButtonState::Normal, {52, 48, 52, 48, 52}, 52, true},
        {eButtonState::Normal, {50, 50, 50, 50, 50}, 50, true},
        {eButtonState::Normal, {50, 50, 50, 50, 50}, 50, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        wide->setButtonState(steps[i].state);
        single->setButtonState(steps[i].state);
        tick();
        EXPECT_EQ(heights(*label), steps[i].wide);
        EXPECT_EQ(heights(*single->getLabel()), std::vector<float>{steps[i].single});
        EXPECT_EQ(label->isAnimating(), steps[i].animating);
    }

    // A new layout of a resting hovered caption puts its letters back on
    // the line, where they stay until the button's state changes again.
    for (int i = 0; i < 3; ++i) {
        wide->setButtonState(eButtonState::Hover);
        tick();
    }
    EXPECT_EQ(heights(*label), (std::vector<float>{57, 43, 57, 43, 57}));
    EXPECT_FALSE(label->isAnimating());
    // The caption is enabled, so the new colour is laid out in the next tick and not in this call.
    // The second tick shows that the wave does not start again by itself.
    label->setColor({0, 1, 0, 1});
    tick();
    tick();
    EXPECT_EQ(heights(*label), (std::vector<float>{50, 50, 50, 50, 50}));
    EXPECT_FALSE(label->isAnimating());
    // The button is in the hover state already. Setting the same state again is enough to start
    // the wave, and it begins from the line: 55 and 45 after one frame.
    wide->setButtonState(eButtonState::Hover);
    tick();
    EXPECT_EQ(heights(*label), (std::vector<float>{55, 45, 55, 45, 55}));

    auto empty = std::make_unique<tRowButton>(nullptr);
    empty->load(*parseXml(R"(<B Visible="1" Enable="1" position="10,10" size="8,8"/>)"));
    EXPECT_EQ(empty->getLabel()->getString(), L"") << "no Text element: an empty caption";
    // The flag is raised by the state alone, even with no letters to move. As no Text element
    // shows or enables the caption, the test does both itself before the tick that clears the
    // flag.
    empty->setButtonState(eButtonState::Hover);
    empty->getLabel()->show();
    empty->getLabel()->enable();
    EXPECT_TRUE(empty->getLabel()->isAnimating());
    tick();
    EXPECT_FALSE(empty->getLabel()->isAnimating()) << "no letters, nothing moves";
}

// A re-layout of the caption (here a new alpha) puts the letters back on
// the line; only a state change sets them moving again, so a caption whose
// wave had come to rest stays on the line while the hover goes on.
TEST_F(TextButton, ACaptionLaidOutAgainWhileHoveredRestsOnTheLineUntilTheNextStateChange)
{
    startText();
    auto wide = button<tRowButton>(R"(String="ABC" Offset="7" Speed="250")");
    auto* label = wide->getLabel();
    wide->setButtonState(eButtonState::Hover);
    // The state is set once, before the loop, unlike the test above, which sets it before every
    // tick. One call carries the wave through all three frames: 55 and 45, then 57 and 43, then at
    // rest.
    for (int i = 0; i < 3; ++i)
        tick();
    ASSERT_EQ(heights(*label), (std::vector<float>{57, 43, 57}));
    ASSERT_FALSE(label->isAnimating());

    label->setAlpha(0.5f);
    tick();
    EXPECT_EQ(heights(*label), (std::vector<float>{50, 50, 50}));
    tick();
    EXPECT_EQ(heights(*label), (std::vector<float>{50, 50, 50})) << "nothing sets the wave going";
    EXPECT_FALSE(label->isAnimating());

    // The state was hover all along, so it is the call that restarts the letters, not a different
    // value.
    wide->setButtonState(eButtonState::Hover);
    tick();
    EXPECT_EQ(heights(*label), (std::vector<float>{55, 45, 55})) << "the next state change does";
}

TEST_F(TextButton, TheCaptionKeepsAColourOffsetAndScalePerStateWhichTheAnimatedTextButtonApplies)
{
    startText();
    // The state's name serves only the trace message; buttonState is the value applied. The colour
    // is packed as alpha, red, green, blue.
    struct Case {
        const char* keys;
        const char* state;
        eButtonState buttonState;
        uint32_t color;
        Vector2 offset;
        float multiplier;
    };
    // A state without a key of its own takes the plain key's value, so color_hover leaves the
    // pressed state at FF0000. A state's key replaces the plain one and is not added to it: offset
    // 3,4 with offset_hover -1,-1 gives -1,-1. Six colour digits mean full alpha, eight bring
    // their own (80102030), and no colour key gives opaque white.
    const Case cases[] = {
        // Without "Multiplier" every state keeps the line's own scale.
        {R"(Color="FF0000")", "hover", eButtonState::Hover, 0xFFFF0000, {0, 0}, 1.0f},
        {R"(Color="FF0000" color_hover="00FF00")", "hover", eButtonState::Hover, 0xFF00FF00, {0, 0}, 1.0f},
        {R"(Color="FF0000" color_hover="00FF00")", "pressed", eButtonState::Pressed, 0xFFFF0000, {0, 0}, 1.0f},
        {R"(color_disabled="80102030")", "disabled", eButtonState::Disabled, 0x80102030, {0, 0}, 1.0f},
        {R"(offset="3,4")", "pressed", eButtonState::Pressed, 0xFFFFFFFF, {3, 4}, 1.0f},
        {R"(offset="3,4" offset_pressed="0,2")", "pressed", eButtonState::Pressed, 0xFFFFFFFF, {0, 2}, 1.0f},
        {R"(offset="3,4" offset_hover="-1,-1")", "hover", eButtonState::Hover, 0xFFFFFFFF, {-1, -1}, 1.0f},
        {R"(Multiplier="2" Multiplier_hover="3")", "hover", eButtonState::Hover, 0xFFFFFFFF, {0, 0}, 3.0f},
        {R"(Multiplier="2" Multiplier_hover="3")", "disabled", eButtonState::Disabled, 0xFFFFFFFF, {0, 0}, 2.0f},
        {R"(Multiplier_pressed="0.5")", "pressed", eButtonState::Pressed, 0xFFFFFFFF, {0, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " " + c.state);
        auto made = button<cTextAnimButton>(std::string(R"(String="Go" )") + c.keys);
        auto* label = made->getLabel();
        // The values kept per state can be read before the button has entered that state. The
        // checks after setButtonState then show them applied to the live caption at once, with no
        // tick between.
        EXPECT_EQ(Engine::packColor(label->getStateColor(c.buttonState)), c.color);
        EXPECT_EQ(label->getStateOffset(c.buttonState).x, c.offset.x);
        EXPECT_EQ(label->getStateOffset(c.buttonState).y, c.offset.y);
        EXPECT_EQ(label->getStateMultiplier(c.buttonState), c.multiplier);
        made->setButtonState(c.buttonState);
        EXPECT_EQ(Engine::packColor(label->getColor()), c.color);
        EXPECT_EQ(label->getMultiplier(), c.multiplier);
        // The offset counts from the button's place: 3,4 puts the caption at 103,54, and
        // offset_pressed 0,2 at 100,52.
        EXPECT_EQ(label->getPosition().x, 100.0f + c.offset.x);
        EXPECT_EQ(label->getPosition().y, 50.0f + c.offset.y);
    }

    // "UseTextPosition" keeps the caption's own place in every state.
    auto kept = button<cTextAnimButton>(R"(String="Go" position="5,6" offset_hover="9,9")", R"(UseTextPosition="1")");
    // Neither the button's place at 100,50 nor the hover offset of 9,9 is added; the caption stays
    // at 5,6.
    kept->setButtonState(eButtonState::Hover);
    EXPECT_EQ(kept->getLabel()->getPosition().x, 5.0f);
    EXPECT_EQ(kept->getLabel()->getPosition().y, 6.0f);
    // The plain template only keeps the state values.
    auto plain = button<tRowButton>(R"(String="Go" Color="FF0000" color_hover="00FF00")");
    plain->setButtonState(eButtonState::Hover);
    EXPECT_EQ(Engine::packColor(plain->getLabel()->getColor()), 0xFFFF0000u);
    // Fading the button fades its caption.
    plain->setAlpha(0.25f);
    EXPECT_EQ(plain->getLabel()->getAlpha(), 0.25f);
    // A copy has a caption of its own with the same text and keys.
    auto copy = std::make_unique<tRowButton>(*plain);
    // The copy's caption must name the copy as its parent, not the source. The hover colour comes
    // along although the source never showed it.
    ASSERT_NE(copy->getLabel(), plain->getLabel());
    EXPECT_EQ(copy->getLabel()->getParent(), copy.get());
    EXPECT_EQ(copy->getLabel()->getString(), L"Go");
    EXPECT_EQ(Engine::packColor(copy->getLabel()->getStateColor(eButtonState::Hover)), 0xFF00FF00u);
}

class ListBox : public rwtest::TextTest {
protected:
    // The keys go on the list element and the children after its row prototype. TopLeft is fixed
    // at 0,0, so the y of BottomRight sets the height that the rows may fill.
    std::unique_ptr<Engine::cListBox> list(const std::string& keys, const std::string& children = "")
    {
        auto made = std::make_unique<Engine::cListBox>(nullptr);
        made->load(*parseXml(R"(<L Visible="1" Enable="1" position="200,300" size="100,300" TopLeft="0,0" )" + keys
                             + R"(><UpButton Visible="1" Enable="1"/><DownButton Visible="1" Enable="1"/>)"
                             + R"(<Button Visible="1" Enable="1" size="90,40"><Text Visible="1" Enable="1" )"
                             + fontKeys() + "/></Button>" + children + "</L>"));
        return made;
    }
    // Which rows show, by their labels.
    static std::wstring shownRows(const Engine::cListBox& box)
    {
        // The labels are joined in index order, so with one letter per row a single string tells
        // which rows show. It goes by visibility and says nothing about where the rows stand.
        std::wstring shown;
        for (uint32_t i = 0; i < box.getRowCount(); ++i)
            if (box.getRow(i)->isVisible())
                shown += box.getRow(i)->getLabel()->getString();
        return shown;
    }
};

TEST_F(ListBox, AsManyRowsShowAsFitFromTheFirstAndTheArrowsShowWhereThereIsMoreToSee)
{
    startText();
    struct Case {
        const char* keys;
        uint32_t rows;
        uint32_t first;
        uint32_t firstAfter;
        const wchar_t* shown;
        bool up;
        bool down;
    };
    // The height divided by the spacing, rounded down, is the number of rows that fit: 300 / 50 =
    // 6, and 120 / 50 = 2. The first row is held to the row count less that number, so 5 of 8 rows
    // becomes 8 - 6 = 2. Up shows when the first row is above 0, down when rows remain after the
    // last one shown.
    const Case cases[] = {
        {R"(BottomRight="0,300" Interlinear="50")", 8, 0, 0, L"ABCDEF", false, true},
        // 8 rows from the 5th would leave the list half empty.
        {R"(BottomRight="0,300" Interlinear="50")", 8, 5, 2, L"CDEFGH", true, false},
        {R"(BottomRight="0,300" Interlinear="50")", 8, 1, 1, L"BCDEFG", true, true},
        {R"(BottomRight="0,300" Interlinear="50")", 3, 0, 0, L"ABC", false, false},
        {R"(BottomRight="0,300" Interlinear="50")", 0, 0, 0, L"", false, false},
        {R"(BottomRight="0,120" Interlinear="50")", 3, 0, 0, L"AB", false, true},
        // A spacing of 0 would divide by zero: one row shows.
        {R"(BottomRight="0,300" Interlinear="0")", 3, 1, 1, L"B", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + " rows " + std::to_string(c.rows) + " first " + std::to_string(c.first));
        auto box = list(c.keys);
        for (uint32_t i = 0; i < c.rows; ++i)
            box->addRow(std::wstring(1, wchar_t(L'A' + i)));
        // The rows are added first, because the limit on the first row depends on how many there
        // are.
        box->setFirst(c.first);
        EXPECT_EQ(box->getFirst(), c.firstAfter);
        EXPECT_EQ(shownRows(*box), c.shown);
        EXPECT_EQ(box->getUpButton()->isVisible(), c.up);
        EXPECT_EQ(box->getDownButton()->isVisible(), c.down);
        // The prototype's element says Visible="1", yet it stays hidden: it is the pattern for the
        // rows and not a row itself.
        EXPECT_FALSE(box->getPrototype()->isVisible());
    }
}

TEST_F(ListBox, RowsArePlacedOneSpacingApartScrollOneRowAndReportTheirIndex)
{
    startText();
    auto box = list(R"(BottomRight="0,300" Interlinear="50")",
                    R"(<Strings Count="8" str0="A" str1="B" str2="C" str3="D" str4="E" str5="F" str6="G" str7="H"/>)");
    ASSERT_EQ(box->getRowCount(), 8u);
    // Only the six rows that fit are checked. The list's centre is at y 300 and its height is 300,
    // so its top is at 150; the first row's centre lies half a spacing below that, at 175, and the
    // sixth at 425.
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(box->getRow(i)->getPosition().x, 200.0f);
        EXPECT_EQ(box->getRow(i)->getPosition().y, 175.0f + 50.0f * float(i));
        EXPECT_EQ(box->getRow(i)->getUserData(), i);
        EXPECT_EQ(box->getRow(i)->getLabel()->getPosition().y, box->getRow(i)->getPosition().y);
    }
    // The arrows' clicks page one row; past either end nothing happens.
    const std::pair<Engine::cButton*, uint32_t> clicks[] = {
        {box->getUpButton(), 0},   {box->getDownButton(), 1}, {box->getDownButton(), 2},
        {box->getDownButton(), 2}, {box->getUpButton(), 1},   {box->getUpButton(), 0},
    };
    // The handlers are called directly, without any mouse input. With 8 rows and 6 showing, 2 is
    // the last possible first row, so the third click on the down arrow changes nothing.
    for (const auto& [arrow, first] : clicks) {
        arrow->getOnClick()(arrow);
        EXPECT_EQ(box->getFirst(), first);
    }
    EXPECT_EQ(shownRows(*box), L"ABCDEF");

    // Being static, the vector can be used by the lambda without a capture. It also outlives the
    // test, so it is cleared before use in case the test runs again in the same process.
    static std::vector<uint32_t> selected;
    selected.clear();
    box->setOnSelect([](uint32_t row, Engine::cListBox*) { selected.push_back(row); });
    for (uint32_t row : {3u, 0u})
        box->getRow(row)->getOnClick()(box->getRow(row));
    EXPECT_EQ(selected, (std::vector<uint32_t>{3, 0}));

    // A broken row count is refused before the list changes.
    auto broken = std::make_unique<Engine::cListBox>(nullptr);
    // The count is one above the limit. If load returned normally, ADD_FAILURE would record it and
    // the checks below would still run.
    try {
        broken->load(*parseXml(R"(<L Visible="1" Interlinear="7"><Strings Count="1025"/></L>)"));
        ADD_FAILURE() << "loaded";
    } catch (const Engine::cString<std::string>& text) {
        EXPECT_EQ(std::string(text), "The list's \"Strings\" asks for 1025 rows; at most 1024 are allowed.");
    }
    EXPECT_EQ(broken->getRowCount(), 0u);
    // The spacing is still the default 50 and not the 7 from the element, and Visible="1" has not
    // taken effect either: the count is checked before any key is applied.
    EXPECT_EQ(broken->getInterlinear(), 50.0f);
    EXPECT_FALSE(broken->isVisible());

    // The pointer is taken before clear, which empties the list at once but leaves the row views
    // alive until the tick. The clicks above ended at first row 0, so this row is one that shows.
    // After the tick the pointer may only be handed to isAlive, not followed.
    Engine::cView* gone = box->getRow(0);
    box->clear();
    EXPECT_EQ(box->getRowCount(), 0u);
    EXPECT_FALSE(box->getUpButton()->isVisible());
    EXPECT_FALSE(box->getDownButton()->isVisible());
    EXPECT_TRUE(Engine::cView::isAlive(gone)) << "rows go at the end of the tick";
    EXPECT_TRUE(gone->isVisible()) << "and a frame drawn before then still shows them";
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(gone));
}

} // namespace
