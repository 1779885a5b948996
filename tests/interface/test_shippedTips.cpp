// What the shipped tutorial file says at a click that cannot be served
// yet: a mill site before its road is laid. The tip the player reads there
// names what has to come first: the road up to it.
#include "tests/interface/tutorialFixture.h"

#include "engine/ui/multiText.h"

#include <string>
#include <vector>

namespace {

class ShippedTipsTest : public rwtest::TutorialTest {
protected:
    bool usesShippedTips() const override { return true; }
};

TEST_F(ShippedTipsTest, TheTipAtAClickThatCannotBeServedYetSaysTheRoadComesFirst)
{
    struct Case {
        const char* click;
        eTutorialStep step;
        std::vector<const wchar_t*> says;
    };
    const Case cases[] = {
        {"a mill site before its road is laid",
         eTutorialStep::FoodMillArrow,
         {L"Lay a road to it", L"once the road is laid, click the site"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        Engine::cPicture* target = targetAt(400.0f, 300.0f);
        for (int frame = 0; frame < framesFor(3.0f) && !tutorial().hasCurrentTip(); ++frame) {
            request(c.step, eTipKind::Arrow, target);
            if (!tutorial().hasCurrentTip())
                tick();
        }
        ASSERT_TRUE(tutorial().hasCurrentTip());
        EXPECT_EQ(tutorial().getCurrentStep(), stepId(c.step));
        const std::wstring text = tutorial().getCurrentTip()->getText()->getString();
        for (const wchar_t* words : c.says)
            EXPECT_NE(text.find(words), std::wstring::npos)
                << "the tip says: " << std::string(text.begin(), text.end());
        pressOk();
        tick();
    }
}

} // namespace
