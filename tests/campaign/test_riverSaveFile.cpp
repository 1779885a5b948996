// The save file of one play of the river level is, byte for byte, the one
// kept beside this test: what a player saved before a change of the
// level's code is what the changed code writes for the same play, so that
// a save file of an older build goes on being read as the same level.
//
// The kept file was written by the build the test came with. Where the
// bytes differ, the test leaves what it wrote as "river.save.written" in
// the temporary folder, to compare with a hex dump.
#include "game/shell/game.h"
#include "tests/campaign/campaignPlayer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using rwtest::CampaignPlayer;

std::string readKept(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class RiverSaveFile : public CampaignPlayer {};

TEST_F(RiverSaveFile, APlayedRiverLevelSavesTheKeptBytes)
{
    // Outside the test's own folders, which go with the test.
    const std::filesystem::path written = std::filesystem::temp_directory_path() / "river.save.written";
    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* exit = find<cBridge>();
    ASSERT_NE(exit, nullptr);
    // A road ordered and built, men walking and carrying, goods locked and
    // spent: most of what a level's state holds has moved.
    dragRoad({2, exit->getPoint()});
    ASSERT_TRUE(waitForRoadTo(exit->getPoint()));
    play(40);

    screen().saveLevelState(0);
    ASSERT_NE(getGame(), nullptr);
    const std::string bytes = getGame()->saveFileBytes();
    const std::string kept = readKept(RW_KEPT_RECORDS "/river.save");
    if (bytes != kept) {
        std::ofstream(written, std::ios::binary) << bytes;
        std::size_t at = 0;
        while (at < bytes.size() && at < kept.size() && bytes[at] == kept[at])
            ++at;
        FAIL() << "the save file differs from the kept one from byte " << at << " on (" << bytes.size()
               << " bytes written, " << kept.size() << " kept in " RW_KEPT_RECORDS "/river.save); written to " << written;
    }
}

} // namespace
