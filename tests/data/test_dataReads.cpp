// What the program's code reads from the data set by name, against the
// data set as the build puts it beside the program: every data file the
// engine and game sources name, every sound the game plays by name and
// every text it looks up by key. The names come from the sources
// themselves, so that a file, sound or text added to the code without its
// data fails here rather than when a player meets it. The scans are tried
// first on small texts, so that a scan that finds nothing is known to be
// able to find something.
#include "engine/core/engineString.h"
#include "engine/core/xmlNode.h"
#include "tests/data/dataSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The lines of a source that are code: comments name files the code does
// not read ("shares \"Road.xml\"").
std::string codeOf(const std::string& source)
{
    std::istringstream lines(source);
    std::string line, code;
    while (std::getline(lines, line)) {
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line.compare(first, 2, "//") == 0)
            continue;
        const size_t comment = line.find(" // ");
        code += (comment == std::string::npos ? line : line.substr(0, comment)) + "\n";
    }
    return code;
}

// What one scan finds in a text: each name, with where it was first seen.
using tFound = std::map<std::string, std::string>;

// The pattern's matches on the lines that hold the trigger (the patterns
// are slow on whole files).
void scanLines(const std::string& code, const std::string& where, const std::regex& pattern,
               const std::vector<const char*>& triggers, tFound& found)
{
    std::istringstream lines(code);
    std::string line;
    while (std::getline(lines, line)) {
        if (std::none_of(triggers.begin(), triggers.end(),
                         [&](const char* trigger) { return line.find(trigger) != std::string::npos; }))
            continue;
        for (auto it = std::sregex_iterator(line.begin(), line.end(), pattern); it != std::sregex_iterator(); ++it)
            found.emplace((*it)[1].str(), where);
    }
}

// The data files a text names: quoted paths ending in an extension the
// data set holds.
void scanFiles(const std::string& code, const std::string& where, tFound& found)
{
    static const std::regex path(R"re("([A-Za-z0-9_][A-Za-z0-9_/.-]*\.(?:xml|lvl|png|jpg|ogg|wav|fnt|ttf|mesh|anim))")re",
                                 std::regex::icase);
    scanLines(code, where, path, {".xml\"", ".lvl\"", ".png\"", ".jpg\"", ".ogg\"", ".wav\"", ".fnt\"", ".ttf\"",
                                  ".mesh\"", ".anim\""},
              found);
}

// The sounds a text plays by a literal name.
void scanSounds(const std::string& code, const std::string& where, tFound& found)
{
    static const std::regex play(R"re(\bplay(?:Channel)?\(\s*"([a-z0-9_]+)"\s*\))re");
    scanLines(code, where, play, {"play"}, found);
}

// The texts a text looks up by a literal key (one argument: the settings
// stores' getString takes a section and a key).
void scanTexts(const std::string& code, const std::string& where, tFound& found)
{
    static const std::regex text(R"re(\b(?:getString|gameString)\(\s*"([a-z0-9_]+)"\s*\))re");
    scanLines(code, where, text, {"String("}, found);
}

using tScan = void (*)(const std::string&, const std::string&, tFound&);

// Every .cpp and .h of engine/ and game/ through the scan.
tFound scanSources(tScan scan)
{
    tFound found;
    for (const char* folder : {"engine", "game"}) {
        const fs::path top = fs::path(ROADWRIGHT_SOURCE_DIR) / folder;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(top)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            scan(codeOf(readAll(entry.path())), fs::relative(entry.path(), ROADWRIGHT_SOURCE_DIR).generic_string(),
                 found);
        }
    }
    return found;
}

// The first words of the "id"s of a game table's list, as the game's
// tables key them.
std::set<std::string> tableIds(const fs::path& file, const char* listName)
{
    std::set<std::string> ids;
    const std::string bytes = readAll(file);
    Engine::cXmlNode root;
    std::string error;
    Engine::iXmlNode* list = nullptr;
    if (bytes.empty() || !root.loadBytes(bytes.data(), bytes.size(), error) || !root.getChild(listName, list))
        return ids;
    Engine::iXmlNode* entry = nullptr;
    for (uint32_t i = 0; list->getChildAt(i, entry); ++i) {
        std::wstring id;
        std::string key = Engine::cStringW(entry->getAttribute(id, L"id")).toNarrow();
        key = key.substr(0, key.find(' '));
        if (!key.empty())
            ids.insert(key);
    }
    return ids;
}

