// The level state as the level screen moves it: the level (cLevel, in
// levelState.cpp) writes its state as bytes and rebuilds itself from them;
// the screen drops what belongs to the moment before saving, keeps the
// bytes in the running game's record of the level, and puts the ground
// under a level continued from its record.
#include "game/level/tacticMap.h"

#include "engine/core/profileManager.h"
#include "engine/core/xml.h"
#include "game/common/profileVariables.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"
#include "game/level/transactionManager.h"

#include <memory>
#include <string>
#include <vector>

void cTacticMap::saveLevelState()
{
    if (isGraphOnly())
        return;
    resetTransientState();
    iGame* game = iGame::get();
    if (!game)
        return;
    const int32_t level = Engine::cProfileManager::getInt(profileKey::currentLevel);
    sLevelRecord* record = game->getLevelRecord(level);
    if (!record)
        record = game->createLevelRecord(level);
    // Written aside and swapped in whole, so that a failing object cannot
    // leave the level's record half-written.
    record->bytes = m_level.writeState();
}

void cTacticMap::loadLevelState()
{
    const int32_t level = Engine::cProfileManager::getInt(profileKey::currentLevel);
    iGame* game = iGame::get();
    const sLevelRecord* record = game ? game->getLevelRecord(level) : nullptr;
    if (!record)
        throw "cTacticMap::loadLevelState(): level " + std::to_string(level + 1) + " has no saved state";
    try {
        m_level.readState(record->bytes);
    } catch (const std::string& error) {
        throw "cTacticMap::loadLevelState(): the saved state of level " + std::to_string(level + 1) + ": " + error;
    }
}

void cTacticMap::initializeFromRecord(const Engine::iXmlNode& levelFile, int32_t level,
                                      const std::vector<uint8_t>& bytes, const std::string& fileName)
{
    Engine::iXmlNode* levelNode = nullptr;
    if (level < 0 || !levelFile.getChildAt(static_cast<uint32_t>(level), levelNode))
        throw fileName + ", level " + std::to_string(level + 1) + ", root: there is no such level (the file has "
            + std::to_string(levelFile.getChildCount()) + ")";
    setScrollOffset(0.0f);
    m_level.m_statistics.reset();
    m_level.m_cargoFlow.reset();
    m_level.m_globalResources.clear();
    // A level's goals are not part of its state: the level goes on with
    // none, but with the queue that every road, upgrade and trade ordered
    // from now on goes into.
    m_level.m_transactionManager = std::make_unique<cTransactionManager>();
    try {
        m_level.readState(bytes, levelNode);
    } catch (const std::string& error) {
        throw "the saved state of level " + std::to_string(level + 1) + ": " + error;
    }
    try {
        loadBackground(*levelNode);
    } catch (const std::string& error) {
        clearLevel();
        throw fileName + ", level " + std::to_string(level + 1) + ", " + error;
    } catch (const char* error) {
        clearLevel();
        throw fileName + ", level " + std::to_string(level + 1) + ", " + error;
    } catch (...) {
        clearLevel();
        throw;
    }
    finishInitialize();
}
