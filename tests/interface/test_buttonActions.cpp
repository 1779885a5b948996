// The button-action registry over the real buttons and the scripted mouse:
// a click runs the handler bound last, the tutorial's gate lets through
// only the button its tip points at (everything without a tip, nothing
// without a tutorial manager), and the entries of buttons that end leave
// the registry with the click that ends them.
#include "engine/ui/animButton.h"
#include "engine/ui/viewManager.h"
#include "game/interface/buttonActions.h"
#include "tests/support/levelFixture.h"
#include "tests/ui/buttonTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using rwtest::parseXml;
using rwtest::TestTutorial;

// Clicks real buttons and tells which bound handlers ran from the lines they append to one shared
// list. A handler is a plain function that receives nothing but the view, so the list is a
// function static, emptied by SetUp and again by each clickAt. The registry outlives a single
// test, so the tests compare its entry count before and after a step and do not expect fixed
// totals.
std::vector<std::string>& ran()
{
    static std::vector<std::string> lines;
    return lines;
}

void first(Engine::cView*) { ran().push_back("first"); }
void second(Engine::cView*) { ran().push_back("second"); }
void endsItself(Engine::cView* view)
{
    ran().push_back("ends itself");
    // Queued and not deleted on the spot, because the button is still in the middle of its own
    // click when the handler runs.
    Engine::cViewManager::queueDestroy(view);
}

class ButtonActions : public rwtest::ButtonTest {
protected:
    void SetUp() override
    {
        ButtonTest::SetUp();
        ran().clear();
        // A tutorial has to exist before the first click, since without one the gate lets no
        // handler run.
        m_tutorial.emplace();
    }
    void TearDown() override
    {
        // A button may already be gone, deleted by the test or ended by its own handler, so the
        // kept pointer is checked before the delete.
        for (Engine::cView* view : m_buttons)
            if (Engine::cView::isAlive(view))
                delete view;
        m_tutorial.reset();
        ButtonTest::TearDown();
    }

    // A button of 100 x 50 centred on (x, 150).
    Engine::cAnimButton* button(int x)
    {
        auto* made = new Engine::cAnimButton(nullptr);
        // Buttons at x 200 and x 500 cover 150 to 250 and 450 to 550, so a click on one cannot
        // reach the other.
        made->load(*parseXml(R"(<b Visible="1" Enable="1" Picture="pics/normal.tga" position=")"
                             + std::to_string(x) + R"(,150" size="100,50"/>)"));
        m_buttons.push_back(made);
        return made;
    }

    std::vector<std::string> clickAt(int x)
    {
        moveTo(x, 150);
        press();
        release();
        std::vector<std::string> lines;
        // The swap hands over the lines of this click and leaves the shared list empty for the
        // next.
        lines.swap(ran());
        return lines;
    }

    std::vector<Engine::cView*> m_buttons;
    // The game's tutorial, with no tip showing.
    std::optional<TestTutorial> m_tutorial;
};

using tLines = std::vector<std::string>;

TEST_F(ButtonActions, AClickRunsTheHandlerBoundLast)
{
    Engine::cAnimButton* bound = button(200);
    registerButtonAction(first, bound);
    EXPECT_EQ(clickAt(200), tLines{"first"});
    registerButtonAction(second, bound);
    EXPECT_EQ(findButtonAction(bound), second);
    EXPECT_EQ(clickAt(200), tLines{"second"});
}

TEST_F(ButtonActions, TheTutorialGateLetsThroughOnlyWhatItsTipPointsAt)
{
    Engine::cAnimButton* buyMan = button(200);
    Engine::cAnimButton* idol = button(500);
    registerButtonAction(first, buyMan);
    registerButtonAction(second, idol);

    struct Row {
        const char* tip;
        bool withTutorial;
        bool targetIdol;
        tLines buyManRuns;
        tLines idolRuns;
    };
    const Row rows[] = {
        {"no tutorial at all", false, false, {}, {}},
        {"a tip without a target", true, false, {"first"}, {"second"}},
        {"an arrow on the idol button", true, true, {}, {"second"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tip);
        // The tutorial from SetUp or the row before goes first; the first row needs none at all,
        // and the others start with no target left over.
        m_tutorial.reset();
        if (row.withTutorial) {
            m_tutorial.emplace();
            if (row.targetIdol)
                m_tutorial->setTarget(idol);
        }
        EXPECT_EQ(clickAt(200), row.buyManRuns);
        EXPECT_EQ(clickAt(500), row.idolRuns);
    }
}

TEST_F(ButtonActions, AButtonThatEndsItselfLeavesWithTheSameClick)
{
    Engine::cAnimButton* ending = button(200);
    Engine::cAnimButton* other = button(500);
    registerButtonAction(endsItself, ending);
    registerButtonAction(first, other);
    // A click sweeps what earlier tests left.
    EXPECT_EQ(clickAt(500), tLines{"first"});
    // Counted after the sweeping click, so the one entry that goes missing below can only be that
    // of the ending button.
    const size_t before = getButtonActionCount();
    EXPECT_EQ(clickAt(200), tLines{"ends itself"});
    EXPECT_EQ(getButtonActionCount(), before - 1);
    EXPECT_EQ(findButtonAction(ending), nullptr);
}

TEST_F(ButtonActions, AButtonGoneWithoutAClickLeavesAtTheNextClickAnywhere)
{
    Engine::cAnimButton* gone = button(200);
    Engine::cAnimButton* other = button(500);
    registerButtonAction(first, gone);
    registerButtonAction(second, other);
    EXPECT_EQ(clickAt(500), tLines{"second"});
    const size_t before = getButtonActionCount();
    delete gone;
    // Deleting the view does not touch the registry: the entry is still counted, though a lookup
    // already finds no handler for it. The click on the other button then drops it.
    EXPECT_EQ(getButtonActionCount(), before);
    EXPECT_EQ(findButtonAction(gone), nullptr);
    EXPECT_EQ(clickAt(500), tLines{"second"});
    EXPECT_EQ(getButtonActionCount(), before - 1);
}

} // namespace
