// The enemy's catapult on the level alone: the target it chooses
// from what stands on its points, its schedule (the first shot, the
// repeats, the countdown that restarts while the target may not be
// attacked, a schedule of no length), and the countdown a restored
// catapult resumes.
#include "tests/buildings/idolCatapultFixture.h"
#include "game/level/progressFloatExt.h"
#include "game/level/tutuorialPicture.h"
#include "tests/support/memoryArch.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

using namespace rwtest;

const char* const kSettings = R"(<Bullet size="4,4"/><DamageArea size="1,1"/><Upgrades><Upgrade/><Upgrade/></Upgrades>)"
                              R"(<States><State id="wait_state_upgrade_1_shot" anim_length="0.3"/>)"
                              R"(<State id="wait_state_upgrade_1_shotting_bullet" anim_length="0.1"/>)"
                              R"(<State id="wait_state_upgrade_1_charged_1" anim_length="1"/>)"
                              R"(<State id="wait_state_upgrade_1_bullet_1" anim_length="1"/></States>)";

// A player catapult to stand on a point as the building under attack.
const char* const kPlayerCatapult = R"(<Bullet/><DamageArea/><Upgrades><Upgrade/><Upgrade/><Upgrade/></Upgrades>)";

// On either stand, as the idol's and catapults' level.
template <class Level>
class tEnemyCatapultLevel : public Level {
protected:
    // The enemy catapult on point 4 with its level node's attributes.
    cEnemyCatapult& enemy(const std::string& node, const std::string& others = "", const std::string& arcs = "")
    {
        this->settings(eLevelObjectType::EnemyCatapult, R"(catapult_height="10" bullet_speed="400" turn_speed="0")",
                       kSettings);
        this->settings(eLevelObjectType::PlayerCatapult, "", kPlayerCatapult);
        this->buildWith(others + R"(<Building Type="7" Position="400,50" )" + node
                            + R"(><Points><Point index="4"/></Points></Building>)",
                        arcs);
        cEnemyCatapult* made = this->template find<cEnemyCatapult>();
        made->setEnemyConnected(true);
        made->updateView(false);
        return *made;
    }
};

class EnemyCatapultTest : public tEnemyCatapultLevel<IdolCatapultModelTest> {};

// A stone that flies and the blast where it lands are views of the screen,
// which ends them: without a screen they would stand where they were made
// for good.
class EnemyCatapultShotsOnScreenTest : public tEnemyCatapultLevel<IdolCatapultTest> {};

TEST_F(EnemyCatapultTest, ItChoosesItsTargetFromWhatStandsOnItsPoints)
{
    struct Case {
        const char* name;
        const char* node;
        const char* others;
        const char* arcs;
        int32_t fencePoint;  // a way point with a built player fence; -1 none
        bool connected;      // of the source point's way point
        bool valid;
        const char* target;  // "wp<n>", "catapult", "road", or "" for none
    };
    const char* const line = R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/>)"
                             R"(<Arc p1="2" p2="3" Type="1"/><Arc p1="3" p2="4" Type="0"/>)";
    const Case cases[] = {
        {"fenced way point", R"(src_point="2")", "", line, 2, true, true, "wp2"},
        {"connected way point without a fence", R"(src_point="2")", "", line, -1, true, false, "wp2"},
        {"the nearest fence over planned fences", R"(src_point="2")", "",
         R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="2" p2="1" Type="5"/><Arc p1="3" p2="4" Type="0"/>)", 1, false, true,
         "wp1"},
        {"a building above its minimum level",  R"(src_point="2")",
         R"(<Building Type="6" Position="200,50" Level="2" MinLevel="1"><Points><Point index="2"/></Points></Building>)",
         line, -1, true, true, "catapult"},
        {"a building at its minimum level", R"(src_point="2")",
         R"(<Building Type="6" Position="200,50" Level="1" MinLevel="1"><Points><Point index="2"/></Points></Building>)",
         line, -1, true, false, "catapult"},
        {"the road between its points", R"(is_arc="1" src_point="1" dst_point="2")", "", line, -1, true, true, "road"},
        {"no road, fence or bridge road between them", R"(is_arc="1" src_point="3" dst_point="4")", "", line, -1, true,
         false, ""},
    };
    for (const Case& c : cases) {
        cEnemyCatapult& subject = enemy(c.node, c.others, c.arcs);
        if (c.fencePoint >= 0)
            slot(c.fencePoint).playerFence = true;
        level().getWayPointObject(2)->setPlayerConnected(c.connected);
        EXPECT_EQ(subject.isTargetValid(), c.valid) << c.name;
        aTarget* chosen = subject.getTarget();
        const std::string expected = c.target;
        if (expected.empty()) {
            EXPECT_EQ(chosen, nullptr) << c.name;
        } else if (expected == "catapult") {
            EXPECT_EQ(chosen, dynamic_cast<aTarget*>(find<cPlayerCatapult>())) << c.name;
        } else if (expected == "road") {
            EXPECT_EQ(chosen, dynamic_cast<aTarget*>(level().getRoadBetween(1, 2, false))) << c.name;
        } else {
            EXPECT_EQ(chosen, dynamic_cast<aTarget*>(&slot(expected[2] - '0'))) << c.name;
        }
        if (chosen) {
            EXPECT_EQ(chosen->getAttackIcon()->isVisible(), c.valid) << c.name;
        }
        clearLevel();
        endTick();
        m_built = false;
    }
}

