// The running game over the real engine (the application as the program
// makes it, on the built data set): the save file goes to the player's
// folder whole or not at all, comes back equal, and a damaged one is told
// to the player, stays as it is until the game's next save sets it aside
// whole, and gives what reads soundly of it, while nothing else of the
// profile is taken or touched.
#include "engine/core/atomicFile.h"
#include "engine/core/fileSystem.h"
#include "engine/core/playerNotice.h"
#include "engine/core/profileManager.h"
#include "engine/ui/viewManager.h"
#include "game/common/profileVariables.h"
#include "game/interface/tutorialManager.h"
#include "game/shell/awardManager.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/noticeBox.h"
#include "game/shell/saveFile.h"
#include "tests/shell/saveFileSupport.h"
#include "tests/support/programTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using rwtest::kSavePath;

class RunningGame : public rwtest::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        makeApplication();
        Engine::setNewProfileHook(resetProfileProgress);
        m_profiles = std::make_unique<Engine::cProfileManager>(L"Ada");
    }

    void TearDown() override
    {
        closeGame();
        m_profiles.reset();
        Engine::setNewProfileHook(nullptr);
        m_app.reset();
        ProgramTest::TearDown();
    }

    static void closeGame()
    {
        if (cGame* game = getGame()) {
            Engine::cViewManager::queueDestroy(game);
            Engine::cViewManager::instance().destroyPendingViews();
            // The game's pause menu, which it queued as it went.
            Engine::cViewManager::instance().destroyPendingViews();
        }
    }

    fs::path saveOnDisk() const { return commonDir() / "Roadwright" / kSavePath; }

    // Through the file system, as the game's own writes go, so that its
    // index knows the file.
    static void putSave(const std::string& bytes)
    {
        std::unique_ptr<Engine::iFile> file = Engine::getFileSystem()->createFile(kSavePath, true);
        file->write(bytes.data(), uint32_t(bytes.size()));
        file->close();
    }

    static std::map<int32_t, int32_t> products()
    {
        std::map<int32_t, int32_t> out;
        for (int32_t i = 0; i < 36; ++i)
            out[i] = Engine::cProfileManager::getInt(makeIndexedKey(profileKey::product, i));
        return out;
    }

    static void setProducts(int32_t base)
    {
        for (int32_t i = 0; i < 36; ++i)
            Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, i), base + i);
    }

    std::unique_ptr<Engine::cProfileManager> m_profiles;
};

TEST_F(RunningGame, ARealSaveComesBackEqualAndIsWrittenBackByteForByte)
{
    const std::string bytes = encodeSaveFile(rwtest::realSave());
    putSave(bytes);
    setProducts(50);
    new cGame(nullptr, false);
    const cGame& game = *getGame();
    EXPECT_EQ(game.getKeptAwards().size(), 16u);
    EXPECT_EQ(game.getKeptAwards().at(9), rwtest::realSave().awards[9]);
    EXPECT_EQ(game.getKeptTutorial(), rwtest::realSave().tutorial);
    EXPECT_EQ(Engine::cProfileManager::getInt("Product33"), 1);
    EXPECT_EQ(Engine::cProfileManager::getInt("Product34"), 84) << "only what the file holds";
    ASSERT_EQ(game.getLevelRecords().size(), 3u);
    EXPECT_EQ(game.getLevelRecords().at(3), rwtest::realSave().levels[2]);

    fs::remove(saveOnDisk());
    getGame()->saveProfile();
    EXPECT_EQ(readFile(saveOnDisk()), bytes);
}

TEST_F(RunningGame, ANewPlayersGameWritesTheTutorialTheProductsAndTheLevelsButNoMadeUpAward)
{
    new cGame(nullptr, false);
    Engine::cProfileManager::setInt("Product3", 5);
    getGame()->createLevelRecord(2)->bytes = {7, 8};
    getGame()->saveProfile();
    std::string expected = rwtest::le32(0) + std::string(244, '\0') + rwtest::le32(34);
    for (int32_t i = 0; i < 34; ++i)
        expected += rwtest::le32(i == 3 ? 5 : 0);
    expected += rwtest::le32(1) + rwtest::le32(2) + rwtest::le32(2) + "\x07\x08";
    EXPECT_EQ(readFile(saveOnDisk()), expected);
}

