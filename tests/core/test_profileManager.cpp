// The profile manager: the index and property files byte for byte, the
// life cycle of players with the new-profile hook, and what keeps players'
// data safe: fresh documents after every write, ids never reused, deletion
// of exactly one player's files, atomic writes and damaged files set aside.
#include "engine/core/profileManager.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

#include "tests/core/test_settingsFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <set>

namespace {

using namespace rwtest;
using namespace Engine;
using PM = cProfileManager;

// Runs the profile manager over real files and compares the index and property files with expected
// bytes. A test usually writes its starting files, starts the services, creates a manager through
// play() and then reads the property maps or the files back. Constructing a manager reads the
// player's data and writes the index, and destroying it normally saves the progress and marks the
// player as no longer playing. The property maps are shared by all managers and the hook is
// global, so the fixture resets both around every test. The last groups of tests cover documents
// in memory, failed writes and the limits of ids.
constexpr const wchar_t* kDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// Global because the hook is a plain function without arguments, which cannot reach the fixture.
// SetUp sets it back to 0, so every count is that of one test.
int g_hookCalls = 0;

// Takes the place of the game's reset of the progress.
void newGameDefaults()
{
    ++g_hookCalls;
    // The tests save levels other than -1, so reading -1 means that the defaults are in force and
    // no file was applied. The two flags differ so that a file can be seen to override one and
    // leave the other.
    PM::setInt("CurrentLevel", -1);
    PM::setBool("LevelOpen0", true);
    PM::setBool("LevelOpen1", false);
}

class ProfileManager : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        g_hookCalls = 0;
        setNewProfileHook(&newGameDefaults);
    }

    void TearDown() override
    {
        // The manager goes before the hook and the services, since its destructor still saves.
        m_manager.reset();
        setNewProfileHook(nullptr);
        // The maps are static and would otherwise carry values set without a manager into the next
        // test.
        PM::clearProperties();
        StoreFixture::TearDown();
    }

    // Ends the current player and starts the named one. A reference returned by an earlier call is
    // dangling after the next call, so tests that switch players take the new one.
    PM& play(const std::wstring& name)
    {
        // Destroying the old manager first does two things: it writes that player's progress
        // before the next one is read, and it makes room, as a second manager is refused.
        m_manager.reset();
        m_manager = std::make_unique<PM>(name);
        return *m_manager;
    }

    // A new run of the program: fresh services over the folders as they are.
    void restart()
    {
        // The manager is destroyed while the services still run, because it saves through them.
        // Resetting empty pointers does nothing, so this also serves as the first start of a test.
        m_manager.reset();
        m_resources.reset();
        m_constants.reset();
        m_files.reset();
        startServices();
    }

    std::string index() const { return commonBytes("profiles/profiles.xml"); }

    // Builds the whole index as the manager writes it. The user and the names in the lines must
    // come in already escaped, since nothing is escaped here, and the lines must be in the order
    // of the names.
    static std::string indexFile(uint32_t nextId, const std::wstring& user, bool playing, const std::wstring& lines)
    {
        return utf16File(std::wstring(kDeclaration) + L"\n<Profiles NextID=\"" + std::to_wstring(nextId) +
                         L"\" CurrentUser=\"" + user + L"\" NowPlaying=\"" + (playing ? L"1" : L"0") + L"\" >\n" +
                         lines + L"</Profiles>");
    }

    static std::wstring line(const std::wstring& name, uint32_t id)
    {
        return L"<Profile Name=\"" + name + L"\" ID=\"" + std::to_wstring(id) + L"\" />\n";
    }

    // A property file as the manager writes it.
    static std::string propsFile(const std::wstring& lines)
    {
        // Unlike in the index, no line breaks stand between the elements.
        return utf16File(std::wstring(kDeclaration) + L"<Props>" + lines + L"</Props>");
    }

    std::unique_ptr<PM> m_manager;
};

