// The scrolling screen under the manual clock: the cursor at a screen edge
// accelerates the map, the speed is capped, braking stops it exactly, the
// offset stays on the map, the hint pictures show the motion, and the
// scrolled views move by what the map scrolled.
#include "engine/ui/picture.h"
#include "engine/ui/scrollBack.h"
#include "tests/ui/buttonTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cControl;
using Engine::cPicture;
using Engine::cScrollBack;
using rwtest::parseXml;

class ScrollBackForTest : public cScrollBack {
public:
    using cScrollBack::cScrollBack;
    using cScrollBack::setScrollOffset;
};

class ScrollBackTest : public rwtest::ButtonTest {
protected:
    // The screen is 800 wide; the defaults are A = 100, S = 100, Z = 5 and a
    // map 1600 wide. Its one decoration picture stands at x 100.
    ScrollBackForTest& make(const std::string& attributes, float offset)
    {
        m_back = std::make_unique<ScrollBackForTest>(nullptr);
        m_back->load(*parseXml(R"(<back Visible="1" Enable="1" )" + attributes + R"(>
            <Background><pic Visible="1" position="100,300" size="10,10"/></Background>
            <MovePicLeft Visible="1" position="20,300" size="10,10"/>
            <MovePicRight position="780,300" size="10,10"/></back>)"));
        m_back->setScrollOffset(offset);
        return *m_back;
    }

    cControl& decoration() { return *static_cast<cControl*>(m_back->getDecorations().begin()->second); }

    void TearDown() override
    {
        m_back.reset();
        ButtonTest::TearDown();
    }

    std::unique_ptr<ScrollBackForTest> m_back;
};

// Frames of 0.1 s with the cursor where each row puts it.
TEST_F(ScrollBackTest, TheMapAcceleratesAtTheEdgesIsCappedAndBrakesToExactlyZero)
{
    struct Frame {
        int cursorX;
        float velocity, offset, moved;
        // Alpha of the hint shown, negative for the right one; 0: none.
        float hint;
    };
    struct Case {
        const char* what;
        const char* attributes;
        float offset;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"left edge, then braking in the middle, then the right edge",
         R"(MoveSpeed="15")",
         50,
         {{3, 10, 49, 1, 10.0f / 15},
          {3, 15, 47.5f, 1.5f, 1},
          {3, 15, 46, 1.5f, 1},
          {400, 5, 45.5f, 0.5f, 5.0f / 15},
          {400, 0, 45.5f, 0, 0},
          {797, -10, 46.5f, -1, -10.0f / 15},
          {795, 0, 46.5f, 0, 0}}},
        {"the left end stops the map, which then brakes",
         R"(MoveSpeed="15")",
         1.5f,
         {{3, 10, 0.5f, 1, 10.0f / 15}, {3, 15, 0, 0.5f, 1}, {3, 5, 0, 0, 5.0f / 15}, {3, 0, 0, 0, 0}}},
        {"the right end stops the map",
         R"(MoveSpeed="15" MapWidth="1000")",
         199,
         {{799, -10, 200, -1, -10.0f / 15}, {799, 0, 200, 0, 0}}},
        {"the default cap of 100", "", 50, {{3, 10, 49, 1, 0.1f}, {3, 20, 47, 2, 0.2f}}},
        {"a map as wide as the screen", R"(MapWidth="800")", 0, {{3, 0, 0, 0, 0}, {797, 0, 0, 0, 0}}},
        {"a map narrower than the screen", R"(MapWidth="600")", 0, {{797, 0, 0, 0, 0}, {3, 0, 0, 0, 0}}},
        {"a pointer that left the window over either edge",
         R"(MoveSpeed="15")",
         50,
         {{800, 0, 50, 0, 0}, {-1, 0, 50, 0, 0}, {799, -10, 51, -1, -10.0f / 15}, {800, 0, 51, 0, 0},
          {0, 10, 50, 1, 10.0f / 15}}},
    };
    for (const Case& c : cases) {
        ScrollBackForTest& back = make(c.attributes, c.offset);
        cControl& picture = decoration();
        for (size_t i = 0; i < c.frames.size(); ++i) {
            const Frame& f = c.frames[i];
            const std::string what = std::string(c.what) + ", frame " + std::to_string(i);
            const float before = picture.getPosition().x;
            moveTo(f.cursorX, 300, false);
            tick(100);
            EXPECT_FLOAT_EQ(back.getVelocity(), f.velocity) << what;
            EXPECT_FLOAT_EQ(back.getScrollOffset(), f.offset) << what;
            EXPECT_FLOAT_EQ(picture.getPosition().x - before, f.moved) << what;
            EXPECT_EQ(back.getLeftHint()->isVisible(), f.hint > 0) << what;
            EXPECT_EQ(back.getRightHint()->isVisible(), f.hint < 0) << what;
            if (f.hint > 0) {
                EXPECT_FLOAT_EQ(back.getLeftHint()->getAlpha(), f.hint) << what;
            } else if (f.hint < 0) {
                EXPECT_FLOAT_EQ(back.getRightHint()->getAlpha(), -f.hint) << what;
            }
        }
    }
}