TEST_F(RunningGame, ADirectStartNeitherReadsNorWritesTheSaveFile)
{
    putSave(encodeSaveFile(rwtest::realSave()));
    new cGame(nullptr, true);
    EXPECT_TRUE(getGame()->getLevelRecords().empty());
    getGame()->createLevelRecord(0);
    fs::remove(saveOnDisk());
    getGame()->saveProfile();
    EXPECT_FALSE(fs::exists(saveOnDisk()));
}

TEST_F(RunningGame, ASaveThatCannotBeWrittenLeavesTheOldFileAndIsToldToThePlayer)
{
    Shell::cNoticeBox notices;
    const std::string bytes = encodeSaveFile(rwtest::realSave());
    putSave(bytes);
    new cGame(nullptr, false);
    getGame()->createLevelRecord(7)->bytes = {1};
    // The rename over the old file fails, as on a full or read-only disk.
    Engine::sAtomicFileCalls failing = Engine::systemAtomicFileCalls();
    failing.rename = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    };
    const Engine::sAtomicFileCalls before = Engine::setAtomicFileCalls(failing);
    getGame()->saveProfile();
    Engine::setAtomicFileCalls(before);
    EXPECT_EQ(readFile(saveOnDisk()), bytes) << "the previous save is whole";
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes().back().text.rfind("The player's progress was not saved.", 0), 0u)
        << messageBoxes().back().text;
    getGame()->saveProfile();
    EXPECT_NE(readFile(saveOnDisk()), bytes) << "the next save goes through";
}

// The boxes shown as the program ends say that the game closes all the
// same: it does not go on after them, as every other box says it does.
TEST_F(RunningGame, ASaveThatFailsAsTheProgramEndsIsToldAsTheGameClosing)
{
    Shell::cNoticeBox notices;
    new cGame(nullptr, false);
    Engine::sAtomicFileCalls failing = Engine::systemAtomicFileCalls();
    failing.rename = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    };
    const Engine::sAtomicFileCalls before = Engine::setAtomicFileCalls(failing);
    Shell::saveProgressAtExit();
    Engine::setAtomicFileCalls(before);
    Engine::setProgramEnding(false);
    ASSERT_FALSE(messageBoxes().empty());
    const std::string told = messageBoxes().back().text;
    EXPECT_EQ(told.rfind("The player's progress was not saved.", 0), 0u) << told;
    EXPECT_EQ(told.find("The game goes on."), std::string::npos) << told;
    EXPECT_TRUE(told.ends_with("\nThe game closes all the same.")) << told;
}

