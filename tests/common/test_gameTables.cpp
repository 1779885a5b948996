// The game sounds and the game texts by name: how the tables are read, what
// plays, what a missing name or file does, and the shipped tables.
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundResource.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/taskDealer.h"
#include "tests/support/gameTest.h"
#include "tests/support/thrownText.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rwtest::wavBytes;
using rwtest::toneSamples;
using tLines = std::vector<std::string>;

// The text of whatever the call throws.
using rwtest::thrownText;

// The device's "play" calls among the lines, without the volume and pan.
tLines plays(const tLines& lines)
{
    // A line is cut at " volume", so "play 3 loop 0 group 1 start 1 volume ..." is compared as
    // "play 3 loop 0 group 1 start 1". Lines that begin otherwise, such as "stop ", are left out,
    // and a play line without " volume" would stay whole, as find() then gives npos.
    tLines out;
    for (const std::string& line : lines)
        if (line.rfind("play ", 0) == 0)
            out.push_back(line.substr(0, line.find(" volume")));
    return out;
}

class GameTablesTest : public rwtest::GameTest {
protected:
    // The tables are destroyed before GameTest::TearDown() runs. The test framework deletes the
    // fixture, and with it these members, only after TearDown(), so without the resets they would
    // outlive what the base takes down.
    void TearDown() override
    {
        m_strings.reset();
        m_gameSounds.reset();
        GameTest::TearDown();
    }

    // The same tone goes into each file, so a test tells samples apart by their ids and paths and
    // not by their content.
    void writeSound(const std::string& path) { writeData(path, wavBytes(22050, 1, toneSamples(200, 22050, 440, 0.5))); }

    // Held by pointer so that a test can build the table after startEngine() and destroy it
    // halfway, to look at the global getter and the sample counts afterwards.
    std::unique_ptr<cGameSounds> m_gameSounds;
    std::unique_ptr<cGameStrings> m_strings;
};

// Two rules meet in these entries: an id with blanks inside ("road  work", two spaces) and an id
// given twice ("click", first a.wav, then c.wav).
constexpr const char* kSounds = R"(<GameSounds><Sounds>
    <Sound id="click" path="Sounds/a.wav"/>
    <Sound id="road  work" path="Sounds/b.wav"/>
    <Sound id="click" path="Sounds/c.wav"/>
  </Sounds></GameSounds>)";

// The key ends at the first blank of the id, so the full "road  work" finds nothing while "road"
// does. For an id given twice the later entry wins, and the earlier entry's sample must be
// released.
TEST_F(GameTablesTest, SoundsAreKeyedByTheFirstWordAndALaterEntryReplaces)
{
    for (const char* file : {"Sounds/a.wav", "Sounds/b.wav", "Sounds/c.wav"})
        writeSound(file);
    writeData("Sounds/GameSounds.xml", kSounds);
    startEngine();
    m_gameSounds = std::make_unique<cGameSounds>();
    EXPECT_EQ(getGameSounds(), m_gameSounds.get());
    // Three entries give two keys, as both "click" entries share one.
    EXPECT_EQ(m_gameSounds->size(), 2u);
    ASSERT_NE(m_gameSounds->find("road"), nullptr) << "stored under its first word";
    EXPECT_EQ(m_gameSounds->find("road  work"), nullptr);
    ASSERT_NE(m_gameSounds->find("click"), nullptr);
    // Samples load in the table's order: a 1, b 2, c 3.
    EXPECT_EQ(m_gameSounds->find("click")->getSampleId(), 3);

    // The replaced sample was given back: only the cache holds it now.
    Engine::cSoundResource* first = Engine::getSound(*Engine::getResourceManager(), "Sounds/a.wav");
    // If the table still held a.wav after the second "click" took its place, the count here would
    // be above 1. The release() below pairs with this test's own getSound().
    EXPECT_EQ(first->getRefCount(), 1);
    first->release();
}

