// The player catapult's reminder on the real level screen, with a tutorial
// that records what it is asked: its period is the reminder step's delay,
// each run-out tries it once, and it shows its arrow at the catapult only
// in the situation it is for; only a reminder that shows takes the
// catapult's aim and the player's dragged road away.
#include "engine/core/profileManager.h"
#include "game/level/tutorialSteps.h"
#include "tests/buildings/idolCatapultFixture.h"
#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

const char* const kReminderCatapultLevels = R"(<Bullet size="4,4"/><DamageArea size="1,1"/><Upgrades>)"
                            R"(<Upgrade MenAmount="1" Wood="1"/>)"
                            R"(<Upgrade MenAmount="1" Wood="1" DamageRadius="150" Height="20">)"
                            R"(<ChargeCargo Money="5" Stone="2"/></Upgrade>)"
                            R"(<Upgrade MenAmount="1" Wood="1" DamageRadius="250" Height="30">)"
                            R"(<ChargeCargo Stone="2"/></Upgrade>)"
                            R"(</Upgrades>)";

class CatapultReminderTest : public IdolCatapultTest {
protected:
    void SetUp() override
    {
        IdolCatapultTest::SetUp();
        tutorial.emplace();
        tutorial->delays[stepId(eTutorialStep::CatapultReminder)] = 2.0f;
    }
    void TearDown() override
    {
        IdolCatapultTest::TearDown();
        tutorial.reset();
    }

    cPlayerCatapult& catapult(int32_t upgradeLevel)
    {
        settings(eLevelObjectType::PlayerCatapult, R"(bullet_speed="100" turn_speed="2")", kReminderCatapultLevels);
        buildWith(R"(<Building Type="6" Position="200,50" Level=")" + std::to_string(upgradeLevel)
                  + R"("><Points><Point index="2"/></Points></Building>)");
        cPlayerCatapult* made = find<cPlayerCatapult>();
        made->setPlayerConnected(true);
        made->updateView(false);
        // A file of one level builds level 0: the level is told which it is.
        level().setNumber(tutorialStep::kReminderLevel);
        Engine::cProfileManager::setInt("CurrentLevel", tutorialStep::kReminderLevel);
        Engine::cProfileManager::setInt("Product32", 0);
        // The level screen turns the tutorial off until its play starts.
        tutorial->enabled = true;
        return *made;
    }

    std::optional<RecordingTutorial> tutorial;
};

