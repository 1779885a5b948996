// The award manager over a running level on the built data: each award is
// won by its own event or condition (and by nothing less), a won award is
// presented once through the pop-up, the awards screen and the
// congratulation panel, the level pauses for it and resumes when the player
// leaves the awards screen; awards won during a presentation wait their
// turn, and one won twice shows nothing.
#include "game/widgets/newControlEffect.h"
#include "tests/shell/awardFixture.h"
#include "tests/support/frameBounds.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using rwtest::stands;

class AwardManager : public rwtest::AwardLevelTest {};

// Gives every award below `id` without presenting it, as a save file would
// have them.
void alreadyWonBelow(int32_t id)
{
    std::vector<sSavedAward> saved;
    for (int32_t i = 0; i < id; ++i)
        saved.push_back({i, true, true, 0, getAwardManager()->getAward(i).target});
    getAwardManager()->readSaved(saved);
}

TEST_F(AwardManager, EachAwardIsWonByItsOwnEventOrConditionAndByNothingLess)
{
    start();
    struct sCase {
        const char* what;
        int32_t id;
        std::function<void(cAwardManager&)> act;
        bool won;
    };
    auto give = [](int32_t id) { return [id](cAwardManager& m) { m.giveAward(id); }; };
    auto value = [](int32_t id, int32_t v) { return [id, v](cAwardManager& m) { m.setAwardValue(id, v); }; };
    auto deals = [](int32_t n) {
        return [n](cAwardManager& m) {
            for (int32_t i = 0; i < n; ++i) {
                m.addAwardValue(13, 1);
                m.addAwardValue(14, 1);
            }
        };
    };
    const sCase cases[] = {
        {"food mill at its top", 0, give(0), true},
        {"wood mill at its top", 1, give(1), true},
        {"stone mill at its top", 2, give(2), true},
        {"iron mill at its top", 3, give(3), true},
        {"warehouse at its top", 4, give(4), true},
        {"idol at its top", 5, give(5), true},
        {"catapult at its top", 6, give(6), true},
        {"the last bridge", 7, give(7), true},
        {"a value of 1 on an award that only objects give", 5, value(5, 1), false},
        {"gold everywhere", 8, value(8, 1), true},
        {"no shop deal", 9, value(9, 1), true},
        {"no port deal", 10, value(10, 1), true},
        {"few men", 11, value(11, 1), true},
        {"no enemy success", 12, value(12, 1), true},
        {"a value of 2 is not 1", 12, value(12, 2), false},
        {"five of six ship deals", 13, deals(5), false},
        {"six ship deals", 13, deals(6), true},
        {"twelve ship deals: the long run too, after the short one", 14,
         [](cAwardManager& m) {
             alreadyWonBelow(14);
             m.setAwardValue(14, 12);
         },
         true},
        {"every other award", 15, [](cAwardManager&) { alreadyWonBelow(15); }, false},
        {"the last of the others won", 15,
         [](cAwardManager& m) {
             alreadyWonBelow(14);
             m.giveAward(14);
         },
         true},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        manager().resetAwards();
        c.act(manager());
        tick();
        // Whatever was won is presented, one after another, each to its end.
        while (manager().getPopup() || !manager().getPending().empty()) {
            ASSERT_TRUE(tickUntil([] { return getAwardManager()->getPopup() != nullptr; }));
            presentThrough();
            if (HasFatalFailure())
                return;
            tick();
        }
        EXPECT_EQ(manager().getAward(c.id).isGiven(), c.won);
        EXPECT_EQ(manager().getAward(c.id).isShown(), c.won);
        if (getAwards())
            leaveAwardsScreen();
        EXPECT_FALSE(screen().isPaused());
    }
}

TEST_F(AwardManager, APresentationPausesTheLevelShowsThePanelAndLandsBeforeThePlayerLeaves)
{
    start();
    manager().giveAward(2);
    cAward* popup = manager().getPopup();
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->getId(), 2);
    EXPECT_TRUE(screen().isPaused());
    ASSERT_TRUE(getAwards());
    EXPECT_EQ(popup->getTarget(), getAwards()->getButtonPosition(2));
    ASSERT_TRUE(tickUntil(panelOpen));
    EXPECT_FALSE(getAwards()->isEnabled()) << "the screen waits for the panel";
    EXPECT_FALSE(manager().getAward(2).isShown());
    presentThrough();
    EXPECT_TRUE(manager().getAward(2).isShown());
    EXPECT_TRUE(getAwards()->getButton(2)->isWon());
    EXPECT_TRUE(getAwards()->isEnabled());
    EXPECT_TRUE(screen().isPaused()) << "until the player leaves the awards screen";
    leaveAwardsScreen();
    EXPECT_FALSE(screen().isPaused());
}

