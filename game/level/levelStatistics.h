// The nine counters of a level, kept by the level screen and stored at the
// end of the level state: 36 bytes, the counters in entry order, each a
// little-endian int32. Resetting sets all nine to 0.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Engine {
class iArch;
}

enum class eLevelStatistic : int32_t {
    ShopDeals = 0,
    PortDeals = 1,
    // Roads destroyed and resources stolen by the enemy.
    EnemySuccesses = 2,
    MenBought = 3,
    Shops = 4,
    Ports = 5,
    Bunkers = 6,
    MenCreated = 7,
    // Set by the start point when it is initialised.
    StartPointValue = 8,
};

constexpr int32_t kLevelStatisticCount = 9;

struct sLevelStatistics {
    std::array<int32_t, kLevelStatisticCount> counters{};

    int32_t& operator[](eLevelStatistic entry) { return counters[static_cast<std::size_t>(entry)]; }
    int32_t operator[](eLevelStatistic entry) const { return counters[static_cast<std::size_t>(entry)]; }
    void reset() { counters.fill(0); }
    // Writes or reads the nine counters, in the archive's direction.
    void transfer(Engine::iArch& arch);

    bool operator==(const sLevelStatistics& other) const = default;
};
