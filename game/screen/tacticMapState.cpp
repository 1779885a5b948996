// The level state as the level screen moves it: the level (cLevel, in
// levelState.cpp) writes its state as bytes and rebuilds itself from them;
// the screen drops what belongs to the moment before saving, writes the
// bytes over the level's record, which the running game keeps, and hands a
// record back to the level when it is continued.
#include "game/screen/tacticMap.h"

#include "engine/core/xml.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"

#include <memory>
#include <string>
#include <vector>

void cTacticMap::saveLevelState(int32_t level)
{
    if (m_level.isGraphOnly())
        return;
    resetTransientState();
    iGame* game = iGame::get();
    if (!game)
        return;
    // Written aside first, so that a failing object cannot leave the
    // level's record half-written; then over the record from its start.
    std::vector<uint8_t> state = m_level.writeState();
    sLevelRecord* record = game->getLevelRecord(level);
    if (!record)
        record = game->createLevelRecord(level);
    const std::unique_ptr<Engine::iArch> writer = record->createWriter();
    if (!state.empty())
        writer->transfer(state.data(), static_cast<uint32_t>(state.size()));
}

void cTacticMap::loadLevelState(const Engine::iXmlNode& levelFile, int32_t level, const std::vector<uint8_t>& bytes,
                                const std::string& fileName)
{
    const Engine::iXmlNode* levelNode = nullptr;
    try {
        levelNode = &levelElement(levelFile, level);
    } catch (const std::string& error) {
        throw fileName + ", level " + levelNumberText(level) + ", " + error;
    }
    setScrollOffset(0.0f);
    m_level.setNumber(level);
    try {
        m_level.readState(bytes, levelNode);
    } catch (const std::string& error) {
        throw "the saved state of level " + levelNumberText(level) + ": " + error;
    }
}