TEST_F(AwardManager, AnAwardWonTwiceShowsNothing)
{
    start();
    manager().giveAward(4);
    presentThrough();
    leaveAwardsScreen();
    manager().giveAward(4);
    tick();
    EXPECT_EQ(manager().getPopup(), nullptr);
    EXPECT_TRUE(manager().getPending().empty());
    EXPECT_EQ(getAwards(), nullptr);
    EXPECT_FALSE(screen().isPaused());
}

TEST_F(AwardManager, AwardsWonDuringAPresentationWaitTheirTurnAndNoneIsLost)
{
    start();
    manager().giveAward(0);
    cAward* first = manager().getPopup();
    ASSERT_TRUE(first);
    // A second mill reaches its top while the first award is shown: it
    // waits, and the first pop-up stays the one presented.
    manager().giveAward(1);
    manager().giveAward(1);
    EXPECT_EQ(manager().getPopup(), first);
    EXPECT_EQ(manager().getPending(), (std::deque<int32_t>{1}));
    presentThrough();
    EXPECT_TRUE(manager().getAward(0).isShown());
    tick();
    ASSERT_TRUE(manager().getPopup());
    EXPECT_EQ(manager().getPopup()->getId(), 1);
    EXPECT_TRUE(manager().getPending().empty());
    presentThrough();
    EXPECT_TRUE(manager().getAward(1).isShown());
    EXPECT_TRUE(getAwards()->getButton(0)->isWon());
    EXPECT_TRUE(getAwards()->getButton(1)->isWon());
}

// The player presses on the level, and before he lets go a building
// reaches its top and wins an award: the award is shown and the level
// paused at once, the button still held.
TEST_F(AwardManager, AnAwardWonWhileTheMouseButtonIsHeldIsShownAndPausesTheLevelAtOnce)
{
    start();
    moveMouse(400, 200);
    tick();
    mouseDown();
    tick();

    manager().giveAward(6);
    ASSERT_TRUE(manager().getPopup()) << "shown while the button is held";
    EXPECT_EQ(manager().getPopup()->getId(), 6);
    EXPECT_TRUE(manager().getPending().empty());
    EXPECT_TRUE(screen().isPaused());
    tick();
    EXPECT_TRUE(screen().isPaused());

    mouseUp();
    tick();
    presentThrough();
    EXPECT_TRUE(manager().getAward(6).isShown());
    leaveAwardsScreen();
    EXPECT_FALSE(screen().isPaused());
}

// The award has come and the level lies still under it: a click on the
// level then plays no sound and puts nothing on the award.
TEST_F(AwardManager, AClickOnTheLevelWhileAnAwardIsShownPlaysNoSoundAndLeavesTheAwardAlone)
{
    start();
    auto sparkles = [] {
        int count = 0;
        for (const auto& [serial, child] : getAwardManager()->getPopup()->getChildren())
            if (dynamic_cast<const cNewControlEffect*>(child))
                ++count;
        return count;
    };
    manager().giveAward(3);
    ASSERT_TRUE(manager().getPopup());
    EXPECT_EQ(sparkles(), 0);
    played("wrong_action");
    moveMouse(200, 300);
    tick();
    mouseDown();
    tick();
    mouseUp();
    tick();
    EXPECT_EQ(sparkles(), 0);
    EXPECT_FALSE(played("wrong_action"));
    EXPECT_TRUE(screen().isPaused());
    presentThrough();
    leaveAwardsScreen();
}

// Two awards in a row: the second one's panel opens while the player, done
// with the first, reaches for Back. The panel keeps its words and its OK
// inside its frame and lies clear of Back, so that the click meant for Back
// presses nothing and the second award still waits for its own OK.
TEST_F(AwardManager, ASecondAwardsPanelOpensClearOfBackAndAClickMeantForBackPressesNothing)
{
    start();
    manager().giveAward(0);
    manager().giveAward(1);
    presentThrough();
    tick();
    ASSERT_TRUE(manager().getPopup());
    ASSERT_EQ(manager().getPopup()->getId(), 1);
    ASSERT_TRUE(tickUntil(panelOpen));
    cAwardPanel* panel = getAwards()->getPanel();
    rwtest::sBox back{};
    ASSERT_TRUE(rwtest::drawnBox(*getAwards()->getReturnButton(), back));
    int parts = 0;
    rwtest::eachDrawnControl(*panel, [&](Engine::cControl& part) {
        rwtest::sBox box{};
        if (!rwtest::drawnBox(part, box))
            return;
        ++parts;
        EXPECT_TRUE(rwtest::apart(box, back))
            << rwtest::describe(part) << " spans " << box.left << "," << box.top << " to " << box.right << ","
            << box.bottom << ", over Back at " << back.left << "," << back.top << " to " << back.right << ","
            << back.bottom;
    });
    EXPECT_GT(parts, 3) << "the panel, its texts and its OK are drawn";
    rwtest::expectInsideItsFrames(*panel);

    clickAt(getAwards()->getReturnButton()->getPosition());
    for (int i = 0; i < 10; ++i)
        tick();
    ASSERT_TRUE(manager().getPopup());
    EXPECT_EQ(manager().getPopup()->getState(), eAwardState::UnderPanel) << "the click pressed OK";
    EXPECT_EQ(getAwards()->getPanel(), panel);
    // Its own OK sends it to its place.
    clickAt(panel->getOkButton()->getPosition());
    ASSERT_TRUE(tickUntil([] { return getAwardManager()->getPopup() == nullptr; }));
    EXPECT_TRUE(manager().getAward(1).isShown());
}

