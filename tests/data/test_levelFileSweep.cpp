// The sweep over the level file: every level of "LevelMap.lvl" joins only
// points it has, with arcs of known kinds between two different points,
// puts its buildings on points it has, and every picture its ground names
// exists in the built data, the land tiles' top and bottom pictures
// included. The check is tried first on small files, so that a sweep that
// finds nothing is known to be able to find something.
#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/xmlNode.h"
#include "game/level/levelObjectType.h"
#include "tests/data/dataSweep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Turns the text of a level file into a list of fault lines, one string per fault, instead of
// asserting inside the walk, so one run reports all it finds. The checker takes the file's bytes,
// the set of known data keys and the land folder's naming as arguments, so the same code runs over
// strings written in a test and over the built file. Lookups lower the name first, so the keys
// passed in must already be lower case. The land folder's three parts are joined without a
// separator, so the base has to bring its own closing slash.
struct LandFolder {
    std::string base, topPrefix, bottomPrefix;
};

// Gives a path the form of the keys: "Deco/Tree.png" becomes "deco/tree.png". The lambda takes
// unsigned char because std::tolower is undefined for negative values, which a plain char above
// 127 can be.
std::string lowerKey(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string attribute(const Engine::iXmlNode& node, const wchar_t* name)
{
    std::wstring text;
    return Engine::cStringW(node.getAttribute(text, name)).toNarrow();
}

// The result starts as the fallback, so an attribute that yields no number comes back as that.
// Callers pick a fallback to suit their check: -1 is no point, no arc kind and no object type, but
// it is an accepted answer for NextLevel and PrevLevel.
int32_t intAttribute(const Engine::iXmlNode& node, const wchar_t* name, int32_t fallback)
{
    std::wstring text;
    int32_t value = fallback;
    Engine::parseInt(value, node.getAttribute(text, name));
    return value;
}

// The children of the named list of a node, with their names, in the order
// the level screen walks them.
std::vector<std::pair<std::string, Engine::iXmlNode*>> listOf(const Engine::iXmlNode& node, const char* name)
{
    std::vector<std::pair<std::string, Engine::iXmlNode*>> out;
    Engine::iXmlNode* list = nullptr;
    // A missing list counts as an empty one, so a level without "Arcs" or "Buildings" gets no
    // fault for that alone.
    if (!node.getChild(name, list))
        return out;
    for (uint32_t i = 0; i < list->getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        std::string childName;
        if (list->getChildAt(i, child, &childName))
            out.emplace_back(childName, child);
    }
    return out;
}

// One line per fault: "<file>: level <n>, <element path>: <what>".
std::vector<std::string> checkLevelFile(const std::string& file, const std::string& bytes,
                                        const std::set<std::string>& keys, const LandFolder& land)
{
    std::vector<std::string> failures;
    Engine::cXmlNode root;
    // Without a tree there is nothing to walk, so a parse error is returned at once as the only
    // line.
    std::string error;
    if (!root.parseText(bytes.data(), bytes.size(), error))
        return {file + ": does not parse: " + error};
    // With no children the loop below would not run and the empty list would read as a sound file,
    // so this case needs a fault of its own.
    if (root.getChildCount() == 0)
        failures.push_back(file + ": has no level");
    for (uint32_t n = 0; n < root.getChildCount(); ++n) {
        Engine::iXmlNode* level = nullptr;
        root.getChildAt(n, level);
        // Both numbers count from 0: the first arc of the second level is reported as "level 1,
        // Arcs/A 0". The captures are references, so the lambda is made anew for each level and
        // picks up its n.
        auto fail = [&](const std::string& path, size_t i, const std::string& what) {
            failures.push_back(file + ": level " + std::to_string(n) + ", " + path + " " + std::to_string(i) + ": "
                               + what);
        };
        // A point has no id of its own here; arcs and buildings name it by its place in the list.
        // With two points, 0 and 1 are valid and 2 is not.
        const int32_t points = static_cast<int32_t>(listOf(*level, "Points").size());
        auto isPoint = [&](int32_t id) { return id >= 0 && id < points; };
        const auto arcs = listOf(*level, "Arcs");
        for (size_t i = 0; i < arcs.size(); ++i) {
            const int32_t p1 = intAttribute(*arcs[i].second, L"p1", -1);
            const int32_t p2 = intAttribute(*arcs[i].second, L"p2", -1);
            const int32_t type = intAttribute(*arcs[i].second, L"Type", -1);
            // The else keeps an arc to one fault about its ends: with p1 and p2 both missing they
            // are both -1, and it is reported as off the points, not also as joined with itself.
            if (!isPoint(p1) || !isPoint(p2))
                fail("Arcs/" + arcs[i].first, i, "joins a point the level does not have");
            else if (p1 == p2)
                fail("Arcs/" + arcs[i].first, i, "joins a point with itself");
            // Tested apart from the ends, so one arc can give two faults. Kinds 0 to 13 pass, and
            // a missing Type reads as -1 and fails.
            if (type < 0 || type > 13)
                fail("Arcs/" + arcs[i].first, i, "has no arc kind");
        }
        const auto buildings = listOf(*level, "Buildings");
        // Exits lead to other levels of the same file, so their range is the count of the whole
        // file, not of anything in this level.
        const int32_t levels = static_cast<int32_t>(root.getChildCount());
        for (size_t i = 0; i < buildings.size(); ++i) {
            const auto& [name, building] = buildings[i];
            const std::string path = "Buildings/" + name;
            for (const auto& [pointName, entry] : listOf(*building, "Points"))
                if (!isPoint(intAttribute(*entry, L"index", -1)))
                    fail(path, i, "stands on a point the level does not have");
            // Type is read twice: as text, so that the message can show a value like "x" just as
            // it was written, and as a number for the check.
            const std::string type = attribute(*building, L"Type");
            const int32_t typeId = intAttribute(*building, L"Type", -1);
            // The order matters: the pointer from findLevelObjectType is followed only once the
            // type is known to be creatable. Type 9, for example, leads to
            // "GameLogic/Warehouse.xml", which is looked up as "gamelogic/warehouse.xml".
            if (!isCreatableLevelObjectType(typeId))
                fail(path, i, "Type=\"" + type + "\" is no type of object the level makes");
            else if (!keys.count(lowerKey(findLevelObjectType(typeId)->settingsFile)))
                fail(path, i, std::string("the settings of its type, ") + findLevelObjectType(typeId)->settingsFile +
                                  ", do not exist");
            // The level an exit leads to, the level a start point goes back to.
            for (const wchar_t* key : {L"NextLevel", L"PrevLevel"}) {
                // An absent attribute reads as -1 and passes, as a written -1 does. In a file of
                // two levels 0 and 1 pass too, while 2 and -2 are faults.
                const int32_t to = intAttribute(*building, key, -1);
                if (to < -1 || to >= levels)
                    fail(path, i,
                         Engine::cStringW(key).toNarrow() + "=\"" + std::to_string(to) + "\" names no level of the file");
            }
        }
        const auto ground = listOf(*level, "BackGround");
        for (size_t i = 0; i < ground.size(); ++i) {
            const std::string picture = attribute(*ground[i].second, L"Picture");
            const std::string path = "BackGround/" + ground[i].first;
            // A missing Type counts as 0, a land tile. Other types need just the picture they
            // name, and may name none.
            if (intAttribute(*ground[i].second, L"Type", 0) == 0) {
                // The folder is compared as written, case included, unlike the key lookups. The
                // continue below also keeps substr from throwing on a picture shorter than the
                // folder's name.
                if (picture.compare(0, land.base.size(), land.base) != 0) {
                    fail(path, i, "the land tile \"" + picture + "\" is not in the land folder");
                    continue;
                }
                const std::string tile = picture.substr(land.base.size());
                // The level names a tile without its prefix: "Land/a.png" stands for
                // "Land/top_a.png" and "Land/bottom_a.png". Each is looked up by itself, so a tile
                // that lacks both gives two faults.
                for (const std::string& prefix : {land.topPrefix, land.bottomPrefix})
                    if (!keys.count(lowerKey(land.base + prefix + tile)))
                        fail(path, i, "the land tile's picture " + land.base + prefix + tile + " does not exist");
            } else if (!picture.empty() && !keys.count(lowerKey(picture))) {
                fail(path, i, "the picture " + picture + " does not exist");
            }
        }
    }
    return failures;
}

// Reads in binary, so the parser gets the bytes unchanged. A file that cannot be opened gives an
// empty string, with no error raised here.
std::string readLevelData(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(LevelFileSweepChecks, EachFaultIsFoundAndNamesItsLevelAndElement)
{
    // The keys are lower case, as the lookups expect. "b.png" has its bottom picture but no top
    // one, so that its case yields exactly one fault.
    const std::set<std::string> keys = {"land/top_a.png", "land/bottom_a.png", "land/bottom_b.png", "deco/tree.png",
                                        "gamelogic/startpoint.xml"};
    const LandFolder land{"Land/", "top_", "bottom_"};
    // Sits on the edges of what is allowed: the highest arc kind, 13, the last point, 1, a picture
    // whose case differs from its key, and a ground entry of type 2 without a picture.
    const std::string good = R"(<Points><P Pos="0,0"/><P Pos="9,9"/></Points><Arcs><A p1="1" p2="0" Type="13"/></Arcs>)"
                             R"(<Buildings><B Type="8"><Points><I index="1"/></Points></B></Buildings>)"
                             R"(<BackGround><I Type="0" Picture="Land/a.png"/><I Type="3" Picture="Deco/Tree.png"/>)"
                             R"(<I Type="2"/></BackGround>)";
    struct Case {
        const char* what;
        std::string level;
        // The whole expected line, or empty where the level must pass.
        std::string failure;
    };
    const Case cases[] = {
        {"a sound level", good, ""},
        {"an arc beyond the points", R"(<Points><P/></Points><Arcs><A p1="0" p2="1" Type="1"/></Arcs>)",
         "LevelMap.lvl: level 1, Arcs/A 0: joins a point the level does not have"},
        {"an arc to itself", R"(<Points><P/></Points><Arcs><A p1="0" p2="0" Type="1"/></Arcs>)",
         "LevelMap.lvl: level 1, Arcs/A 0: joins a point with itself"},
        {"an arc of no kind", R"(<Points><P/><P/></Points><Arcs><A p1="0" p2="1" Type="14"/></Arcs>)",
         "LevelMap.lvl: level 1, Arcs/A 0: has no arc kind"},
        {"a building off the points", R"(<Buildings><B Type="8"><Points><I index="0"/></Points></B></Buildings>)",
         "LevelMap.lvl: level 1, Buildings/B 0: stands on a point the level does not have"},
        {"a land tile without its top", R"(<BackGround><I Picture="Land/b.png"/></BackGround>)",
         "LevelMap.lvl: level 1, BackGround/I 0: the land tile's picture Land/top_b.png does not exist"},
        {"a land tile outside the land folder", R"(<BackGround><I Picture="a.png"/></BackGround>)",
         "LevelMap.lvl: level 1, BackGround/I 0: the land tile \"a.png\" is not in the land folder"},
        {"a building of no type", R"(<Points><P/></Points><Buildings><B Type="18"/></Buildings>)",
         "LevelMap.lvl: level 1, Buildings/B 0: Type=\"18\" is no type of object the level makes"},
        {"a building of a mistyped type", R"(<Points><P/></Points><Buildings><B Type="x"/></Buildings>)",
         "LevelMap.lvl: level 1, Buildings/B 0: Type=\"x\" is no type of object the level makes"},
        {"a building whose settings are missing", R"(<Buildings><B Type="9"/></Buildings>)",
         "LevelMap.lvl: level 1, Buildings/B 0: the settings of its type, GameLogic/Warehouse.xml, do not exist"},
        {"an exit beyond the last level", R"(<Buildings><B Type="8" NextLevel="2"/></Buildings>)",
         "LevelMap.lvl: level 1, Buildings/B 0: NextLevel=\"2\" names no level of the file"},
        {"a way back before the first level", R"(<Buildings><B Type="8" PrevLevel="-2"/></Buildings>)",
         "LevelMap.lvl: level 1, Buildings/B 0: PrevLevel=\"-2\" names no level of the file"},
        {"the exit at the end", R"(<Buildings><B Type="8" NextLevel="-1" PrevLevel="1"/></Buildings>)", ""},
        {"a missing decoration", R"(<BackGround><I Type="3" Picture="Deco/rock.png"/></BackGround>)",
         "LevelMap.lvl: level 1, BackGround/I 0: the picture Deco/rock.png does not exist"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The sound level goes first and the tried one second, so the expected lines say "level
        // 1". It also makes two levels, which puts NextLevel="2" just past the end and lets
        // PrevLevel="1" pass.
        const std::string file = "<Levels><L>" + good + "</L><L>" + c.level + "</L></Levels>";
        const std::vector<std::string> failures = checkLevelFile("LevelMap.lvl", file, keys, land);
        // Comparing whole lists also catches a second, unwanted fault, or one found in the sound
        // level.
        EXPECT_EQ(failures, c.failure.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.failure});
    }
}

// The level file as the build puts it beside the program, with the land
// folder of the level screen's layout.
TEST(LevelFileSweep, EveryLevelOfTheLevelFileIsSound)
{
    const fs::path data = RW_GAME_DATA;
    const std::set<std::string> keys = rwtest::listDataKeys(data);
    // Stops here if the folder holds no level file, before the sweep can report faults that only
    // come from looking in the wrong place.
    ASSERT_TRUE(keys.count("levelmap.lvl")) << "the built data folder is " << data;
    Engine::cXmlNode layout;
    std::string error;
    const std::string layoutText = readLevelData(data / "GameUI/TacticMap.xml");
    ASSERT_TRUE(layout.parseText(layoutText.data(), layoutText.size(), error)) << error;
    // The folder and prefixes come from the layout file, so a change there is followed without
    // touching this test.
    const LandFolder land{attribute(layout, L"land_base_dir"), attribute(layout, L"top_tile_prefix"),
                          attribute(layout, L"bottom_tile_prefix")};
    const std::vector<std::string> failures =
        checkLevelFile("LevelMap.lvl", readLevelData(data / "LevelMap.lvl"), keys, land);
    // Joined into one message, so a single failure shows the full list of faults.
    std::string text;
    for (const std::string& line : failures)
        text += line + "\n";
    EXPECT_TRUE(failures.empty()) << text;
}

} // namespace
