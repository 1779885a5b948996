#include "game/shell/levelRecordHead.h"

#include "game/level/level.h"

#include <utility>

bool readLevelRecordHead(const std::vector<uint8_t>& bytes, sLevelRecordHead& head, std::string& why)
{
    // The level reads the head of its own state: one reader of the format.
    try {
        cLevel::sStateHead read = cLevel::readStateHead(bytes);
        head = sLevelRecordHead{read.completed, std::move(read.bridgeFlags), read.prevLevel};
        return true;
    } catch (const std::string& error) {
        why = error;
        return false;
    }
}