// play() starts a sound once (loop 0) and hands nothing back. playChannel() starts it looping
// (loop 1) and gives the caller a channel of its own, whose destruction stops that one sound.
// Neither cuts off an earlier sound of the same name.
TEST_F(GameTablesTest, PlayOverlapsAndEachChannelLoopsUntilDeleted)
{
    for (const char* file : {"Sounds/a.wav", "Sounds/b.wav", "Sounds/c.wav"})
        writeSound(file);
    writeData("Sounds/GameSounds.xml", kSounds);
    startEngine();
    m_gameSounds = std::make_unique<cGameSounds>();
    // Reading the calls also empties the record, which is why the later checks can expect just the
    // newest lines. This read drops whatever starting the engine and loading the samples left
    // there.
    soundCalls();

    m_gameSounds->play("click");
    m_gameSounds->play("click");
    // Sample 3 is c.wav, the entry that replaced the first "click". Two calls give two plays, so
    // the second neither waits for the first nor is swallowed by it.
    EXPECT_EQ(plays(soundCalls()),
              (tLines{"play 3 loop 0 group 1 start 1", "play 3 loop 0 group 1 start 1"}));

    // Both channels play sample 2, which is b.wav under the key "road".
    std::unique_ptr<Engine::cSoundChannel> one = m_gameSounds->playChannel("road");
    std::unique_ptr<Engine::cSoundChannel> two = m_gameSounds->playChannel("road");
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(plays(soundCalls()), (tLines{"play 2 loop 1 group 1 start 1", "play 2 loop 1 group 1 start 1"}));
    EXPECT_TRUE(one->isPlaying());
    one.reset();
    // Kept in a local because another soundCalls() would come back without these lines, and the
    // count below needs begin and end of one and the same vector.
    const tLines calls = soundCalls();
    // One stop for one deleted channel: none would leave the loop sounding, and two would mean
    // that the other channel was stopped with it.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("stop ", 0) == 0; }),
              1);
    EXPECT_TRUE(two->isPlaying());
}

// A wrong name is no fatal error: play() returns, playChannel() gives null, and both write the
// name to the error log. Callers of playChannel() must therefore be ready for a null channel.
TEST_F(GameTablesTest, AnUnknownNamePlaysNothingAndIsLogged)
{
    writeSound("Sounds/a.wav");
    // The root and the entries have other element names here than in kSounds, and the table still
    // loads. What the reader goes by is the "Sounds" list with the id and path attributes.
    writeData("Sounds/GameSounds.xml", R"(<T><Sounds><S id="click" path="Sounds/a.wav"/></Sounds></T>)");
    startEngine();
    m_gameSounds = std::make_unique<cGameSounds>();
    soundCalls();
    m_gameSounds->play("gold_fanfar");
    EXPECT_EQ(m_gameSounds->playChannel("build_road"), nullptr);
    EXPECT_TRUE(plays(soundCalls()).empty());
    EXPECT_NE(errorLog().find("cGameSounds::play(): no sound \"gold_fanfar\" in the game sounds"), std::string::npos)
        << errorLog();
    EXPECT_NE(errorLog().find("cGameSounds::playChannel(): no sound \"build_road\""), std::string::npos);
}

