// The running game as the level sees it through its seam, for tests: the
// level records in memory, how often the profile was saved, whether the
// game was ended and how often it was left for the main menu.
#pragma once

#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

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
    void closeToMainMenu() override { ++closesToMainMenu; }

    std::map<int32_t, sLevelRecord> records;
    int32_t profileSaves = 0;
    bool finished = false;
    int32_t closesToMainMenu = 0;
};

} // namespace rwtest
