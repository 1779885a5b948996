// The first level as a player plays it, tick by tick, in the program as
// main composes it: the caravan brings the men; the player drags a road
// from the camp to the mill; the men carry its price from the camp and
// build it segment by segment, from the camp's end on; the player sets the
// mill to work and unloads it, and its stones are carried to the
// warehouse. What is checked is what the player sees: the road, the
// control panel's numbers, the stores, and the men waiting again.
#include "tests/shell/firstLevel.h"

#include "engine/ui/textAnimButton.h"
#include "game/level/tutorialGate.h"
#include "game/shell/awards.h"
#include "game/shell/gameMenu.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

namespace {

using rwtest::FirstLevelTest;
using rwtest::stands;

TEST_F(FirstLevelTest, TheCaravansMenBuildTheDraggedRoadToTheMillAndItsStonesReachTheWarehouse)
{
    start();

    // The caravan brings the level's three men to the camp.
    ASSERT_TRUE(tickUntil([&] { return m_camp->areMenCreated() && freeMen() == 3; }, 3000));
    EXPECT_FALSE(m_camp->isCaravanComing());
    EXPECT_EQ(m_panel->getMenText()->getString(), L"3/8");
    EXPECT_EQ(shown(eCargoType::Wood), L"10");
    EXPECT_EQ(shown(eCargoType::Stone), L"6");
    EXPECT_FALSE(level().getPoint(kMill).playerConnected);
    EXPECT_FALSE(level().getPoint(kWarehouse).playerConnected);

    // The road from the camp to the mill, dragged as a player drags it; two
    // segments of two planks and a stone each.
    drag(onScreen(kCamp), onScreen(kMill));
    EXPECT_EQ(arc(kCamp, kCrossing), kind(eArcType::RoadInConstruction));
    EXPECT_EQ(arc(kCrossing, kMill), kind(eArcType::RoadInConstruction));
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr) << "the dragged road went with the release";

    // The men carry the price and build the segment at the camp first, then
    // the one at the mill.
    bool campSideFirst = false;
    bool priceCarried = false;
    ASSERT_TRUE(tickUntil(
        [&] {
            if (arc(kCamp, kCrossing) == kind(eArcType::PlayerRoad) &&
                arc(kCrossing, kMill) == kind(eArcType::RoadInConstruction))
                campSideFirst = true;
            for (iMan* man : carriers())
                if (man->getCargo().get(eCargoType::Wood) > 0 || man->getCargo().get(eCargoType::Stone) > 0)
                    priceCarried = true;
            return arc(kCrossing, kMill) == kind(eArcType::PlayerRoad);
        },
        6000));
    EXPECT_EQ(arc(kCamp, kCrossing), kind(eArcType::PlayerRoad));
    EXPECT_TRUE(campSideFirst);
    EXPECT_TRUE(priceCarried);
    // The road reaches the mill, and over the crossing the warehouse.
    EXPECT_TRUE(level().getPoint(kMill).playerConnected);
    EXPECT_TRUE(level().getPoint(kWarehouse).playerConnected);
    // The men are back to waiting; the price left the camp.
    ASSERT_TRUE(tickUntil([&] { return busyMen() == 0 && freeMen() == 3; }, 3000));
    EXPECT_EQ(m_camp->getCargo().get(eCargoType::Wood), 6);
    EXPECT_EQ(m_camp->getCargo().get(eCargoType::Stone), 4);
    EXPECT_EQ(shown(eCargoType::Wood), L"6");
    EXPECT_EQ(shown(eCargoType::Stone), L"4");
    EXPECT_EQ(shown(eCargoType::Money), L"60");

    // The mill at its second level calls two men, who mine two stones.
    clickOn(m_mill->getPosition());
    EXPECT_EQ(m_mill->getMillState(), eMillState::MenCalled);
    ASSERT_TRUE(tickUntil([&] { return m_mill->isMining(); }, 3000));
    ASSERT_TRUE(tickUntil([&] { return m_mill->isMillIdle() && !m_mill->isMining(); }, 3000));
    EXPECT_EQ(m_mill->getProductAmount(), 2);
    EXPECT_EQ(shown(eCargoType::Stone), L"6") << "the mill's stones count as soon as they are made";
    ASSERT_TRUE(tickUntil([&] { return busyMen() == 0 && freeMen() == 3; }, 3000));

    // The unload: two carriers take a stone each to the warehouse.
    ASSERT_TRUE(m_mill->getUnloadButton()->isVisible());
    clickOn(m_mill->getUnloadButton()->getPosition());
    EXPECT_EQ(m_mill->getLoadingMen(), 2);
    EXPECT_EQ(m_mill->getMillState(), eMillState::Idle) << "the button's click is not one on the mill beneath";
    ASSERT_TRUE(tickUntil([&] { return m_warehouse->getCargo().get(eCargoType::Stone) == 2; }, 3000));
    EXPECT_EQ(m_mill->getProductAmount(), 0);
    EXPECT_EQ(m_camp->getCargo().get(eCargoType::Stone), 4) << "the camp is farther from the mill";
    ASSERT_TRUE(tickUntil([&] { return busyMen() == 0 && freeMen() == 3; }, 3000));
    EXPECT_EQ(m_mill->getLoadingMen(), 0);
    EXPECT_EQ(shown(eCargoType::Wood), L"6");
    EXPECT_EQ(shown(eCargoType::Stone), L"6");
    EXPECT_EQ(m_panel->getMenText()->getString(), L"3/8");
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

// The awards opened from the pause menu hide the level's control panel at
// once; it is back when the player returns to the level in play.
TEST_F(FirstLevelTest, TheAwardsFromThePauseMenuHideTheControlPanelUntilThePlayerReturns)
{
    start();
    ASSERT_TRUE(tickUntil([&] { return m_camp->areMenCreated() && m_panel->isVisible(); }, 3000));
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->setEnabled(false);
    clickOn(m_panel->getMenuButton()->getPosition());
    ASSERT_TRUE(tickUntil([] { return stands(getGameMenu()); }));
    clickOn(getGameMenu()->getAwardsButton()->getPosition());
    ASSERT_TRUE(tickUntil([] { return stands(getAwards()); }));
    EXPECT_FALSE(m_panel->isVisible()) << "the awards hide the control panel";
    clickOn(getAwards()->getReturnButton()->getPosition());
    ASSERT_TRUE(tickUntil([] { return getAwards() == nullptr && stands(getGameMenu()); }));
    EXPECT_TRUE(m_panel->isVisible());
}

} // namespace