TEST_F(AwardManager, TwoConditionsAtOnceArePresentedLowestIdFirstEachAfterTheOtherHasLanded)
{
    start();
    manager().setAwardValue(12, 1);
    manager().setAwardValue(9, 1);
    tick();
    ASSERT_TRUE(manager().getPopup());
    EXPECT_EQ(manager().getPopup()->getId(), 9);
    EXPECT_FALSE(manager().getAward(12).isGiven());
    ASSERT_TRUE(tickUntil(panelOpen));
    EXPECT_FALSE(manager().getAward(12).isGiven()) << "nothing is granted while one is presented";
    presentThrough();
    tick();
    ASSERT_TRUE(manager().getPopup());
    EXPECT_EQ(manager().getPopup()->getId(), 12);
}

TEST_F(AwardManager, TheLastOfTheOthersSetsTheValueOfTheAwardForAllAtOnceAndItFollows)
{
    start();
    alreadyWonBelow(14);
    manager().giveAward(14);
    EXPECT_EQ(manager().getAward(15).value, 1) << "inside the grant";
    EXPECT_FALSE(manager().getAward(15).isGiven());
    presentThrough();
    tick();
    ASSERT_TRUE(manager().getPopup());
    EXPECT_EQ(manager().getPopup()->getId(), 15);
}

TEST_F(AwardManager, NothingIsGrantedWhileTheLevelHasTheManagerOffAndIsOnTheFirstFrameOfPlay)
{
    start();
    manager().setEnabled(false);
    manager().setAwardValue(10, 1);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_FALSE(manager().getAward(10).isGiven());
    manager().setEnabled(true);
    tick();
    EXPECT_TRUE(manager().getAward(10).isGiven());
}

TEST_F(AwardManager, ACountedAwardWhoseGoalIsZeroIsWonOnTheFirstEnabledFrame)
{
    start({{R"(data01="6")", R"(data01="0")"}});
    EXPECT_EQ(manager().getAward(13).target, 0);
    tick();
    EXPECT_TRUE(manager().getAward(13).isGiven());
}

TEST_F(AwardManager, TheFileSetsTheCountersAndGoalsAndWithoutItsSwitchesNoCountedAwardIsEverWon)
{
    start({{R"(<AwardsScreen Visible="1" Enable="1")", "<AwardsScreen"}, {R"(data00="0" data01="12")", R"(data00="3" data01="12")"}});
    EXPECT_EQ(manager().getAward(13).target, 6);
    EXPECT_EQ(manager().getAward(14).value, 3);
    EXPECT_EQ(manager().getAward(14).target, 12);
    manager().setAwardValue(9, 1);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_FALSE(manager().getAward(9).isGiven()) << "the manager takes no part in the frame";
}

TEST_F(AwardManager, IdsOutsideTheAwardsChangeNothing)
{
    start();
    for (int32_t id : {-1, 16, 1000}) {
        manager().giveAward(id);
        manager().setAwardValue(id, 1);
        manager().addAwardValue(id, 1);
        EXPECT_EQ(manager().findAward(id), nullptr);
    }
    tick();
    EXPECT_EQ(manager().getPopup(), nullptr);
    EXPECT_FALSE(screen().isPaused());
}

// The manager's switch, as the level screen sets it when play starts and
// when the level is left: read back through its own getter.
TEST_F(AwardManager, TheSwitchReadsBackAsItWasSet)
{
    start();
    for (const bool on : {false, true, false}) {
        manager().setEnabled(on);
        EXPECT_EQ(manager().getEnabled(), on);
    }
}

} // namespace
