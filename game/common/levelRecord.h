// A level's saved state as the running game keeps it: the level number and
// the bytes of the level-state archive, which the level screen writes and
// reads and the save file carries as they are. Below both the level and
// the shell, since both hold it.
#pragma once

#include <cstdint>
#include <vector>

struct sLevelRecord {
    int32_t level = -1;
    std::vector<uint8_t> bytes;

    bool operator==(const sLevelRecord&) const = default;
};