// A constructor that throws must leave the global getter null and give back the samples it had
// already loaded. The destructor does not run for an object whose constructor failed, so it cannot
// do that work.
TEST_F(GameTablesTest, AMissingTableOrSampleFailsAndHoldsNothing)
{
    writeSound("Sounds/a.wav");
    writeData("Other.xml", R"(<T><Sounds><S id="a" path="Sounds/a.wav"/><S id="b" path="Sounds/none.wav"/></Sounds></T>)");
    writeData("Broken.xml", R"(<T><Sounds><S id="a" path="Sounds/a.wav"/><S id="b" path="Sounds/bad.wav"/></Sounds></T>)");
    // This file exists but holds no valid sound, so it takes a different way to fail than
    // none.wav: the error is about loading, not about a file not found.
    writeData("Sounds/bad.wav", "RIFF, but no sound");
    writeData("Empty.xml", R"(<T><Strings/></T>)");
    startEngine();
    // Without an argument the table reads Sounds/GameSounds.xml, which this test leaves out on
    // purpose.
    EXPECT_EQ(thrownText([] { cGameSounds sounds; }), "File \"Sounds/GameSounds.xml\" not found.");
    EXPECT_EQ(getGameSounds(), nullptr);
    EXPECT_EQ(thrownText([] { cGameSounds sounds("Other.xml"); }), "File \"Sounds/none.wav\" not found.");
    EXPECT_EQ(getGameSounds(), nullptr);
    EXPECT_EQ(thrownText([] { cGameSounds sounds("Broken.xml"); }), "Error loading sound file \"Sounds/bad.wav\"");
    Engine::cSoundResource* loaded = Engine::getSound(*Engine::getResourceManager(), "Sounds/a.wav");
    // Both Other.xml and Broken.xml load a.wav first and fail at their second entry. A count of 1
    // after the two attempts shows that neither kept its hold.
    EXPECT_EQ(loaded->getRefCount(), 1) << "the sample loaded before the failure was given back";
    loaded->release();

    // Empty.xml is there, so the error comes from the second file alone: both files have to exist,
    // even if one adds no text.
    EXPECT_EQ(thrownText([] { cGameStrings strings("Empty.xml", "None.xml"); }), "File \"None.xml\" not found.");
    EXPECT_EQ(getGameStrings(), nullptr);
    // A file without the list adds nothing.
    cGameStrings strings("Empty.xml", "Other.xml");
    // Empty.xml has a "Strings" list without entries and Other.xml has no such list, so the size
    // is 0 and not an error. That this object can be built at all also shows that the failed
    // attempt before it did not stay registered.
    EXPECT_EQ(strings.size(), 0u);
}

// One table may exist at a time. The second constructor throws while the first lives, and
// destroying the first clears the getter and releases its samples.
TEST_F(GameTablesTest, DestroyingTheSoundsGivesBackEverySample)
{
    writeSound("Sounds/a.wav");
    writeData("Sounds/GameSounds.xml", R"(<T><Sounds><S id="a" path="Sounds/a.wav"/></Sounds></T>)");
    startEngine();
    m_gameSounds = std::make_unique<cGameSounds>();
    EXPECT_EQ(thrownText([] { cGameSounds second; }), "Object already exist.");
    m_gameSounds.reset();
    EXPECT_EQ(getGameSounds(), nullptr);
    Engine::cSoundResource* sample = Engine::getSound(*Engine::getResourceManager(), "Sounds/a.wav");
    EXPECT_EQ(sample->getRefCount(), 1);
    sample->release();
}