TEST_F(CatapultReminderTest, ItShowsItsArrowAtTheCatapultOnlyInItsSituation)
{
    struct Case {
        const char* situation;
        int32_t catapultLevel = 1;
        bool tutorialOn = true;
        bool tipShowing = false;
        int32_t levelNumber = tutorialStep::kReminderLevel;
        int32_t plans = 0;
        bool draggingMap = false;
        bool offScreen = false;
        bool atTheEdge = false;
        bool shows = false;
    };
    const Case cases[] = {
        {.situation = "all holds", .shows = true},
        {.situation = "the tutorial is off", .tutorialOn = false},
        {.situation = "a tip shows", .tipShowing = true},
        {.situation = "the profile names another level", .levelNumber = tutorialStep::kReminderLevel - 1},
        {.situation = "the catapult is not built", .catapultLevel = 0},
        {.situation = "the catapult is raised", .catapultLevel = 2},
        {.situation = "the player holds the next plan", .plans = 1},
        {.situation = "the player drags the map", .draggingMap = true},
        {.situation = "the catapult is off the screen", .offScreen = true},
        {.situation = "the catapult touches the screen's edge", .atTheEdge = true, .shows = true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        cPlayerCatapult& subject = catapult(c.catapultLevel);
        tutorial->forget();
        tutorial->tipTarget = nullptr;
        tutorial->tipShown = c.tipShowing;
        tutorial->enabled = c.tutorialOn;
        // The level played says it is the reminder's: the profile decides.
        level().setNumber(tutorialStep::kReminderLevel);
        Engine::cProfileManager::setInt("CurrentLevel", c.levelNumber);
        Engine::cProfileManager::setInt("Product32", c.plans);
        screen().setDragging(c.draggingMap);
        if (c.offScreen)
            subject.setPosition(Vector2{-50.0f, subject.getPosition().y});
        if (c.atTheEdge)
            subject.setPosition(Vector2{subject.getSize().x * 0.5f, subject.getPosition().y});

        EXPECT_EQ(subject.tryShowHint(), c.shows);
        std::vector<sStepRequest> expected;
        if (c.shows)
            expected.push_back({stepId(eTutorialStep::CatapultReminder), eTipKind::Arrow, &subject, true,
                                subject.getPosition(), false});
        EXPECT_EQ(tutorial->shown, expected);
        // The reminder is shown directly, never requested.
        EXPECT_TRUE(tutorial->requestsFor(stepId(eTutorialStep::CatapultReminder)).empty());

        screen().setDragging(false);
        screen().clearLevel();
        m_built = false;
    }
}

TEST_F(CatapultReminderTest, ItsPeriodIsTheReminderStepsDelayAndEachRunOutTriesItOnce)
{
    struct Case {
        const char* name;
        float delay;
        std::vector<float> frames;
        // Reminders shown after each frame, the tip closed after each.
        std::vector<int> shownAfter;
    };
    const Case cases[] = {
        {"runs out after two seconds", 2.0f, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}},
        {"starts again from the delay", 2.0f, {2.0f, 1.0f, 0.9f, 0.2f}, {1, 1, 1, 2}},
        {"a long frame tries it once", 1.0f, {5.0f, 0.5f}, {1, 1}},
        {"without a delay it never runs out", 0.0f, {0.1f, 0.1f, 0.1f}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tutorial->delays[stepId(eTutorialStep::CatapultReminder)] = c.delay;
        cPlayerCatapult& subject = catapult(1);
        EXPECT_EQ(subject.getReminderPeriod(), c.delay);
        tutorial->forget();
        std::vector<int> shownAfter;
        for (float frame : c.frames) {
            subject.runReminder(frame);
            shownAfter.push_back(static_cast<int>(tutorial->shown.size()));
            tutorial->closeCurrentTip();
        }
        EXPECT_EQ(shownAfter, c.shownAfter);
        screen().clearLevel();
        m_built = false;
    }
}

// In the reminder's situation a click shows the reminder instead of doing
// what is due, and the reminder's period starts again; once the player
// holds the next plan the same click aims the charged catapult.
TEST_F(CatapultReminderTest, AClickInTheRemindersSituationShowsItInsteadOfAiming)
{
    Engine::cProfileManager::setInt("CurrentLevel", tutorialStep::kReminderLevel);
    cPlayerCatapult& subject = catapult(1);
    subject.setCharge(2);
    ASSERT_TRUE(subject.isCharged());
    tutorial->forget();
    subject.runReminder(1.5f);
    ASSERT_FLOAT_EQ(subject.getReminderLeft(), 0.5f);

    subject.onClick();
    ASSERT_EQ(tutorial->shown.size(), 1u);
    EXPECT_EQ(tutorial->shown.front().target, &subject);
    EXPECT_FLOAT_EQ(subject.getReminderLeft(), 2.0f) << "the period starts again";
    EXPECT_NE(subject.getCatapultState(), eCatapultState::Aiming);

    tutorial->closeCurrentTip();
    Engine::cProfileManager::setInt("Product32", 1);
    subject.onClick();
    EXPECT_EQ(tutorial->shown.size(), 1u);
    EXPECT_EQ(subject.getCatapultState(), eCatapultState::Aiming);
    screen().setCatapultAiming(false);
    subject.stopAiming();
}

// Without a tutorial to ask for the reminder step's delay, the period is
// a minute.
TEST_F(CatapultReminderTest, WithoutATutorialThePeriodIsAMinute)
{
    tutorial.reset();
    settings(eLevelObjectType::PlayerCatapult, R"(bullet_speed="100" turn_speed="2")", kReminderCatapultLevels);
    buildWith(R"(<Building Type="6" Position="200,50" Level="1"><Points><Point index="2"/></Points></Building>)");
    cPlayerCatapult* made = find<cPlayerCatapult>();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getReminderPeriod(), 60.0f);
}

TEST_F(CatapultReminderTest, TheLevelsFramesRunTheReminder)
{
    tutorial->delays[stepId(eTutorialStep::CatapultReminder)] = 0.5f;
    cPlayerCatapult& subject = catapult(1);
    tutorial->forget();
    for (int frame = 0; frame < 200 && tutorial->shown.empty(); ++frame)
        tick();
    ASSERT_EQ(tutorial->shown.size(), 1u);
    EXPECT_EQ(tutorial->shown.front().target, &subject);
}

TEST_F(CatapultReminderTest, OnlyAReminderThatShowsDropsTheDraggedRoad)
{
    cPlayerCatapult& subject = catapult(1);
    setLevelObjectMaker(eLevelObjectType::DraggedRoad, [](Engine::cView* parent) -> cLevelObject* {
        return new TestLevelObject<eLevelObjectType::DraggedRoad>(parent);
    });
    // A road dragged from the start point, on the player's roads.
    m_start->setSize(Vector2{40.0f, 40.0f});
    m_start->setPosition(Vector2{100.0f, 100.0f});
    level().getPoint(1).playerConnected = true;
    const Vector2 at = m_start->getPosition();
    auto drag = [&] {
        moveMouse(static_cast<int>(at.x), static_cast<int>(at.y));
        tick();
        mouseDown();
        tick();
    };
    drag();
    ASSERT_NE(screen().getRoadGesture().getDraggedRoad(), nullptr);

    // Refused (a tip shows): the road stays.
    tutorial->tipShown = true;
    EXPECT_FALSE(subject.tryShowHint());
    EXPECT_NE(screen().getRoadGesture().getDraggedRoad(), nullptr);

    tutorial->tipShown = false;
    EXPECT_TRUE(subject.tryShowHint());
    EXPECT_EQ(screen().getRoadGesture().getDraggedRoad(), nullptr);
    mouseUp();
    tick();
}

} // namespace
