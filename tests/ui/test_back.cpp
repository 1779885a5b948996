/*
 * Loads a cBack from small inline layouts and checks which pictures it makes from its Background
 * element, in what order, and how one leaves the record. Each screen is built without a parent and
 * fed parsed XML; the tests then read getDecorations next to getChildCount, so the record and the
 * child list are checked against each other. The x position in each element serves as its label.
 */
#include "engine/ui/back.h"
#include "engine/ui/picture.h"
#include "tests/ui/viewTestSupport.h"

#include <vector>

namespace {

using Engine::cBack;
using Engine::cPicture;
using Engine::cView;
using rwtest::parseXml;

class Back : public rwtest::ViewTest {
protected:
    // The decoration's pictures in the order they were made, by x position.
    static std::vector<float> madeAt(const cBack& screen)
    {
        std::vector<float> xs;
        for (const auto& [serial, view] : screen.getDecorations()) {
            auto* picture = dynamic_cast<cPicture*>(view);
            // EXPECT_NE lets the test run on after a failure, so the null check is still needed
            // before the position is read.
            EXPECT_NE(picture, nullptr);
            if (picture)
                xs.push_back(picture->getPosition().x);
        }
        return xs;
    }
};

TEST_F(Back, BackgroundPicturesAreMadeInTheOrderOfTheirElementNames)
{
    cBack screen(nullptr);
    screen.load(*parseXml(R"(<Screen Visible="1" Enable="1">
        <Background>
            <Title position="2,0" Visible="1"/>
            <Frame position="1,0" Visible="1"/>
            <Title position="3,0" Visible="1"/>
        </Background>
    </Screen>)"));
    EXPECT_TRUE(screen.isVisible());
    EXPECT_EQ(screen.getViewType(), Engine::eViewType::View);
    // Frame sorts before Title, so x 1 leads although it stands second in the layout; the two
    // Titles share a name and keep their layout order, 2 then 3.
    EXPECT_EQ(madeAt(screen), (std::vector<float>{1, 2, 3}));
    // Ordinary children of the screen, loaded from their elements.
    EXPECT_EQ(screen.getChildCount(), 3u);
    for (const auto& [serial, view] : screen.getDecorations()) {
        EXPECT_EQ(view->getParent(), &screen);
        EXPECT_TRUE(view->isVisible());
    }
}

TEST_F(Back, AScreenWithoutDecorationMakesNoChildren)
{
    const char* layouts[] = {
        "<Screen/>",
        "<Screen><Background/></Screen>",
        // Only the containers hold decoration, not the screen's own children.
        R"(<Screen><Picture position="1,1"/></Screen>)",
    };
    for (const char* xml : layouts) {
        SCOPED_TRACE(xml);
        cBack screen(nullptr);
        screen.load(*parseXml(xml));
        EXPECT_EQ(screen.getChildCount(), 0u);
        EXPECT_TRUE(screen.getDecorations().empty());
    }
}

TEST_F(Back, ADecorationThatIsDeletedLeavesTheRecord)
{
    cBack screen(nullptr);
    screen.load(*parseXml(R"(<Screen><Background><A position="1,0"/><B position="2,0"/></Background></Screen>)"));
    // This has to stop the test on a wrong count, because begin() is dereferenced next.
    ASSERT_EQ(screen.getDecorations().size(), 2u);
    cView* first = screen.getDecorations().begin()->second;
    // Destruction is only queued here, so the checks wait for a tick. The first entry is A at x 1,
    // which leaves B at x 2.
    Engine::cViewManager::queueDestroy(first);
    tick();
    EXPECT_EQ(madeAt(screen), (std::vector<float>{2}));
    EXPECT_EQ(screen.getChildCount(), 1u);
}

} // namespace
