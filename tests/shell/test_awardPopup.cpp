// The award's picture driven frame by frame (20 ms of scaled time each) over
// the built data, its motion keys given by the test: it grows to the panel
// position, plays its animation the number of times asked, flies to its
// button and lands exactly there, and as a button's hover picture grows,
// cycles and shrinks back. No setting stops the presentation for good: a
// loop count below 1, a growth speed of 0, an animation without length, a
// flight without speed or one from the target itself all end.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/shell/award.h"
#include "tests/shell/awardFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class AwardPopup : public rwtest::AwardLevelTest {
protected:
    void SetUp() override
    {
        AwardLevelTest::SetUp();
        start();
        // The test's pictures alone: nothing else is presented.
        manager().setEnabled(false);
    }

    void TearDown() override
    {
        if (m_award)
            Engine::cViewManager::queueDestroy(m_award);
        AwardLevelTest::TearDown();
    }

    // A pop-up of award 0 whose "Effect" has these keys (after the look:
    // 4 frames in 0.8 s, 128 x 128 at 100,100) and whose button is 88 x 88.
    cAward& popup(const std::string& keys)
    {
        const std::string text =
            R"(<R Sound="Sounds/gold_fanfar.wav"><Awards><Award><Effect Visible="1" Enable="1" deep="3060" )"
            R"(position="100,100" size="128,128" Picture="Awards/award00.png" anim_columns="2" anim_rows="2" )"
            R"(frames_count="4" anim_length="0.8" )"
            + keys + R"(/><Button size="88,88"/></Award></Awards></R>)";
        Engine::cXmlNode root(text.c_str(), static_cast<uint32_t>(text.size()));
        m_award = new cAward(nullptr, 0);
        m_award->load(root);
        m_award->setSize(Vector2{0.0f, 0.0f});
        m_award->show();
        m_award->enable();
        return *m_award;
    }

    // Frames until the state is reached; how many it took, or -1.
    int framesUntil(eAwardState state, int most = 2000)
    {
        for (int i = 1; i <= most; ++i) {
            tick();
            if (m_award->getState() == state)
                return i;
        }
        return -1;
    }

    cAward* m_award = nullptr;
};

TEST_F(AwardPopup, GrowingAtSpeedTwoReachesThePanelAtFullSizeAfterHalfASecondWithOneSound)
{
    cAward& award = popup(R"(PositionPanel="400,200" AppearScaleSpeed="2" loop_count="1")");
    for (int i = 0; i < 24; ++i) {
        tick();
        ASSERT_EQ(award.getState(), eAwardState::Appearing) << "frame " << i + 1;
    }
    EXPECT_EQ(award.getSoundsPlayed(), 0);
    // Half a second, give or take the rounding of the summed frame times.
    tick();
    if (award.getState() == eAwardState::Appearing) {
        EXPECT_EQ(award.getSoundsPlayed(), 0);
        tick();
    }
    EXPECT_EQ(award.getState(), eAwardState::Animating);
    EXPECT_EQ(award.getPosition(), (Vector2{400.0f, 200.0f}));
    EXPECT_EQ(award.getSize(), (Vector2{128.0f, 128.0f}));
    EXPECT_EQ(award.getSoundsPlayed(), 1);
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(award.getSoundsPlayed(), 1);
}