// A level built anew sets the offset while the map may still glide from the
// level before, whose views are gone; the new views stand for the new
// offset, so the glide must not carry over.
TEST_F(ScrollBackTest, AMapSetToAnOffsetStandsStillThere)
{
    ScrollBackForTest& back = make(R"(MoveSpeed="15")", 50);
    // Gliding right at full speed, toward larger offsets.
    moveTo(797, 300, false);
    tick(100);
    tick(100);
    ASSERT_FLOAT_EQ(back.getVelocity(), -15.0f);
    back.setScrollOffset(0.0f);
    cControl& picture = decoration();
    const float before = picture.getPosition().x;
    // Away from the edges, a glide left over would brake to -5 and move on.
    moveTo(400, 300, false);
    tick(100);
    EXPECT_FLOAT_EQ(back.getVelocity(), 0.0f);
    EXPECT_FLOAT_EQ(back.getScrollOffset(), 0.0f) << "the map has not moved from where it was set";
    EXPECT_FLOAT_EQ(picture.getPosition().x, before);
}

TEST_F(ScrollBackTest, ScrolledViewsAreTheDecorationAndTheAddedViewsWhileTheyLive)
{
    ScrollBackForTest& back = make(R"(MoveSpeed="15")", 50);
    cPicture added(nullptr);
    added.setPositionXY(10, 20);
    cPicture removed(nullptr);
    removed.setPositionXY(30, 40);
    cPicture child(&back);
    child.setPositionXY(50, 60);
    Engine::cView plain(nullptr);
    back.addScrolledView(&added);
    back.addScrolledView(&added);
    back.addScrolledView(&removed);
    back.addScrolledView(&child);
    back.addScrolledView(&plain);
    auto* dying = new cPicture(nullptr);
    back.addScrolledView(dying);
    EXPECT_EQ(back.getScrolledViews().size(), 6u);
    EXPECT_EQ(back.removeScrolledView(&removed), 1u);
    EXPECT_EQ(back.removeScrolledView(&removed), 0u);
    child.setParent(nullptr);
    EXPECT_EQ(back.getScrolledViews().size(), 4u) << "a child that leaves the screen leaves the set";
    delete dying;

    moveTo(3, 300, false);
    tick(100);
    EXPECT_FLOAT_EQ(decoration().getPosition().x, 101.0f);
    EXPECT_FLOAT_EQ(added.getPosition().x, 11.0f);
    EXPECT_FLOAT_EQ(added.getPosition().y, 20.0f);
    EXPECT_FLOAT_EQ(removed.getPosition().x, 30.0f);
    EXPECT_FLOAT_EQ(child.getPosition().x, 50.0f);
    EXPECT_EQ(back.getScrolledViews().size(), 3u) << "the dead view is dropped";
    EXPECT_FLOAT_EQ(back.getLeftHint()->getPosition().x, 20.0f) << "the hints stay where they are";
}

// The conversion the level objects place their views with agrees with
// where the scrolling has moved the views of the set.
TEST_F(ScrollBackTest, AMapPointIsWhereTheScrolledViewsStand)
{
    for (const float start : {0.0f, 300.0f}) {
        ScrollBackForTest& back = make("", start);
        for (const int cursorX : {797, 3}) {
            moveTo(cursorX, 300, false);
            for (int frame = 0; frame < 5; ++frame) {
                tick(100);
                Vector2 point{100.0f + start, 300.0f};
                back.toMapPoint(point);
                EXPECT_FLOAT_EQ(point.x, decoration().getPosition().x) << start << " " << cursorX << " " << frame;
                EXPECT_FLOAT_EQ(point.y, 300.0f);
            }
        }
        EXPECT_NE(back.getScrollOffset(), start) << "the map did scroll";
    }
}

TEST_F(ScrollBackTest, MissingKeysKeepTheDefaults)
{
    m_back = std::make_unique<ScrollBackForTest>(nullptr);
    m_back->load(*parseXml(R"(<back Visible="1" Enable="1"/>)"));
    EXPECT_FLOAT_EQ(m_back->getMapWidth(), 1600.0f);
    m_back->setScrollOffset(800);
    // Z = 5: x 5 is not in the zone, x 4 is.
    moveTo(5, 300, false);
    tick(100);
    EXPECT_FLOAT_EQ(m_back->getVelocity(), 0.0f);
    moveTo(4, 300, false);
    tick(100);
    EXPECT_FLOAT_EQ(m_back->getVelocity(), 10.0f);
    EXPECT_FLOAT_EQ(m_back->getScrollOffset(), 799.0f);
}

} // namespace