// Files the sources name that are not read from the data folder, or that
// the program goes on without.
const std::map<std::string, const char*>& filesNotInTheData()
{
    static const std::map<std::string, const char*> files = {
        {"screenshot.jpg", "written by the print-screen key"},
        {"strdubp.xml", "written to the common folder when texts are dumped"},
        {"profiles.xml", "the player index, in the common folder"},
        {"splash2.jpg", "a splash picture the start passes over when it is missing"},
        {"Logo/Logo2.jpg", "a splash picture the start passes over when it is missing"},
        {"Logo/Logo3.jpg", "a splash picture the start passes over when it is missing"},
        {"GameLogic/SmartPrice.xml", "the layout of the lacking-price panel, which no screen makes"},
        {"logo_a.png", "the portal button's picture: the menu makes the button only when both are there"},
        {"logo_na.png", "the portal button's picture: the menu makes the button only when both are there"},
    };
    return files;
}

TEST(DataReadsChecks, EachScanFindsItsNamesInCodeAndNotInComments)
{
    const std::string source = "// shares \"Road.xml\"\n"
                               "constexpr const char* kPath = \"UI/Menu.xml\"; // not \"UI/Old.xml\"\n"
                               "load(\"Level/Ground/sand.png\");\n"
                               "sounds->play(\"build_road\");\n"
                               "sounds->playChannel(\"enemy_run\");\n"
                               "m_play(\"not_a_sound\", 2);\n"
                               "text = strings->getString(\"not_enough\");\n"
                               "title = store->getString(\"game\", \"window_title\");\n"
                               "info.m_text = gameString(\"road\");\n";
    const std::string code = codeOf(source);
    tFound files, sounds, texts;
    scanFiles(code, "here", files);
    scanSounds(code, "here", sounds);
    scanTexts(code, "here", texts);
    auto names = [](const tFound& found) {
        std::vector<std::string> out;
        for (const auto& [name, where] : found)
            out.push_back(name);
        return out;
    };
    EXPECT_EQ(names(files), (std::vector<std::string>{"Level/Ground/sand.png", "UI/Menu.xml"}));
    EXPECT_EQ(names(sounds), (std::vector<std::string>{"build_road", "enemy_run"}));
    EXPECT_EQ(names(texts), (std::vector<std::string>{"not_enough", "road"}));
}

TEST(DataReads, EveryDataFileTheSourcesNameIsInTheBuiltData)
{
    const std::set<std::string> keys = rwtest::listDataKeys(RW_GAME_DATA);
    ASSERT_TRUE(keys.count("levelmap.lvl")) << "the built data folder is " << RW_GAME_DATA;
    const tFound files = scanSources(scanFiles);
    ASSERT_TRUE(files.count("UI/MainMenu.xml")) << "the scan of the sources finds the main menu's layout";
    for (const auto& [file, where] : files) {
        if (filesNotInTheData().count(file))
            continue;
        EXPECT_TRUE(keys.count(lower(file))) << where << " reads " << file << ", which the built data lacks";
    }
    for (const auto& [file, why] : filesNotInTheData())
        EXPECT_TRUE(files.count(file)) << file << " (" << why << ") is no longer named by the sources";
}

TEST(DataReads, EverySoundTheGamePlaysByNameIsInTheSoundTable)
{
    const std::set<std::string> ids = tableIds(fs::path(RW_GAME_DATA) / "Sounds/GameSounds.xml", "Sounds");
    ASSERT_FALSE(ids.empty()) << "the built sound table reads";
    const tFound sounds = scanSources(scanSounds);
    ASSERT_FALSE(sounds.empty());
    for (const auto& [name, where] : sounds)
        EXPECT_TRUE(ids.count(name)) << where << " plays \"" << name << "\", which Sounds/GameSounds.xml lacks";
}

TEST(DataReads, EveryTextTheGameLooksUpByKeyIsInTheTextTables)
{
    std::set<std::string> ids = tableIds(fs::path(RW_GAME_DATA) / "GameStrings.xml", "Strings");
    ASSERT_FALSE(ids.empty()) << "the built text table reads";
    ids.merge(tableIds(fs::path(RW_GAME_DATA) / "YesNoStrings.xml", "Strings"));
    const tFound texts = scanSources(scanTexts);
    ASSERT_FALSE(texts.empty());
    for (const auto& [key, where] : texts)
        EXPECT_TRUE(ids.count(key)) << where << " shows the text \"" << key
                                    << "\", which GameStrings.xml and YesNoStrings.xml lack";
}

} // namespace
