// The level's statistics: nine counters in entry order, 36 bytes.
#include "game/level/levelStatistics.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes three set counters through a saving archive, compares all 36 bytes, then loads them into
// a second object and resets it.
TEST(LevelStatistics, NineCountersInEntryOrderLittleEndian)
{
    sLevelStatistics statistics;
    statistics[eLevelStatistic::ShopDeals] = 1;
    statistics[eLevelStatistic::Bunkers] = 0x0102;
    statistics[eLevelStatistic::StartPointValue] = -1;
    rwtest::MemoryArch out(false);
    statistics.transfer(out);
    std::string expected(36, '\0');
    // Counters take four bytes each, so offsets 0, 24 and 32 are the first, seventh and ninth;
    // 0x0102 puts its 2 first.
    expected[0] = 1;
    expected[24] = 2;
    expected[25] = 1;
    expected.replace(32, 4, "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(out.bytes(), expected);

    sLevelStatistics back;
    rwtest::MemoryArch in(true, out.bytes());
    back.transfer(in);
    EXPECT_EQ(back, statistics);
    back.reset();
    EXPECT_EQ(back, sLevelStatistics{});
}

} // namespace
