// The idol's plain played as a new player plays it, with the tutorial on:
// both plans bought at the shop, the idol button pressed as its tip asks,
// the tip that then asks to click the idol closed with its OK (which stands
// over the shop), and the planned idol clicked where its picture shows the
// place, below its way point.
#include "tests/campaign/campaignPlayer.h"

#include "engine/ui/textAnimButton.h"
#include "game/buildings/idol.h"
#include "game/buildings/shop.h"
#include "game/buildings/wayPoint.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/controlPanel.h"
#include "game/interface/tutorialManager.h"

#include <gtest/gtest.h>

namespace {

using rwtest::kCatapultPlan;
using rwtest::kIdolPlan;
using rwtest::kIdolsPlain;
constexpr int32_t kCrossing = 3;

using IdolsPlainByHand = rwtest::CampaignPlayer;

TEST_F(IdolsPlainByHand, TheIdolIsPlacedByAClickOnItsPictureAfterItsTipIsClosed)
{
    startOnLevel(kIdolsPlain, true, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(orderTrade(shop, "catapultPlan"));
    ASSERT_TRUE(orderTrade(shop, "idolPlan"));
    ASSERT_TRUE(waitForPlan(kCatapultPlan));
    ASSERT_TRUE(waitForPlan(kIdolPlan));
    play(60);
    attend();

    auto* panel = dynamic_cast<cControlPanel*>(getControlPanel());
    ASSERT_NE(panel, nullptr);
    const Vector2 crossing = bringIntoView(kCrossing);
    clickScreen(panel->getIdolButton()->getPosition());
    ASSERT_TRUE(screen().isIdolPlacementMode()) << "the idol button did not start the placement";
    auto* wayPoint = dynamic_cast<cWayPoint*>(level().getWayPointObject(kCrossing));
    ASSERT_NE(wayPoint, nullptr);
    ASSERT_NE(dynamic_cast<cIdol*>(wayPoint->getIdol()), nullptr) << "no planned idol on the crossing";

    // The tip that asks for the click on the idol, read and closed.
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    ASSERT_TRUE(waitUntil([tutorial] { return tutorial->getCurrentStep() == stepId(eTutorialStep::IdolBuild); }, 100,
                          "the tip that asks to click the idol"));
    play(10);
    const cCommonHelpTip* tip = tutorial->getCurrentTip();
    pointerTo(tip->getOkButton()->getPosition());
    mouseDown();
    tick();
    mouseUp();
    tick();
    ASSERT_FALSE(tutorial->hasCurrentTip());
    EXPECT_TRUE(screen().isIdolPlacementMode()) << "the OK's press reached the level beneath the tip";
    EXPECT_FALSE(screen().isPaused()) << "the OK's press opened the shop beneath the tip";

    // The foot of the planned idol, where its picture marks the place.
    pointerTo({crossing.x, crossing.y + 28.0f});
    mouseDown();
    tick();
    mouseUp();
    tick();
    auto* idol = dynamic_cast<cIdol*>(wayPoint->getIdol());
    ASSERT_NE(idol, nullptr) << "the click took the planned idol away";
    EXPECT_FALSE(idol->isIdle()) << "the click on the planned idol ordered nothing";
}

} // namespace