// A save that fails tells the player which file was not written and why:
// on a full disk the system's reason and that the file before it is
// unchanged; where the folder cannot take the file at all, the disk
// stream's own text for a file it cannot open, and nothing more.
TEST_F(RunningGame, AFailedSaveNamesTheFileAndWhyItWasNotWritten)
{
    Shell::cNoticeBox notices;
    const fs::path profiles = commonDir() / "Roadwright/profiles";
    struct Case {
        const char* what;
        std::function<void()> block;
        std::function<void()> unblock;
        std::string said;
        std::vector<std::string> unsaid;
    };
    Engine::sAtomicFileCalls before = Engine::systemAtomicFileCalls();
    const Case cases[] = {
        {"a full disk",
         [&] {
             Engine::sAtomicFileCalls full = Engine::systemAtomicFileCalls();
             full.write = [](int, const void*, std::size_t) -> ssize_t {
                 errno = ENOSPC;
                 return -1;
             };
             before = Engine::setAtomicFileCalls(full);
         },
         [&] { Engine::setAtomicFileCalls(before); },
         "Can't save file \"" + saveOnDisk().string() +
             "\": writing failed (No space left on device); the previous file is unchanged.",
         {}},
        {"a file where the players' folder should be",
         [&] {
             fs::remove_all(profiles);
             std::ofstream(profiles) << "in the way";
         },
         [&] { fs::remove(profiles); }, "Can't open file \"" + saveOnDisk().string() + "\".",
         {"Not a directory", "The system says", "previous file"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::forgetShownNotices();
        putSave(encodeSaveFile(rwtest::realSave()));
        new cGame(nullptr, false);
        getGame()->createLevelRecord(7)->bytes = {1};
        const size_t boxes = messageBoxes().size();
        c.block();
        getGame()->saveProfile();
        c.unblock();
        ASSERT_GT(messageBoxes().size(), boxes);
        const auto told = std::find_if(messageBoxes().begin() + long(boxes), messageBoxes().end(), [&](const auto& box) {
            return box.text.find(saveOnDisk().string()) != std::string::npos;
        });
        ASSERT_NE(told, messageBoxes().end()) << "the save file named";
        EXPECT_EQ(told->text.rfind("The player's progress was not saved.", 0), 0u) << told->text;
        EXPECT_NE(told->text.find(c.said), std::string::npos) << told->text;
        for (const std::string& unsaid : c.unsaid)
            EXPECT_EQ(told->text.find(unsaid), std::string::npos) << unsaid << " in " << told->text;
        closeGame();
    }
}

TEST_F(RunningGame, ADamagedSaveIsSetAsideAndToldAndThePlayerGoesOnFromAFreshRecord)
{
    Shell::cNoticeBox notices;
    m_profiles->saveProfile();
    const std::string index = readFile(commonDir() / "Roadwright/profiles/profiles.xml");
    const std::string properties = readFile(commonDir() / "Roadwright/profiles/00000001.xml");
    std::string bytes = encodeSaveFile(rwtest::realSave());
    // A product count beyond the file: nothing after it can be placed.
    bytes.replace(632, 4, rwtest::le32(1000));
    putSave(bytes);
    setProducts(50);

    new cGame(nullptr, false);
    EXPECT_TRUE(getGame()->getLevelRecords().empty());
    EXPECT_TRUE(getGame()->getKeptAwards().empty());
    EXPECT_EQ(Engine::cProfileManager::getInt("Product0"), 50) << "nothing taken";
    const fs::path aside = commonDir() / "Roadwright/profiles/00000001.save.damaged";
    EXPECT_EQ(readFile(saveOnDisk()), bytes) << "the file stays as it is until the next save";
    EXPECT_FALSE(fs::exists(aside));
    ASSERT_FALSE(messageBoxes().empty());
    const std::string told = messageBoxes().back().text;
    EXPECT_EQ(told.rfind("The saved game is damaged.", 0), 0u) << told;
    EXPECT_NE(told.find("sets it aside as \"" + aside.string() + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("None of it could be read: the game starts afresh."), std::string::npos) << told;
    EXPECT_EQ(told.find("The game goes on."), told.rfind("The game goes on.")) << "said once: " << told;
    EXPECT_EQ(readFile(commonDir() / "Roadwright/profiles/profiles.xml"), index) << "the rest of the profile untouched";
    EXPECT_EQ(readFile(commonDir() / "Roadwright/profiles/00000001.xml"), properties);

    getGame()->saveProfile();
    EXPECT_EQ(readFile(aside), bytes) << "set aside whole before the save";
    getGame()->saveProfile();
    EXPECT_EQ(readFile(aside), bytes) << "the damaged copy stays";
    EXPECT_FALSE(fs::exists(commonDir() / "Roadwright/profiles/00000001.save.damaged2")) << "set aside once";
    sProfileSaveFile fresh;
    std::string why;
    EXPECT_TRUE(decodeSaveFile(readFile(saveOnDisk()), fresh, why)) << why;
}

// A file of zeros reads as a save that holds nothing: the player is told
// so, and not that awards, tutorial steps, plans and levels were kept from
// it.
TEST_F(RunningGame, ASaveOfZerosIsToldAsHoldingNothingToKeep)
{
    Shell::cNoticeBox notices;
    putSave(std::string(4096, '\0'));
    new cGame(nullptr, false);
    EXPECT_TRUE(getGame()->getLevelRecords().empty());
    ASSERT_FALSE(messageBoxes().empty());
    const std::string told = messageBoxes().back().text;
    EXPECT_EQ(told.rfind("The saved game is damaged.", 0), 0u) << told;
    EXPECT_EQ(told.find("was kept"), std::string::npos) << told;
    for (const char* kept : {"the awards", "the tutorial", "the upgrade plans", "saved level"})
        EXPECT_EQ(told.find(kept), std::string::npos) << kept << " named in: " << told;
    EXPECT_NE(told.find("Nothing of the game's progress was in what reads soundly"), std::string::npos) << told;
    EXPECT_EQ(told.find("The game goes on."), told.rfind("The game goes on.")) << "said once: " << told;
}

// A folder where one of the player's files should be: the player's start
// says nothing of it (a property file that cannot be read is told as any
// unreadable one is); a save of that file that fails is told when it
// fails (RunningGame.AFailedSaveNamesTheFileAndWhyItWasNotWritten).
TEST_F(RunningGame, AFolderInThePlaceOfAPlayersFileIsNotToldAsThePlayerStarts)
{
    m_profiles.reset();
    const fs::path profiles = commonDir() / "Roadwright/profiles";
    for (const char* name : {"00000001.save", "00000001.xml"}) {
        SCOPED_TRACE(name);
        Shell::cNoticeBox notices;
        fs::remove(profiles / name);
        fs::create_directories(profiles / name / "inside");
        const size_t before = messageBoxes().size();
        m_profiles = std::make_unique<Engine::cProfileManager>(L"Ada");
        for (size_t i = before; i < messageBoxes().size(); ++i)
            EXPECT_EQ(messageBoxes()[i].text.find("is a folder"), std::string::npos) << messageBoxes()[i].text;
        if (std::string(name) == "00000001.save") {
            EXPECT_EQ(messageBoxes().size(), before) << "the save file is not read by the player's start";
        }
        m_profiles.reset();
        fs::remove_all(profiles / name);
    }
}

// One field the game never writes: the player keeps what reads soundly
// and is told what was left out; the file stays as it is until the next
// save, which first sets it aside whole.
TEST_F(RunningGame, OneBadFieldKeepsTheRestOfTheSaveAndTellsWhatWasLeftOut)
{
    Shell::cNoticeBox notices;
    std::string bytes = encodeSaveFile(rwtest::realSave());
    // Tutorial step 1 (done: 0 in the real save) says 3.
    bytes.replace(388 + 4, 4, rwtest::le32(3));
    putSave(bytes);
    setProducts(50);

    new cGame(nullptr, false);
    const cGame& game = *getGame();
    const sProfileSaveFile real = rwtest::realSave();
    EXPECT_EQ(game.getKeptAwards().size(), 16u);
    EXPECT_EQ(game.getKeptAwards().at(9), real.awards[9]);
    EXPECT_EQ(game.getKeptTutorial()[0], 2) << "the sound steps";
    EXPECT_EQ(game.getKeptTutorial()[1], 0) << "the bad one as not done";
    EXPECT_EQ(Engine::cProfileManager::getInt("Product33"), 1);
    ASSERT_EQ(game.getLevelRecords().size(), 3u);
    EXPECT_EQ(game.getLevelRecords().at(3), real.levels[2]);

    const fs::path aside = commonDir() / "Roadwright/profiles/00000001.save.damaged";
    EXPECT_EQ(readFile(saveOnDisk()), bytes) << "the file on disk unchanged until the player's next save";
    EXPECT_FALSE(fs::exists(aside));
    ASSERT_FALSE(messageBoxes().empty());
    const std::string told = messageBoxes().back().text;
    EXPECT_EQ(told.rfind("The saved game is damaged.", 0), 0u) << told;
    EXPECT_NE(told.find("sets it aside as \"" + aside.string() + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("tutorial step 1, whose state is 3 (the step is taken as not done)"), std::string::npos)
        << told;

    // The next save sets the original aside as it was, then writes.
    getGame()->saveProfile();
    EXPECT_EQ(readFile(aside), bytes) << "the original set aside as it was";
    sProfileSaveFile written;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(readFile(saveOnDisk()), written, why)) << why;
    EXPECT_EQ(written.levels, real.levels);
}

// A save cut short while it was written (a full disk, a crash) loses only
// what the cut took: the player keeps the awards, the tutorial, the plans
// and every level saved whole before it, and is told which level's state
// was dropped; the file stays as it is until the next save sets it aside.
TEST_F(RunningGame, ASaveCutShortKeepsWhatCameBeforeTheCutAndTellsWhatWasDropped)
{
    Shell::cNoticeBox notices;
    const sProfileSaveFile real = rwtest::realSave();
    std::string bytes = encodeSaveFile(real);
    // Into the state of level 4 (index 3), the last record.
    bytes.resize(bytes.size() - 1);
    putSave(bytes);
    setProducts(50);

    new cGame(nullptr, false);
    const cGame& game = *getGame();
    EXPECT_EQ(game.getKeptAwards().size(), 16u);
    EXPECT_EQ(game.getKeptAwards().at(9), real.awards[9]);
    EXPECT_EQ(game.getKeptTutorial(), real.tutorial);
    EXPECT_EQ(Engine::cProfileManager::getInt("Product33"), 1);
    ASSERT_EQ(game.getLevelRecords().size(), 2u);
    EXPECT_EQ(game.getLevelRecords().at(0), real.levels[0]);
    EXPECT_EQ(game.getLevelRecords().at(1), real.levels[1]);
    EXPECT_EQ(game.getLevelRecords().count(3), 0u) << "no level from half a record";

    const fs::path aside = commonDir() / "Roadwright/profiles/00000001.save.damaged";
    EXPECT_EQ(readFile(saveOnDisk()), bytes) << "the file as it was until the next save";
    ASSERT_FALSE(messageBoxes().empty());
    const std::string told = messageBoxes().back().text;
    EXPECT_EQ(told.rfind("The saved game is damaged.", 0), 0u) << told;
    EXPECT_NE(told.find("sets it aside as \"" + aside.string() + "\""), std::string::npos) << told;
    EXPECT_NE(told.find("the upgrade plans and 2 saved levels. Left out: the saved state of level 4 (it is longer "
                        "than the rest of the file)."),
              std::string::npos)
        << told;

    getGame()->saveProfile();
    EXPECT_EQ(readFile(aside), bytes) << "set aside whole";
    sProfileSaveFile written;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(readFile(saveOnDisk()), written, why)) << why;
    EXPECT_EQ(written.awards, real.awards);
    EXPECT_EQ(written.levels, std::vector<sLevelRecord>(real.levels.begin(), real.levels.begin() + 2));
}

// A damaged save that cannot be set aside stays as it is: no later save of
// the game writes over it, also once the disk would take the copy, and the
// player is told.
TEST_F(RunningGame, ADamagedSaveThatCannotBeSetAsideIsNeverWrittenOver)
{
    Shell::cNoticeBox notices;
    std::string bytes = encodeSaveFile(rwtest::realSave());
    bytes.resize(bytes.size() - 2);
    putSave(bytes);
    new cGame(nullptr, false);
    getGame()->createLevelRecord(5)->bytes = {1, 2};
    // The copy beside it cannot be made, as on a full disk.
    Engine::sAtomicFileCalls failing = Engine::systemAtomicFileCalls();
    failing.rename = [](const char*, const char*) {
        errno = ENOSPC;
        return -1;
    };
    const Engine::sAtomicFileCalls before = Engine::setAtomicFileCalls(failing);
    getGame()->saveProfile();
    Engine::setAtomicFileCalls(before);
    EXPECT_FALSE(fs::exists(commonDir() / "Roadwright/profiles/00000001.save.damaged"));
    EXPECT_EQ(readFile(saveOnDisk()), bytes) << "the damaged file as it was";
    // Told among what the failing disk kept from being saved.
    const bool told = std::any_of(messageBoxes().begin(), messageBoxes().end(), [](const auto& box) {
        return box.text.rfind("The player's progress was not saved.", 0) == 0 &&
               box.text.find("the damaged save file in its place could not be set aside") != std::string::npos;
    });
    EXPECT_TRUE(told);

    getGame()->saveProfile();
    getGame()->saveProfile();
    EXPECT_EQ(readFile(saveOnDisk()), bytes) << "the damaged file as it was";
    EXPECT_EQ(messageBoxes().back().text.rfind("The player's progress was not saved.", 0), 0u)
        << messageBoxes().back().text;
}

// Every cut and every single-bit flip of a real save, through the game:
// taken as the bytes plainly say, or set aside with what reads soundly of
// it taken, or nothing.
TEST_F(RunningGame, EveryCutAndBitFlipOfARealSaveIsTakenAsItSaysOrRefusedWhole)
{
    // Thousands of small writes: the disk flushes are left out.
    Engine::sAtomicFileCalls fast = Engine::systemAtomicFileCalls();
    fast.fsync = [](int) { return 0; };
    const Engine::sAtomicFileCalls before = Engine::setAtomicFileCalls(fast);
    const std::string real = encodeSaveFile(rwtest::realSave());
    const fs::path aside = commonDir() / "Roadwright/profiles/00000001.save.damaged";

    const auto check = [&](const std::string& bytes, const std::string& label) {
        setProducts(50);
        putSave(bytes);
        new cGame(nullptr, false);
        const cGame& game = *getGame();
        EXPECT_EQ(readFile(saveOnDisk()), bytes) << label << ": the file as it was until the game saves";
        sProfileSaveFile whole;
        std::string why;
        if (!decodeSaveFile(bytes, whole, why)) {
            // The game's save sets the original aside first.
            getGame()->saveProfile();
            EXPECT_EQ(readFile(aside), bytes) << label;
            // What reads soundly of a layout that holds, or nothing.
            sProfileSaveFile sound;
            std::vector<std::string> dropped;
            if (salvageSaveFile(bytes, sound, dropped)) {
                cGame::tAwards awards;
                for (const sSavedAward& award : sound.awards)
                    awards[award.id] = award;
                EXPECT_EQ(game.getKeptAwards(), awards) << label;
                EXPECT_EQ(game.getKeptTutorial(), sound.tutorial) << label;
                std::map<int32_t, std::vector<uint8_t>> levels, soundLevels;
                for (const auto& [level, record] : game.getLevelRecords())
                    levels[level] = record.bytes;
                for (const sLevelRecord& record : sound.levels)
                    soundLevels[record.level] = record.bytes;
                EXPECT_EQ(levels, soundLevels) << label;
                for (const auto& [i, value] : products())
                    ASSERT_EQ(value, size_t(i) < sound.products.size() ? sound.products[size_t(i)] : 50 + i) << label << ": Product" << i;
            } else {
                EXPECT_TRUE(game.getLevelRecords().empty()) << label;
                EXPECT_TRUE(game.getKeptAwards().empty()) << label;
                EXPECT_EQ(game.getKeptTutorial(), cGame::tTutorialBlock{}) << label;
                for (const auto& [i, value] : products())
                    ASSERT_EQ(value, 50 + i) << label << ": Product" << i;
            }
            closeGame();
            ASSERT_TRUE(Engine::getFileSystem()->deleteFile("profiles/00000001.save.damaged"));
            return;
        }
        EXPECT_FALSE(fs::exists(aside)) << label;
        const rwtest::PlainReading plain = rwtest::readPlainly(bytes);
        EXPECT_EQ(game.getKeptAwards(), plain.awards) << label;
        EXPECT_EQ(game.getKeptTutorial(), plain.tutorial) << label;
        for (const auto& [i, value] : products())
            ASSERT_EQ(value, plain.products.count(i) ? plain.products.at(i) : 50 + i) << label << ": Product" << i;
        std::map<int32_t, std::vector<uint8_t>> levels;
        for (const auto& [level, record] : game.getLevelRecords())
            levels[level] = record.bytes;
        EXPECT_EQ(levels, plain.levels) << label;
        closeGame();
    };

    check(real, "the real save");
    ASSERT_FALSE(fs::exists(aside));
    for (size_t length = 0; length < real.size(); ++length) {
        check(real.substr(0, length), "cut at " + std::to_string(length));
        ASSERT_FALSE(HasFatalFailure());
    }
    for (size_t bit = 0; bit < real.size() * 8; ++bit) {
        std::string flipped = real;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        check(flipped, "bit " + std::to_string(bit));
        ASSERT_FALSE(HasFatalFailure());
    }
    Engine::setAtomicFileCalls(before);
}

TEST_F(RunningGame, ANewProfileResetsTheAwardsAndTheTutorialButKeepsTheLevelRecords)
{
    putSave(encodeSaveFile(rwtest::realSave()));
    new cGame(nullptr, false);
    ASSERT_FALSE(getGame()->getKeptAwards().empty());
    resetProfileProgress();
    EXPECT_TRUE(getGame()->getKeptAwards().empty());
    EXPECT_EQ(getGame()->getKeptTutorial(), cGame::tTutorialBlock{});
    EXPECT_EQ(getGame()->getLevelRecords().size(), 3u);
    EXPECT_EQ(Engine::cProfileManager::getInt("Product33"), 0);
}

// The award manager and the tutorial live for the whole run, as the
// program has them, and hold the progress a save writes.
struct LiveManagers {
    LiveManagers()
    {
        new cAwardManager();
        new cTutorialManager();
    }
    ~LiveManagers()
    {
        Engine::cViewManager::queueDestroy(getAwardManager());
        Engine::cViewManager::queueDestroy(cTutorialManager::getInstance());
        Engine::cViewManager::instance().destroyPendingViews();
    }
};

// Without a save file a game leaves the awards and the tutorial as they
// are: a second game of the same player in one run, before anything was
// saved, goes on with what the first one won.
TEST_F(RunningGame, WithoutASaveFileTheGameLeavesTheAwardsAndTheTutorialAsTheyAre)
{
    LiveManagers managers;
    ASSERT_FALSE(fs::exists(saveOnDisk()));
    new cGame(nullptr, false);
    getAwardManager()->getAward(6).setGiven(true);
    cTutorialManager::getInstance()->finishStep(eTutorialStep::BridgeArrowFirstLevel);
    const auto tutorial = cTutorialManager::getInstance()->writeState();
    ASSERT_NE(tutorial, decltype(tutorial){});
    closeGame();

    new cGame(nullptr, false);
    EXPECT_TRUE(getAwardManager()->getAward(6).isGiven());
    EXPECT_EQ(cTutorialManager::getInstance()->writeState(), tutorial);
}

// A player whose save file is not there (never written, or removed) after
// another player played in the same run: the game starts with no award
// won and a fresh tutorial, since opening the player's profile ran the
// new-profile hook; its first save holds nothing of the other player's,
// whose own file stays as it was.
TEST_F(RunningGame, APlayerWithoutASaveFileTakesNothingOfThePlayerBefore)
{
    LiveManagers managers;
    // Bea exists before Ada plays, so that coming back to her is no new
    // profile's start.
    m_profiles.reset();
    m_profiles = std::make_unique<Engine::cProfileManager>(L"Bea");
    const std::string beaSave = "profiles/" + m_profiles->getCurrentProfileId() + ".save";
    ASSERT_NE(beaSave, kSavePath);
    m_profiles.reset();
    m_profiles = std::make_unique<Engine::cProfileManager>(L"Ada");
    const std::string adas = encodeSaveFile(rwtest::realSave());
    putSave(adas);
    new cGame(nullptr, false);
    ASSERT_EQ(getGame()->getKeptAwards().size(), 16u);
    ASSERT_NE(getGame()->getKeptTutorial(), cGame::tTutorialBlock{});
    closeGame();

    m_profiles.reset();
    m_profiles = std::make_unique<Engine::cProfileManager>(L"Bea");
    ASSERT_FALSE(Engine::getFileSystem()->exists(beaSave));
    new cGame(nullptr, false);
    EXPECT_TRUE(getGame()->getKeptAwards().empty());
    EXPECT_EQ(getGame()->getKeptTutorial(), cGame::tTutorialBlock{});
    getGame()->saveProfile();
    sProfileSaveFile beas;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(readFile(commonDir() / "Roadwright" / beaSave), beas, why)) << why;
    for (const sSavedAward& award : beas.awards) {
        EXPECT_FALSE(award.given) << award.id;
        EXPECT_FALSE(award.shown) << award.id;
        EXPECT_EQ(award.value, 0) << award.id;
    }
    EXPECT_EQ(beas.tutorial, decltype(beas.tutorial){});
    EXPECT_EQ(beas.products, std::vector<int32_t>(34, 0));
    EXPECT_TRUE(beas.levels.empty());
    EXPECT_EQ(readFile(saveOnDisk()), adas) << "Ada's file as she left it";
}

TEST_F(RunningGame, ANewProfileOpensTheFirstOfTheLevelFilesLevelsOnly)
{
    std::string levels = "<LevelMap>";
    for (int i = 0; i < 12; ++i)
        levels += "<Level Size=\"800,600\"/>";
    writeFile(commonDir() / "Roadwright/levelmap.lvl", levels + "</LevelMap>");
    m_profiles.reset();
    m_app.reset();
    makeApplication();
    Engine::cProfileManager::setBool("LevelOpen0", false);
    Engine::cProfileManager::setBool("LevelOpen5", true);
    Engine::cProfileManager::setInt("Product7", 3);
    Engine::cProfileManager::setInt("started", 4);
    resetProfileProgress();
    EXPECT_EQ(Engine::cProfileManager::getInt("CurrentLevel"), -1);
    EXPECT_TRUE(Engine::cProfileManager::getBool("LevelOpen0"));
    for (int i = 1; i < 12; ++i)
        EXPECT_FALSE(Engine::cProfileManager::getBool("LevelOpen" + std::to_string(i))) << i;
    EXPECT_EQ(Engine::cProfileManager::getInt("Product7"), 0);
    EXPECT_EQ(Engine::cProfileManager::getInt("started"), 4) << "no other variable";
}

} // namespace