// A building that cannot lose levels standing on the catapult's point only
// after the level file was checked (a saved state can put one there) is no
// target: the catapult holds its fire, and play goes on.
TEST_F(EnemyCatapultTest, ABuildingThatCannotLoseLevelsOnItsPointInPlayIsNoTargetAndItHoldsItsFire)
{
    cEnemyCatapult& subject = enemy(R"(start_time="1" repeat="1" delay="1" src_point="1")");
    level().getPoint(1).object = m_start;
    EXPECT_EQ(thrownText([&] { EXPECT_FALSE(subject.isTargetValid()); }), "(nothing thrown)");
    EXPECT_EQ(subject.getTarget(), nullptr);
    EXPECT_EQ(thrownText([&] { advance(4000); }), "(nothing thrown)") << "frames of play go on";
    EXPECT_EQ(subject.getTarget(), nullptr);
}

// The level file is the screen's to read: the screen names it in the
// refusal that the level's reading passes on.
class EnemyCatapultOnScreenTest : public IdolCatapultTest {};

// The same error in a level file is refused when the level loads, naming
// the file and the catapult's point, whichever of the two buildings the
// file gives first; it does not wait to throw in every frame of play.
TEST_F(EnemyCatapultOnScreenTest, ALevelWhoseCatapultAimsAtABuildingThatCannotLoseLevelsIsRefusedAtLoad)
{
    settings(eLevelObjectType::EnemyCatapult, R"(catapult_height="10" bullet_speed="400" turn_speed="0")", kSettings);
    const std::string catapult =
        R"(<Building Type="7" Position="400,50" src_point="3"><Points><Point index="4"/></Points></Building>)";
    const std::string bunker = R"(<Building Type="15" Position="300,50"><Points><Point index="3"/></Points></Building>)";
    for (const std::string& buildings : {catapult + bunker, bunker + catapult}) {
        const std::string error = thrownText([&] { buildWith(buildings); });
        EXPECT_NE(error.find(cTacticMap::kLevelFile), std::string::npos) << error;
        EXPECT_NE(error.find(cEnemyCatapult::kNotUpgradable), std::string::npos) << error;
        EXPECT_NE(error.find("point 3, where the Bunker stands"), std::string::npos) << error;
        endTick();
        EXPECT_TRUE(cBuilding::getAllBuildings().empty()) << "nothing of the level is left";
        m_built = false;
    }
}

TEST_F(EnemyCatapultShotsOnScreenTest, WithoutRepeatItFiresOnceAfterTheStartTimeOfAnAttackableTarget)
{
    cEnemyCatapult& subject = enemy(R"(start_time="30" src_point="2")");
    slot(2).playerFence = true;
    advance(29000);
    EXPECT_TRUE(subject.isActive());
    EXPECT_NEAR(subject.getCountdown(), 1.0f, 0.05f);
    EXPECT_TRUE(subject.cUpgradableUnit::getProgressBar()->isVisible());
    EXPECT_EQ(slot(2).hits, 0);
    advance(4000);
    EXPECT_EQ(slot(2).hits, 1);
    EXPECT_FALSE(subject.isActive());
    advance(60000);
    EXPECT_EQ(slot(2).hits, 1);
}

TEST_F(EnemyCatapultTest, TheCountdownRestartsWhileTheTargetMayNotBeAttacked)
{
    cEnemyCatapult& subject = enemy(R"(start_time="10" src_point="2")");
    slot(2).playerFence = true;
    advance(6000);
    EXPECT_NEAR(subject.getCountdown(), 4.0f, 0.05f);
    slot(2).playerFence = false;
    tick();
    EXPECT_FLOAT_EQ(subject.getCountdown(), 10.0f);
    EXPECT_FALSE(subject.cUpgradableUnit::getProgressBar()->isVisible());
    EXPECT_FALSE(slot(2).getAttackIcon()->isVisible());
    EXPECT_NEAR(subject.getClock(), 6.0f, 0.05f);
}

