/*
 * Checks when a picture calls its frame, show and hide hooks, and which quad, colours and change
 * flag a colour picture ends up with. The hooks are plain functions that write to the fixture's
 * journal through a shared pointer, which is set before each picture test and cleared after it.
 * Ticks drive the frame function and the show task, while the hide function runs inside hide
 * itself. The colour picture tests need no hooks: they set a rectangle, a colour or an alpha, then
 * read the sprite or the flag.
 */
#include "engine/ui/colorPicture.h"
#include "engine/ui/picture.h"
#include "tests/ui/viewTestSupport.h"

#include <string>
#include <vector>

namespace {

using Engine::cColorPicture;
using Engine::cControl;
using Engine::cPicture;
using Engine::cView;
using rwtest::parseXml;
using rwtest::tJournal;

// The hooks are plain functions: they write into this journal.
tJournal* g_hooks = nullptr;
// The fixture does not reset this count, so a test that uses taskDoneAfterRuns sets it before the
// first tick.
int g_taskRunsLeft = 0;

void frameHook(cPicture*)
{
    g_hooks->push_back("frame");
}
void hideHook(cPicture*)
{
    g_hooks->push_back("hide");
}
bool taskDoneAtOnce(cControl*)
{
    g_hooks->push_back("task");
    return true;
}
// Counts down before it compares: from 2, the first run leaves 1 and asks to be run again, the
// second leaves 0 and is done.
bool taskDoneAfterRuns(cControl*)
{
    g_hooks->push_back("task");
    return --g_taskRunsLeft <= 0;
}

class Picture : public rwtest::ViewTest {
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        g_hooks = &journal;
    }
    void TearDown() override
    {
        // Cleared while the journal still exists, so the pointer is not left over for tests
        // outside this fixture.
        g_hooks = nullptr;
        ViewTest::TearDown();
    }
};

TEST_F(Picture, AShowTaskDoneAtOnceRunsOncePerShow)
{
    cPicture picture(nullptr);
    picture.setShowTask(taskDoneAtOnce);
    picture.enable();
    // In each round the first tick runs the task and the second finds it gone. The second round
    // shows that a finished task is listed anew by the next show.
    for (int round = 0; round < 2; ++round) {
        picture.show();
        tick();
        tick();
        picture.hide();
        tick();
    }
    EXPECT_EQ(take(), (tJournal{"task", "task"}));
}

TEST_F(Picture, TheFrameFunctionRunsBeforeTheTasksAndATaskRunsUntilItIsDone)
{
    cPicture picture(nullptr);
    picture.setFrameFunction(frameHook);
    picture.setShowTask(taskDoneAfterRuns);
    // Two runs for three ticks: the last tick has the frame function alone.
    g_taskRunsLeft = 2;
    picture.enable();
    picture.show();
    tick();
    tick();
    tick();
    EXPECT_EQ(take(), (tJournal{"frame", "task", "frame", "task", "frame"}));
}

TEST_F(Picture, EachShowAppendsTheTaskAgain)
{
    cPicture picture(nullptr);
    picture.setShowTask(taskDoneAfterRuns);
    // Both listed entries share this count. It is high enough that neither is done in the one
    // tick, so the two runs come from two entries.
    g_taskRunsLeft = 100;
    picture.enable();
    picture.show();
    // Hidden and shown again before the first run: the task is listed twice.
    picture.hide();
    picture.show();
    tick();
    EXPECT_EQ(take(), (tJournal{"task", "task"}));
}

TEST_F(Picture, TheHideFunctionRunsOnEveryHide)
{
    cPicture picture(nullptr);
    picture.setHideFunction(hideHook);
    // The view is neither enabled nor ticked here, so the hook can only have been called from
    // hide.
    picture.show();
    picture.hide();
    // A hide of a hidden view still runs the hook, as hide always does.
    picture.hide();
    EXPECT_EQ(take(), (tJournal{"hide", "hide"}));
}

TEST_F(Picture, PlayAnimationAdvancesByTheFrameTime)
{
    cPicture picture(nullptr);
    // Four frames in one second last 0.25 s each, so 0.6 s falls in frame 2, which spans 0.5 to
    // 0.75 s. That is well away from both edges, so small errors in the summed frame times do not
    // change the result.
    picture.load(*parseXml(
        R"(<p Visible="1" Enable="1" PlayAnimation="1" anim_length="1" frames_count="4" anim_columns="4"/>)"));
    cPicture still(nullptr);
    // The same element without PlayAnimation: being shown and enabled is not enough to advance the
    // frame.
    still.load(*parseXml(R"(<p Visible="1" Enable="1" anim_length="1" frames_count="4" anim_columns="4"/>)"));
    // Frames shorter than the timer's longest, 0.6 s in all.
    for (int i = 0; i < 12; ++i)
        tick(50);
    EXPECT_EQ(picture.getFrame(), 2u);
    EXPECT_EQ(still.getFrame(), 0u);
    EXPECT_EQ(picture.getViewType(), Engine::eViewType::Picture);
}

TEST_F(Picture, ACopyKeepsTheThreeHooks)
{
    cPicture picture(nullptr);
    picture.setFrameFunction(frameHook);
    picture.setShowTask(taskDoneAtOnce);
    picture.setHideFunction(hideHook);
    cPicture copy(picture);
    EXPECT_EQ(copy.getFrameFunction(), &frameHook);
    EXPECT_EQ(copy.getShowTask(), &taskDoneAtOnce);
    EXPECT_EQ(copy.getHideFunction(), &hideHook);
}

class ColorPicture : public rwtest::ViewTest {};

