// Sliders follow the cursor while the mouse button is held on the track or
// the thumb; check boxes flip at every release after a press on them.
#include "engine/ui/checkBox.h"
#include "engine/ui/slider.h"
#include "tests/ui/buttonTestSupport.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cCheckBox;
using Engine::cSlider;
using rwtest::noteWidget;
using rwtest::parseXml;
using rwtest::tLines;
using rwtest::widgetJournal;
using rwtest::widgetNames;

// Writes the value with %g, so 10 reads "change 10" and 0.5 reads "change 0.5". The journal puts
// the widget's name in front, which gives the "s.change 10" the tests compare with.
void noteChange(cSlider* slider, float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "change %g", value);
    noteWidget(slider, text);
}

void noteDrag(cSlider* slider, bool dragging)
{
    noteWidget(slider, dragging ? "drag 1" : "drag 0");
}

void noteToggle(cCheckBox* box, bool checked)
{
    noteWidget(box, checked ? "toggle 1" : "toggle 0");
}

// Holds one slider and one check box, whose callbacks write to a shared journal. A test builds a
// widget, empties the journal with takeCalls, moves and presses the mouse, then compares the lines
// gathered since.
class SliderTest : public rwtest::ButtonTest {
protected:
    // A slider centred on (400, 300) with a thumb that stands out above and
    // below the track, so that the thumb alone can be pressed.
    cSlider& makeSlider(const std::string& attributes, const char* size = "200,20")
    {
        // In a table loop this assignment also destroys the slider of the row before, so
        // references to it end here.
        m_slider = std::make_unique<cSlider>(nullptr);
        widgetNames()[m_slider.get()] = "s";
        // The game's screens install it under this name.
        m_slider->setOnValueChange(noteChange);
        // Both callbacks are in place before load, so whatever loading reports lands in the
        // journal too; tests that compare lines empty it first.
        m_slider->setOnDrag(noteDrag);
        // With the default size the track covers x 300 to 500 and y 290 to 310, while the thumb
        // reaches from y 270 to 330. A press at y 320 therefore meets the thumb alone.
        m_slider->load(*parseXml(std::string(R"(<s Visible="1" Enable="1" position="400,300" size=")") + size + "\" "
                                 + attributes + R"(><Slider Visible="1" Enable="1" size="10,60"/></s>)"));
        return *m_slider;
    }

    cCheckBox& makeBox(const std::string& attributes)
    {
        m_box = std::make_unique<cCheckBox>(nullptr);
        widgetNames()[m_box.get()] = "c";
        m_box->setOnToggle(noteToggle);
        // The tick is laid out visible even for an unchecked box, so that a hidden tick proves the
        // box overrules the layout. The box itself covers x 180 to 220 and y 130 to 170.
        m_box->load(*parseXml(R"(<c Visible="1" Enable="1" position="200,150" size="40,40" )" + attributes
                              + R"(><Tick Visible="1" position="200,150" size="30,30"/></c>)"));
        return *m_box;
    }

    void TearDown() override
    {
        // The widgets must go before the base fixture is torn down; left to the members' own
        // destruction they would outlive it. Resetting the one a test never made does nothing.
        m_slider.reset();
        m_box.reset();
        ButtonTest::TearDown();
    }

    std::unique_ptr<cSlider> m_slider;
    std::unique_ptr<cCheckBox> m_box;
};

