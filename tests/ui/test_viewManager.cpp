/*
 * Checks what one tick of the view manager does and in which order controls are drawn. A tick
 * walks the absolute-update list, then the update list, and deletes queued views at its end; the
 * tests change lists, queue and draw set from inside those walks and compare the result with the
 * exact calls expected. Hooks on the spies make many of these changes, so a hook must be cleared
 * before it can run again once a view it uses is gone. The draw tests pass drawViews a callback
 * that records names, and the last test drives the same manager through the core's tick.
 */
#include "engine/core/core.h"
#include "tests/ui/viewTestSupport.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Engine::cControl;
using Engine::cView;
using Engine::cViewManager;
using rwtest::SpyControl;
using rwtest::SpyView;
using rwtest::tJournal;

// The two walked lists, as one table: how a view joins and leaves each, the
// journal's word for its call and the hook that runs inside it.
struct WalkedList {
    const char* name;
    void (*join)(cView*);
    void (*leave)(cView*);
    const char* event;
    std::function<void()> SpyView::*hook;
};

// Update calls need a view both shown and enabled, so joining does both, while leaving just
// disables and the view stays visible. The absolute list needs no show().
const WalkedList kLists[] = {
    {"update list",
     [](cView* v) {
         v->show();
         v->enable();
     },
     [](cView* v) { v->disable(); }, ".update", &SpyView::onUpdate},
    {"absolute-update list", [](cView* v) { v->absoluteEnable(); }, [](cView* v) { v->absoluteDisable(); },
     ".absoluteUpdate", &SpyView::onAbsoluteUpdate},
};