TEST_F(ColorPicture, StartsWithTheWholeTextureInWhite)
{
    cColorPicture picture(nullptr);
    const cColorPicture::sTextureRect& rect = picture.getTextureRect();
    EXPECT_EQ(rect.u0, 0.0f);
    EXPECT_EQ(rect.v0, 0.0f);
    EXPECT_EQ(rect.u1, 1.0f);
    EXPECT_EQ(rect.v1, 1.0f);
    EXPECT_EQ(picture.getVertexColor(), 0xFFFFFFFFu);
}

TEST_F(ColorPicture, DrawsUprightWithTheRectangleAndTheVertexColour)
{
    cView screen(nullptr);
    screen.show();
    auto* picture = new cColorPicture(&screen);
    // Turned: the quad stays upright.
    picture->load(*parseXml(R"(<p Visible="1" position="100,50" size="20,10" angle="30" alpha="0.5"/>)"));
    picture->setTextureRect({0.25f, 0.5f, 0.75f, 1.0f});
    // The top byte, 0x10, does not reach the sprite: the alpha there is 0.5 x 255 = 127.5, which
    // comes out as 0x80.
    picture->setVertexColor(0x10203040);

    const Engine::sSprite& sprite = picture->getSprite();
    // A size of 20 x 10 centred on (100, 50) spans x 90 to 110 and y 45 to 55. The corners go row
    // by row, top left, top right, bottom left, bottom right, and not round the edge.
    const float corners[4][2] = {{90, 45}, {110, 45}, {90, 55}, {110, 55}};
    const float xs[4] = {sprite.x0, sprite.x1, sprite.x2, sprite.x3};
    const float ys[4] = {sprite.y0, sprite.y1, sprite.y2, sprite.y3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(xs[i], corners[i][0]) << "corner " << i;
        EXPECT_FLOAT_EQ(ys[i], corners[i][1]) << "corner " << i;
    }
    EXPECT_EQ(sprite.uStart, 0.25f);
    EXPECT_EQ(sprite.vStart, 0.5f);
    EXPECT_EQ(sprite.uEnd, 0.75f);
    EXPECT_EQ(sprite.vEnd, 1.0f);
    // Red, green and blue of the vertex colour; alpha 0.5 x the screen's 1.
    const uint32_t expected = 0x80203040u;
    EXPECT_EQ(sprite.color0, expected);
    EXPECT_EQ(sprite.color1, expected);
    EXPECT_EQ(sprite.color2, expected);
    EXPECT_EQ(sprite.color3, expected);
    // The setters raised the flag; once the sprite has been read, their changes are in it and the
    // flag is down.
    EXPECT_FALSE(picture->isGeometryChanged());
}

TEST_F(ColorPicture, TheAlphaIsTheControlAlphaTimesTheRootViewAlpha)
{
    struct Case {
        float controlAlpha;
        bool rootShown;
        uint32_t alphaByte;
    };
    // The byte is the product times 255, rounded: 0.25 gives 63.75 and so 0x40. A root that is not
    // shown counts as alpha 0, whatever the control's own alpha is.
    const Case cases[] = {
        {1.0f, true, 0xFF},
        {0.5f, true, 0x80},
        {1.0f, false, 0x00},
        {0.25f, true, 0x40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.controlAlpha);
        cView screen(nullptr);
        if (c.rootShown)
            screen.show();
        // This view is never shown, yet the picture reaches full alpha: the root of the chain
        // counts, not the direct parent.
        cView* middle = new cView(&screen);
        auto* picture = new cColorPicture(middle);
        picture->setVertexColor(0x00ABCDEF);
        picture->setAlpha(c.controlAlpha);
        EXPECT_EQ(picture->getSprite().color0, c.alphaByte << 24 | 0xABCDEFu);
    }
}

// The alpha byte of the vertex colour counts as a change although the sprite's alpha is not taken
// from it. Each rectangle case moves a single edge, so a comparison that left one out would fail
// in its own case.
TEST_F(ColorPicture, OnlyAChangedColourOrRectangleFlagsTheGeometry)
{
    using Rect = cColorPicture::sTextureRect;
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        void (*change)(cColorPicture&);
        bool flagged;
    };
    const Case cases[] = {
        {"same colour", [](cColorPicture& p) { p.setVertexColor(0xFF112233); }, false},
        {"other colour", [](cColorPicture& p) { p.setVertexColor(0xFF112234); }, true},
        {"other colour alpha", [](cColorPicture& p) { p.setVertexColor(0xFE112233); }, true},
        {"same rectangle", [](cColorPicture& p) { p.setTextureRect(Rect{0.0f, 0.0f, 0.5f, 0.5f}); }, false},
        {"other left", [](cColorPicture& p) { p.setTextureRect(Rect{0.1f, 0.0f, 0.5f, 0.5f}); }, true},
        {"other top", [](cColorPicture& p) { p.setTextureRect(Rect{0.0f, 0.1f, 0.5f, 0.5f}); }, true},
        {"other right", [](cColorPicture& p) { p.setTextureRect(Rect{0.0f, 0.0f, 0.6f, 0.5f}); }, true},
        {"other bottom", [](cColorPicture& p) { p.setTextureRect(Rect{0.0f, 0.0f, 0.5f, 0.6f}); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cColorPicture picture(nullptr);
        picture.setVertexColor(0xFF112233);
        picture.setTextureRect(Rect{0.0f, 0.0f, 0.5f, 0.5f});
        // Takes down the flag that the two setters above raised; otherwise the cases that expect
        // no change would see it still up.
        picture.invalidate(true);
        ASSERT_FALSE(picture.isGeometryChanged());
        c.change(picture);
        EXPECT_EQ(picture.isGeometryChanged(), c.flagged);
    }
}

} // namespace
