/*
 * Checks how a control turns its animation time, look, placement and colour into sprites, and how
 * two hit masks are compared. Most tests load a control from a line of XML or use setters, then
 * read the sprite back through getSprite. Setting the time does not wrap or stop it; that happens
 * in the geometry update, which the tests force with invalidate(true) where the corrected time or
 * the end hook matters. Expected values are worked out by hand from the small sizes and frame
 * counts in the case tables.
 */
#include "tests/ui/viewTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using Engine::cControl;
using Engine::cView;
using Engine::sSprite;
using rwtest::parseXml;

// Counts the animation-end hook, and lets a test set view alphas.
struct Probe : cControl {
    using cControl::cControl;
    void onAnimationEnd() override { ++ends; }
    // The alpha is stored before the hook is called, so whatever the hook refreshes already sees
    // the new value.
    void setAlphaOfView(float alpha)
    {
        setViewAlpha(alpha);
        onAlphaChanged();
    }
    int ends = 0;
};

// The same alpha access for a plain view, needed because the root of a control tree can be a view
// that is not a control.
struct AlphaView : cView {
    using cView::cView;
    void setAlphaOfView(float alpha)
    {
        setViewAlpha(alpha);
        onAlphaChanged();
    }
};

uint32_t alphaOf(uint32_t color)
{
    // Packed colours keep alpha in the top byte: 0x80FF8000 gives 0x80.
    return color >> 24;
}

class ControlGeometry : public rwtest::ViewTest {};

TEST_F(ControlGeometry, TheFrameFollowsTheAnimationTime)
{
    Probe control(nullptr);
    control.load(*parseXml(R"(<c frames_count="4" anim_columns="4" anim_length="2"/>)"));
    struct Case {
        float time;
        uint32_t frame;
    };
    // Four frames over 2 seconds last 0.5 s each, so 1.99 falls in frame 3. Time 2.0 would divide
    // to frame 4 and is held at the last frame; a negative time is held at frame 0.
    const Case cases[] = {{0.0f, 0}, {0.5f, 1}, {1.99f, 3}, {2.0f, 3}, {7.0f, 3}, {-0.5f, 0}};
    for (const Case& c : cases) {
        control.setAnimTime(c.time);
        EXPECT_EQ(control.getFrame(), c.frame) << "time " << c.time;
    }

    // Frame 1 covers 0.5 to 1.0, so asking for it at 0.6 must not jump back to 0.5. A change of
    // frame moves the time to that frame's start: 2 x 0.5 = 1.0. Frames beyond the end stop at the
    // full length.
    control.setAnimTime(0.6f);
    control.setFrame(1u);
    EXPECT_FLOAT_EQ(control.getAnimTime(), 0.6f) << "already showing frame 1";
    control.setFrame(2u);
    EXPECT_FLOAT_EQ(control.getAnimTime(), 1.0f);
    control.setFrame(4u);
    EXPECT_FLOAT_EQ(control.getAnimTime(), 2.0f) << "one past the last frame is the end";
    EXPECT_EQ(control.getFrame(), 3u);
    control.setFrame(9u);
    EXPECT_FLOAT_EQ(control.getAnimTime(), 2.0f);
}

