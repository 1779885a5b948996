// The running game as the level sees it through its seam, for tests: the
// level records in memory, and how often the profile was saved and whether
// the game was ended.
#pragma once

#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"

#include <cstdint>
#include <map>

namespace rwtest {

class TestGame final : public iGame {
public:
    void saveProfile() override { ++profileSaves; }
    void loadProfile() override {}
    sLevelRecord* getLevelRecord(int32_t level) override
    {
        auto it = records.find(level);
        return it == records.end() ? nullptr : &it->second;
    }
    sLevelRecord* createLevelRecord(int32_t level) override
    {
        records[level] = sLevelRecord{level, {}};
        return &records[level];
    }
    void setFinished() override { finished = true; }

    std::map<int32_t, sLevelRecord> records;
    int32_t profileSaves = 0;
    bool finished = false;
};

} // namespace rwtest
