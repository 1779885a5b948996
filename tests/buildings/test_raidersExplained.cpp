// What the raiders do is said on the screen the first time it happens, in
// the sample data: the bunker's and the raiders' catapult's panels say what
// their red bar counts down to, and both bars are drawn red; the tutorial's
// tips at the first marked target, the first theft, the first bomb and the
// bunker say what follows (a level lost, workers knocked down, a raider
// out when the bar runs out) and what the player can do about it with what
// the level gives (a fence across their way keeps them out).
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "game/buildings/bunker.h"
#include "game/buildings/enemyCatapult.h"
#include "game/level/progressFloatExt.h"
#include "tests/buildings/sampleDataLevel.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

using RaidersExplainedTest = SampleDataModelTest;

// The texts of the panel that shows while the pointer rests on the view.
std::wstring panelTexts(const Engine::cView& view)
{
    std::wstring texts;
    for (const auto& child : view.getChildren())
        if (const auto* text = dynamic_cast<const Engine::cMultiText*>(child.second))
            texts += text->getString() + L"\n";
    return texts;
}

TEST_F(RaidersExplainedTest, TheBunkerAndTheRaidersCatapultSayWhatTheirRedBarCountsDownTo)
{
    buildLevel(levelFile(R"(<Points><Point Pos="200,300"/><Point Pos="450,300"/><Point Pos="650,300"/></Points>)"
                         R"(<Arcs><Arc p1="1" p2="2" Type="2"/></Arcs><Buildings>)"
                         R"(<Building Type="9" Position="200,300" Level="2"><Points><Point index="0"/></Points></Building>)"
                         R"(<Building Type="7" Position="450,300" start_time="30" delay="60" repeat="1" is_arc="0")"
                         R"( src_point="0" dst_point="-1"><Points><Point index="1"/></Points></Building>)"
                         R"(<Building Type="15" Position="650,300"><Points><Point index="2"/></Points><Tasks/></Building>)"
                         R"(</Buildings>)"));
    cBunker* bunker = nullptr;
    cEnemyCatapult* catapult = nullptr;
    for (cLevelObject* object : level().getLevelObjects()) {
        if (auto* found = dynamic_cast<cBunker*>(object))
            bunker = found;
        if (auto* found = dynamic_cast<cEnemyCatapult*>(object))
            catapult = found;
    }
    ASSERT_NE(bunker, nullptr);
    ASSERT_NE(catapult, nullptr);
    struct Case {
        const char* what;
        const Engine::cView* view;
        const Engine::cPicture* bar;
        const wchar_t* says;
    };
    const Case cases[] = {
        {"bunker", bunker, bunker->getProgress(), L"raider comes out each time the red bar runs out"},
        {"raiders' catapult", catapult, catapult->cUpgradableUnit::getProgressBar(), L"red bar runs out it throws a stone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(panelTexts(*c.view).find(c.says), std::wstring::npos) << "its panel says what the bar is";
        ASSERT_NE(c.bar, nullptr);
        EXPECT_EQ(c.bar->getPictureName(), "gamelogic/bunkerprogress.png") << "the bar is the red one";
    }
    EXPECT_NE(panelTexts(*catapult).find(L"loses a level"), std::wstring::npos);
}

// The texts of the tutorial's steps, in step order, as the sample file
// holds them.
std::vector<std::string> tutorialTexts()
{
    std::ifstream in(std::string(RW_GAME_DATA) + "/Tutorial/Tutorial.xml");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string file = whole.str();
    std::vector<std::string> texts;
    for (std::size_t at = file.find("<Tip "); at != std::string::npos; at = file.find("<Tip ", at + 1)) {
        const std::size_t end = file.find("</Tip>", at);
        const std::size_t open = file.find("<Text>", at);
        if (open == std::string::npos || end == std::string::npos || open > end)
            texts.emplace_back();
        else
            texts.push_back(file.substr(open + 6, file.find("</Text>", open) - open - 6));
    }
    return texts;
}

TEST_F(RaidersExplainedTest, TheTipsAtTheRaidersFirstDeedsSayWhatFollows)
{
    const std::vector<std::string> texts = tutorialTexts();
    ASSERT_GT(texts.size(), 51u);
    struct Case {
        int32_t step;
        const char* happening;
        const char* says;
    };
    const Case cases[] = {
        {46, "a target marked by the raiders or their catapult", "by catapult"},
        {46, "a target marked by the raiders or their catapult", "loses a level"},
        {47, "a raider stealing, who knocks down the workers he meets", "knocked down"},
        {47, "a raider stealing, kept out by a fence", "fence"},
        {48, "a raider breaking a road, who knocks down the workers he meets", "knocked down"},
        {48, "a raider breaking a road, kept out by a fence", "fence"},
        {49, "a raider bringing a bomb, kept out by a fence", "fence"},
        {49, "a raider bringing a bomb", "loses a level"},
        {51, "the bunker", "red bar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.happening);
        EXPECT_NE(texts[static_cast<std::size_t>(c.step)].find(c.says), std::string::npos)
            << "step " << c.step << " says: " << texts[static_cast<std::size_t>(c.step)];
    }
}

} // namespace