TEST_F(ProfileManager, FirstStartCreatesTheFirstProfile)
{
    startServices();
    EXPECT_FALSE(PM::hasProfileIndex());
    EXPECT_EQ(PM::readCurrentUser(), L"");
    EXPECT_EQ(PM::getProfilesFolder(), "profiles/");

    PM& m = play(L"Ann");
    EXPECT_EQ(g_hookCalls, 2) << "once at construction, once for the new profile";
    EXPECT_EQ(m.getCurrentProfileId(), "00000001");
    EXPECT_EQ(getProfileManager(), &m);
    // The index is on disk as soon as the manager exists: Ann has id 1, the next id is 2 and
    // NowPlaying is already 1. A run that ends without the destructor leaves that 1 behind.
    EXPECT_EQ(index(), indexFile(2, L"Ann", true, line(L"Ann", 1)));
    EXPECT_TRUE(PM::hasProfileIndex());
    EXPECT_EQ(PM::readCurrentUser(), L"Ann");

    PM::setInt("CurrentLevel", 3);
    // The level set above is only in memory until this destructor writes the property file.
    m_manager.reset();
    EXPECT_EQ(index(), indexFile(2, L"Ann", false, line(L"Ann", 1))) << "a clean exit says NowPlaying 0";
    EXPECT_EQ(commonBytes("profiles/00000001.xml"),
              propsFile(L"<prop Name=\"CurrentLevel\" Val=\"3\" Type=\"Int\" />"
                        L"<prop Name=\"LevelOpen0\" Val=\"1\" Type=\"Bool\" />"
                        L"<prop Name=\"LevelOpen1\" Val=\"0\" Type=\"Bool\" />"));
    EXPECT_TRUE(propertyMap<eProperty::Int>().empty()) << "the maps are emptied with the manager";
    EXPECT_EQ(getProfileManager(), nullptr);
}

