// A level left for the campaign map and opened again from its node goes on
// from its saved state, and the player's work goes on with it: a road
// dragged on the continued level is ordered and built by its men, as on a
// level started afresh.
#include "engine/platform/inputKeys.h"
#include "engine/ui/textAnimButton.h"
#include "game/shell/gameMenu.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "tests/campaign/campaignPlayer.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

namespace {

namespace keys = Engine::platform;
using rwtest::CampaignPlayer;
using rwtest::stands;

class ContinuedLevel : public CampaignPlayer {};

TEST_F(ContinuedLevel, ARoadDraggedOnALevelOpenedAgainFromTheMapIsBuilt)
{
    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();

    // Left through the pause menu for the map: the level's state is kept.
    key(keys::keyEscape);
    ASSERT_TRUE(waitUntil([] { return stands(getGameMenu()); }, 200, "the pause menu"));
    clickScreen(getGameMenu()->getMapButton()->getPosition());
    ASSERT_TRUE(waitUntil([] { return stands(getGameMenuQuestion()); }, 200, "the question before leaving"));
    key(keys::keySpace);
    const auto mapOffersTheLevel = [] {
        const cStrategicMap* map = getStrategicMap();
        return stands(map) && map->getLevelNode(0) && stands(map->getLevelNode(0));
    };
    ASSERT_TRUE(waitUntil(mapOffersTheLevel, 3000, "the campaign map with the level's node"));

    // Opened again: it goes on from where it was left.
    clickScreen(getStrategicMap()->getLevelNode(0)->getPosition());
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself again"));
    auto* exit = find<cBridge>();
    ASSERT_NE(exit, nullptr);
    ASSERT_FALSE(level().getPoint(exit->getPoint()).playerConnected);

    dragRoad({2, exit->getPoint()});
    EXPECT_TRUE(waitForRoadTo(exit->getPoint()));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

} // namespace