class ViewManager : public rwtest::ViewTest {
protected:
    // The names walked in one tick by the list's walk.
    tJournal walk(const WalkedList& list)
    {
        take();
        tick();
        tJournal names;
        // Keeps the walk's own event and cuts it off: "a.update" gives "a". The leading dot keeps
        // the two lists apart, since "a.absoluteUpdate" does not end in ".update".
        for (const std::string& line : take())
            if (line.ends_with(list.event))
                names.push_back(line.substr(0, line.size() - std::string(list.event).size()));
        return names;
    }
    static size_t count(const tJournal& lines, const std::string& line)
    {
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
};

TEST_F(ViewManager, AViewThatLeavesInsideItsOwnCallIsCalledThisTickOnly)
{
    for (const WalkedList& list : kLists) {
        SCOPED_TRACE(list.name);
        SpyView a(nullptr, "a", &journal);
        SpyView b(nullptr, "b", &journal);
        list.join(&a);
        list.join(&b);
        a.*list.hook = [&] { list.leave(&a); };
        EXPECT_EQ(walk(list), (tJournal{"a", "b"}));
        EXPECT_EQ(walk(list), tJournal{"b"});
    }
}

TEST_F(ViewManager, AViewRemovedEarlierInTheWalkIsSkipped)
{
    for (const WalkedList& list : kLists) {
        SCOPED_TRACE(list.name);
        SpyView a(nullptr, "a", &journal);
        SpyView b(nullptr, "b", &journal);
        auto* c = new SpyView(nullptr, "c", &journal);
        SpyView d(nullptr, "d", &journal);
        for (cView* v : {static_cast<cView*>(&a), static_cast<cView*>(&b), static_cast<cView*>(c),
                         static_cast<cView*>(&d)})
            list.join(v);
        // b takes itself off, a deletes c before the walk reaches it.
        a.*list.hook = [&] {
            list.leave(&b);
            delete c;
        };
        EXPECT_EQ(walk(list), (tJournal{"a", "d"}));
        // The hook must go before the next tick: c is already deleted, and a second run would
        // delete it again.
        a.*list.hook = nullptr;
        EXPECT_EQ(walk(list), (tJournal{"a", "d"}));
    }
}

TEST_F(ViewManager, TheLastJoinOrLeaveDuringAWalkDecides)
{
    for (const WalkedList& list : kLists) {
        SCOPED_TRACE(list.name);
        SpyView a(nullptr, "a", &journal);
        SpyView joinedThenLeft(nullptr, "joinedThenLeft", &journal);
        SpyView leftThenJoined(nullptr, "leftThenJoined", &journal);
        list.join(&a);
        list.join(&leftThenJoined);
        // Both views change twice within one walk. The one that was on the list when the walk
        // began and ends up on it is still called in this walk; the one that ends up off it is not
        // called at all.
        a.*list.hook = [&] {
            list.join(&joinedThenLeft);
            list.leave(&joinedThenLeft);
            list.leave(&leftThenJoined);
            list.join(&leftThenJoined);
        };
        EXPECT_EQ(walk(list), (tJournal{"a", "leftThenJoined"}));
        a.*list.hook = nullptr;
        EXPECT_EQ(walk(list), (tJournal{"a", "leftThenJoined"}));
    }
}

TEST_F(ViewManager, AViewThatJoinsDuringTheWalkIsFirstCalledNextTick)
{
    for (const WalkedList& list : kLists) {
        SCOPED_TRACE(list.name);
        SpyView a(nullptr, "a", &journal);
        SpyView late(nullptr, "late", &journal);
        list.join(&a);
        a.*list.hook = [&] { list.join(&late); };
        EXPECT_EQ(walk(list), tJournal{"a"}) << "the later view must not be reached in this walk";
        // The hook is still set and joins the late view a second time, yet it is called once:
        // joining again does not add a second entry.
        EXPECT_EQ(walk(list), (tJournal{"a", "late"}));
    }
}

TEST_F(ViewManager, AViewThatEndsItselfInItsUpdateIsDeletedAtTheEndOfTheTick)
{
    auto* dying = new SpyView(nullptr, "dying", &journal);
    SpyView after(nullptr, "after", &journal);
    for (cView* v : {static_cast<cView*>(dying), static_cast<cView*>(&after)}) {
        v->show();
        v->enable();
        v->absoluteEnable();
    }
    dying->onUpdate = [dying] {
        dying->hide();
        cViewManager::queueDestroy(dying, "");
        EXPECT_TRUE(cView::isAlive(dying)) << "still alive inside the walk";
    };
    take();
    tick();
    // The whole absolute walk comes before the first update. The hide takes effect at once, inside
    // the view's own update, but the deletion waits until the rest of the list has been called.
    EXPECT_EQ(take(), (tJournal{"dying.absoluteUpdate", "after.absoluteUpdate", "dying.update", "dying.onHide",
                                "after.update", "dying.deleted"}));
    EXPECT_FALSE(cView::isAlive(dying));
    tick();
    EXPECT_EQ(take(), (tJournal{"after.absoluteUpdate", "after.update"}));
}

TEST_F(ViewManager, EachQueuedViewIsDeletedExactlyOnce)
{
    struct Case {
        const char* name;
        void (*act)(cView* parent, cView* child);
    };
    // A deleted parent takes its child with it, so the queue must not delete a child that went
    // that way, whichever of the two was queued first.
    const Case cases[] = {
        {"queued twice",
         [](cView*, cView* child) {
             cViewManager::queueDestroy(child);
             cViewManager::queueDestroy(child);
         }},
        {"queued, then deleted by its parent",
         [](cView* parent, cView* child) {
             cViewManager::queueDestroy(child);
             delete parent;
         }},
        {"parent and child queued",
         [](cView* parent, cView* child) {
             cViewManager::queueDestroy(child);
             cViewManager::queueDestroy(parent);
         }},
        {"child queued, parent queued first",
         [](cView* parent, cView* child) {
             cViewManager::queueDestroy(parent);
             cViewManager::queueDestroy(child);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parent = new SpyView(nullptr, "parent", &journal);
        auto* child = new SpyView(parent, "child", &journal);
        parent->show();
        child->show();
        // Drained before act, not after, because the second case deletes the parent inside act and
        // those lines must be counted.
        take();
        c.act(parent, child);
        tick();
        const tJournal lines = take();
        EXPECT_EQ(count(lines, "child.deleted"), 1u);
        // Only the first case leaves the parent alive, and then the test has to delete it itself.
        // The take() after that removes its lines, so the final check sees just what the next tick
        // writes.
        const bool parentGone = count(lines, "parent.deleted") == 1;
        if (!parentGone) {
            EXPECT_EQ(parent->getChildCount(), 0u) << "a queued child leaves its parent";
            delete parent;
            take();
        }
        tick();
        EXPECT_EQ(take(), tJournal{}) << "nothing is deleted twice";
    }
}

TEST_F(ViewManager, AViewQueuedByADestructorAtTheEndOfTheTickGoesInThatPass)
{
    // An owner that queues its part from its destructor, as a trade queues
    // its tick's prototype: a part left queued after the pass would outlive
    // the last frame, with nothing left to delete it.
    struct Owner final : SpyView {
        using SpyView::SpyView;
        // Runs while the manager is emptying its queue, so the pass has to pick up entries added
        // after it began.
        ~Owner() override { cViewManager::queueDestroy(part); }
        cView* part = nullptr;
    };
    auto* part = new SpyView(nullptr, "part", &journal);
    auto* owner = new Owner(nullptr, "owner", &journal);
    owner->part = part;
    take();
    cViewManager::queueDestroy(owner);
    tick();
    const tJournal lines = take();
    EXPECT_EQ(count(lines, "owner.deleted"), 1u);
    EXPECT_EQ(count(lines, "part.deleted"), 1u) << "the part queued by the owner's destructor goes in the same pass";
    EXPECT_FALSE(cView::isAlive(part));
}

class DrawOrder : public rwtest::ViewTest {
protected:
    // The cast holds because the controls drawn in these tests are SpyControls. Being static,
    // record has no fixture to write to, which is why drawn is static too.
    static void record(cControl* control) { drawn.push_back(static_cast<SpyControl*>(control)->name()); }
    tJournal draw()
    {
        drawn.clear();
        cViewManager::drawViews(record);
        return drawn;
    }
    // A control made without a parent belongs to the test, which must delete it; one with a parent
    // goes with that parent. The depth is set before show(), so the control is shown at its final
    // depth.
    SpyControl* make(cView* parent, const char* name, float deep)
    {
        auto* control = new SpyControl(parent, name, nullptr);
        control->setDeep(deep);
        control->show();
        return control;
    }

    static inline tJournal drawn;
};

TEST_F(DrawOrder, ControlsDrawByDepthThenByAge)
{
    cView screen(nullptr);
    screen.show();
    // Created out of depth order, with two controls tied at 1, so neither creation order alone nor
    // depth alone gives the expected list.
    make(&screen, "top", 5.0f);
    make(&screen, "first", 1.0f);
    SpyControl* middle = make(&screen, "middle", 3.0f);
    make(&screen, "second", 1.0f);
    const tJournal expected{"first", "second", "middle", "top"};
    EXPECT_EQ(draw(), expected);
    EXPECT_EQ(draw(), expected) << "the same order every frame";

    middle->setDeep(9.0f);
    EXPECT_EQ(draw(), (tJournal{"first", "second", "top", "middle"})) << "a raised control is on top at once";
    screen.hide();
    EXPECT_EQ(draw(), tJournal{});
    screen.show();
    EXPECT_EQ(draw(), (tJournal{"first", "second", "top", "middle"}));
}

TEST_F(DrawOrder, ADepthChangedWhileHiddenCountsWhenShown)
{
    SpyControl* a = make(nullptr, "a", 1.0f);
    SpyControl* b = make(nullptr, "b", 2.0f);
    a->hide();
    a->setDeep(3.0f);
    EXPECT_EQ(draw(), tJournal{"b"});
    a->show();
    EXPECT_EQ(draw(), (tJournal{"b", "a"}));
    delete a;
    delete b;
    EXPECT_EQ(draw(), tJournal{});
}

TEST_F(DrawOrder, SetDeepMovesTheSubtreeByTheSameDifference)
{
    SpyControl* panel = make(nullptr, "panel", 1.0f);
    SpyControl* child = make(panel, "child", 2.0f);
    SpyControl* other = make(nullptr, "other", 4.0f);
    // The panel goes up by 4, so the child goes from 2 to 6 and both now lie above the other
    // control at 4.
    panel->setDeep(5.0f);
    EXPECT_FLOAT_EQ(child->getDeep(), 6.0f);
    EXPECT_EQ(draw(), (tJournal{"other", "panel", "child"}));
    delete panel;
    delete other;
}

TEST_F(DrawOrder, AControlThatLostVisibilityWithoutOnHideLeavesTheSetInTheWalk)
{
    // A derived class that forgets the base's onHide stays in the set while
    // hidden; the draw walk passes it over and takes it out.
    struct Forgetful : SpyControl {
        using SpyControl::SpyControl;
        // Leaves out the base's work, which includes taking the control out of the draw set.
        void onHide() override {}
    };
    auto* forgetful = new Forgetful(nullptr, "forgetful", nullptr);
    forgetful->show();
    forgetful->hide();
    EXPECT_EQ(draw(), tJournal{});
    // The walk above has taken the control out, so show() enters it afresh; an entry left under
    // the old depth could draw it a second time.
    forgetful->setDeep(2.0f);
    forgetful->show();
    EXPECT_EQ(draw(), tJournal{"forgetful"}) << "drawn once, under its new depth";
    delete forgetful;
}

TEST_F(DrawOrder, ControlsHiddenOrReorderedWhileDrawingAreNotTouchedAfterwards)
{
    static SpyControl* victim;
    static SpyControl* mover;
    struct Hider : SpyControl {
        using SpyControl::SpyControl;
        void updateGeometry() override
        {
            // Geometry hooks run inside the draw walk.
            victim->hide();
            // The victim at 2 and the mover at 3 are both still ahead when the hider is drawn at
            // 1. Hiding takes out the first; moving to 0.5 puts the second behind the walk, so it
            // waits for the next frame.
            mover->setDeep(0.5f);
            SpyControl::updateGeometry();
        }
    };
    auto* hider = new Hider(nullptr, "hider", nullptr);
    hider->show();
    hider->setDeep(1.0f);
    victim = make(nullptr, "victim", 2.0f);
    mover = make(nullptr, "mover", 3.0f);
    drawn.clear();
    cViewManager::drawViews([](cControl* c) {
        c->updateGeometry();
        record(c);
    });
    EXPECT_EQ(drawn, tJournal{"hider"});
    EXPECT_EQ(draw(), (tJournal{"mover", "hider"}));
    delete hider;
    delete victim;
    delete mover;
}

TEST_F(DrawOrder, ManyControlsMovedShownHiddenAndDeletedEachFrameDrawByDepthThenByAge)
{
    // A crowd as a level has one: every frame some controls move, some hide
    // or show, some go and new ones come; the walk is always the order of
    // depth, then age, of those visible, as kept in a plain model.
    struct Entry {
        SpyControl* control;
        int age;
        float depth;
        bool visible;
    };
    std::vector<Entry> crowd;
    uint32_t seed = 12345u;
    auto next = [&seed](uint32_t below) {
        // Unsigned arithmetic wraps, as the generator needs. The low eight bits are shifted out
        // because they repeat in short cycles. The result lies in 0 to below - 1, so below must
        // not be 0.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % below;
    };
    int made = 0;
    auto add = [&] {
        // Whole depths from 0 to 49 for 300 controls force many ties, so the age rule is tested as
        // well. Whole numbers of this size are exact in a float, so the model can compare depths
        // with ==.
        const float depth = static_cast<float>(next(50));
        const std::string name = std::to_string(made);
        crowd.push_back({make(nullptr, name.c_str(), depth), made, depth, true});
        ++made;
    };
    for (int i = 0; i < 300; ++i)
        add();
    for (int frame = 0; frame < 40; ++frame) {
        for (int change = 0; change < 120; ++change) {
            Entry& e = crowd[next(static_cast<uint32_t>(crowd.size()))];
            switch (next(8)) {
            case 0:
                e.visible = !e.visible;
                e.control->setVisible(e.visible);
                break;
            case 1: {
                delete e.control;
                // Fills the gap with the last entry, then add() brings in a new control with a
                // higher age, so the crowd stays at 300. Its order does not matter, as ties are
                // broken by age and not by position.
                e = crowd.back();
                crowd.pop_back();
                add();
                break;
            }
            // Three in four moves are by -1, 0 or 1, the rest by -25 to 24. Hidden controls move
            // too, so depths changed outside the draw are covered.
            default:
                // Mostly small steps, as a walk makes; sometimes far.
                e.depth += next(4) == 0 ? static_cast<float>(next(50)) - 25.0f : static_cast<float>(next(3)) - 1.0f;
                e.control->setDeep(e.depth);
                break;
            }
        }
        std::vector<const Entry*> visible;
        for (const Entry& e : crowd)
            if (e.visible)
                visible.push_back(&e);
        // Ages are unique, so no two entries compare equal and std::sort, which may reorder equal
        // elements, has one possible result.
        std::sort(visible.begin(), visible.end(), [](const Entry* a, const Entry* b) {
            return a->depth < b->depth || (a->depth == b->depth && a->age < b->age);
        });
        tJournal expected;
        for (const Entry* e : visible)
            expected.push_back(e->control->name());
        ASSERT_EQ(draw(), expected) << "frame " << frame;
    }
    for (const Entry& e : crowd)
        delete e.control;
    EXPECT_EQ(draw(), tJournal{});
}

TEST_F(ViewManager, TheCoreTickWalksTheViewManager)
{
    // Registered at start-up, before anything here used the manager.
    Engine::iCoreViews* hooked = Engine::iCoreViews::get();
    EXPECT_EQ(hooked, &manager());
    Engine::cCore core;
    SpyView screen(nullptr, "screen", &journal);
    screen.show();
    screen.enable();
    auto* closing = new SpyView(nullptr, "closing", &journal);
    closing->show();
    screen.onUpdate = [closing] { closing->fadeOutAndClose(); };
    take();
    core.tick();
    EXPECT_EQ(take(), (tJournal{"screen.update"})) << "the fade starts after the update walk";
    // The closing view is deleted during the loop, and the last tick below runs this update again;
    // the hook would then call a dead view.
    screen.onUpdate = nullptr;
    for (int i = 0; i < 100 && cView::isAlive(closing); ++i) {
        clock().advance(50);
        core.tick();
    }
    EXPECT_FALSE(cView::isAlive(closing));
    // Holds the lines of the whole loop, so the count of 0 covers each tick of the fade, including
    // the one that deletes the closing view.
    const tJournal lines = take();
    EXPECT_EQ(count(lines, "screen.update"), 0u) << "no updates while the closing view fades";
    EXPECT_EQ(count(lines, "closing.deleted"), 1u);
    core.tick();
    EXPECT_EQ(take(), tJournal{"screen.update"});
}

} // namespace