TEST_F(ProfileManager, AKnownPlayerGetsTheFileOnTopOfTheDefaults)
{
    writeCommon("profiles/profiles.xml", "<Profiles NextID=\"3\" CurrentUser=\"Bob\" NowPlaying=\"0\">"
                                         "<Profile Name=\"Ann\" ID=\"1\"/><Profile Name=\"Bob\" ID=\"2\"/></Profiles>");
    writeCommon("profiles/00000002.xml", "<Props><prop Name=\"CurrentLevel\" Val=\"4\" Type=\"Int\"/>"
                                         "<prop Name=\"LevelOpen1\" Val=\"1\" Type=\"Bool\"/>"
                                         "<prop Name=\"Score\" Val=\"9\" Type=\"int\"/>"
                                         "<other Name=\"Speed\" Val=\"1.5\" Type=\"Float\"/></Props>");
    startServices();
    EXPECT_EQ(PM::readCurrentUser(), L"Bob");
    PM& m = play(L"Bob");
    // For a known player the hook runs at construction and not again. The defaults come before the
    // file, so the file's values win: level 4 replaces -1.
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(m.getCurrentProfileId(), "00000002");
    EXPECT_EQ(PM::getInt("CurrentLevel"), 4);
    EXPECT_TRUE(propertyMap<eProperty::Bool>().at("LevelOpen0")) << "a default the file does not override";
    EXPECT_TRUE(propertyMap<eProperty::Bool>().at("LevelOpen1"));
    // The entry says "int" where the manager writes "Int", so it is dropped rather than read as a
    // number.
    EXPECT_EQ(propertyMap<eProperty::Int>().count("Score"), 0u) << "type names are case-sensitive";
    EXPECT_EQ(propertyMap<eProperty::Float>().at("Speed"), 1.5f) << "children of any element name";
    EXPECT_EQ(index(), indexFile(3, L"Bob", true, line(L"Ann", 1) + line(L"Bob", 2)));

    std::vector<std::wstring> names;
    m.getUserNames(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Ann", L"Bob"}));
}

TEST_F(ProfileManager, TheNamePassedInWinsOverTheIndex)
{
    writeCommon("profiles/profiles.xml",
                "<Profiles NextID=\"2\" CurrentUser=\"Ann\" NowPlaying=\"0\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>");
    startServices();
    play(L"Cid");
    EXPECT_EQ(g_hookCalls, 2);
    // Cid is not listed, so he takes the NextID 2 and the index moves on to 3. Ann keeps her entry
    // and is merely no longer the current user.
    EXPECT_EQ(index(), indexFile(3, L"Cid", true, line(L"Ann", 1) + line(L"Cid", 2)));
}

TEST_F(ProfileManager, NamesAreEscapedInTheIndexAndReadBack)
{
    // Holds all five characters that XML escapes, in a value that is itself written between double
    // quotes.
    const std::wstring name = L"<A&'B'>\"";
    startServices();
    play(name);
    EXPECT_EQ(index(), indexFile(2, L"&lt;A&amp;&apos;B&apos;&gt;&quot;", true,
                                 line(L"&lt;A&amp;&apos;B&apos;&gt;&quot;", 1)));
    // New services make sure the name comes from the file and not from something still held in
    // memory.
    restart();
    EXPECT_EQ(PM::readCurrentUser(), name);
    PM& m = play(name);
    EXPECT_EQ(m.getCurrentProfileId(), "00000001");
    // Two calls for the new player at the first start and one for the known player at the second
    // make 3.
    EXPECT_EQ(g_hookCalls, 3) << "known at the second start";
}

TEST_F(ProfileManager, SwitchingPlayersKeepsEachPlayersProgress)
{
    startServices();
    play(L"Ann");
    PM::setInt("CurrentLevel", 5);
    // Replacing Ann's manager writes her level 5 before Bob's defaults fill the maps.
    play(L"Bob");
    EXPECT_EQ(PM::getInt("CurrentLevel"), -1) << "a new player starts from the defaults";
    PM::setInt("CurrentLevel", 2);
    PM& ann = play(L"Ann");
    EXPECT_EQ(ann.getCurrentProfileId(), "00000001");
    EXPECT_EQ(PM::getInt("CurrentLevel"), 5) << "the property file as last written, not as first read";
    PM::setInt("CurrentLevel", 6);
    play(L"Bob");
    EXPECT_EQ(PM::getInt("CurrentLevel"), 2);
    m_manager.reset();
    // The next id is still 3 after four switches: coming back to a listed player uses up no id.
    EXPECT_EQ(index(), indexFile(3, L"Bob", false, line(L"Ann", 1) + line(L"Bob", 2)));
}

TEST_F(ProfileManager, NewPlayersOfOneRunGetDifferentIds)
{
    startServices();
    play(L"Ann");
    play(L"Bob");
    PM& cid = play(L"Cid");
    // Each manager reads the index that the one before it wrote, so the ids run 1, 2, 3 without a
    // restart.
    EXPECT_EQ(cid.getCurrentProfileId(), "00000003");
    EXPECT_EQ(index(), indexFile(4, L"Cid", true, line(L"Ann", 1) + line(L"Bob", 2) + line(L"Cid", 3)));
}

TEST_F(ProfileManager, IdsAreNeverReusedWhateverNextIdSays)
{
    struct {
        const char* nextId;
        // The highest listed id is 7, so 8 is the lowest id a new player may get. NextID 1 is too
        // low, and an empty or unreadable one counts for nothing, so all three give 8. A NextID of
        // 20 is above that and is used as it is, and 0x10 is read as hexadecimal 16.
        uint32_t expected;
    } const cases[] = {{"1", 8}, {"", 8}, {"abc", 8}, {"20", 20}, {"0x10", 16}};
    for (const auto& c : cases) {
        // The manager has to end before the folder is removed, or its last save would put files
        // back into the next case.
        m_manager.reset();
        // Files of an earlier case would shift the result: a leftover 00000008.xml would reserve
        // the id 8 and the new player would get 9.
        fs::remove_all(commonFolder() / "profiles");
        writeCommon("profiles/profiles.xml", std::string("<Profiles NextID=\"") + c.nextId +
                                                 "\" CurrentUser=\"Ann\"><Profile Name=\"Ann\" ID=\"7\"/>"
                                                 "<Profile Name=\"Bob\" ID=\"2\"/></Profiles>");
        restart();
        PM& m = play(L"New");
        EXPECT_EQ(m.getCurrentProfileId(), PM::idText(c.expected)) << "NextID " << c.nextId;
        m_manager.reset();
    }
}

TEST_F(ProfileManager, FilesOfPlayersMissingFromTheIndexAreNotInherited)
{
    writeCommon("profiles/00000004.save", "someone's saved level");
    startServices();
    PM& m = play(L"Ann");
    // No index exists, but a file with the id 4 does, so numbering goes on at 5. A saved level
    // alone is enough to reserve an id.
    EXPECT_EQ(m.getCurrentProfileId(), "00000005");
    EXPECT_EQ(commonBytes("profiles/00000004.save"), "someone's saved level");
}

TEST_F(ProfileManager, PlayersSharingAnIdAreSeparated)
{
    writeCommon("profiles/profiles.xml", "<Profiles NextID=\"3\" CurrentUser=\"Bob\">"
                                         "<Profile Name=\"Bob\" ID=\"2\"/><Profile Name=\"Ann\" ID=\"2\"/>"
                                         "<Profile Name=\"Cid\"/></Profiles>");
    writeCommon("profiles/00000002.xml", "<Props><prop Name=\"CurrentLevel\" Val=\"4\" Type=\"Int\"/></Props>");
    startServices();
    PM& m = play(L"Ann");
    // What counts is the order in the file and not that of the names: Bob stands first and keeps
    // 2, although Ann sorts before him.
    EXPECT_EQ(m.getCurrentProfileId(), "00000003") << "the first in the file keeps the id";
    EXPECT_EQ(PM::getInt("CurrentLevel"), -1) << "not Bob's progress";
    // The repair starts at NextID 3: Ann gets 3, Cid, who had none, gets 4, and 5 is next. The
    // entries are written in the order of the names.
    EXPECT_EQ(index(), indexFile(5, L"Ann", true, line(L"Ann", 3) + line(L"Bob", 2) + line(L"Cid", 4)));
    const std::string log = errorLog();
    EXPECT_NE(log.find("\"Ann\" the id 2 of another player"), std::string::npos) << log;
    EXPECT_NE(log.find("\"Cid\" no id"), std::string::npos) << log;
}

TEST_F(ProfileManager, ANewIdIsNoListedPlayersAndNoFilesEvenAtTheTopOfTheRange)
{
    struct {
        const char* what;
        std::string index;
        const char* player;
        // In the first two cases NextID 3 is taken by the file 00000003.xml, so Ann gets 4. With
        // 4294967295 listed, the largest 32-bit value, no higher id exists, and the search finds 1
        // free at the bottom. In the last case the top id itself is still free and is handed out.
        uint32_t expected;
    } const cases[] = {
        // The file 00000003.xml belongs to a player the list lost.
        {"a shared id", "<Profiles NextID=\"3\" CurrentUser=\"Bob\"><Profile Name=\"Bob\" ID=\"2\"/>"
                        "<Profile Name=\"Ann\" ID=\"2\"/></Profiles>", "Ann", 4},
        {"a missing id", "<Profiles NextID=\"3\"><Profile Name=\"Ann\"/></Profiles>", "Ann", 4},
        {"the top id listed", "<Profiles NextID=\"5\"><Profile Name=\"Ann\" ID=\"4294967295\"/></Profiles>",
         "Bob", 1},
        {"the top id next", "<Profiles NextID=\"4294967295\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>",
         "Bob", 4294967295u},
    };
    for (const auto& c : cases) {
        m_manager.reset();
        fs::remove_all(commonFolder() / "profiles");
        writeCommon("profiles/profiles.xml", c.index);
        writeCommon("profiles/00000003.xml", "<Props><prop Name=\"CurrentLevel\" Val=\"7\" Type=\"Int\"/></Props>");
        restart();
        PM& m = play(wideFromUtf8(c.player));
        EXPECT_EQ(m.getCurrentProfileId(), PM::idText(c.expected)) << c.what;
        EXPECT_EQ(PM::getInt("CurrentLevel"), -1) << c.what << ": not the lost player's progress";

        // Another new player of the next run gets an id of its own too.
        restart();
        // After the top id has been given away there is no number above it, so this player shows
        // that the search goes on among the lower ones.
        play(L"Cid");
        std::set<uint32_t> ids;
        // An insert that adds nothing means that two players share an id, and 3 would be the id of
        // the lost player's file.
        for (const auto& entry : m_manager->getProfiles())
            EXPECT_TRUE(entry.second != 3 && ids.insert(entry.second).second) << c.what << ": " << entry.second;
    }
}

TEST_F(ProfileManager, DeletingOneOfSeveralRemovesExactlyThatPlayersFiles)
{
    writeCommon("profiles/profiles.xml", "<Profiles NextID=\"13\" CurrentUser=\"Cid\">"
                                         "<Profile Name=\"Cid\" ID=\"1\"/><Profile Name=\"Bob\" ID=\"12\"/>"
                                         "<Profile Name=\"Ann\" ID=\"10\"/></Profiles>");
    // Each name is close to one of Bob's or lies beside them: 000000120.xml begins with his eight
    // digits, and 00000012.xml has his file name but is outside the profiles folder. Matching by
    // prefix or by name alone would delete too much.
    const std::vector<std::string> kept = {"profiles/00000001.xml", "profiles/00000010.xml", "profiles/00000010.save",
                                           "profiles/000000120.xml", "00000012.xml", "profiles/notes.txt"};
    for (const std::string& file : kept)
        writeCommon(file, "<Props/>");
    writeCommon("profiles/00000012.xml", "<Props/>");
    writeCommon("profiles/00000012.save", "Bob's level");
    writeCommon("profiles/00000012.xml.damaged", "old");
    startServices();
    PM& m = play(L"Cid");
    // An unknown name is no error and leaves even the current player as he was.
    m.deleteUser(L"Nobody");
    EXPECT_EQ(m.getCurrentUser(), L"Cid");
    m.deleteUser(L"Bob");

    EXPECT_FALSE(commonHas("profiles/00000012.xml"));
    EXPECT_FALSE(commonHas("profiles/00000012.save"));
    EXPECT_FALSE(commonHas("profiles/00000012.xml.damaged"));
    // The file service has to forget the file as well, not just the disk.
    EXPECT_FALSE(m_files->exists("profiles/00000012.save"));
    for (const std::string& file : kept)
        EXPECT_EQ(commonBytes(file), "<Props/>") << file;
    // Bob was not the current player, yet the deletion moves the current user from Cid to the
    // first name of the list.
    EXPECT_EQ(m.getCurrentUser(), L"Ann") << "the first remaining name";
    // 000000120.xml looks like a file of the id 120, so no new player gets it.
    const std::string afterDelete = indexFile(121, L"Ann", true, line(L"Ann", 10) + line(L"Cid", 1));
    EXPECT_EQ(index(), afterDelete);

    // Nothing is saved from here on, so NowPlaying stays 1 in the index and Ann's file is not
    // filled from the maps.
    m_manager.reset();
    EXPECT_EQ(index(), afterDelete) << "after a deletion the manager saves nothing";
    EXPECT_EQ(commonBytes("profiles/00000010.xml"), "<Props/>");
}

TEST_F(ProfileManager, AfterADeletionTheDeletedPlayersValuesReachNoOtherFile)
{
    writeCommon("profiles/profiles.xml", "<Profiles NextID=\"3\" CurrentUser=\"Bob\">"
                                         "<Profile Name=\"Ann\" ID=\"1\"/><Profile Name=\"Bob\" ID=\"2\"/></Profiles>");
    const std::string annsFile = "<Props><prop Name=\"CurrentLevel\" Val=\"9\" Type=\"Int\"/></Props>";
    writeCommon("profiles/00000001.xml", annsFile);
    startServices();
    PM& m = play(L"Bob");
    PM::setInt("CurrentLevel", 2);
    // Bob is the one playing. Afterwards Ann is the current user, but her file has not been read
    // into the maps.
    m.deleteUser(L"Bob");
    EXPECT_EQ(m.getCurrentUser(), L"Ann");
    // Writing the maps now would replace Ann's level 9 with values that are not hers, so this save
    // has to leave her file alone.
    m.saveProfile();
    EXPECT_EQ(commonBytes("profiles/00000001.xml"), annsFile);
    EXPECT_EQ(index(), indexFile(3, L"Ann", true, line(L"Ann", 1)));
}

// Deleting a player empties the values in memory: none of the deleted
// player's progress is left for the game to read as the next player's.
TEST_F(ProfileManager, DeletingAPlayerClearsTheirValues)
{
    startServices();
    play(L"Ann");
    PM& m = play(L"Bob");
    PM::setInt("CurrentLevel", 4);
    PM::setBool("LevelOpen3", true);
    m.deleteUser(L"Bob");
    EXPECT_EQ(m.getCurrentUser(), L"Ann");
    // The text covers all the maps, so it also shows that the defaults set by the hook are gone,
    // and that Ann's values were not loaded in their place.
    EXPECT_EQ(PM::propertiesText(), std::wstring(kDeclaration) + L"<Props></Props>");
}

TEST_F(ProfileManager, DeletingTheLastPlayerDeletesTheIndex)
{
    startServices();
    PM& m = play(L"Ann");
    // Construction wrote only the index; without this save there would be no property file whose
    // deletion could be checked.
    m.saveProfile();
    EXPECT_TRUE(commonHas("profiles/00000001.xml"));
    m.deleteUser(L"Ann");
    EXPECT_FALSE(commonHas("profiles/profiles.xml"));
    EXPECT_FALSE(commonHas("profiles/00000001.xml"));
    EXPECT_FALSE(PM::hasProfileIndex());
    EXPECT_EQ(m.getCurrentUser(), L"");
    // Without a current player there is no id to give, and asking for one is an error rather than
    // an empty text.
    EXPECT_EQ(errorOf([&] { m.getCurrentProfileId(); }), "cstr: ProfileID error.");
    // The destructor must not write an index again for a list that is empty.
    m_manager.reset();
    EXPECT_FALSE(commonHas("profiles/profiles.xml"));

    // A new player after that starts afresh, with nothing of Ann's.
    PM& again = play(L"Bob");
    // Id 1 is given out again here because neither an index nor a file holds it any more.
    EXPECT_EQ(again.getCurrentProfileId(), "00000001");
    EXPECT_EQ(PM::getInt("CurrentLevel"), -1);
}

TEST_F(ProfileManager, TheFolderMayBeWrittenInAnyCase)
{
    writeData("sys/constants.xml", "<main><game app_directory=\"Roadwright\" profiles=\"Saves/Players\"/></main>");
    startServices();
    // The closing slash is added to the folder name from the constants, and its capitals are kept.
    EXPECT_EQ(PM::getProfilesFolder(), "Saves/Players/");
    PM& m = play(L"Ann");
    m.saveProfile();
    // On disk the folder is in lower case, so both saving and the deletion below have to find it
    // from a differently written name.
    EXPECT_TRUE(commonHas("saves/players/00000001.xml"));
    play(L"Bob");
    PM& ann = play(L"Ann");
    ann.deleteUser(L"Ann");
    EXPECT_FALSE(commonHas("saves/players/00000001.xml"));
    EXPECT_TRUE(commonHas("saves/players/00000002.xml"));
}

TEST_F(ProfileManager, WithoutANameNothingIsReadCreatedOrTouched)
{
    // The list names no current user, so reading it gives an empty name even though Ann is in it.
    const std::string previous = "<Profiles NextID=\"2\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>";
    writeCommon("profiles/profiles.xml", previous);
    startServices();
    EXPECT_EQ(PM::readCurrentUser(), L"");
    PM& m = play(L"");
    EXPECT_EQ(g_hookCalls, 1);
    // The list stays empty although the index has a player. Saving it would wipe Ann from the
    // file, which is why the save and the destructor below must write nothing.
    EXPECT_TRUE(m.getProfiles().empty());
    EXPECT_EQ(errorOf([&] { m.getCurrentProfileId(); }), "cstr: ProfileID error.");
    m.saveProfile();
    m_manager.reset();
    EXPECT_EQ(index(), previous) << "the players of the index are kept";
    EXPECT_FALSE(commonHas("profiles/00000001.xml"));
}

TEST_F(ProfileManager, ADamagedIndexIsSetAsideAndNoPlayersFilesAreLost)
{
    const std::string damaged = "<Profiles NextID=\"3\"><Profile Name=\"Ann\" ID=\"1\"/><Profile Na";
    writeCommon("profiles/profiles.xml", damaged);
    writeCommon("profiles/00000001.xml", "Ann's");
    writeCommon("profiles/00000002.save", "Bob's");
    startServices();
    EXPECT_EQ(PM::readCurrentUser(), L"") << "the damaged index names nobody";
    EXPECT_EQ(commonBytes("profiles/profiles.xml.damaged"), damaged);
    EXPECT_NE(errorLog().find("profiles/profiles.xml"), std::string::npos) << errorLog();

    PM& m = play(L"Cid");
    // Ann's .xml takes the id 1 and Bob's .save the id 2, so Cid gets 3 and cannot write over
    // either, although no list names them.
    EXPECT_EQ(m.getCurrentProfileId(), "00000003");
    EXPECT_EQ(index(), indexFile(4, L"Cid", true, line(L"Cid", 3)));
    EXPECT_EQ(commonBytes("profiles/00000001.xml"), "Ann's");
    EXPECT_EQ(commonBytes("profiles/00000002.save"), "Bob's");
    EXPECT_EQ(commonBytes("profiles/profiles.xml.damaged"), damaged);
}

TEST_F(ProfileManager, ADamagedPropertyFileIsSetAsideAndThePlayerGoesOnFromTheDefaults)
{
    writeCommon("profiles/profiles.xml", "<Profiles NextID=\"3\" CurrentUser=\"Bob\">"
                                         "<Profile Name=\"Ann\" ID=\"1\"/><Profile Name=\"Bob\" ID=\"2\"/></Profiles>");
    const std::string annsFile = "<Props><prop Name=\"CurrentLevel\" Val=\"9\" Type=\"Int\"/></Props>";
    writeCommon("profiles/00000001.xml", annsFile);
    writeCommon("profiles/00000002.xml", "<Props><prop Name=\"CurrentLevel\" Val=");
    startServices();
    PM& m = play(L"Bob");
    // The defaults set at construction remain, since no value of the broken file is taken over.
    EXPECT_EQ(PM::getInt("CurrentLevel"), -1);
    EXPECT_TRUE(commonHas("profiles/00000002.xml.damaged"));
    EXPECT_NE(errorLog().find("profiles/00000002.xml"), std::string::npos) << errorLog();
    std::vector<std::wstring> names;
    m.getUserNames(names);
    EXPECT_EQ(names.size(), 2u);
    // This save writes a new, whole file under the old name, filled with the defaults; the broken
    // one was moved away at loading.
    m_manager.reset();
    EXPECT_EQ(commonBytes("profiles/00000001.xml"), annsFile);
    EXPECT_EQ(commonBytes("profiles/00000002.xml"),
              propsFile(L"<prop Name=\"CurrentLevel\" Val=\"-1\" Type=\"Int\" />"
                        L"<prop Name=\"LevelOpen0\" Val=\"1\" Type=\"Bool\" />"
                        L"<prop Name=\"LevelOpen1\" Val=\"0\" Type=\"Bool\" />"));
}

// The manager's reading over documents already in memory, as the profile
// fuzz target drives it.
class cProfilesInMemory final : public PM {
public:
    // The tag selects the base constructor that reads no files, so the documents passed in are the
    // only source. They are borrowed: the caller keeps them alive for the whole construction.
    cProfilesInMemory(const std::wstring& user, const iXmlNode* index, const std::set<uint32_t>& idsOfFiles,
                      const tPropertyLoader& properties)
        : PM(user, sReadsNothing{})
    {
        // A null index stands for a missing or damaged list, and the loader is asked by path and
        // may return null in the same way.
        readProfileDocuments(index, idsOfFiles, properties);
    }
};

// A document as the loader of the profiles folder gives it: none when it
// is empty or does not load (the file is then set aside).
std::unique_ptr<cXmlNode> loaded(const std::string& bytes)
{
    auto document = std::make_unique<cXmlNode>();
    std::string error;
    // Empty and broken bytes both give null, because the manager goes on alike in both cases. The
    // error text is not needed.
    if (bytes.empty() || !document->loadBytes(bytes.data(), bytes.size(), error))
        return nullptr;
    return document;
}

TEST_F(ProfileManager, DocumentsInMemoryReadAsTheirFilesRead)
{
    // The last entry has the type "int", which both ways of reading have to drop.
    const std::string annsFile = "<Props><prop Name=\"CurrentLevel\" Val=\"4\" Type=\"Int\"/>"
                                 "<prop Name=\"LevelOpen1\" Val=\"1\" Type=\"Bool\"/>"
                                 "<prop Name=\"Speed\" Val=\"2\" Type=\"int\"/></Props>";
    struct {
        const char* what;
        std::string index;
        std::string properties; // profiles/00000001.xml
    } const cases[] = {
        {"a listed player", "<Profiles NextID=\"3\" CurrentUser=\"Bob\"><Profile Name=\"Ann\" ID=\"1\"/>"
                            "<Profile Name=\"Bob\" ID=\"2\"/></Profiles>", annsFile},
        {"shared and missing ids", "<Profiles NextID=\"2\" CurrentUser=\"Ann\"><Profile Name=\"Bob\" ID=\"1\"/>"
                                   "<Profile Name=\"Ann\" ID=\"1\"/><Profile Name=\"Cid\"/></Profiles>", annsFile},
        {"a player the list lacks", "<Profiles NextID=\"2\" CurrentUser=\"Bob\"><Profile Name=\"Bob\" ID=\"1\"/>"
                                    "</Profiles>", annsFile},
        {"no list", "", annsFile},
        {"a damaged list", "<Profiles NextID=\"3\"><Profile Na", annsFile},
        {"no property file", "<Profiles NextID=\"9\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>", ""},
        {"a damaged property file", "<Profiles NextID=\"9\"><Profile Name=\"Ann\" ID=\"1\"/></Profiles>",
         "<Props><prop Name=\"CurrentLevel\" Val="},
    };
    for (const auto& c : cases) {
        m_manager.reset();
        fs::remove_all(commonFolder() / "profiles");
        if (!c.index.empty())
            writeCommon("profiles/profiles.xml", c.index);
        if (!c.properties.empty())
            writeCommon("profiles/00000001.xml", c.properties);
        restart();

        const auto index = loaded(c.index);
        const auto properties = loaded(c.properties);
        PM::tProfiles inMemory;
        uint32_t nextId = 0;
        std::string id;
        std::wstring values;
        {
            // Takes the place of the look into the folder: the file 00000001.xml, when the case
            // has one, reserves the id 1. With no list and that file present, Ann therefore gets 2
            // in both readings.
            const std::set<uint32_t> idsOfFiles = c.properties.empty() ? std::set<uint32_t>{} : std::set<uint32_t>{1};
            // Hands out a pointer that the test still owns, and null for any other path, as for a
            // file that is not there.
            cProfilesInMemory m(L"Ann", index.get(), idsOfFiles, [&](const std::string& path) {
                return path == "profiles/00000001.xml" ? properties.get() : nullptr;
            });
            inMemory = m.getProfiles();
            nextId = m.getNextId();
            id = m.getCurrentProfileId();
            // Everything to compare is copied inside this block, since the maps are emptied with
            // the manager and the second one cannot be created before this one is gone.
            values = PM::propertiesText();
        }
        // Checked after the in-memory manager has ended, so its destructor is covered too.
        EXPECT_EQ(commonHas("profiles/profiles.xml"), !c.index.empty()) << c.what << ": nothing is written";
        EXPECT_FALSE(commonHas("profiles/profiles.xml.damaged")) << c.what;

        // The same bytes are now read from disk, and list, next id, own id and values must agree
        // with the first reading.
        PM& m = play(L"Ann");
        EXPECT_EQ(m.getProfiles(), inMemory) << c.what;
        EXPECT_EQ(m.getNextId(), nextId) << c.what;
        EXPECT_EQ(m.getCurrentProfileId(), id) << c.what;
        EXPECT_EQ(PM::propertiesText(), values) << c.what;
    }
}

TEST_F(ProfileManager, AFailedWriteKeepsThePreviousFilesWhole)
{
    startServices();
    play(L"Ann");
    PM::setInt("CurrentLevel", 1);
    // Puts a complete pair of files on disk first, so there is something a failed write could
    // damage.
    m_manager->saveProfile();
    const std::string indexBefore = index();
    const std::string propsBefore = commonBytes("profiles/00000001.xml");

    PM::setInt("CurrentLevel", 2);
    setAtomicFileCalls({[](int, const void*, std::size_t) -> ssize_t {
                            errno = ENOSPC;
                            return -1;
                        },
                        &::fsync, &::rename});
    EXPECT_FALSE(m_manager->saveProfile()) << "told, not thrown: the game goes on";
    // The destructor tries to save once more with the write still failing, and it too must not let
    // the error out.
    EXPECT_NO_THROW(m_manager.reset());
    // This fixture's own TearDown does not put the calls back, so the test does it itself.
    setAtomicFileCalls(systemAtomicFileCalls());
    // The index keeps NowPlaying 1, because the 0 of a clean exit could not be written either.
    EXPECT_EQ(index(), indexBefore);
    EXPECT_EQ(commonBytes("profiles/00000001.xml"), propsBefore);
    EXPECT_NE(errorLog().find("was not saved"), std::string::npos) << errorLog();
}

TEST_F(ProfileManager, OneManagerAtATime)
{
    startServices();
    play(L"Ann");
    EXPECT_EQ(errorOf([] { PM second(L"Bob"); }), "cstr: Object already exist.");
    // The refused second manager must not have taken the place of the first or removed it on its
    // way out.
    EXPECT_EQ(getProfileManager(), m_manager.get());
}

TEST_F(ProfileManager, WithoutAHookTheMapsStartEmpty)
{
    setNewProfileHook(nullptr);
    startServices();
    // Set before any manager exists, which works because the maps belong to the class.
    // Construction has to clear them itself, even with no hook to fill them.
    PM::setInt("Leftover", 1);
    play(L"Ann");
    EXPECT_TRUE(propertyMap<eProperty::Int>().empty());
    EXPECT_EQ(getNewProfileHook(), nullptr);
}

TEST_F(ProfileManager, IdText)
{
    EXPECT_EQ(PM::idText(1), "00000001");
    EXPECT_EQ(PM::idText(12345678), "12345678");
    // Eight digits are the least and not the most: shorter ids are filled up with zeros, while
    // this one keeps all ten digits, so no two ids share a text.
    EXPECT_EQ(PM::idText(4294967295u), "4294967295");
}

} // namespace