TEST_F(AwardPopup, TheAnimationPlaysTheLoopCountInWholeCyclesAndNeverFreezes)
{
    struct sCase {
        const char* what;
        std::string keys;
        int cycles;
    } const cases[] = {
        {"three cycles", R"(AppearScaleSpeed="1000" loop_count="3")", 3},
        {"one cycle", R"(AppearScaleSpeed="1000" loop_count="1")", 1},
        {"a loop count of 0 plays once", R"(AppearScaleSpeed="1000" loop_count="0")", 1},
        {"a negative loop count plays once", R"(AppearScaleSpeed="1000" loop_count="-4")", 1},
        {"a growth speed of 0 stands at once", R"(AppearScaleSpeed="0" loop_count="1")", 1},
        {"a negative growth speed too", R"(AppearScaleSpeed="-3" loop_count="1")", 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cAward& award = popup(c.keys);
        ASSERT_NE(framesUntil(eAwardState::Animating, 5), -1);
        // 0.8 s a cycle (40 frames, 41 with the rounding of the summed
        // frame times) and one frame for each turn of the loop.
        const int frames = framesUntil(eAwardState::Waiting, 1000);
        ASSERT_NE(frames, -1) << "the presentation would stop here, with the level paused";
        EXPECT_GE(frames, c.cycles * 41);
        EXPECT_LE(frames, c.cycles * 42);
        EXPECT_EQ(award.getAnimTime(), 0.0f);
        Engine::cViewManager::queueDestroy(m_award);
        m_award = nullptr;
        tick();
    }
}

TEST_F(AwardPopup, AnAnimationWithoutLengthEndsItsCyclesAtOnce)
{
    const std::string noLength = R"(AppearScaleSpeed="1000" loop_count="2" )";
    cAward& award = popup(noLength);
    // Replaced by a look without length: the frames count, nothing spins.
    award.setAnimTime(0.0f);
    const std::string text = R"(<R><Awards><Award><Effect Visible="1" Enable="1" anim_length="0" loop_count="2"/></Award></Awards></R>)";
    Engine::cXmlNode root(text.c_str(), static_cast<uint32_t>(text.size()));
    award.load(root);
    EXPECT_EQ(award.getAnimLength(), 0.0f);
    ASSERT_NE(framesUntil(eAwardState::Animating, 5), -1);
    EXPECT_EQ(framesUntil(eAwardState::Waiting, 10), 2);
}

TEST_F(AwardPopup, TheFlightLandsExactlyOnTheTargetAtTheButtonsSize)
{
    struct sCase {
        const char* what;
        std::string keys;
        Vector2 target;
        int frames;
    } const cases[] = {
        // 290 px in steps of 20 px: the 15th step would pass the target and
        // lands on it instead.
        {"a step longer than what is left", R"(PositionPanel="400,200" MoveSpeed="1000" AppearScaleSpeed="1000")",
         {400.0f, 490.0f}, 15},
        {"a step far longer than the whole way", R"(PositionPanel="400,200" MoveSpeed="100000" AppearScaleSpeed="1000")",
         {100.0f, 60.0f}, 1},
        {"no speed at all", R"(PositionPanel="400,200" MoveSpeed="0" AppearScaleSpeed="1000")", {220.0f, 168.0f}, 1},
        {"from the target itself", R"(PositionPanel="220,168" MoveSpeed="500" AppearScaleSpeed="1000")",
         {220.0f, 168.0f}, 1},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cAward& award = popup(c.keys + R"( loop_count="1")");
        ASSERT_NE(framesUntil(eAwardState::Waiting), -1);
        award.setTarget(c.target);
        award.setState(eAwardState::Flying);
        EXPECT_EQ(framesUntil(eAwardState::Rest, 100), c.frames);
        EXPECT_EQ(award.getPosition(), c.target);
        EXPECT_EQ(award.getSize(), (Vector2{88.0f, 88.0f}));
        EXPECT_FALSE(std::isnan(award.getSize().x));
        Engine::cViewManager::queueDestroy(m_award);
        m_award = nullptr;
        tick();
    }
}

TEST_F(AwardPopup, AHoverThatEndsMidCycleFinishesTheCycleAndOneThatEndsEarlyShrinksAtOnce)
{
    cAward& award = popup(R"(HoveringScale="1.45" HoveringScaleSpeed="5" AppearScaleSpeed="1000" loop_count="1")");
    award.setState(eAwardState::Rest);
    EXPECT_EQ(award.getScaleFactor(), 1.0f);

    // Grows for 0.1 s, then holds and cycles.
    award.setState(eAwardState::HoverGrowing);
    EXPECT_EQ(framesUntil(eAwardState::HoverHeld, 10), 5);
    EXPECT_TRUE(award.isHoverAnimating());
    EXPECT_FLOAT_EQ(award.getSize().x, 88.0f * 1.45f);
    for (int i = 0; i < 10; ++i)
        tick();
    const float mid = award.getAnimTime();
    ASSERT_GT(mid, 0.1f);
    ASSERT_LT(mid, 0.7f);
    award.setState(eAwardState::HoverShrinking);
    EXPECT_EQ(award.getAnimTime(), mid) << "the hover states keep the animation time";
    const int left = framesUntil(eAwardState::Rest, 100);
    EXPECT_GE(left, static_cast<int>((0.8f - mid) / 0.02f)) << "the cycle plays to its end first";
    EXPECT_EQ(award.getAnimTime(), 0.0f);
    EXPECT_EQ(award.getSize(), (Vector2{88.0f, 88.0f}));

    // Left again before the hover scale: no cycle to finish.
    award.setState(eAwardState::HoverGrowing);
    tick();
    EXPECT_EQ(award.getState(), eAwardState::HoverGrowing);
    EXPECT_FALSE(award.isHoverAnimating());
    award.setState(eAwardState::HoverShrinking);
    EXPECT_EQ(framesUntil(eAwardState::Rest, 5), 1);
}

// A hover scale below 1 is the file's own: the picture is held at that
// scale, smaller than its button, as soon as the hover starts.
TEST_F(AwardPopup, AHoverScaleBelowOneHoldsThePictureSmallerThanItsButton)
{
    cAward& award = popup(R"(HoveringScale="0.5" HoveringScaleSpeed="5" AppearScaleSpeed="1000" loop_count="1")");
    award.setState(eAwardState::Rest);
    award.setState(eAwardState::HoverGrowing);
    EXPECT_EQ(framesUntil(eAwardState::HoverHeld, 10), 1);
    EXPECT_FLOAT_EQ(award.getScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(award.getSize().x, 88.0f * 0.5f);
}

// The hover speed is the file's own too: without one the picture stays at
// its button's size while hovered, and a negative one makes it smaller; the
// leave brings it back to rest at the button's size either way.
TEST_F(AwardPopup, AHoverSpeedOfZeroOrBelowNeverReachesTheHoverScale)
{
    struct sCase {
        const char* what;
        const char* speed;
        float after10;
    } const cases[] = {
        {"no speed", "0", 1.0f},
        {"a negative speed", "-2", 1.0f - 10 * 0.02f * 2.0f},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        cAward& award = popup(std::string(R"(HoveringScale="1.45" HoveringScaleSpeed=")") + c.speed
                              + R"(" AppearScaleSpeed="1000" loop_count="1")");
        award.setState(eAwardState::Rest);
        award.setState(eAwardState::HoverGrowing);
        for (int i = 0; i < 10; ++i)
            tick();
        EXPECT_EQ(award.getState(), eAwardState::HoverGrowing);
        EXPECT_FALSE(award.isHoverAnimating());
        EXPECT_NEAR(award.getScaleFactor(), c.after10, 1e-4f);
        EXPECT_NEAR(award.getSize().x, 88.0f * c.after10, 1e-2f);
        award.setState(eAwardState::HoverShrinking);
        EXPECT_EQ(framesUntil(eAwardState::Rest, 5), 1);
        EXPECT_EQ(award.getSize(), (Vector2{88.0f, 88.0f}));
        Engine::cViewManager::queueDestroy(m_award);
        m_award = nullptr;
        tick();
    }
}

TEST_F(AwardPopup, EveryStateButTheHoverGrowingAndShrinkingStartsTheAnimationAgain)
{
    cAward& award = popup(R"(AppearScaleSpeed="1000" loop_count="1")");
    for (int s = 0; s <= 8; ++s) {
        award.setAnimTime(0.3f);
        award.setState(static_cast<eAwardState>(s));
        const bool keeps = s == 6 || s == 8;
        EXPECT_EQ(award.getAnimTime(), keeps ? 0.3f : 0.0f) << "state " << s;
    }
}

} // namespace