// The two files fill one map, GameStrings.xml first, so a key in both, like "replay", ends with
// the text of YesNoStrings.xml. A key that is not there gives an empty text and no error.
TEST_F(GameTablesTest, TextsByKeyWithTheYesNoFileWinning)
{
    // The last entry checks three things at once: an element name other than "String" is accepted,
    // the id is cut at its first blank, and the blanks around the value are kept.
    writeData("GameStrings.xml", R"(<GameStrings><Strings>
        <String id="replay" value="Replay?"/>
        <String id="build" value="Build"/>
        <Other id="not_enough value" value="  Not enough:  "/>
      </Strings></GameStrings>)");
    writeData("YesNoStrings.xml", R"(<YesNoStrings><Strings>
        <String id="replay" value="Play it again?"/>
        <String id="sure_exit" value="Leave?"/>
      </Strings></YesNoStrings>)");
    startEngine();
    m_strings = std::make_unique<cGameStrings>();
    EXPECT_EQ(getGameStrings(), m_strings.get());
    struct Case {
        const char* key;
        const wchar_t* text;
    };
    // "not_enough value" is stored as "not_enough", so asking for the full id gives the same empty
    // text as a missing key.
    const Case cases[] = {
        {"replay", L"Play it again?"},
        {"build", L"Build"},
        {"sure_exit", L"Leave?"},
        {"not_enough", L"  Not enough:  "},
        {"not_enough value", L""},
        {"missing", L""},
        {"", L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_strings->getString(c.key), std::wstring(c.text)) << c.key;
    EXPECT_EQ(thrownText([] { cGameStrings second; }), "Object already exist.");
    m_strings.reset();
    EXPECT_EQ(getGameStrings(), nullptr);
}

// A task's looping sound stops when the task ends and when it is dropped.
TEST_F(GameTablesTest, ATasksSoundStopsWithTheTask)
{
    writeSound("Sounds/a.wav");
    writeData("Sounds/GameSounds.xml", R"(<T><Sounds><S id="build_road" path="Sounds/a.wav"/></Sounds></T>)");
    startEngine();
    m_gameSounds = std::make_unique<cGameSounds>();
    // The two ways a task can go: in the first pass one update() finishes the default-built task,
    // in the second setTask(nullptr) drops it unfinished.
    for (bool finishes : {true, false}) {
        cTaskDealer dealer;
        auto task = std::make_unique<cTaskDealer::cTask>();
        // The channel passes into the task, so its life, and with it the looping sound, is tied to
        // the task from here on.
        task->setSound(m_gameSounds->playChannel("build_road"));
        ASSERT_NE(task->getSound(), nullptr);
        dealer.setTask(std::move(task));
        // Empties the record, so that a stop found below was caused by the ending or the dropping
        // and not by the set-up.
        soundCalls();
        if (finishes)
            dealer.update();
        else
            dealer.setTask(nullptr);
        const tLines calls = soundCalls();
        // Exactly one stop is expected in either case, so a sound that goes on and a sound stopped
        // twice would both show.
        EXPECT_EQ(std::count_if(calls.begin(), calls.end(), [](const std::string& l) { return l.rfind("stop ", 0) == 0; }),
                  1)
            << (finishes ? "finished" : "dropped");
    }
}

// The tables the program ships hold every name and key the game asks for.
TEST_F(GameTablesTest, TheShippedTablesHoldEveryNameTheGameUses)
{
    const fs::path built = RW_GAME_DATA;
    ASSERT_TRUE(fs::exists(built / "Sounds/GameSounds.xml")) << built;
    // The whole folder is copied before the engine starts, because building the table loads the
    // sample files it names and throws if one is missing.
    fs::copy(built / "Sounds", dataDir() / "Sounds", fs::copy_options::recursive);
    fs::copy(built / "GameStrings.xml", dataDir() / "GameStrings.xml");
    fs::copy(built / "YesNoStrings.xml", dataDir() / "YesNoStrings.xml");
    startEngine();
    m_gameSounds = std::make_unique<cGameSounds>();
    m_strings = std::make_unique<cGameStrings>();
    // These lists are kept by hand. A name newly used in the game code is checked here only once
    // it is added.
    const char* sounds[] = {"next_level",   "market_action",  "wrong_action", "level_completed", "steal_item",
                            "destroy",      "new_resource",   "warehouse_full", "take_idol",     "caravan_load",
                            "caravan_coming", "ship_came",    "btn_hovered",  "btn_clicked",     "charged",
                            "shot",         "friend_falls",   "silver_fanfar", "gold_fanfar",    "gold_missed",
                            "silver_missed", "build_road",    "destroy_road", "building_upgrade", "enemy_pray",
                            "enemy_run"};
    for (const char* name : sounds)
        EXPECT_NE(m_gameSounds->find(name), nullptr) << name;
    const char* keys[] = {"build",        "road",         "buy_plan",     "charge_catapult",
                          "idol_preys",   "in_progress",  "in_progress_of_building", "in_progress_of_improvement",
                          "load_caravan", "send_caravan", "caravan_ready", "loading",
                          "sending",      "golden_flag",  "silver_flag",  "blue_flag",    "not_enough",
                          "replay",       "sure_exit",    "sure_replay",  "go_back",
                          "load_caravan_question"};
    // getString() gives an empty text for an unknown key, so this catches a missing key as well as
    // one shipped without a text.
    for (const char* key : keys)
        EXPECT_FALSE(m_strings->getString(key).empty()) << key;
}

} // namespace