// A look whose animation has no length has nothing to play through: it
// shows its first frame, whatever the time and whether it loops.
TEST_F(ControlGeometry, AnAnimationWithoutALengthShowsItsFirstFrame)
{
    for (const char* length : {"0", "-1.5"}) {
        for (const char* loop : {"1", "0"}) {
            SCOPED_TRACE(testing::Message() << "anim_length " << length << ", anim_loop " << loop);
            Probe control(nullptr);
            control.load(*parseXml(std::string(R"(<c anim_columns="2" anim_rows="2" frames_count="4" anim_length=")")
                                   + length + R"(" anim_loop=")" + loop + R"("/>)"));
            for (float time : {0.0f, 0.7f, 5.0f, -0.5f}) {
                control.setAnimTime(time);
                EXPECT_EQ(control.getFrame(), 0u) << "time " << time;
                // Forces the geometry update, where the time is wrapped or stopped. With no
                // positive length there is no range to wrap into, so the frame is checked again
                // afterwards.
                control.invalidate(true);
                const sSprite& sprite = control.getSprite();
                EXPECT_EQ(control.getFrame(), 0u) << "time " << time << " after the wrap";
                EXPECT_FLOAT_EQ(sprite.uStart, 0.0f) << "the first cell of the sheet";
                EXPECT_FLOAT_EQ(sprite.vStart, 0.0f) << "the first cell of the sheet";
            }
        }
    }
    // Comparisons with NaN are false, so a test for "zero or less" alone would let this length
    // through to the division.
    EXPECT_EQ(cControl::frameForTime(4, std::nanf(""), 1.0f), 0u) << "a length that is no number";
}

TEST_F(ControlGeometry, TheTimeWrapsWhenLoopingAndStopsAtTheEndOtherwise)
{
    struct Case {
        bool loop;
        float time;
        float wrapped;
        int ends;
    };
    // The length is 1 second here. Landing exactly on the end is not past it: a looping time of
    // 1.0 stays 1.0 instead of becoming 0, and a non-looping one does not call the hook. Running
    // backwards below 0 stops at 0, also without the hook.
    const Case cases[] = {
        {true, 2.25f, 0.25f, 0}, {true, -0.25f, 0.75f, 0}, {true, 1.0f, 1.0f, 0},
        {false, 1.5f, 1.0f, 1},  {false, 1.0f, 1.0f, 0},   {false, -3.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.loop ? "looping" : "once") << " at " << c.time);
        Probe control(nullptr);
        control.load(*parseXml(c.loop ? "<c/>" : R"(<c anim_loop="0"/>)"));
        control.setAnimTime(c.time);
        control.invalidate(true);
        EXPECT_FLOAT_EQ(control.getAnimTime(), c.wrapped);
        EXPECT_EQ(control.ends, c.ends);
    }

    // Past the end again: the hook runs once per geometry update.
    Probe control(nullptr);
    // The first update cuts 1.5 to 1.0 and calls the hook; the second finds 1.0, which is not past
    // the end. Adding 0.5 passes the end again, hence two calls for three updates.
    control.load(*parseXml(R"(<c anim_loop="0"/>)"));
    control.addAnimationTime(1.5f);
    control.invalidate(true);
    control.invalidate(true);
    control.addAnimationTime(0.5f);
    control.invalidate(true);
    EXPECT_EQ(control.ends, 2);
}

