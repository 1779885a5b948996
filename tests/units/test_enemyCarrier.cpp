// The enemy man as the idol sees him: the state it reads and sets, his
// place in the procession that carries the idol home (his wait, then the
// walk home carrying it), and the carried idol's end with his death.
#include "game/units/prayAndWaitToReturn.h"
#include "tests/support/testStorage.h"
#include "tests/units/enemySupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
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
    auto* idol = new CountingIdol(&screen());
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
    auto* idol = new CountingIdol(&screen());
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
        auto* idol = new CountingIdol(&screen());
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
        screen().clearLevel();
        endTick();
        m_builtScreen = nullptr;
    }
}

// The enemy's speed settings, as his type file gives them.
struct sEnemySpeeds {
    float road = 0.0f;
    float crossCountry = 0.0f;
    float cargo = 0.0f;
    float walkAnimation = 1.0f;
};

// The speeds the shipped enemy's type file sets.
sEnemySpeeds shippedEnemySpeeds()
{
    std::ifstream in(std::string(RW_GAME_DATA) + "/GameLogic/EnemyMan.xml");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto read = [&](const char* name, float otherwise) {
        std::smatch found;
        const std::regex pattern(std::string(" ") + name + "=\"([^\"]*)\"");
        return std::regex_search(text, found, pattern) ? std::stof(found[1].str()) : otherwise;
    };
    return {read("speed_by_road", 0.0f), read("cross_country_speed", 1.0f), read("speed_with_cargo", 1.0f),
            read("walk_animation_speed", 1.0f)};
}

// How far the carrier walks, and how far his walk looks on, in a second of
// play: his real walk on the level, not the speed he reports. Every speed
// counts once: the road or the land, his goods, and the idol, which slows
// him once more by his cargo factor; his look keeps pace with his feet.
// Played with distinct factors, so that no one of them can stand for
// another, and with the shipped enemy's own numbers.
class CarrierWalkTest : public EnemyCarrierTest, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        EnemyCarrierTest::SetUp();
        speeds = GetParam() ? shippedEnemySpeeds() : sEnemySpeeds{100.0f, 0.5f, 0.8f, 1.0f};
        const std::string ours = R"(speed_by_road="100" cross_country_speed="0.5" speed_with_cargo="0.5")";
        std::string text = kEnemySettings;
        text.replace(text.find(ours), ours.size(),
                     "speed_by_road=\"" + std::to_string(speeds.road) + "\" cross_country_speed=\""
                         + std::to_string(speeds.crossCountry) + "\" speed_with_cargo=\""
                         + std::to_string(speeds.cargo) + "\" walk_animation_speed=\""
                         + std::to_string(speeds.walkAnimation) + "\"");
        writeFile(dataDir() / "GameLogic/EnemyMan.xml", text);
    }

    sEnemySpeeds speeds;
};

TEST_P(CarrierWalkTest, TheCarrierWalksASecondAtTheSpeedOfTheRoadHisGoodsAndTheIdol)
{
    ASSERT_GT(speeds.road, 0.0f) << "the shipped enemy names his road speed";
    for (const bool onRoad : {true, false})
        for (const bool carriesIdol : {true, false})
            for (const bool stolenGoods : {false, true}) {
                SCOPED_TRACE(std::string(onRoad ? "on the road, " : "on the land, ")
                             + (carriesIdol ? "with" : "without") + " the idol, " + (stolenGoods ? "with" : "without")
                             + " goods");
                const float expected = speeds.road * (onRoad ? 1.0f : speeds.crossCountry)
                                     * (stolenGoods ? speeds.cargo : 1.0f) * (carriesIdol ? speeds.cargo : 1.0f);
                // Road beds where there is no road: walked, but across
                // country.
                const int kind = onRoad ? 1 : static_cast<int>(eArcType::DamagedRoad);
                build({{100, 100}, {300, 100}, {500, 100}, {700, 100}}, {{0, 1, kind}, {1, 2, kind}, {2, 3, kind}});
                TestHome& bunker = home(3);
                cEnemyMan& lead = enemy(0);
                lead.setBunker(&bunker);
                if (carriesIdol)
                    lead.setCarriedIdol(new CountingIdol(&screen()));
                if (stolenGoods)
                    lead.setCargo(goods(0, 0, 2, 0, 0));
                if (carriesIdol)
                    lead.startProcession(0.1f, 0);
                else
                    lead.goHome();
                ASSERT_TRUE(runUntil([&] { return lead.isWalking(); }, 100));
                ASSERT_EQ(lead.isCarryingIdol(), carriesIdol);

                // A second on the straight row, away from its points.
                ASSERT_TRUE(runUntil([&] { return lead.getPosition().x > onScreen({120.0f, 100.0f}).x; }, 1000));
                const float from = lead.getPosition().x;
                float looked = 0.0f;
                constexpr int kSecond = 1000 / static_cast<int>(kFrameMs);
                for (int i = 0; i < kSecond; ++i) {
                    const float before = lead.getAnimTime();
                    frame();
                    // The look starts over at its length, 1 here.
                    looked += std::fmod(lead.getAnimTime() - before + 1.0f, 1.0f);
                }
                EXPECT_NEAR(lead.getPosition().x - from, expected, expected * 0.02f);
                EXPECT_NEAR(looked, speeds.walkAnimation * expected / speeds.road, 0.02f);
                screen().clearLevel();
                endTick();
                m_builtScreen = nullptr;
            }
}

INSTANTIATE_TEST_SUITE_P(Speeds, CarrierWalkTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ShippedEnemy" : "DistinctFactors");
                         });

TEST_F(EnemyCarrierTest, AKilledEnemyWhoDoesNotCarryLeavesTheIdolAlone)
{
    buildRow();
    cEnemyMan& e = enemy(0, R"(goal_type="1" goal_dst="2")");
    auto* idol = new CountingIdol(&screen());
    e.setCarriedIdol(idol);
    e.setCarryingIdol(false);
    e.kill();
    EXPECT_EQ(idol->ends, 0);
}

} // namespace
