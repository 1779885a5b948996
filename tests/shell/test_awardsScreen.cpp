// The awards screen on the built data: won awards show their picture and the
// others the greyed one; hovering shows the award's description in a tip on
// the side towards the middle of the screen, and over a won award its
// picture grows, cycles and goes again when the pointer leaves; the tip
// fades on the real time. The main menu's and the pause menu's buttons open
// one screen, and leaving it brings the menu back.
#include "engine/core/profileManager.h"
#include "engine/core/timer.h"
#include "engine/ui/multiText.h"
#include "engine/ui/userScreen.h"
#include "game/shell/awardTip.h"
#include "game/shell/mainMenu.h"
#include "tests/shell/awardFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rwtest::stands;

class AwardsScreen : public rwtest::AwardLevelTest {
protected:
    // The screen as a presentation leaves it, awards 3 and 15 won and shown,
    // 5 won but not yet shown.
    cAwards& openScreen()
    {
        start();
        manager().setEnabled(false);
        manager().readSaved({{3, true, true, 0, 0}, {5, true, false, 0, 0}, {15, true, true, 1, 0}});
        auto* screen = new cAwards(nullptr);
        screen->setReturnCallback(cAwardManager::resumeLevel);
        screen->hide();
        screen->fadeIn();
        screen->enable();
        EXPECT_TRUE(tickUntil([] { return stands(getAwards()); }));
        return *screen;
    }

    void pointAt(const Vector2& at) { moveMouse(static_cast<int>(at.x), static_cast<int>(at.y)); }

    // The pointer on the button until its picture is held grown over it.
    bool holdGrown(const cAwardButton& button)
    {
        pointAt(button.getPosition());
        return tickUntil([&] { return button.getPicture()->getState() == eAwardState::HoverHeld; });
    }
};

TEST_F(AwardsScreen, WonAwardsShowTheirPictureAndTheOthersTheGreyedOne)
{
    cAwards& screen = openScreen();
    for (int32_t id = 0; id < kAwardCount; ++id) {
        const bool won = id == 3 || id == 15;
        EXPECT_EQ(screen.getButton(id)->isWon(), won) << id;
        EXPECT_EQ(screen.getButton(id)->showsNormalPicture(), won) << id;
        EXPECT_NE(screen.getButton(id)->getTexture(), nullptr) << id;
    }
    EXPECT_EQ(screen.getDescription(0).rfind(L"Golden Sheaf: ", 0), 0u);
    EXPECT_EQ(screen.getButton(0)->getTip()->getText()->getString(), screen.getDescription(0));
}

TEST_F(AwardsScreen, TheTipStandsOnTheSideTowardsTheMiddleWithThatCornersLook)
{
    cAwards& screen = openScreen();
    struct sCase {
        int32_t id;
        int32_t corner;
        float dx;
        float dy;
    } const cases[] = {
        {0, 3, 1.0f, 1.0f},   // upper left: down and right
        {15, 0, -1.0f, -1.0f}, // lower right: up and left
        {3, 2, -1.0f, 1.0f},  // upper right: down and left
        {12, 1, 1.0f, -1.0f}, // lower left: up and right
    };
    for (const sCase& c : cases) {
        const cAwardTip& tip = *screen.getButton(c.id)->getTip();
        const Vector2 button = screen.getButtonPosition(c.id);
        EXPECT_EQ(tip.getCorner(), c.corner) << c.id;
        EXPECT_EQ(tip.getPosition().x, button.x + c.dx * (tip.getSize().x / 2.0f + 8.0f)) << c.id;
        EXPECT_EQ(tip.getPosition().y, button.y + c.dy * (tip.getSize().y / 2.0f + 8.0f)) << c.id;
    }
}

TEST_F(AwardsScreen, HoveringAWonAwardGrowsItsPictureAndLeavingLetsItGoAgain)
{
    cAwards& screen = openScreen();
    cAwardButton& button = *screen.getButton(3);
    pointAt(button.getPosition());
    tick();
    tick();
    EXPECT_TRUE(button.getTip()->isVisible());
    EXPECT_TRUE(button.getPicture()->isVisible());
    EXPECT_FALSE(button.showsNormalPicture()) << "the picture over it shows instead";
    ASSERT_TRUE(tickUntil([&] { return button.getPicture()->getState() == eAwardState::HoverHeld; }));
    EXPECT_GT(button.getPicture()->getSize().x, 88.0f);

    pointAt({400.0f, 40.0f});
    ASSERT_TRUE(tickUntil([&] { return !button.getPicture()->isVisible(); }));
    EXPECT_TRUE(button.showsNormalPicture());
    EXPECT_TRUE(tickUntil([&] { return !button.getTip()->isVisible(); }));

    // A greyed award: the tip only.
    cAwardButton& greyed = *screen.getButton(5);
    pointAt(greyed.getPosition());
    tick();
    tick();
    EXPECT_TRUE(greyed.getTip()->isVisible());
    EXPECT_FALSE(greyed.getPicture()->isVisible());
    EXPECT_FALSE(greyed.showsNormalPicture());
}