TEST_F(ControlGeometry, TheSpriteShowsTheFramesCellMirroredAndTiledAsAsked)
{
    struct Case {
        const char* xml;
        uint32_t frame;
        float uStart, uEnd, vStart, vEnd;
    };
    // Frames run along a row first: in a 2 x 2 sheet frame 3 is column 1, row 1 and frame 2 is
    // column 0, row 1. Mirroring swaps the start and end of one axis within the same cell.
    const Case cases[] = {
        {R"(<c anim_columns="2" anim_rows="2" frames_count="4"/>)", 3, 0.5f, 1.0f, 0.5f, 1.0f},
        {R"(<c anim_columns="2" anim_rows="2" frames_count="4"/>)", 1, 0.5f, 1.0f, 0.0f, 0.5f},
        {R"(<c anim_columns="2" anim_rows="2" frames_count="4" InverceX="1"/>)", 1, 1.0f, 0.5f, 0.0f, 0.5f},
        {R"(<c anim_columns="2" anim_rows="2" frames_count="4" InverceY="1"/>)", 2, 0.0f, 0.5f, 1.0f, 0.5f},
        // The picture repeats 4 x 2 times.
        {R"(<c size="128,64" tile="32,32"/>)", 0, 0.0f, 4.0f, 0.0f, 2.0f},
        // One component of the tile at 0: no tiling.
        {R"(<c size="128,64" tile="32,0"/>)", 0, 0.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        cControl control(nullptr);
        control.load(*parseXml(c.xml));
        control.setFrame(c.frame);
        const sSprite& sprite = control.getSprite();
        EXPECT_FLOAT_EQ(sprite.uStart, c.uStart);
        EXPECT_FLOAT_EQ(sprite.uEnd, c.uEnd);
        EXPECT_FLOAT_EQ(sprite.vStart, c.vStart);
        EXPECT_FLOAT_EQ(sprite.vEnd, c.vEnd);
        EXPECT_EQ(sprite.subdivisions, 1u);
    }
}

TEST_F(ControlGeometry, CornersAreTurnedAboutThePosition)
{
    struct Case {
        float angle;
        float corners[8];
    };
    // A 20 x 10 control at (100, 50); corners 0 to 3: top left, top right,
    // bottom left, bottom right before turning.
    const Case cases[] = {
        {0, {90, 45, 110, 45, 90, 55, 110, 55}},
        {90, {95, 60, 95, 40, 105, 60, 105, 40}},
        {180, {110, 55, 90, 55, 110, 45, 90, 45}},
    };
    cControl control(nullptr);
    control.setPositionXY(100, 50);
    control.setSize(Vector2{20, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // One control goes through all the angles, so this also shows that an angle replaces the
        // former one. At 90 the top left offset (-10, -5) becomes (-5, 10), which is (95, 60): a
        // counter-clockwise turn on a screen whose y grows downwards.
        control.setAngle(c.angle);
        const sSprite& s = control.getSprite();
        const float got[8] = {s.x0, s.y0, s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(got[i], c.corners[i], 1e-4f) << "value " << i;
    }
}

// Two 10 x 10 controls whose rectangles share the columns x = 7 to 9: the
// first's mask columns 6 to 8 lie there, the second's columns 0 and 1.
TEST_F(ControlGeometry, MasksOverlapWhereBothHaveABitAtOneCellOfTheOverlap)
{
    using Engine::tHitMask;
    // Ten columns of ten rows, set from column `from` to column `to`.
    const auto columns = [](size_t from, size_t to) {
        // Masks are indexed by column first, then row; both ends of the range are included.
        tHitMask mask(10, std::vector<bool>(10, false));
        for (size_t x = from; x <= to; ++x)
            mask[x].assign(10, true);
        return mask;
    };
    const tHitMask full = columns(0, 9);
    const tHitMask leftHalf = columns(0, 4);
    const tHitMask rightHalf = columns(5, 9);
    const tHitMask lastTwo = columns(8, 9);
    const tHitMask firstTwo = columns(0, 1);
    struct Case {
        const char* what;
        Vector2 secondAt;
        const tHitMask* first;
        const tHitMask* second;
        bool overlap;
    };
    // Without masks on both sides the rectangles do not decide: two missing masks count as
    // overlapping even far apart, one missing mask as not overlapping. At x = 15 the second
    // control starts at 10, just where the first ends, and a shared edge is no overlap.
    const Case cases[] = {
        {"no masks, far apart", {100, 100}, nullptr, nullptr, true},
        {"full masks", {12, 5}, &full, &full, true},
        {"full masks, far apart", {100, 100}, &full, &full, false},
        {"full masks, touching only", {15, 5}, &full, &full, false},
        {"the second's bits beyond the overlap", {12, 5}, &full, &rightHalf, false},
        {"the first's bits beyond the overlap", {12, 5}, &leftHalf, &full, false},
        {"one shared cell", {12, 5}, &lastTwo, &firstTwo, true},
        {"only the first has a mask", {12, 5}, &full, nullptr, false},
    };
    cControl first(nullptr);
    first.setPositionXY(5, 5);
    first.setSize(Vector2{10, 10});
    // Turning is not looked at: the rectangles are taken unturned.
    first.setAngle(30);
    cControl second(nullptr);
    second.setSize(Vector2{10, 10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        second.setPositionXY(c.secondAt.x, c.secondAt.y);
        EXPECT_EQ(cControl::masksOverlap(first, c.first, second, c.second), c.overlap);
        EXPECT_EQ(cControl::masksOverlap(second, c.second, first, c.first), c.overlap) << "either way round";
    }
}

TEST_F(ControlGeometry, ColoursPackAndTakeTheAlphaOfTheRootOnly)
{
    AlphaView screen(nullptr);
    screen.show();
    auto* panel = new Probe(&screen);
    auto* child = new Probe(panel);
    // Channels are packed as alpha, red, green, blue; 0.5 x 255 = 127.5 rounds up to 0x80.
    child->setColor(DXColor{1, 0.5f, 0, 1});
    EXPECT_EQ(child->getSprite().color0, 0xFFFF8000u);

    screen.setAlphaOfView(0.5f);
    const sSprite& s = child->getSprite();
    EXPECT_EQ(s.color0, 0x80FF8000u) << "fading the screen reaches every control on it";
    EXPECT_EQ(s.color3, s.color0);
    panel->setAlphaOfView(0.1f);
    child->setAlphaOfView(0.0f);
    EXPECT_EQ(child->getSprite().color0, 0x80FF8000u) << "the view alphas below the root are not used";
    // The control's own alpha does multiply with the root's: 0.5 x 0.5 x 255 = 63.75, rounded to
    // 0x40.
    child->setAlpha(0.5f);
    EXPECT_EQ(alphaOf(child->getSprite().color0), 0x40u);
    // The colour's alpha of 1 replaces the 0.5 set through setAlpha, so only the root's half is
    // left in the result.
    child->setColor(DXColor{2, -1, 0.2f, 1});
    EXPECT_EQ(child->getSprite().color0, 0x80FF0033u) << "channels are clamped to 0..1";

    Probe root(nullptr);
    root.setAlphaOfView(0.5f);
    EXPECT_EQ(alphaOf(root.getSprite().color0), 0x80u) << "a root uses its own view alpha";
}

TEST_F(ControlGeometry, DoubleFramesCrossFadeIntoTheNextFrame)
{
    // With f as the part of the frame already played, the second sprite's alpha is 2f and the
    // first's 2(1 - f), both capped at 1. At 0.49, f is 0.24 / 0.25 = 0.96, so the first has 0.08
    // x 255 = 20, or 0x14.
    struct Case {
        bool loop;
        float time;
        uint32_t firstAlpha, secondAlpha;
        float secondUStart;
    };
    // Four frames in a row over one second: frame 1 starts at 0.25.
    const Case cases[] = {
        {true, 0.3125f, 0xFF, 0x80, 0.5f},  // a quarter into frame 1
        {true, 0.375f, 0xFF, 0xFF, 0.5f},   // half way: both full
        {true, 0.4375f, 0x80, 0xFF, 0.5f},  // three quarters in
        {true, 0.49f, 0x14, 0xFF, 0.5f},    // nearly at frame 2
        {true, 0.875f, 0xFF, 0xFF, 0.0f},   // the last frame fades into the first
        {false, 0.875f, 0xFF, 0xFF, 0.75f}, // or into itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << (c.loop ? " looping" : " once"));
        cControl control(nullptr);
        control.load(*parseXml(c.loop ? R"(<c Visible="1" DoubleAnimRender="1" anim_columns="4" frames_count="4"/>)"
                                      : R"(<c Visible="1" DoubleAnimRender="1" anim_columns="4" frames_count="4"
                                          anim_loop="0"/>)"));
        control.setAnimTime(c.time);
        EXPECT_EQ(alphaOf(control.getSprite().color0), c.firstAlpha);
        EXPECT_EQ(alphaOf(control.getSecondSprite().color0), c.secondAlpha);
        EXPECT_FLOAT_EQ(control.getSecondSprite().uStart, c.secondUStart);
    }
}

TEST_F(ControlGeometry, MultiSpritesFillTheVector)
{
    cControl control(nullptr);
    control.load(*parseXml(R"(<c MultiSprites="1" position="10,10" size="4,4"/>)"));
    ASSERT_EQ(control.getSprites().size(), 1u);
    EXPECT_FLOAT_EQ(control.getSprites()[0].x0, 8.0f);
    // The addresses are compared: the single-sprite getter must return the vector's first element,
    // not a separate sprite.
    EXPECT_EQ(&control.getSprite(), &control.getSprites()[0]);
}

} // namespace
