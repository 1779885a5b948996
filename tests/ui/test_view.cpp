#include "tests/ui/viewTestSupport.h"

#include <algorithm>

namespace {

using Engine::cView;
using rwtest::parseXml;
using rwtest::SpyControl;
using rwtest::SpyView;
using rwtest::tJournal;

class View : public rwtest::ViewTest {
protected:
    // The views the walks of one tick reach, in the journal's words.
    tJournal walked()
    {
        take();
        tick();
        tJournal reached;
        for (const std::string& line : take())
            if (line.ends_with(".update") || line.ends_with(".absoluteUpdate"))
                reached.push_back(line);
        return reached;
    }
};

TEST_F(View, LoadSetsTheSwitchesAndAMissingSwitchTurnsItOff)
{
    struct Case {
        const char* xml;
        bool visible;
        bool enabled;
        tJournal walked;
    };
    const Case cases[] = {
        {"<v/>", false, false, {}},
        {R"(<v Visible="1"/>)", true, false, {}},
        {R"(<v Enable="1"/>)", false, true, {}},
        {R"(<v Visible="1" Enable="1"/>)", true, true, {"v.update"}},
        // Hidden, yet on the absolute-update list.
        {R"(<v AbsoluteEnable="1"/>)", false, false, {"v.absoluteUpdate"}},
        {R"(<v Visible="1" Enable="1" AbsoluteEnable="1"/>)", true, true, {"v.absoluteUpdate", "v.update"}},
        // Only 0 and 1 read as switches.
        {R"(<v Visible="true" Enable="2"/>)", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        // A view that was on before: loading must also turn it off.
        SpyView view(nullptr, "v", &journal);
        view.show();
        view.enable();
        view.load(*parseXml(c.xml));
        EXPECT_EQ(view.isVisible(), c.visible);
        EXPECT_EQ(view.isEnabled(), c.enabled);
        EXPECT_EQ(walked(), c.walked);
    }
}

TEST_F(View, LoadReadsTheFadeSpeedAndKeepsItWhenAbsent)
{
    cView view(nullptr);
    EXPECT_FLOAT_EQ(view.getFadeSpeed(), 3.3f);
    view.load(*parseXml(R"(<v TranparencySpeed="2.5"/>)"));
    EXPECT_FLOAT_EQ(view.getFadeSpeed(), 2.5f);
    view.load(*parseXml(R"(<v TranparencySpeed="fast"/>)"));
    EXPECT_FLOAT_EQ(view.getFadeSpeed(), 2.5f);
    view.load(*parseXml("<v/>"));
    EXPECT_FLOAT_EQ(view.getFadeSpeed(), 2.5f);
}

TEST_F(View, AChildShownUnderAHiddenParentIsShownWithTheParent)
{
    SpyView parent(nullptr, "parent", &journal);
    auto* child = new SpyView(&parent, "child", &journal);
    child->enable();
    child->show();
    EXPECT_FALSE(child->isVisible());
    EXPECT_EQ(take(), tJournal{}) << "no onShow while the parent is hidden";

    parent.enable();
    parent.show();
    EXPECT_TRUE(child->isVisible());
    const tJournal shown = take();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "child.onShow"), shown.end());
    EXPECT_EQ(walked(), (tJournal{"parent.update", "child.update"}));
}

// The own flag is the view's switch alone: set under a hidden parent, kept
// while the parent hides and shows, cleared only by hiding the view.
TEST_F(View, TheOwnVisibleFlagIsTheViewsSwitchWhateverItsParentShows)
{
    SpyView parent(nullptr, "parent", &journal);
    auto* child = new SpyView(&parent, "child", &journal);
    EXPECT_FALSE(child->getOwnVisible());
    child->show();
    EXPECT_TRUE(child->getOwnVisible());
    EXPECT_FALSE(child->isVisible()) << "the parent is hidden";
    parent.show();
    EXPECT_TRUE(child->getOwnVisible());
    EXPECT_TRUE(child->isVisible());
    parent.hide();
    EXPECT_TRUE(child->getOwnVisible()) << "hiding the parent leaves the child's own switch";
    EXPECT_FALSE(child->isVisible());
    child->hide();
    parent.show();
    EXPECT_FALSE(child->getOwnVisible());
    EXPECT_FALSE(child->isVisible());
}

TEST_F(View, HidingRunsOnHideEvenWhenAlreadyHidden)
{
    SpyView view(nullptr, "v", &journal);
    view.hide();
    view.hide();
    EXPECT_EQ(take(), (tJournal{"v.onHide", "v.onHide"}));
}