TEST_F(AwardsScreen, AHoverCutShortByThePanelLeavesThePictureGrownUntilTheNextEnterAndLeave)
{
    cAwards& screen = openScreen();
    cAwardButton& button = *screen.getButton(15);
    ASSERT_TRUE(holdGrown(button));
    // A panel disables the screen: the tip goes, the grown picture stays.
    screen.disable();
    pointAt({400.0f, 40.0f});
    for (int i = 0; i < 5; ++i)
        tick();
    EXPECT_EQ(button.getPicture()->getState(), eAwardState::HoverHeld);
    EXPECT_TRUE(button.getPicture()->isVisible());
    screen.enable();
    EXPECT_TRUE(tickUntil([&] { return !button.getTip()->isVisible(); })) << "the tip fades out";
    EXPECT_TRUE(button.getPicture()->isVisible()) << "no leave has come";
    // The next enter and leave let it go.
    pointAt(button.getPosition());
    tick();
    tick();
    pointAt({400.0f, 40.0f});
    EXPECT_TRUE(tickUntil([&] { return !button.getPicture()->isVisible(); }));
    EXPECT_TRUE(button.showsNormalPicture());
}

TEST_F(AwardsScreen, AnEnterOnAnEnabledButtonBeforeItLoadsShowsItsTipAndItsPicture)
{
    openScreen();
    // A button of a won award, enabled but not yet loaded from its layout.
    auto* button = new cAwardButton(getAwards(), 3);
    button->setWon(true);
    button->enable();
    button->onMouseEnter();
    EXPECT_TRUE(button->getTip()->getOwnVisible());
    EXPECT_TRUE(button->getPicture()->getOwnVisible());
    EXPECT_EQ(button->getPicture()->getState(), eAwardState::HoverGrowing);
}

// The leave reads the picture's own Visible switch: over a hidden screen
// the picture is not seen, yet it is still shown by its button, and it
// shrinks back all the same.
TEST_F(AwardsScreen, ALeaveWhileTheScreenIsHiddenStillLetsTheGrownPictureGo)
{
    cAwards& screen = openScreen();
    cAwardButton& button = *screen.getButton(3);
    ASSERT_TRUE(holdGrown(button));
    screen.hide();
    ASSERT_FALSE(button.getPicture()->isVisible());
    ASSERT_TRUE(button.getPicture()->getOwnVisible());
    button.onMouseLeave();
    EXPECT_EQ(button.getPicture()->getState(), eAwardState::HoverShrinking);
    EXPECT_FALSE(button.showsNormalPicture());
}

// While a tip sticks out of the screen it is placed again every frame,
// however many frames that takes.
TEST_F(AwardsScreen, ATipLargerThanTheScreenIsPlacedAgainEveryFrame)
{
    cAwards& screen = openScreen();
    cAwardTip& tip = *screen.getButton(0)->getTip();
    tip.setSize(Vector2{1700.0f, 1300.0f});
    tip.showTip();
    std::vector<Vector2> places{tip.getPosition()};
    for (int i = 0; i < 16; ++i) {
        tick();
        places.push_back(tip.getPosition());
    }
    for (size_t i = 1; i < places.size(); ++i)
        EXPECT_TRUE(places[i].x != places[i - 1].x || places[i].y != places[i - 1].y) << "frame " << i;
}

TEST_F(AwardsScreen, TheTipFadesOutOnTheRealTimeWhateverTheGamesTimeScale)
{
    cAwards& screen = openScreen();
    cAwardTip& tip = *screen.getButton(0)->getTip();
    pointAt(screen.getButtonPosition(0));
    ASSERT_TRUE(tickUntil([&] { return tip.getAlpha() >= 1.0f; }));
    Engine::getTimer()->setTimeScale(0.0f);
    pointAt({400.0f, 40.0f});
    // 1 / 3.3 of a second: 16 frames of 20 ms.
    int frames = 0;
    while (tip.isVisible() && frames < 100) {
        tick();
        ++frames;
    }
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 17);
    Engine::getTimer()->setTimeScale(1.0f);
}

TEST_F(AwardsScreen, LeavingTheScreenRunsItsReturnCallback)
{
    openScreen();
    screen().pause();
    clickAt(getAwards()->getReturnButton()->getPosition());
    EXPECT_TRUE(tickUntil([] { return getAwards() == nullptr; }));
    EXPECT_FALSE(screen().isPaused());
}

} // namespace
