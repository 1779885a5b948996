// The running game: from the moment the player starts playing (or a level
// is started from the command line) until the player goes back to the main
// menu. It holds the saved state of every level visited, whether the game
// is finished (the closing comics were shown) and whether it was started
// directly, and it reads and writes the player's save file (saveFile.h).
//
// A direct start never reads or writes the save file. A save file that
// does not read is set aside beside it (".damaged", ".damaged2", ...), as
// it was, and the player is told where it went. When its layout holds, the
// game goes on with what of it reads soundly, and the player is told what
// was left out; otherwise from fresh records, with nothing of it taken and
// nothing else of the profile touched. When it cannot be set aside it is
// not written over either: saves are then refused and told, until the
// player deals with the file. Every save of the game also writes the
// player's profile files, so that both stand at the same point.
//
// The award records of the file belong to the award manager: the game hands
// them to it on reading and writes the manager's sixteen records; without
// one it keeps the records as it read them and writes them back unchanged
// (only the awards the file held, so that no award is given a made-up
// target). The tutorial part is the tutorial manager's progress when the
// program has one: it is handed the block read (a profile without a file
// hands it a new one) and gives the block written; without one the game
// keeps the block as it read it. Resetting a profile's progress clears both.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/view.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"
#include "game/shell/saveFile.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

class cGame : public Engine::cView, public Engine::cSingleton<cGame>, public iGame {
public:
    using tLevelRecords = std::map<int32_t, sLevelRecord>;
    using tAwards = std::map<int32_t, sSavedAward>;
    using tTutorialBlock = std::array<int32_t, kTutorialSavedSteps>;

    // Loads "Game.xml" (the view keys), then, unless started directly, the
    // player's save file, and makes the pause menu of its level screen,
    // hidden. A second game throws "Object already exist.".
    cGame(Engine::cView* parent, bool directStart);
    // The pause menu is queued for destruction with the game.
    ~cGame() override;

    void update() override;
    void load(const Engine::iXmlNode& node) override;

    virtual bool& getDirectStart();
    virtual void setDirectStart(const bool& directStart);

    sLevelRecord* getLevelRecord(int32_t level) override;
    // A new empty record replacing the level's.
    sLevelRecord* createLevelRecord(int32_t level) override;
    void setFinished() override;
    // A copy of the save file as it stands on disk (or, before it was ever
    // written, as the game holds it now, the refused state included) beside
    // it, under the first free ".damaged" name; the file itself goes on
    // serving the rest of the player's progress. Nothing in a direct start.
    std::string keepRefusedLevelRecord(int32_t level) override;
    // Queues the game (and the campaign map, also when it is not the
    // game's child) for destruction and shows the main menu.
    void closeToMainMenu() override;
    bool isFinished() const { return m_finished; }

    // Reads the save file into the records and the profile variables;
    // nothing when there is no player or no file. A file that does not read
    // is told to the player, what reads soundly of it is taken, and it stays
    // on disk as it is until the next save sets it aside.
    void loadProfile() override;
    // Writes the save file whole or not at all; a failure is told to the
    // player and the game goes on. Nothing in a direct start.
    void saveProfile() override;

    const tLevelRecords& getLevelRecords() const { return m_levels; }
    const tAwards& getKeptAwards() const { return m_awards; }
    const tTutorialBlock& getKeptTutorial() const { return m_tutorial; }
    // The award and tutorial records back to a new profile's.
    void resetKeptProgress();

    // What saveProfile would write now.
    std::string saveFileBytes() const;

private:
    void apply(const sProfileSaveFile& save);

    tLevelRecords m_levels;
    bool m_finished = false;
    bool m_directStart = false;
    tAwards m_awards;
    tTutorialBlock m_tutorial{};
    // The save file on disk did not read: the next save sets it aside first.
    bool m_damagedOnDisk = false;
    // A damaged save file that could not be set aside stays as it is.
    bool m_keepOffFile = false;
};

// Null when no game runs.
inline cGame* getGame()
{
    return cGame::getInstance();
}

// The playing player's save file, as the file system knows it; empty when
// no profile manager exists. Throws "ProfileID error." when the player has
// no profile.
std::string saveFilePath();

// The new-profile hook: "CurrentLevel" -1, only level 0 open (the levels
// are the children of "LevelMap.lvl"), every product 0, and the awards and
// the tutorial back to new. Nothing else of the profile, and no level
// record, changes.
void resetProfileProgress();
