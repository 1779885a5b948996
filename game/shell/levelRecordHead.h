// The head of a level's saved state, the part the strategic map reads: the
// completed flag (uint16), the exit bridges' flag grades (int32 count, then
// int32 each, 0 none, 1 silver, 2 gold, 3 blue) and the previous level
// (int32), little-endian. The state comes from the player's save file, so
// it is read as outside bytes, by the level's own reader of its state
// (cLevel::readStateHead): a head that is cut short, counts more bridges
// than its bytes hold, or carries a flag or grade out of range is refused
// whole, with the reason.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct sLevelRecordHead {
    uint16_t completed = 0;
    std::vector<int32_t> grades;
    int32_t previousLevel = -1;
};

// False, with the reason in `why`, when the bytes hold no head.
bool readLevelRecordHead(const std::vector<uint8_t>& bytes, sLevelRecordHead& head, std::string& why);
