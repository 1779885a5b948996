// What the game relies on of views, controls and rectangles, where the
// toolkit's own tests do not already say it: the two border rules of a
// rectangle, the two ways to name a progress bar's side, looks assigned to a
// control, the owner's word, and the fades of views that are children.
#include "engine/ui/control.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/rect.h"
#include "tests/ui/viewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>

namespace {

using Engine::cControl;
using Engine::cView;
using Engine::eFadeState;
using Engine::sIntPoint;
using Engine::sRect;

// Code written for either rule cannot get the other one by its name alone.
template <class R>
concept HasPlainContains = requires(const R& r, Vector2 p) { r.contains(p); };
static_assert(!HasPlainContains<sRect>, "each border rule has its own name");

TEST(RectContract, BordersAreInsideWithBordersAndTheFarOnesOutsideHalfOpen)
{
    // Built from a whole-number corner and size, as screen and level areas
    // are: corners (x, y) and (x + width, y + height).
    const sRect area(sIntPoint{-10, 20}, 100, 50);
    EXPECT_EQ(area.x0, -10.0f);
    EXPECT_EQ(area.y0, 20.0f);
    EXPECT_EQ(area.x1, 90.0f);
    EXPECT_EQ(area.y1, 70.0f);
    EXPECT_EQ(area.getWidth(), 100.0f);
    EXPECT_EQ(area.getHeight(), 50.0f);
    EXPECT_EQ(area.getCenter().x, 40.0f);
    EXPECT_EQ(area.getCenter().y, 45.0f);

    struct Case {
        Vector2 point;
        bool inside;
        bool insideHalfOpen;
    };
    const Case cases[] = {
        {{40, 45}, true, true},                                        // the middle
        {{-10, 20}, true, true},                                       // the near corner
        {{90, 45}, true, false},                                       // on the right border
        {{40, 70}, true, false},                                       // on the bottom border
        {{90, 70}, true, false},                                       // the far corner
        {{-10, 70}, true, false},                                      // bottom left
        {{89.99f, 69.99f}, true, true}, {{-10.01f, 45}, false, false}, // just left of it
        {{40, 19.99f}, false, false},                                  // just above it
        {{90.01f, 45}, false, false},   {{40, 70.01f}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y);
        EXPECT_EQ(area.containsWithBorders(c.point), c.inside);
        EXPECT_EQ(area.containsHalfOpen(c.point), c.insideHalfOpen);
    }

    // An empty area holds its one point with borders and nothing without.
    const sRect point(sIntPoint{5, 5}, 0, 0);
    EXPECT_TRUE(point.containsWithBorders({5, 5}));
    EXPECT_FALSE(point.containsHalfOpen({5, 5}));
    // A default rectangle is the point (0, 0).
    EXPECT_TRUE(sRect().containsWithBorders({0, 0}));
}

// A side is the edge cut away or the edge grown from, said by name: a bare
// number (a layout's "Side" reads as the edge cut away) is never taken.
static_assert(!std::is_convertible_v<uint32_t, Engine::cBarSide>);
static_assert(!std::is_constructible_v<Engine::cBarSide, uint32_t>);
template <class B>
concept TakesANumberedSide = requires(B& bar) { bar.setSide(1u); };
static_assert(!TakesANumberedSide<Engine::cProgressFloat>);

class ControlContract : public rwtest::ViewTest {};

TEST_F(ControlContract, ABarGrowsFromTheEdgeOppositeTheOneItIsCutAwayFrom)
{
    using Engine::cBarSide;
    using Engine::eBarEdge;
    struct Case {
        eBarEdge growth;
        eBarEdge cut;
        // What stays of a 40 x 20 bar on (100, 100) at a quarter of its
        // maximum: its left, right, top and bottom.
        float left, right, top, bottom;
    };
    const Case cases[] = {
        {eBarEdge::Left, eBarEdge::Right, 80, 90, 90, 110},
        {eBarEdge::Right, eBarEdge::Left, 110, 120, 90, 110},
        {eBarEdge::Top, eBarEdge::Bottom, 80, 120, 90, 95},
        {eBarEdge::Bottom, eBarEdge::Top, 80, 120, 105, 110},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<uint32_t>(c.growth));
        const cBarSide side = cBarSide::growingFrom(c.growth);
        EXPECT_EQ(side, cBarSide::cutAwayFrom(c.cut));
        EXPECT_EQ(side.growthEdge(), c.growth);
        EXPECT_EQ(side.cutEdge(), c.cut);
        EXPECT_EQ(side, cBarSide::fromLayout(static_cast<uint32_t>(c.cut)));

        Engine::cProgressFloat bar(nullptr);
        bar.load(*rwtest::parseXml(R"(<Bar Visible="1" position="100,100" size="40,20"/>)"));
        bar.setSide(side);
        bar.setValue(25.0f);
        const Engine::sSprite& s = bar.getSprite();
        EXPECT_FLOAT_EQ(s.x0, c.left);
        EXPECT_FLOAT_EQ(s.x3, c.right);
        EXPECT_FLOAT_EQ(s.y0, c.top);
        EXPECT_FLOAT_EQ(s.y3, c.bottom);
    }
    // A layout number past the four names no edge: the whole picture.
    EXPECT_FALSE(cBarSide::fromLayout(4).hasEdge());
    EXPECT_EQ(cBarSide::fromLayout(4).layoutNumber(), 4u);
}

