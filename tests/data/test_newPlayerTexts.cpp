// Questions a new player asked while playing the sample campaign, against
// the texts of the data set as the build puts it beside the program: the
// Help's pages and the tutorial's tips. Each question needs one text that
// holds every word of its answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Reads a data file whole, pulls the player's texts out of it with a regular expression, lowers
// them and searches them for the phrases listed with each question. Phrases are plain substrings,
// may stand in any order, and must all be in the same text: halves of an answer in two texts do
// not count. Only the texts are lowered, so a phrase with a capital letter in the table could
// never be found. Rewording a text in the data can therefore fail a question here, and the two
// have to be changed together.
std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The texts a player reads in a data file: every String attribute, every
// <Text> element's content and every string table entry's value.
std::vector<std::string> playerTextsOf(const fs::path& file)
{
    // A file that cannot be opened leaves the string empty and so gives no texts, which the test
    // reports apart from a missing answer.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string xml = bytes.str();
    std::vector<std::string> texts;
    // Each alternative has its own capture group, so one match fills just one of the three. The
    // "re" delimiter is needed because the pattern itself contains )" and would end a plain raw
    // string. Being static, the pattern is built once and not for each question.
    static const std::regex text(R"re(String="([^"]*)"|<Text>([^<]*)</Text>|<String [^>]*value="([^"]*)")re");
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), text); it != std::sregex_iterator(); ++it)
        for (size_t group = 1; group < it->size(); ++group)
            if ((*it)[group].matched)
                texts.push_back(lowerCase((*it)[group].str()));
    return texts;
}

TEST(NewPlayerTexts, EachQuestionOfANewPlayerHasATextThatAnswersIt)
{
    struct Case {
        const char* question;
        const char* file;
        // Parts of the answer rather than whole sentences, which leaves the wording between them
        // free. A short one also matches inside a longer word: "load" is found in "loaded".
        std::vector<std::string> words;
    } const cases[] = {
        {"how is a catapult or an idol raised?", "UI/Help.xml", {"catapult", "idol", "build", "way point"}},
        {"how is a catapult fired?", "UI/Help.xml", {"catapult", "load", "aim", "target"}},
        {"what does the yellow ! over a building say?", "UI/Help.xml", {"yellow !", "raiders are after"}},
        {"what is the yellow number over a raider?", "Tutorial/Tutorial.xml", {"stealing", "number over him"}},
        {"can the raiders' fence be broken?", "Tutorial/Tutorial.xml", {"fenced", "cannot pass", "catapult"}},
        {"is raising the idol building it?", "Tutorial/Tutorial.xml", {"click a dashed place", "build the idol there"}},
        {"is the first road to the bridge dragged or clicked?", "Tutorial/Tutorial.xml",
         {"road to the bridge", "click the pale road"}},
        {"how is a pale road laid?", "UI/Help.xml", {"click a pale road", "drag"}},
        {"why does a button do nothing while a tip shows?", "UI/Help.xml",
         {"tip that points", "keeps other buttons from answering", "close the tip with ok"}},
        {"where on the panel at the bottom is what I lack?", "Tutorial/Tutorial.xml",
         {"panel at the bottom", "what is missing throbs"}},
        {"which figures are red?", "UI/Help.xml", {"a price shows in red what you lack"}},
        {"is the number on a mill's panel its level or what a round makes?", "UI/Help.xml",
         {"point at a mill", "its level", "how many goods one round makes"}},
        {"where does a building's next level come from?", "UI/Help.xml",
         {"shop", "plans", "each level of a building", "upgrade button", "kept"}},
        {"is a plan needed again for the next level?", "Tutorial/Tutorial.xml",
         {"each higher level", "plan of its own", "kept for the valleys ahead"}},
        {"why does a click on a fence do nothing?", "UI/Help.xml",
         {"fence", "roads must reach", "before a click builds it"}},
        {"how is a broken bridge mended?", "UI/Help.xml", {"broken bridge", "one click", "roads reach its bank"}},
        {"how is a built warehouse enlarged?", "UI/Help.xml", {"built warehouse", "arrow above it", "next plan"}},
        {"why does a mill's badge take no second click?", "UI/Help.xml",
         {"badge waits", "carriers are on their way"}},
        {"why did the shop close after one trade?", "GameLogic/ShopMenu.xml", {"one trade a click", "open the shop again"}},
        {"why was the caravan's load I had ordered gone when I came back to the level?", "YesNoStrings.xml",
         {"leave this level", "work under way stops", "go back to your stores"}},
        {"does playing a finished level again keep its best flag?", "YesNoStrings.xml",
         {"again from the start", "flag", "new play earns"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        const fs::path file = fs::path(RW_GAME_DATA) / c.file;
        const std::vector<std::string> texts = playerTextsOf(file);
        // Ends the whole test, later questions included, since a file without texts points to the
        // data or the pattern and not to the wording. A missing answer below only marks its
        // question as failed and lets the loop go on.
        ASSERT_FALSE(texts.empty()) << "no texts in " << file;
        // The outer search runs over the texts and the inner one over the phrases. Swapped, it
        // would accept an answer scattered over several texts.
        const bool answered = std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
            return std::all_of(c.words.begin(), c.words.end(),
                               [&](const std::string& word) { return text.find(word) != std::string::npos; });
        });
        EXPECT_TRUE(answered) << "no text of " << c.file << " says it";
    }
}

} // namespace
