/*
 * Loads one screen that holds all three decoration containers and checks the kind, order and
 * visibility of what it makes. The views found in getDecorations are turned into short strings, so
 * one comparison covers type, order and content.
 */
#include "engine/ui/back.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BackText : public rwtest::TextTest {};

TEST_F(BackText, AScreensTextsAreTextLinesAndMultiTextsAfterItsPictures)
{
    startText();
    const std::string font = fontKeys();
    Engine::cBack screen(nullptr);
    // The containers stand in the reverse of the expected order, and Title stands before Caption,
    // so views made in document order would fail the comparison.
    screen.load(*rwtest::parseXml(R"(<Screen Visible="1" Enable="1">
        <BackMultitext><Note Visible="1" Align="1" String="C/nD" )" + font + R"(/></BackMultitext>
        <BackText>
            <Title Visible="1" Align="1" String="AB" )" + font + R"(/>
            <Caption Visible="1" Align="1" String="E" )" + font + R"(/>
        </BackText>
        <Background><Frame Visible="1"/></Background>
    </Screen>)"));
    std::vector<std::string> made;
    for (const auto& [serial, view] : screen.getDecorations()) {
        if (auto* multi = dynamic_cast<Engine::cMultiText*>(view)) {
            // The line count is the detail recorded here: the one Note with "C/nD" must give two
            // lines, hence "multi 2".
            made.push_back("multi " + std::to_string(multi->getLines().size()));
        } else if (auto* line = dynamic_cast<Engine::cTextLine*>(view)) {
            made.push_back("line " + Engine::utf8FromWide(std::wstring(shown(*line))));
        } else if (dynamic_cast<Engine::cPicture*>(view)) {
            made.push_back("picture");
        }
        EXPECT_TRUE(view->isVisible());
    }
    // Pictures, then lines in element-name order, then multi texts.
    EXPECT_EQ(made, (std::vector<std::string>{"picture", "line E", "line AB", "multi 2"}));
}

} // namespace