TEST_F(ControlContract, AssigningALookReplacesWhatTheControlShows)
{
    cControl control(nullptr);
    control.setSize({40, 40});
    control.setAnimTime(0.9f);
    control.getSprite();
    ASSERT_FALSE(control.isGeometryChanged());

    // A look of a four-frame strip, whose frame at time 0.9 is the last.
    Engine::cState strip;
    strip.load(*rwtest::parseXml(R"(<S frames_count="4" anim_columns="4" anim_length="1"/>)"));
    static_cast<Engine::cState&>(control) = strip;
    EXPECT_TRUE(control.isGeometryChanged()) << "the next draw builds the new look";
    EXPECT_EQ(control.getSprite().uStart, 0.75f);

    // invalidate(true) rebuilds at once, invalidate(false) at the next draw.
    control.setAnimTime(0.1f);
    control.invalidate(true);
    EXPECT_FALSE(control.isGeometryChanged());
    control.invalidate(false);
    EXPECT_TRUE(control.isGeometryChanged());
    EXPECT_EQ(control.getSprite().uStart, 0.0f);
}

TEST_F(ControlContract, TheOwnersWordHoldsAPointer)
{
    cControl control(nullptr);
    int64_t record = 0;
    control.setUserData(reinterpret_cast<uintptr_t>(&record));
    EXPECT_EQ(reinterpret_cast<int64_t*>(control.getUserData()), &record);
}

// Effects, tips and level objects are children: only a root view fades over
// time, so their fades end in the call itself.
TEST_F(ControlContract, AChildsFadeEndsAtOnceAndItsCloseWaitsForTheEndOfTheTick)
{
    cView screen(nullptr);
    screen.show();
    screen.enable();

    struct Case {
        const char* what;
        void (*fade)(cView& view);
        bool visible;
        float alpha;
        bool deletedAtTickEnd;
    };
    const Case cases[] = {
        {"fadeIn", [](cView& v) { v.fadeIn(); }, true, 1.0f, false},
        {"fadeOut", [](cView& v) { v.fadeOut(); }, false, 0.0f, false},
        {"fadeOutAndClose", [](cView& v) { v.fadeOutAndClose(); }, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* child = new cView(&screen);
        if (c.visible) {
            child->hide();
        } else {
            child->show();
            child->enable();
        }
        c.fade(*child);
        EXPECT_EQ(child->getFadeState(), eFadeState::None);
        EXPECT_EQ(child->isVisible(), c.visible);
        EXPECT_EQ(child->getViewAlpha(), c.alpha);
        EXPECT_FALSE(manager().isFading()) << "a child's fade holds no update";
        EXPECT_TRUE(cView::isAlive(child)) << "never deleted inside the call";
        tick();
        EXPECT_EQ(cView::isAlive(child), !c.deletedAtTickEnd);
        if (cView::isAlive(child))
            delete child;
    }
}

TEST_F(ControlContract, SetVisibleIsShowOrHideAndAViewThatIsGoneIsNotAlive)
{
    cView screen(nullptr);
    screen.setVisible(true);
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.getViewAlpha(), 1.0f);
    screen.setVisible(false);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.getViewAlpha(), 0.0f);

    EXPECT_FALSE(cView::isAlive(nullptr));
    auto* child = new cView(&screen);
    // Every caller passes a tag; it changes nothing, and a view queued twice
    // is deleted once.
    Engine::cViewManager::queueDestroy(child, "");
    Engine::cViewManager::queueDestroy(child, "tile");
    tick();
    EXPECT_FALSE(cView::isAlive(child));
    EXPECT_EQ(screen.getChildCount(), 0u);
}

} // namespace