TEST_F(View, DisablingAParentStopsItsSubtreeAndEnablingBringsBackExactlyTheSwitchedOn)
{
    SpyView root(nullptr, "root", &journal);
    auto* on = new SpyView(&root, "on", &journal);
    auto* grandchild = new SpyView(on, "grandchild", &journal);
    auto* disabled = new SpyView(&root, "disabled", &journal);
    auto* hidden = new SpyView(&root, "hidden", &journal);
    for (cView* v : {static_cast<cView*>(&root), static_cast<cView*>(on), static_cast<cView*>(grandchild)}) {
        v->show();
        v->enable();
    }
    disabled->show();
    hidden->enable();
    const tJournal all{"root.update", "on.update", "grandchild.update"};
    EXPECT_EQ(walked(), all);

    root.disable();
    EXPECT_FALSE(grandchild->isEnabled());
    EXPECT_EQ(walked(), tJournal{});
    root.enable();
    EXPECT_EQ(walked(), all);

    // Hiding does the same through the Visible switch.
    root.hide();
    EXPECT_EQ(walked(), tJournal{});
    root.show();
    EXPECT_EQ(walked(), all);
}

TEST_F(View, AbsoluteUpdatesFollowTheirOwnSwitchWhateverTheVisibility)
{
    SpyView root(nullptr, "root", &journal);
    auto* child = new SpyView(&root, "child", &journal);
    child->absoluteEnable();
    EXPECT_EQ(walked(), tJournal{}) << "the parent's AbsoluteEnable is off";
    root.absoluteEnable();
    EXPECT_EQ(walked(), (tJournal{"root.absoluteUpdate", "child.absoluteUpdate"}));
    root.absoluteDisable();
    EXPECT_EQ(walked(), tJournal{});
    root.absoluteEnable();
    child->absoluteDisable();
    EXPECT_EQ(walked(), tJournal{"root.absoluteUpdate"});
}

TEST_F(View, SetParentRecomputesTheInheritedSwitches)
{
    SpyView hiddenParent(nullptr, "hiddenParent", &journal);
    hiddenParent.show();
    // Disabled while visible, then hidden: the child inherits neither.
    auto* child = new SpyView(&hiddenParent, "child", &journal);
    child->show();
    child->enable();
    hiddenParent.hide();
    EXPECT_FALSE(child->isVisible());
    EXPECT_FALSE(child->isEnabled());

    // As a root it is visible again, but its inherited Enable keeps what
    // the old parent left: cleared by the parent's hide.
    child->setParent(nullptr);
    EXPECT_EQ(hiddenParent.getChildCount(), 0u);
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(child->isEnabled());
    EXPECT_EQ(walked(), tJournal{});

    SpyView liveParent(nullptr, "liveParent", &journal);
    liveParent.show();
    liveParent.enable();
    child->setParent(&liveParent);
    EXPECT_EQ(liveParent.getChildCount(), 1u);
    EXPECT_TRUE(child->isEnabled());
    EXPECT_EQ(walked(), (tJournal{"child.update", "liveParent.update"}))
        << "the child was made before its new parent, so it walks first";
}

TEST_F(View, LockingCoversTheSubtree)
{
    cView root(nullptr);
    auto* child = new cView(&root);
    auto* grandchild = new cView(child);
    root.lock();
    EXPECT_TRUE(root.isLocked());
    EXPECT_TRUE(grandchild->isLocked());
    child->unlock();
    EXPECT_TRUE(root.isLocked());
    EXPECT_FALSE(child->isLocked());
    EXPECT_FALSE(grandchild->isLocked());
}

TEST_F(View, ApplyToTreeVisitsTheViewBeforeItsDescendants)
{
    SpyView root(nullptr, "root", &journal);
    auto* child = new SpyView(&root, "child", &journal);
    new SpyView(child, "grandchild", &journal);
    static tJournal visited;
    visited.clear();
    root.applyToTree([](cView* v) { visited.push_back(static_cast<SpyView*>(v)->name()); });
    root.applyToTree(nullptr);
    EXPECT_EQ(visited, (tJournal{"root", "child", "grandchild"}));
}