// Presses on the track jump the value to the cursor; the drag follows the
// cursor's coordinate along the axis, clamped to the track's ends.
TEST_F(SliderTest, TheValueFollowsTheCursorAlongTheTrackWhileTheButtonIsHeld)
{
    struct Point {
        int x, y;
        float value;
        float thumbX, thumbY;
    };
    struct Case {
        const char* attributes;
        const char* size;
        std::vector<Point> drag;
    };
    // Across, x 300 to 500 maps onto 0 to 100: 320 gives (320 - 300) / 200 * 100 = 10, and 600 is
    // clamped to 500, giving 100. Down, y 200 to 400 maps onto -1 to 1: 350 gives -1 + 2 * 150 /
    // 200 = 0.5. The thumb's other coordinate never changes.
    const Case cases[] = {
        {R"(Min="0" Max="100" Value="50")",
         "200,20",
         {{320, 300, 10, 320, 300}, {350, 290, 25, 350, 300}, {600, 300, 100, 500, 300}, {250, 300, 0, 300, 300},
          {450, 500, 75, 450, 300}}},
        {R"(Min="-1" Max="1" Value="0" Layout="1")",
         "20,200",
         {{400, 350, 0.5f, 400, 350}, {300, 250, -0.5f, 400, 250}, {400, 100, -1, 400, 200}}},
    };
    for (const Case& c : cases) {
        moveTo(700, 550);
        cSlider& slider = makeSlider(c.attributes, c.size);
        takeCalls();
        moveTo(c.drag[0].x, c.drag[0].y);
        press();
        EXPECT_TRUE(slider.isDragging());
        for (const Point& p : c.drag) {
            moveTo(p.x, p.y);
            char change[32];
            std::snprintf(change, sizeof change, "s.change %g", p.value);
            tLines expected{change};
            // The press has not been read from the journal yet, so its drag line comes ahead of
            // the first change. Moving to the pressed point again must not add a second change.
            if (&p == &c.drag[0])
                expected.insert(expected.begin(), "s.drag 1");
            EXPECT_EQ(takeCalls(), expected) << c.attributes << " at " << p.x << "," << p.y;
            EXPECT_FLOAT_EQ(slider.getValue(), p.value) << c.attributes;
            EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().x, p.thumbX) << c.attributes;
            EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().y, p.thumbY) << c.attributes;
        }
        moveTo(c.drag.back().x, c.drag.back().y);
        EXPECT_EQ(takeCalls(), tLines{}) << "an equal value reports nothing";
        release();
        EXPECT_FALSE(slider.isDragging());
        moveTo(c.drag[0].x, c.drag[0].y);
        // This reading covers the release and the move after it: the drag's end is there, but no
        // change.
        EXPECT_EQ(takeCalls(), tLines{"s.drag 0"}) << "released: the value stays";
    }
}

TEST_F(SliderTest, PressingAndReleasingTheThumbDragsWithoutChangingTheValue)
{
    moveTo(700, 550);
    cSlider& slider = makeSlider(R"(Min="0" Max="100" Value="50")");
    takeCalls();
    // The cursor is at the thumb's centre, x 400, which already stands for 50, so the drag has no
    // change to report.
    moveTo(400, 320);
    press();
    EXPECT_EQ(slider.getThumb()->getButtonState(), Engine::eButtonState::Pressed);
    EXPECT_EQ(slider.getButtonState(), Engine::eButtonState::Normal) << "below the track";
    release();
    EXPECT_EQ(takeCalls(), (tLines{"s.drag 1", "s.drag 0"}));

    // Hiding the thumb ends a drag.
    press();
    moveTo(420, 320);
    // The button is still held here, so the drag's end comes from the hiding and not from a
    // release. The change to 60 is (420 - 300) / 200 * 100, taken from x although y 320 is off the
    // track.
    slider.getThumb()->hide();
    EXPECT_FALSE(slider.isDragging());
    EXPECT_EQ(takeCalls(), (tLines{"s.drag 1", "s.change 60", "s.drag 0"}));
}

// Equal bounds and layouts other than 0 and 1 have no track to map a cursor
// onto: the thumb keeps its place and the value its own.
TEST_F(SliderTest, ATrackWithoutLengthOrRangeKeepsItsThumbAndValue)
{
    struct Case {
        const char* attributes;
        float thumbX, thumbY;
    };
    // With layout 2 the thumb stays at the slider's centre; a value of 30 on a horizontal track
    // would have put it at 360. With equal bounds it stands at the track's start, 300.
    const Case cases[] = {
        {R"(Min="0" Max="100" Value="30" Layout="2")", 400, 300},
        {R"(Min="5" Max="5" Value="5")", 300, 300},
    };
    for (const Case& c : cases) {
        moveTo(700, 550);
        cSlider& slider = makeSlider(c.attributes);
        takeCalls();
        EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().x, c.thumbX) << c.attributes;
        EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().y, c.thumbY) << c.attributes;
        const float value = slider.getValue();
        moveTo(350, 300);
        press();
        moveTo(450, 300);
        release();
        EXPECT_EQ(slider.getValue(), value) << c.attributes;
        // The press still starts and ends a drag, though on a horizontal track from 0 to 100 these
        // points would have meant 25 and 75.
        EXPECT_EQ(takeCalls(), (tLines{"s.drag 1", "s.drag 0"})) << c.attributes;
        EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().x, c.thumbX) << c.attributes;
    }
}