TEST_F(EnemyCatapultShotsOnScreenTest, WithRepeatItFiresAgainAfterEachDelay)
{
    cEnemyCatapult& subject = enemy(R"(start_time="5" delay="10" repeat="1" src_point="2")");
    slot(2).playerFence = true;
    advance(8000);
    EXPECT_EQ(slot(2).hits, 1);
    EXPECT_TRUE(subject.isActive());
    EXPECT_FLOAT_EQ(subject.getInterval(), 10.0f);
    advance(10000);
    EXPECT_EQ(slot(2).hits, 2);
}

TEST_F(EnemyCatapultShotsOnScreenTest, AScheduleOfNoLengthWindsTheBucketAtOnceAndFires)
{
    cEnemyCatapult& subject = enemy(R"(start_time="0" delay="0" repeat="1" src_point="2")");
    slot(2).playerFence = true;
    tick();
    EXPECT_TRUE(std::isfinite(subject.getAnimTime()));
    EXPECT_TRUE(std::isfinite(subject.getBulletView()->getAnimTime()));
    advance(3000);
    EXPECT_GE(slot(2).hits, 1);
}

TEST_F(EnemyCatapultTest, HitByThePlayersCatapultItLeavesItsWayPointAndItsTargetsIcon)
{
    cEnemyCatapult& subject = enemy(R"(start_time="10" src_point="2")");
    slot(2).playerFence = true;
    tick();
    ASSERT_TRUE(slot(2).getAttackIcon()->isVisible());
    EXPECT_EQ(slot(4).getCatapult(), &subject);
    EXPECT_TRUE(subject.isHostile());
    goalJournal().clear();
    subject.destroy();
    EXPECT_EQ(goalJournal(), std::vector<std::string>{"4.removeCatapult destroy force"});
    EXPECT_FALSE(slot(2).getAttackIcon()->isVisible());
    EXPECT_EQ(slot(4).getCatapult(), nullptr);
    EXPECT_FALSE(subject.isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(subject.getSerial()), 0u);
}

struct CatapultRestoreCase {
    float start;
    float delay;
    bool repeat;
    float clock;
    bool active;
    float countdown;
    float interval;
};

TEST_F(EnemyCatapultTest, ARestoredCatapultResumesItsCountdown)
{
    const CatapultRestoreCase cases[] = {
        {10.0f, 20.0f, true, 45.0f, true, 5.0f, 20.0f},
        {30.0f, 0.0f, false, 31.0f, false, 0.0f, 0.0f},
        {30.0f, 0.0f, false, 12.0f, true, 18.0f, 30.0f},
        {10.0f, 0.0f, true, 45.0f, true, 0.0f, 0.0f},
    };
    for (const CatapultRestoreCase& c : cases) {
        char node[128];
        std::snprintf(node, sizeof node, R"(start_time="%g" delay="%g" repeat="%d" src_point="2")", c.start, c.delay,
                      c.repeat ? 1 : 0);
        cEnemyCatapult& subject = enemy(node);
        MemoryArch out(false);
        subject.save(out);
        std::string bytes = out.bytes();
        // The clock leads the catapult's own fields at the record's end.
        std::memcpy(bytes.data() + bytes.size() - cEnemyCatapult::kOwnRecordSize, &c.clock, 4);
        MemoryArch in(true, bytes);
        subject.restore(in);
        subject.init();
        EXPECT_FLOAT_EQ(subject.getClock(), c.clock);
        EXPECT_EQ(subject.isActive(), c.active) << c.clock;
        if (c.active) {
            EXPECT_NEAR(subject.getCountdown(), c.countdown, 1e-4f) << c.clock;
            EXPECT_FLOAT_EQ(subject.getInterval(), c.interval) << c.clock;
            EXPECT_FLOAT_EQ(subject.cUpgradableUnit::getProgressBar()->getMaxValue(), c.interval);
        }
        EXPECT_EQ(subject.getStartTime(), c.start);
        EXPECT_EQ(subject.isRepeating(), c.repeat);
        EXPECT_EQ(subject.getSrcPoint(), 2);
        clearLevel();
        endTick();
        m_built = false;
    }
}

} // namespace
