// A new player with the tutorial on clicks the control panel's lit idol or
// catapult button while the tutorial's tip points elsewhere (at the shop,
// at a fence, at the ground to drag). Only the tip's target takes a click
// then: the click on the button does nothing, without a sound, and the tip
// stays as it was.
#include "tests/campaign/campaignPlayer.h"

#include "engine/core/profileManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/shop.h"
#include "game/interface/commonHelpTip.h"
#include "game/interface/controlPanel.h"
#include "game/interface/tutorialManager.h"
#include "game/widgets/newControlEffect.h"
#include "tests/support/recordingSoundDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::kCatapultPlan;
using rwtest::kIdolPlan;
using rwtest::kIdolsPlain;
using rwtest::kRaidersPass;

class TipInTheWay : public rwtest::CampaignPlayer, public ::testing::WithParamInterface<int32_t> {
protected:
    // Whether "wrong_action" sounded since the last call.
    bool refusedAloud()
    {
        return rwtest::takePlayed(m_journal, m_sounds ? m_sounds->find("wrong_action") : nullptr);
    }

    static int sparkles(const Engine::cView* view)
    {
        int count = 0;
        for (const auto& [serial, child] : view->getChildren())
            if (dynamic_cast<const cNewControlEffect*>(child) && !Engine::cViewManager::isQueuedForDestroy(child))
                ++count;
        return count;
    }

    std::vector<std::string> m_journal;
};

// The idol's plain with the catapult's plan bought and the tip asking for
// the idol's plan at the shop; the raiders' pass with the idol's plan held
// from before and the tips of its fence and of its wide valley.
TEST_P(TipInTheWay, APanelButtonClickedPastTheTipIsRefusedInSilence)
{
    const int32_t index = GetParam();
    const bool catapult = index == kIdolsPlain;
    startOnLevel(index, true, {RW_GAME_DATA, rwtest::recordSoundsInto(m_journal)});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    if (catapult) {
        ASSERT_TRUE(orderTrade(find<cShop>(), "catapultPlan"));
        ASSERT_TRUE(waitForPlan(kCatapultPlan));
    } else {
        Engine::cProfileManager::setInt("Product" + std::to_string(kIdolPlan), 1);
        level().updateGlobalResources(true);
    }
    auto* panel = dynamic_cast<cControlPanel*>(getControlPanel());
    ASSERT_NE(panel, nullptr);
    tPanelBuyButton* button = catapult ? panel->getCatapultButton() : panel->getIdolButton();
    const cTutorialManager* tutorial = cTutorialManager::getInstance();
    ASSERT_NE(tutorial, nullptr);
    // Played on, the tips that stop the level read and closed, until a tip
    // that leaves the level running points elsewhere.
    const auto tipElsewhere = [&] {
        const cCommonHelpTip* tip = tutorial->getCurrentTip();
        return tip && !tip->isClosing() && tip->getFadeState() == Engine::eFadeState::None && !screen().isPaused()
            && tutorial->getCurrentTipTarget() && tutorial->getCurrentTipTarget() != button && button->isAffordable();
    };
    ASSERT_TRUE(waitUntil(tipElsewhere, 3000, "a tip pointing elsewhere while the button is lit"));
    const cCommonHelpTip* tip = tutorial->getCurrentTip();
    refusedAloud();

    // The click on the lit button, past the tip.
    moveMouse(static_cast<int>(button->getPosition().x), static_cast<int>(button->getPosition().y));
    tick();
    mouseDown();
    tick();
    mouseUp();
    tick();
    ASSERT_EQ(tutorial->getCurrentTip(), tip) << "the click closed the tip";
    EXPECT_FALSE(catapult ? screen().isCatapultPlacementMode() : screen().isIdolPlacementMode())
        << "only the tip's target takes a click";
    EXPECT_FALSE(refusedAloud()) << "the tip's gate refuses without a sound";
    EXPECT_EQ(sparkles(tip->getOkButton()), 0) << "the tip's OK took an effect from a click elsewhere";
}

INSTANTIATE_TEST_SUITE_P(Sample, TipInTheWay, ::testing::Values(kIdolsPlain, kRaidersPass),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return "Level" + std::to_string(info.param);
                         });

} // namespace
