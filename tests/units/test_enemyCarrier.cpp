// The enemy man as the idol sees him: the state it reads and sets, his
// place in the procession that carries the idol home (his wait, then the
// walk home carrying it), and the carried idol's end with his death.
#include "game/units/prayAndWaitToReturn.h"
#include "tests/support/testStorage.h"
#include "tests/units/enemySupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest;

// The idol as its carrier reaches it: it counts its ends.
class CountingIdol final : public cFieldObject<cLevelObject>, public iCarriedIdol {
public:
    explicit CountingIdol(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Idol; }
    void destroyCarried() override { ++ends; }
    float getPraySoundTime() const override { return 2.0f; }

    int ends = 0;
};

class EnemyCarrierTest : public EnemyTest {};

TEST_F(EnemyCarrierTest, TheIdolReadsAndSetsHisOwnState)
{
    buildRow();
    TestHome& bunker = home(3);
    cEnemyMan& lead = enemy(0, R"(goal_type="1" goal_dst="2")");
    cEnemyMan& other = enemy(0);
    lead.setBunker(&bunker);
    iIdolEnemy& seen = other;

    EXPECT_FALSE(seen.hasGoal());
    EXPECT_EQ(seen.getHomePoint(), -1);
    seen.setHomeFrom(&lead);
    EXPECT_EQ(other.getBunker(), static_cast<iEnemyHome*>(&bunker));
    EXPECT_EQ(seen.getHomePoint(), 3);

    // Drawn to the idol on 1: his definition names the prayer there, and
    // the goal he makes of it takes him to it.
    seen.setAttractedToIdol(true);
    seen.setGoalType(static_cast<int32_t>(eEnemyGoalType::Pray));
    seen.setGoalDst(1);
    ASSERT_TRUE(seen.createGoal());
    EXPECT_TRUE(other.isAttractedToIdol());
    EXPECT_FALSE(other.canCollide());
    ASSERT_TRUE(seen.hasGoal());
    EXPECT_EQ(other.getGlobalGoal()->getType(), static_cast<int32_t>(eGoalType::Pray));
    EXPECT_EQ(other.getGlobalGoal()->getDstPoint(), 1);
    EXPECT_TRUE(other.isWalking());
    EXPECT_FALSE(seen.isGoingToSrc());
    seen.clearTask();
    EXPECT_EQ(other.getTask(), nullptr);

    frame();
    EXPECT_FLOAT_EQ(seen.getFacingAngle() + seen.getFacingOffset(), other.getYaw());
    EXPECT_FLOAT_EQ(seen.getAnimationTime(), other.getAnimTime());
}

TEST_F(EnemyCarrierTest, TheLeadCarrierWaitsHisTurnWalksHomeCarryingAndHisDeathEndsTheIdol)
{
    buildRow();
    TestHome& bunker = home(3);
    cEnemyMan& lead = enemy(0);
    lead.setBunker(&bunker);
    auto* idol = new CountingIdol(&map());
    lead.setCarriedIdol(idol);
    EXPECT_EQ(lead.getCarriedIdol(), idol);
    EXPECT_TRUE(lead.isCarryingIdol());

    lead.playPrayAnimation();
    EXPECT_EQ(lead.getLookName(), "pray_idol");
    lead.startProcession(0.2f, 0);
    ASSERT_NE(dynamic_cast<cPrayAndWaitToReturn*>(lead.getTask()), nullptr);
    frame();
    EXPECT_FALSE(lead.isWalking());
    ASSERT_TRUE(runUntil([&] { return lead.isWalking(); }, 100));
    EXPECT_TRUE(lead.isCarryingIdol());
    EXPECT_EQ(lead.getLookName(), "walk_and_pray_0");

    lead.kill();
    EXPECT_EQ(idol->ends, 1);
    EXPECT_FALSE(isEnemy(&lead));
}

// The lead carrier carries the idol from the moment it is his, also while
// he waits for his turn in the procession: his death then ends it too.
TEST_F(EnemyCarrierTest, ALeadCarrierKilledWhileHeWaitsHisTurnTakesTheIdolWithHim)
{
    buildRow();
    cEnemyMan& lead = enemy(0);
    auto* idol = new CountingIdol(&map());
    lead.setCarriedIdol(idol);
    lead.startProcession(0.5f, 0);
    frame();
    ASSERT_NE(dynamic_cast<cPrayAndWaitToReturn*>(lead.getTask()), nullptr);
    lead.kill();
    EXPECT_EQ(idol->ends, 1);
}

// The idol is a load of its own: its carrier walks home slowed once more by
// "speed_with_cargo" (0.5 here, on a road of speed 100), twice when he also
// carries stolen goods; an enemy going home without it is not slowed by it.
TEST_F(EnemyCarrierTest, TheIdolSlowsItsCarrierOnceMoreByHisCargoFactor)
{
    struct sCase {
        bool carriesIdol;
        bool stolenGoods;
        float speed;
    };
    for (const sCase& c : {sCase{true, false, 50.0f}, sCase{true, true, 25.0f}, sCase{false, false, 100.0f},
                           sCase{false, true, 50.0f}}) {
        SCOPED_TRACE(std::string(c.carriesIdol ? "with" : "without") + " the idol, "
                     + (c.stolenGoods ? "with" : "without") + " goods");
        buildRow();
        TestHome& bunker = home(3);
        cEnemyMan& lead = enemy(0);
        lead.setBunker(&bunker);
        auto* idol = new CountingIdol(&map());
        if (c.carriesIdol)
            lead.setCarriedIdol(idol);
        if (c.stolenGoods)
            lead.setCargo(goods(0, 0, 2, 0, 0));
        if (c.carriesIdol) {
            lead.startProcession(0.1f, 0);
        } else {
            lead.goHome();
        }
        ASSERT_TRUE(runUntil([&] { return lead.isWalking(); }, 100));
        EXPECT_EQ(lead.isCarryingIdol(), c.carriesIdol);
        EXPECT_FLOAT_EQ(lead.getManWalkTask()->getSpeed(), c.speed);

        // On the road from 0 to 1 he covers the speed's distance in a second.
        ASSERT_TRUE(runUntil([&] { return lead.getPosition().x > onScreen({140.0f, 100.0f}).x; }, 1000));
        const float from = lead.getPosition().x;
        for (int i = 0; i < 10; ++i)
            frame();
        EXPECT_NEAR(lead.getPosition().x - from, c.speed * 0.2f, c.speed * 0.02f);
        map().clearLevel();
        endTick();
        m_map = nullptr;
    }
}

TEST_F(EnemyCarrierTest, AKilledEnemyWhoDoesNotCarryLeavesTheIdolAlone)
{
    buildRow();
    cEnemyMan& e = enemy(0, R"(goal_type="1" goal_dst="2")");
    auto* idol = new CountingIdol(&map());
    e.setCarriedIdol(idol);
    e.setCarryingIdol(false);
    e.kill();
    EXPECT_EQ(idol->ends, 0);
}

} // namespace