TEST_F(View, AParentDeletesItsChildrenAndAChildLeavesItsParent)
{
    auto* root = new SpyView(nullptr, "root", &journal);
    auto* first = new SpyView(root, "first", &journal);
    new SpyView(first, "grandchild", &journal);
    auto* second = new SpyView(root, "second", &journal);
    delete second;
    EXPECT_EQ(root->getChildCount(), 1u);
    EXPECT_FALSE(cView::isAlive(second));
    take();
    delete root;
    EXPECT_EQ(take(), (tJournal{"root.deleted", "first.deleted", "grandchild.deleted"}))
        << "each derived part ends first, then its view deletes the children";
    EXPECT_FALSE(cView::isAlive(first));
    EXPECT_FALSE(cView::isAlive(nullptr));
}

TEST_F(View, ACopyJoinsTheParentAndTheListsButNotTheChildren)
{
    cView parent(nullptr);
    parent.show();
    parent.enable();
    SpyView source(&parent, "source", &journal);
    source.show();
    source.enable();
    source.absoluteEnable();
    new cView(&source);

    auto* copy = new SpyView(source);
    EXPECT_EQ(copy->getParent(), &parent);
    EXPECT_EQ(parent.getChildCount(), 2u);
    EXPECT_EQ(copy->getChildCount(), 0u);
    EXPECT_TRUE(copy->isVisible());
    EXPECT_TRUE(copy->isEnabled());
    EXPECT_FLOAT_EQ(copy->getViewAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(source.getViewAlpha(), 1.0f);
    // The source, then the copy (made later); neither has AbsoluteEnable
    // from the parent.
    EXPECT_EQ(walked(), (tJournal{"source.update", "source.update"}));
}

TEST_F(View, ShowSetsTheAlphaAndTellsTheSubtreeOnlyWhenItChanges)
{
    struct AlphaSpy : cView {
        using cView::cView;
        void onAlphaChanged() override
        {
            ++changes;
            cView::onAlphaChanged();
        }
        int changes = 0;
    };
    AlphaSpy root(nullptr);
    auto* child = new AlphaSpy(&root);
    root.show();
    EXPECT_FLOAT_EQ(root.getViewAlpha(), 1.0f);
    root.show();
    EXPECT_EQ(child->changes, 1);
    root.hide();
    EXPECT_FLOAT_EQ(root.getViewAlpha(), 0.0f);
    EXPECT_EQ(child->changes, 2);
}

// A chain of views, plain views and controls in turn, each shown and
// enabled under an enabled root that starts hidden, as a loaded panel is.
// A propagator tells a child after carrying the change through the child's
// subtree, and the child's own onShow or onHide walks that subtree again:
// a view hears one change of the root once per path of walks that reaches
// it, twice as often as its parent.
class ViewChain : public View {
protected:
    static constexpr int kDepth = 4;

    void SetUp() override
    {
        View::SetUp();
        build();
    }
    void TearDown() override
    {
        delete m_root;
        View::TearDown();
    }

    void build()
    {
        m_views.clear();
        m_root = new SpyControl(nullptr, "0", &journal);
        m_root->enable();
        cView* parent = m_root;
        for (int i = 1; i < kDepth; ++i) {
            const std::string name = std::to_string(i);
            cView* view = i % 2 ? static_cast<cView*>(new SpyView(parent, name, &journal))
                                : static_cast<cView*>(new SpyControl(parent, name, &journal));
            view->show();
            view->enable();
            m_views.push_back(view);
            parent = view;
        }
        take();
    }

    // Every view's update, in the walk's order (oldest first).
    static tJournal everyUpdate()
    {
        tJournal updates;
        for (int i = 0; i < kDepth; ++i)
            updates.push_back(std::to_string(i) + ".update");
        return updates;
    }

    // How often each view of the chain, root first, heard the event.
    static std::vector<int> heard(const tJournal& lines, const std::string& event)
    {
        std::vector<int> times(kDepth, 0);
        for (int i = 0; i < kDepth; ++i)
            times[size_t(i)] = int(std::count(lines.begin(), lines.end(), std::to_string(i) + "." + event));
        return times;
    }

    SpyControl* m_root = nullptr;
    std::vector<cView*> m_views;
};

TEST_F(ViewChain, EachViewHearsTheRootsShowAndHideTwiceAsOftenAsItsParent)
{
    // The first showing finds the chain's Enable inherited; the hide clears
    // it, so the second carries it down again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        m_root->show();
        tJournal lines = take();
        EXPECT_EQ(heard(lines, "onShow"), (std::vector<int>{1, 1, 2, 4}));
        EXPECT_EQ(lines.front(), "0.onShow") << "the root first";
        EXPECT_EQ(lines.at(1), "3.onShow") << "then the deepest view";
        EXPECT_TRUE(m_views.back()->isVisible());
        EXPECT_TRUE(m_views.back()->isEnabled());
        EXPECT_EQ(walked(), everyUpdate()) << "each on the update list once";
        m_root->hide();
        lines = take();
        // The root's onHide walks the chain, and hide walks it again.
        EXPECT_EQ(heard(lines, "onHide"), (std::vector<int>{1, 2, 4, 8}));
        EXPECT_FALSE(m_views.back()->isVisible());
        EXPECT_FALSE(m_views.back()->isEnabled());
        EXPECT_EQ(walked(), tJournal{});
    }
    // A hidden root hides again, the whole chain hearing it once more.
    m_root->hide();
    EXPECT_EQ(heard(take(), "onHide"), (std::vector<int>{1, 2, 4, 8}));
    m_root->fadeIn();
    EXPECT_EQ(heard(take(), "onShow"), (std::vector<int>{1, 1, 2, 4}));
}

