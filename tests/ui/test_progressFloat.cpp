/*
 * Checks how a progress bar cuts its quad and its texture range to the share of its value, and
 * where that leaves the lid. The tests load bars from small XML elements and read the corners,
 * texture range and lid position back, some of them after a setter call or a copy. The loaded bars
 * run from 80 to 120 across and from 90 to 110 down, so the expected numbers follow from those
 * bounds and the value's share of the maximum. Bars are locals of the test bodies and are gone
 * before the fixture is torn down.
 */
#include "engine/ui/progressFloat.h"
#include "tests/ui/viewTestSupport.h"

#include <memory>
#include <string>

namespace {

using Engine::cProgressFloat;
using Engine::sSprite;
using ::Vector2;
using rwtest::parseXml;

class ProgressFloat : public rwtest::ViewTest {
protected:
    // A 40 x 20 bar centred on (100, 100) with a lid, and these keys.
    static std::unique_ptr<cProgressFloat> makeBar(const std::string& keys)
    {
        auto bar = std::make_unique<cProgressFloat>(nullptr);
        // The keys are spliced into the opening tag, so they must be well-formed attributes. The
        // lid's own position of 0,0 lies well off the bar, which tells a lid the bar has placed
        // from one it has left alone.
        bar->load(*parseXml(R"(<Bar Visible="1" position="100,100" size="40,20" )" + keys
                            + R"(><Lid position="0,0" size="4,4"/></Bar>)"));
        return bar;
    }
};

TEST_F(ProgressFloat, TheBarIsCutFromItsSideAndTheLidRidesOnTheMovingEdge)
{
    struct Case {
        const char* keys;
        // Corners in the sprite's order: top left, top right, bottom left and bottom right of the
        // unturned quad.
        float x[4];
        float y[4];
        float u0, u1, v0, v1;
        Vector2 lid;
    };
    // At 25 of 100 three quarters are cut away: Side 0 loses 0.75 * 40 = 30 from the left, so the
    // left edge moves from 80 to 110 and the texture starts at 0.75. The lid goes to x 110 and
    // keeps the bar's middle height, 100.
    const Case cases[] = {
        {R"(Side="0" ProgressCurrentValue="25")", {110, 120, 110, 120}, {90, 90, 110, 110}, 0.75f, 1, 0, 1, {110, 100}},
        // The right three quarters go; the lid sits on the right edge of what stays.
        {R"(Side="1" ProgressCurrentValue="25")", {80, 90, 80, 90}, {90, 90, 110, 110}, 0, 0.25f, 0, 1, {90, 100}},
        {R"(Side="2" ProgressCurrentValue="25")", {80, 120, 80, 120}, {105, 105, 110, 110}, 0, 1, 0.75f, 1, {100, 105}},
        {R"(Side="3" ProgressCurrentValue="25")", {80, 120, 80, 120}, {90, 90, 95, 95}, 0, 1, 0, 0.25f, {100, 95}},
        // No side of the four: the whole picture, the lid where it was put.
        {R"(Side="4" ProgressCurrentValue="25")", {80, 120, 80, 120}, {90, 90, 110, 110}, 0, 1, 0, 1, {0, 0}},
        {R"(Side="2" ProgressCurrentValue="100")", {80, 120, 80, 120}, {90, 90, 110, 110}, 0, 1, 0, 1, {100, 90}},
        {R"(Side="2" ProgressCurrentValue="0")", {80, 120, 80, 120}, {110, 110, 110, 110}, 0, 1, 1, 1, {100, 110}},
        // Turned a quarter: cut before turning, the lid on the turned edge.
        {R"(Side="1" ProgressCurrentValue="50" angle="90")", {90, 90, 110, 110}, {120, 100, 120, 100}, 0, 0.5f, 0, 1,
         {90, 100}},
        // A mirrored picture loses the same part of its picture as of its quad.
        {R"(Side="0" ProgressCurrentValue="25" InverceX="1")", {110, 120, 110, 120}, {90, 90, 110, 110}, 0.25f, 0,
         0, 1, {110, 100}},
        // The second cell of a two-column sheet is cut within the cell.
        {R"(Side="0" ProgressCurrentValue="25" anim_columns="2" frames_count="2" anim_length="1" )"
         R"(PlayAnimation="0")",
         {110, 120, 110, 120}, {90, 90, 110, 110}, 0.875f, 1, 0, 1, {110, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        auto bar = makeBar(c.keys);
        // Only the sheet row has two columns. Its frame 1 spans u from 0.5 to 1, so the cut starts
        // it at 0.5 + 0.75 * 0.5 = 0.875.
        if (bar->getColumns() == 2)
            bar->setFrame(1);
        const sSprite& s = bar->getSprite();
        const float xs[4] = {s.x0, s.x1, s.x2, s.x3};
        const float ys[4] = {s.y0, s.y1, s.y2, s.y3};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(xs[i], c.x[i], 1e-4) << "corner " << i;
            EXPECT_NEAR(ys[i], c.y[i], 1e-4) << "corner " << i;
        }
        EXPECT_FLOAT_EQ(s.uStart, c.u0);
        EXPECT_FLOAT_EQ(s.uEnd, c.u1);
        EXPECT_FLOAT_EQ(s.vStart, c.v0);
        EXPECT_FLOAT_EQ(s.vEnd, c.v1);
        // The lines below dereference the lid, so a missing one ends the whole test, later rows
        // included.
        ASSERT_NE(bar->getLid(), nullptr);
        EXPECT_NEAR(bar->getLid()->getPosition().x, c.lid.x, 1e-4);
        EXPECT_NEAR(bar->getLid()->getPosition().y, c.lid.y, 1e-4);
    }
}

TEST_F(ProgressFloat, AValueOutsideTheRangeIsStoredBackClamped)
{
    struct Case {
        float maximum;
        float value;
        float stored;
        // The top of the bar (cut from the top), 90 when full, 110 when empty.
        float top;
    };
    const Case cases[] = {
        {100, 150, 100, 90},
        {100, -5, 0, 110},
        {100, 50, 50, 100},
        // No range: an empty bar.
        {0, 50, 0, 110},
        {-10, 50, 0, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.maximum);
        auto bar = makeBar(R"(Side="2")");
        // The maximum goes in first, so that the value is clamped against the row's own bound. For
        // a positive maximum the top is 110 - 20 * stored / maximum: 50 of 100 gives 100.
        bar->setMaxValue(c.maximum);
        bar->setValue(c.value);
        EXPECT_EQ(bar->getValue(), c.stored);
        EXPECT_NEAR(bar->getSprite().y0, c.top, 1e-4);
        EXPECT_NEAR(bar->getLid()->getPosition().y, c.top, 1e-4);
    }
}

TEST_F(ProgressFloat, LoadReadsTheKeysAndAnElementWithoutSideIsCutFromTheLeft)
{
    cProgressFloat fresh(nullptr);
    EXPECT_EQ(fresh.getSide(), Engine::cBarSide::cutAwayFrom(Engine::eBarEdge::Top));
    EXPECT_EQ(fresh.getMaxValue(), 100.0f);
    EXPECT_EQ(fresh.getValue(), 0.0f);
    EXPECT_EQ(fresh.getLid(), nullptr);
    EXPECT_EQ(fresh.getViewType(), Engine::eViewType::Picture);

    cProgressFloat bar(nullptr);
    bar.load(*parseXml(R"(<Bar position="100,100" size="40,20" ProgressMaxValue="10" ProgressCurrentValue="5"/>)"));
    // Loading without a Side key does not keep the constructor's cut from the top: it sets side 0,
    // the left.
    EXPECT_EQ(bar.getSide().layoutNumber(), 0u);
    EXPECT_EQ(bar.getMaxValue(), 10.0f);
    EXPECT_EQ(bar.getValue(), 5.0f);
    EXPECT_EQ(bar.getLid(), nullptr);
    // 5 of 10 cuts half the width: 80 + 0.5 * 40 = 100.
    EXPECT_NEAR(bar.getSprite().x0, 100.0f, 1e-4);
}

TEST_F(ProgressFloat, ACopyHasItsOwnLidPlacedOnItsOwnEdge)
{
    auto bar = makeBar(R"(Side="1" ProgressCurrentValue="25")");
    cProgressFloat copy(*bar);
    ASSERT_NE(copy.getLid(), nullptr);
    EXPECT_NE(copy.getLid(), bar->getLid());
    EXPECT_EQ(copy.getLid()->getParent(), &copy);
    // The copied lid must not be hung on the original as a second child.
    EXPECT_EQ(bar->getChildCount(), 1u);
    EXPECT_EQ(copy.getSide().layoutNumber(), 1u);
    EXPECT_EQ(copy.getValue(), 25.0f);
    copy.setValue(75.0f);
    // The copy's right edge moves to 80 + 0.75 * 40 = 110, while the original's lid stays at 90,
    // its edge for 25.
    EXPECT_NEAR(copy.getLid()->getPosition().x, 110.0f, 1e-4);
    EXPECT_NEAR(bar->getLid()->getPosition().x, 90.0f, 1e-4);
}

TEST_F(ProgressFloat, ALidThatIsDestroyedIsNoLongerMoved)
{
    auto bar = makeBar(R"(Side="1" ProgressCurrentValue="25")");
    Engine::cViewManager::queueDestroy(bar->getLid());
    // The lid is only queued until this frame. Afterwards the bar must have dropped its pointer,
    // or the next setValue would move a dead view.
    tick();
    EXPECT_EQ(bar->getLid(), nullptr);
    bar->setValue(50.0f);
    EXPECT_NEAR(bar->getSprite().x1, 100.0f, 1e-4);
}

} // namespace
