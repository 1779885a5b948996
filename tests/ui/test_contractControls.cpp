// What the game relies on of views, controls and rectangles, where the
// toolkit's own tests do not already say it: the two border rules of a
// rectangle, looks assigned to a control, the owner's word, and the fades of
// views that are children.
#include "engine/ui/control.h"
#include "engine/ui/rect.h"
#include "tests/ui/viewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Engine::cControl;
using Engine::cView;
using Engine::eFadeState;
using Engine::sIntPoint;
using Engine::sRect;

TEST(RectContract, BordersAreInsideForContainsAndTheFarOnesOutsideForContainsHalfOpen)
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
        EXPECT_EQ(area.contains(c.point), c.inside);
        EXPECT_EQ(area.containsHalfOpen(c.point), c.insideHalfOpen);
    }

    // An empty area holds its one point with borders and nothing without.
    const sRect point(sIntPoint{5, 5}, 0, 0);
    EXPECT_TRUE(point.contains({5, 5}));
    EXPECT_FALSE(point.containsHalfOpen({5, 5}));
    // A default rectangle is the point (0, 0).
    EXPECT_TRUE(sRect().contains({0, 0}));
}

class ControlContract : public rwtest::ViewTest {};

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