TEST_F(ViewChain, MovingTheChainUnderAHiddenParentAndBackWalksItTwiceFromTheMovedView)
{
    m_root->show();
    SpyView hidden(nullptr, "hidden", &journal);
    take();
    m_root->setParent(&hidden);
    tJournal lines = take();
    EXPECT_EQ(heard(lines, "onHide"), (std::vector<int>{1, 2, 4, 8}));
    EXPECT_TRUE(lines.size() > 7 && lines[7] == "0.onHide") << "the moved view after its subtree, then its own walk";
    m_root->setParent(nullptr);
    lines = take();
    EXPECT_EQ(heard(lines, "onShow"), (std::vector<int>{1, 2, 4, 8}));
    EXPECT_TRUE(lines.size() > 7 && lines[7] == "0.onShow");
}

TEST_F(ViewChain, DeletingTheRootTellsTheSubtreeThroughEachControlsEnd)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        if (shown)
            m_root->show();
        take();
        delete m_root;
        m_root = nullptr;
        // The root's control part runs the view's own onHide through the
        // chain; the views go parent first, and the control among them
        // tells its subtree once more as it ends.
        const tJournal expected{"0.deleted", "3.onHide", "2.onHide", "3.onHide", "1.onHide", "3.onHide",
                                "2.onHide",  "3.onHide", "1.deleted", "2.deleted", "3.onHide", "3.deleted"};
        EXPECT_EQ(take(), expected);
        // Again, for a chain that was never shown.
        build();
    }
}

} // namespace

namespace {

// A child that takes a sibling with it when it goes, as a man takes the tool
// that stands beside him.
class TakesSibling : public Engine::cView {
public:
    using cView::cView;
    ~TakesSibling() override { delete m_sibling; }
    void take(cView* sibling) { m_sibling = sibling; }

private:
    cView* m_sibling = nullptr;
};

TEST_F(View, ADyingParentDeletesEachChildOnceWhenAChildTakesASiblingWithIt)
{
    auto* root = new SpyView(nullptr, "root", &journal);
    new SpyView(root, "first", &journal);
    auto* taker = new TakesSibling(root);
    auto* later = new SpyView(root, "later", &journal);
    taker->take(later);
    new SpyView(root, "last", &journal);
    take();
    delete root;
    EXPECT_EQ(take(), (tJournal{"root.deleted", "first.deleted", "later.deleted", "last.deleted"}))
        << "oldest first, the taken sibling once, the rest after it";
    EXPECT_FALSE(cView::isAlive(later));
}

TEST_F(View, AWalkOverTheChildrenSeesOnesAddedDuringItAndKeepsCreationOrderAfterRemovals)
{
    cView root(nullptr);
    std::vector<cView*> made;
    for (int i = 0; i < 5; ++i)
        made.push_back(new cView(&root));
    delete made[1];
    delete made[3];
    int visited = 0;
    for (const auto& [serial, child] : root.getChildren()) {
        ASSERT_NE(child, nullptr);
        // The walk grows the list under itself twice; the array moves.
        if (visited < 2)
            for (int i = 0; i < 40; ++i)
                new cView(&root);
        ++visited;
    }
    EXPECT_EQ(visited, 3 + 80);
    uint64_t previous = 0;
    for (const auto& [serial, child] : root.getChildren()) {
        EXPECT_GT(serial, previous);
        EXPECT_EQ(serial, child->getSerial());
        previous = serial;
    }
}

} // namespace
