// The sweep over the data set: every XML file of data/ and of the built
// Data folder parses, every file that a layout or table names exists in the
// built data with the kind its key asks for, and names that are read once
// are given once. The checks are tried first on small documents, so that a
// sweep that finds nothing is known to be able to find something.
#include "tests/data/dataSweep.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using rwtest::checkDocument;
using rwtest::DataFiles;

// Reads a whole file as raw bytes, for the source's data and the built copies alike. A file that
// cannot be opened gives an empty string and no error here, so the caller passes an empty text on
// to checkDocument.
std::string readSourceFile(const fs::path& path)
{
    // Binary mode keeps the bytes as they are on disk. In text mode some platforms turn CR LF into
    // LF, and checkDocument would then see something other than the file's real content.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Puts each failure on a line of its own for a test's message. No failures give an empty string,
// and the last line ends in a newline too.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// Runs checkDocument over a table of small documents, all against the same made-up data set. A
// sound document must give no failure at all; a faulty one must give exactly one, holding the
// expected text. Sound documents stand beside faulty ones of the same sort, so a check that
// complains about everything is caught as well as one that never complains.
TEST(DataSweepChecks, EachFaultIsFoundAndNamesItsFileLineAndElement)
{
    DataFiles data;
    // The keys are lower-case, as DataFiles asks, while the cases write "UI/Back.png" and
    // "Fonts/main.fnt": the first case passes only when the lookup ignores case. UI/sky.png,
    // UI/gone.png, UI/none.xml, Meshes/b.mesh and Sounds/hover.wav are left out on purpose,
    // because cases rely on their being missing.
    data.keys = {"ui/back.png",   "fonts/main.fnt", "fonts/main.png", "sounds/click.wav",
                 "meshes/a.mesh", "meshes/a.anim",  "ui/other.xml"};
    // "Lid" serves the case of a second element read once. Other cases repeat elements such as
    // <Strings> and expect a single failure from another check, so a name added here could bring
    // them a further failure and break their count.
    data.singleChildren = {"Background", "Lid"};
    // The strategic map cases depend on this number: two <N/> nodes match it, and a single one
    // gives "1 nodes for the 2 levels". The case with <N/> and <A/> also has two nodes, so that
    // only the differing names are reported.
    data.levelCount = 2;
    // One row of the tables below, filled in by position, so the order of the fields matters.
    struct Case {
        // Shown only in the test's messages, to tell which row went wrong.
        const char* what;
        // The path matters beyond the message, since it decides which checks apply: a <T> root
        // without a <Sounds> list is a failure in Sounds/GameSounds.xml but not in UI/a.xml.
        const char* file;
        const char* text;
        // Empty: the document is sound.
        const char* failure;
    };
    // Each faulty document is sound apart from its one fault, because a second failure would fail
    // the row. The pulse rows show a derived value: from 1 to 1.5 the middle is 1.25 and the
    // difference 0.5, and the expected range of 0.75 to 1.75 is the middle less and plus the whole
    // difference. That is far from a size of 24, whereas 23 to 27 passes.
    const Case cases[] = {
        {"a sound layout", "UI/a.xml",
         "<Screen>\n <Background>\n  <Sky Picture=\"UI/Back.png\" "
         "Font=\"Fonts/main.fnt\" Texture=\"Fonts/main.png\"/>\n"
         "  <Bird Mesh=\"Meshes/a.mesh\" Animation=\"Meshes/a.anim\"/>\n "
         "</Background>\n"
         " <Button><Sounds Click=\"Sounds/click.wav\"/></Button>\n <Menu "
         "Path=\"UI/other.xml\" String=\"see a.png\"/>\n"
         "</Screen>",
         ""},
        {"broken XML", "UI/a.xml", "<Screen>\n<Sky>\n</Screen>", "UI/a.xml:3: (document): does not parse: "},
        {"a missing picture", "UI/a.xml", "<Screen>\n <Sky Picture=\"UI/sky.png\"/>\n</Screen>",
         "UI/a.xml:2: Screen/Sky: Picture=\"UI/sky.png\" names a picture that "
         "the built data lacks"},
        {"a picture key naming a sound", "UI/a.xml", "<Screen>\n <Sky Picture=\"Sounds/click.wav\"/>\n</Screen>",
         "UI/a.xml:2: Screen/Sky: Picture=\"Sounds/click.wav\" should name a "
         "picture, not a sound"},
        {"a font key without an extension", "UI/a.xml", "<T>\n\n <L Font=\"Fonts/main\"/></T>",
         "UI/a.xml:3: T/L: Font=\"Fonts/main\" should name a bitmap font, not a "
         "file of no resource kind"},
        {"a missing mesh", "UI/a.xml", "<T><L Mesh=\"Meshes/b.mesh\"/></T>",
         "UI/a.xml:1: T/L: Mesh=\"Meshes/b.mesh\" names a mesh that the built "
         "data lacks"},
        {"a missing sound", "UI/a.xml", "<T>\n<Sounds Hover=\"Sounds/hover.wav\"/></T>",
         "UI/a.xml:2: T/Sounds: Hover=\"Sounds/hover.wav\" names a sound that "
         "the built data lacks"},
        {"a missing layout under any key", "UI/a.xml", "<T><Item Path=\"UI/none.xml\"/></T>",
         "UI/a.xml:1: T/Item: Path=\"UI/none.xml\" names a XML document that the "
         "built data lacks"},
        {"a backslash path", "UI/a.xml", "<T><L Picture=\"UI\\back.png\"/></T>",
         "T/L: Picture=\"UI\\back.png\" uses \"\\\"; the file system finds only "
         "\"/\" paths"},
        {"a second element read once", "UI/a.xml", "<T>\n<Lid/>\n<Lid/>\n</T>",
         "UI/a.xml:3: T: 2 <Lid> children, but loaders read only the first"},
        {"a store key given twice", "sys/constants.xml", "<main>\n<game a=\"1\"/>\n<game a=\"2\"/>\n</main>",
         "sys/constants.xml:3: main/game: key \"a\" is given twice; the store "
         "keeps only the last"},
        {"a sound table", "Sounds/GameSounds.xml",
         "<T>\n<Sounds>\n<S id=\"click\" path=\"Sounds/click.wav\"/>\n<S id=\"ding\" path=\"Sounds/click.wav\"/>\n</Sounds>\n</T>",
         ""},
        {"a sound table without its list", "Sounds/GameSounds.xml", "<T>\n<Sound id=\"a\"/>\n</T>",
         "Sounds/GameSounds.xml:1: T: has no <Sounds> list; the table would be empty"},
        {"a sound id given twice", "Sounds/GameSounds.xml",
         "<T><Sounds>\n<S id=\"a\" path=\"Sounds/click.wav\"/>\n<S id=\"a\" path=\"Sounds/click.wav\"/>\n</Sounds></T>",
         "Sounds/GameSounds.xml:3: T/Sounds/S: id \"a\" is given twice; only the last counts"},
        {"a sound of two words", "Sounds/GameSounds.xml",
         "<T><Sounds>\n<S id=\"gold fanfar\" path=\"Sounds/click.wav\"/>\n</Sounds></T>",
         "Sounds/GameSounds.xml:2: T/Sounds/S: id=\"gold fanfar\" is more than one word; only the first is the key"},
        {"a sound entry naming a picture", "Sounds/GameSounds.xml",
         "<T><Sounds>\n<S id=\"a\" path=\"UI/back.png\"/>\n</Sounds></T>",
         "Sounds/GameSounds.xml:2: T/Sounds/S: id \"a\": path=\"UI/back.png\" should name a sound"},
        {"a second list", "GameStrings.xml",
         "<T><Strings><S id=\"a\" value=\"A\"/></Strings>\n<Strings><S id=\"b\" value=\"B\"/></Strings></T>",
         "GameStrings.xml:2: T: more than one <Strings> list; only the first is read"},
        {"a text without a value", "YesNoStrings.xml", "<T><Strings>\n\n<S id=\"replay\"/>\n</Strings></T>",
         "YesNoStrings.xml:3: T/Strings/S: id \"replay\" has no value"},
        {"a text entry without an id", "GameStrings.xml", "<T><Strings>\n<S value=\"Build\"/>\n</Strings></T>",
         "GameStrings.xml:2: T/Strings/S: an entry without an \"id\""},
        {"a resource list", "reslog_mainmenu.xml",
         "<L>\n<R Path=\"UI/back.png\" Type=\"0\"/>\n<R Path=\"Fonts/main.fnt\" Type=\"2\"/>\n"
         "<R Path=\"UI/other.xml\" Type=\"1\"/>\n<R Path=\"Sounds/click.wav\" Type=\"4\"/>\n</L>",
         ""},
        {"a list entry of another kind", "reslog_a.xml", "<L>\n<R Path=\"UI/back.png\" Type=\"4\"/>\n</L>",
         "reslog_a.xml:2: L/R: Type=\"4\" loads UI/back.png as a sound, but it is a picture"},
        {"a list entry of a kind not loaded", "reslog_a.xml", "<L>\n<R Path=\"UI/back.png\" Type=\"7\"/>\n</L>",
         "reslog_a.xml:2: L/R: Type=\"7\" is not a kind the list loads (0 to 6)"},
        {"a list entry without a path", "reslog_a.xml", "<L>\n<R Type=\"0\"/>\n</L>",
         "reslog_a.xml:2: L/R: an entry without a \"Path\""},
        {"a missing list entry", "reslog_a.xml", "<L>\n<R Path=\"UI/gone.png\" Type=\"0\"/>\n</L>",
         "reslog_a.xml:2: L/R: Path=\"UI/gone.png\" names a picture that the built data lacks"},
        {"music that is a picture", "UI/Load.xml", "<Load>\n<GameMusic Sound=\"UI/back.png\"/>\n</Load>",
         "UI/Load.xml:2: Load/GameMusic: Sound=\"UI/back.png\" should name a sound, not a picture"},
        {"a sound strategic map", "GameUI/Strategic/StrategicMap.xml",
         "<M><FogPrototypes><F/></FogPrototypes>\n<NodeButton><Tip><MultiTexts><C/></MultiTexts></Tip></NodeButton>\n"
         "<LevelNodes><N/><N/></LevelNodes></M>",
         ""},
        {"a strategic map without fog", "GameUI/Strategic/StrategicMap.xml",
         "<M><FogPrototypes/>\n<NodeButton><Tip><MultiTexts><C/></MultiTexts></Tip></NodeButton>\n"
         "<LevelNodes><N/><N/></LevelNodes></M>",
         "StrategicMap.xml:0: M: no fog piece in <FogPrototypes>"},
        {"a node panel with a text before its caption", "GameUI/Strategic/StrategicMap.xml",
         "<M><FogPrototypes><F/></FogPrototypes>\n<NodeButton><Tip>\n<Texts><T/></Texts><MultiTexts><C/></MultiTexts>"
         "</Tip></NodeButton>\n<LevelNodes><N/><N/></LevelNodes></M>",
         "StrategicMap.xml:3: M/NodeButton/Tip: <Texts> stands before the caption"},
        {"a level without a node", "GameUI/Strategic/StrategicMap.xml",
         "<M><FogPrototypes><F/></FogPrototypes>\n<NodeButton><Tip><MultiTexts><C/></MultiTexts></Tip></NodeButton>\n"
         "<LevelNodes><N/></LevelNodes></M>",
         "StrategicMap.xml:3: M/LevelNodes: 1 nodes for the 2 levels of LevelMap.lvl"},
        {"nodes of two names", "GameUI/Strategic/StrategicMap.xml",
         "<M><FogPrototypes><F/></FogPrototypes>\n<NodeButton><Tip><MultiTexts><C/></MultiTexts></Tip></NodeButton>\n"
         "<LevelNodes><N/><A/></LevelNodes></M>",
         "StrategicMap.xml:3: M/LevelNodes: nodes of more than one element name"},
        {"a slider with a range", "UI/a.xml", "<T>\n<Volume Min=\"0\" Max=\"100\"><Slider/></Volume>\n</T>", ""},
        {"a slider without a range", "UI/a.xml", "<T>\n<Volume Value=\"5\"><Slider/></Volume>\n</T>",
         "UI/a.xml:2: T/Volume: a slider whose \"Max\" is not above its \"Min\" cannot be dragged"},
        {"a pulse in pixels", "UI/a.xml",
         "<T>\n<Icon size=\"24,24\" osc_scale_min_value=\"23\" osc_scale_max_value=\"27\"/>\n</T>", ""},
        {"a pulse written as factors", "UI/a.xml",
         "<T>\n<Icon size=\"24,24\" osc_scale_min_value=\"1\" osc_scale_max_value=\"1.5\"/>\n</T>",
         "UI/a.xml:2: T/Icon: a pulse from 0.750000 to 1.750000 pixels for an element of size 24,24: the pulse's "
         "values are sizes, not factors"},
        {"birds that fly", "GameUI/Birds.xml", "<Birds>\n<Crow Speed=\"90\"/>\n<Gull Speed=\"7.5\"/>\n</Birds>", ""},
        {"a bird file without birds", "GameUI/Birds.xml", "<Birds>\n</Birds>",
         "GameUI/Birds.xml:1: Birds: has no variants; the first bird would end the game"},
        {"a bird that never leaves", "GameUI/Birds.xml", "<Birds>\n<Crow Speed=\"90\"/>\n<Owl/>\n</Birds>",
         "GameUI/Birds.xml:3: Birds/Owl: \"Speed\" must be a number above 0 for the bird to move"},
        {"a cloud of no speed", "Clouds/Clouds.xml", "<Clouds>\n<Broad Speed=\"0\"/>\n</Clouds>",
         "Clouds/Clouds.xml:2: Clouds/Broad: \"Speed\" must be a number above 0 for the cloud to move"},
        {"a text translated twice", "sys/strings.xml",
         "<S>\n<s><text>Yes</text><translation>Ja</translation></s>\n"
         "<s><text>Yes</text><translation>Si</translation></s>\n</S>",
         "sys/strings.xml:3: S/s: the text \"Yes\" is translated twice; only the "
         "last counts"},
    };
    // Rows for the settings of single object types under GameLogic. The first <Upgrade> of a mill
    // is level 0 and needs no MiningTime; from level 1 on it must be above 0. Each level needs a
    // place for as many men as its number: with three upgrades, level 2 needs upgrade_2_man_1 and
    // upgrade_2_man_2, and the FoodMill row lacks the latter. A look ending in "_tool" needs the
    // look of the same name without that ending, and cargo_levels_amount="2" needs both cargo_1
    // and cargo_2.
    const Case typeCases[] = {
        {"a man's type settings", "GameLogic/FriendMan.xml",
         "<FriendMan speed_by_road=\"40\" delta_yaw=\"0.1\">\n<States>\n<State id=\"walk_with_wood\"/>\n"
         "<State id=\"walk_with_wood_tool\"/>\n</States>\n</FriendMan>",
         ""},
        {"a man's key that is no number", "GameLogic/EnemyMan.xml", "<EnemyMan\n kick_delta=\"far\"/>",
         "GameLogic/EnemyMan.xml:2: EnemyMan: kick_delta=\"far\" is no number; the man keeps the default"},
        {"a look given twice", "GameLogic/Road.xml",
         "<Road><States>\n<State id=\"a\"/>\n<State id=\"a\"/>\n</States></Road>",
         "GameLogic/Road.xml:3: Road/States/State: the look \"a\" is given twice; only the last counts"},
        {"a look without a name", "GameLogic/Road.xml", "<Road><States>\n<State/>\n</States></Road>",
         "GameLogic/Road.xml:2: Road/States/State: a look without an \"id\""},
        {"a tool look over nothing", "GameLogic/FriendMan.xml",
         "<FriendMan><States>\n<State id=\"upgrade_tool\"/>\n</States></FriendMan>",
         "GameLogic/FriendMan.xml:2: FriendMan/States: the tool look \"upgrade_tool\" has no look \"upgrade\""},
        {"a mill's levels and places", "GameLogic/StoneMill.xml",
         "<StoneMill><Upgrades><Upgrade/><Upgrade MiningTime=\"10\"/></Upgrades>\n"
         "<MenOffsets><O id=\"upgrade_1_man_1\" offset=\"3,4\"/></MenOffsets></StoneMill>",
         ""},
        {"a mill's level without a mining time", "GameLogic/IronMill.xml",
         "<IronMill><Upgrades>\n<Upgrade/>\n<Upgrade MiningTime=\"0\"/></Upgrades>\n"
         "<MenOffsets><O id=\"upgrade_1_man_1\" offset=\"3,4\"/></MenOffsets></IronMill>",
         "GameLogic/IronMill.xml:3: IronMill/Upgrades: level 1: MiningTime=\"0\" must be a number above 0"},
        {"a mill's man without a place", "GameLogic/FoodMill.xml",
         "<FoodMill><Upgrades><Upgrade/><Upgrade MiningTime=\"1\"/><Upgrade MiningTime=\"1\"/></Upgrades>\n"
         "<MenOffsets><O id=\"upgrade_1_man_1\" offset=\"3,4\"/><O id=\"upgrade_2_man_1\" offset=\"3,4\"/>"
         "</MenOffsets></FoodMill>",
         "GameLogic/FoodMill.xml:2: FoodMill/MenOffsets: no \"offset\" for \"upgrade_2_man_2\""},
        {"a warehouse's fill steps", "GameLogic/Warehouse.xml",
         "<Warehouse cargo_levels_amount=\"2\"><Upgrades><Upgrade/></Upgrades>\n<States><S id=\"cargo_1\"/>"
         "<S id=\"cargo_2\"/></States></Warehouse>",
         ""},
        {"a warehouse's missing fill look", "GameLogic/Warehouse.xml",
         "<Warehouse cargo_levels_amount=\"2\"><Upgrades><Upgrade/></Upgrades>\n<States><S id=\"cargo_1\"/>"
         "</States></Warehouse>",
         "GameLogic/Warehouse.xml:1: Warehouse/States: no look \"cargo_2\" for fill step 2"},
    };
    // Both tables go through the same loop. Only pointers to string literals are copied, and these
    // stay valid for the whole run. A further table has to be inserted here as well, or its rows
    // are never tried.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(typeCases), std::end(typeCases));
    for (const Case& c : all) {
        const std::vector<std::string> failures = checkDocument(c.file, c.text, data);
        // Looks at the first character, so "" marks a sound document. The field must be given in
        // every row: left out, it would be a null pointer, and this line would read through it.
        if (!*c.failure) {
            EXPECT_TRUE(failures.empty()) << c.what << ":\n" << joined(failures);
            continue;
        }
        // An ASSERT, since failures[0] is read next and an empty list has no such element. It also
        // ends the test at the first row with a wrong count, while the EXPECTs let the later rows
        // run.
        ASSERT_EQ(failures.size(), 1u) << c.what << ":\n" << joined(failures);
        // A search and not a comparison, so a row may give just the part it cares about: the
        // broken XML row stops before the parser's own words, and the strategic map rows leave out
        // the folder.
        EXPECT_NE(failures[0].find(c.failure), std::string::npos) << c.what << ": " << failures[0];
    }
}

// Tries the scan on the real sources. If it found nothing, singleChildren would be empty and the
// sweep could not report a second sibling that is never read.
TEST(DataSweepChecks, TheLoadersSingleChildrenAreFoundInTheSources)
{
    const std::set<std::string> names = rwtest::scanSingleChildNames(ROADWRIGHT_SOURCE_DIR);
    // A sample of the names, not the full set. A name whose last single fetch leaves the sources
    // has to leave this list too.
    for (const char* name : {"Background", "BackText", "BackMultitext", "Lid", "Text"})
        EXPECT_TRUE(names.count(name)) << name;
}

// Every layout and table of the data set, as the source holds it and as the
// build puts it beside the program.
TEST(DataSweep, EveryXmlFileOfTheDataSetIsSound)
{
    DataFiles data;
    // The built folder's files serve both passes below, so a document in the source's data folder
    // is also held against what the build puts beside the program.
    data.keys = rwtest::listDataKeys(RW_GAME_DATA);
    data.singleChildren = rwtest::scanSingleChildNames(ROADWRIGHT_SOURCE_DIR);
    data.levelCount = rwtest::countLevels(RW_GAME_DATA);
    // countLevels gives -1 when the level file does not read, and 0 would be no use either.
    // Stopping here keeps the node count of the strategic map from being checked against an
    // unknown number.
    ASSERT_GT(data.levelCount, 0);
    // A file known to be there, under its lower-case key. With a wrong or empty folder the test
    // stops here and names the folder, instead of reporting the references of every document as
    // missing.
    ASSERT_TRUE(data.keys.count("sys/constants.xml")) << "the built data folder is " << RW_GAME_DATA;

    // Filled by both passes and shown once at the end, so that one run lists all the failures.
    std::vector<std::string> failures;
    size_t documents = 0;
    const fs::path source = fs::path(ROADWRIGHT_SOURCE_DIR) / "data";
    // The listed paths are relative: joined to the folder they open the file, and on their own
    // they go to checkDocument, which picks its checks by them.
    for (const std::string& file : rwtest::listXmlFiles(source)) {
        ++documents;
        // The prefix tells the two passes apart, "data/" for the source and "Data/" for the built
        // copy. A fault that the build copies along is listed under both.
        for (std::string& failure : checkDocument(file, readSourceFile(source / file), data))
            failures.push_back("data/" + failure);
    }
    // The built copies, and the documents the build makes that the source
    // does not hold.
    for (const std::string& file : rwtest::listXmlFiles(RW_GAME_DATA)) {
        ++documents;
        for (std::string& failure : checkDocument(file, readSourceFile(fs::path(RW_GAME_DATA) / file), data))
            failures.push_back("Data/" + failure);
    }
    // Without documents there would be no failures either, and the test would pass having checked
    // nothing. The count is the sum of both passes.
    EXPECT_GT(documents, 0u);
    EXPECT_TRUE(failures.empty()) << joined(failures);
}

} // namespace
