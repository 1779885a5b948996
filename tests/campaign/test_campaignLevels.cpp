// Each level of the sample campaign, started as "roadwright <level>" starts
// it and played by its script through the mouse beneath the input manager,
// is won with the golden flag: within its gold time by a careful player.
// The player holds the plans the shops of the levels before sell, as one
// who came through them does: the scripts raise buildings with them.
#include "tests/campaign/campaignPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int32_t> scriptedLevels()
{
    std::vector<int32_t> levels;
    for (int32_t level = 0; level < 64; ++level)
        if (rwtest::levelScript(level))
            levels.push_back(level);
    return levels;
}

class CampaignLevel : public rwtest::CampaignPlayer, public ::testing::WithParamInterface<int32_t> {};

TEST_P(CampaignLevel, IsWonWithTheGoldenFlag)
{
    const int32_t index = GetParam();
    startOnLevel(index, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    holdPlansSoldBefore(index);
    const int32_t flag = rwtest::levelScript(index)(*this);
    EXPECT_EQ(flag, 2) << "level " << index << " is not won with the golden flag";
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

INSTANTIATE_TEST_SUITE_P(Sample, CampaignLevel, ::testing::ValuesIn(scriptedLevels()),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