TEST_F(SliderTest, SettingTheValuePlacesTheThumbWithoutReportingIt)
{
    cSlider& slider = makeSlider(R"(Min="0" Max="10")");
    EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().x, 300.0f);
    takeCalls();
    slider.setValue(2.5f);
    // A quarter of the range is a quarter of the track: 300 + 2.5 / 10 * 200 = 350.
    EXPECT_FLOAT_EQ(slider.getThumb()->getPosition().x, 350.0f);
    EXPECT_EQ(takeCalls(), tLines{});
}

TEST_F(SliderTest, ACheckBoxFlipsAtEveryReleaseThatFollowsAPressOnIt)
{
    moveTo(500, 400);
    cCheckBox& box = makeBox("");
    EXPECT_FALSE(box.isChecked());
    EXPECT_FALSE(box.getTick()->isVisible()) << "the tick follows the flag, not its own layout";
    takeCalls();
    struct Row {
        std::function<void()> act;
        bool checked;
        tLines calls;
    };
    // The rows run in order on one box, each starting from the state the last one left. A press on
    // the box followed by a release elsewhere still flips it, while a press begun off the box does
    // nothing.
    const Row rows[] = {
        {[&] { moveTo(200, 150); }, false, {}},
        {[&] { press(); }, false, {}},
        {[&] { release(); }, true, {"c.toggle 1"}},
        {[&] { press(); }, true, {}},
        {[&] { moveTo(500, 400); }, true, {}},
        {[&] { release(); }, false, {"c.toggle 0"}},
        {[&] { press(); }, false, {}},
        {[&] { release(); }, false, {}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        rows[i].act();
        EXPECT_EQ(box.isChecked(), rows[i].checked) << "row " << i;
        EXPECT_EQ(box.getTick()->isVisible(), rows[i].checked) << "row " << i;
        EXPECT_EQ(takeCalls(), rows[i].calls) << "row " << i;
    }

    // Unlike a mouse release, after which the tick already agrees with the flag, this call leaves
    // the picture behind until the next update.
    box.setChecked(true);
    EXPECT_EQ(takeCalls(), tLines{}) << "setting the flag calls nothing";
    EXPECT_FALSE(box.getTick()->isVisible());
    tick();
    EXPECT_TRUE(box.getTick()->isVisible()) << "the tick follows at the next update";
}

TEST_F(SliderTest, ACopiedCheckBoxKeepsTheFlagButNotTheToggleFunction)
{
    moveTo(500, 400);
    cCheckBox& box = makeBox(R"(Checked="1")");
    EXPECT_TRUE(box.getTick()->isVisible());
    cCheckBox copy(box);
    EXPECT_TRUE(copy.isChecked());
    EXPECT_EQ(copy.getOnToggle(), nullptr);
    EXPECT_EQ(copy.getTick()->getParent(), &copy);
    EXPECT_NE(copy.getTick(), box.getTick());
    EXPECT_EQ(box.getChildCount(), 1u);

    // Box and copy lie on the same spot, so the original is hidden to let the press reach the
    // copy.
    box.hide();
    takeCalls();
    moveTo(200, 150);
    press();
    release();
    // The copy flips without a toggle function to call, so a null one must be tolerated. The empty
    // journal also shows that the hidden original did not react.
    EXPECT_FALSE(copy.isChecked());
    EXPECT_EQ(takeCalls(), tLines{});
}

} // namespace
