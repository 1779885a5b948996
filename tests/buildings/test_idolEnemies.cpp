// The idol with the game's enemy men, released by the game's bunker: an
// enemy on his way past a built idol is drawn to it and prays there;
// the complete prayer has the praying men take the idol off its way point
// and carry it home one after another, and the idol goes with its lead
// carrier's homecoming or death.
#include "game/buildings/bunker.h"
#include "game/units/enemyMan.h"
#include "game/units/enemyPrayTask.h"
#include "game/units/prayAndWaitToReturn.h"
#include "tests/buildings/idolCatapultFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

class IdolEnemiesTest : public IdolCatapultTest {
protected:
    // The idol at 0 draws two enemies from 150 and makes no workers; the
    // bunker at 4 sends two men, some seconds apart, to plant a bomb at 1,
    // which takes them past the idol.
    void start(const std::string& secondStart = "4")
    {
        writeSettings();
        buildWith(R"(<Building Type="5" Position="0,50" Level="1"><Points><Point index="0"/></Points></Building>)"
                  R"(<Building Type="15" Position="400,50"><Points><Point index="4"/></Points><Tasks>)"
                  R"(<Task id="first" goal_type="1" goal_dst="1" start_time="0.1"/>)"
                  R"(<Task id="second" goal_type="1" goal_dst="1" start_time=")"
                  + secondStart + R"("/></Tasks></Building>)");
        findIdolAndBunker();
    }

    // The type settings of the idol, the game's enemy men and the bunker.
    void writeSettings()
    {
        settings(eLevelObjectType::Idol, R"(alfa_param="0.4" delta_start="0.5" pray_sound_time="2")",
                 R"(<Upgrades><Upgrade MenAmount="1" Wood="1"/>)"
                 R"(<Upgrade MenAmount="1" Capacity="2" DamageRadius="150"/></Upgrades>)"
                 R"(<States><State id="wait_state_upgrade_1"/><State id="wait_state_upgrade_1_carried"/></States>)");
        settings(eLevelObjectType::EnemyMan,
                 R"(speed_by_road="100" cross_country_speed="0.5" speed_with_cargo="0.5" default_capacity="5")"
                 R"( walk_and_pray_anim_amount="1")",
                 R"(<States><State id="walk_no_cargo"/><State id="wait_no_cargo" anim_length="2"/>)"
                 R"(<State id="walk_with_bomb"/><State id="pray_idol" anim_length="1"/><State id="walk_and_pray_0"/>)"
                 R"(<State id="walk_and_pray_1"/></States>)");
        settings(eLevelObjectType::Bunker, R"(random_start="5" random_delay="7")", "<Progress/>");
        writeFile(dataDir() / "Effects/DestroyRoadEffect.xml", "<DestroyRoadEffect/>");
        writeFile(dataDir() / "Effects/KillEnemyEffect.xml", "<KillEnemyEffect/>");
        writeFile(dataDir() / "Effects/BuildRoadEffect.xml", "<BuildRoadEffect/>");
        m_realEnemies = true;
    }

    void findIdolAndBunker()
    {
        m_idol = find<cIdol>();
        m_bunker = find<cBunker>();
        ASSERT_NE(m_idol, nullptr);
        ASSERT_NE(m_bunker, nullptr);
        m_idol->setPlayerConnected(true);
        m_idol->updateView(false);
        // As the level's connections make it: the bunker's point is on the
        // enemies' network.
        m_bunker->setEnemyConnected(true);
        m_bunker->updateView(false);
    }

    // The enemy out on the level with the definition's id; null while
    // there is none.
    cEnemyMan* out(const std::string& id)
    {
        for (iMan* man : level().getEnemies())
            if (auto* enemy = dynamic_cast<cEnemyMan*>(man); enemy && enemy->getId() == id)
                return enemy;
        return nullptr;
    }

    // Frames until the condition holds; false when it never does.
    template <class F>
    bool runUntil(F done, int frames = 3000)
    {
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            tick();
        }
        return done();
    }

    static bool praying(const cEnemyMan* enemy)
    {
        return enemy && dynamic_cast<const cEnemyPrayTask*>(enemy->getTask());
    }

    bool built() const { return cBuilding::getAllBuildings().count(m_idolSerial) != 0; }

    // Both men pray, the prayer completes and the procession forms.
    void procession()
    {
        start();
        m_idolSerial = m_idol->getSerial();
        ASSERT_TRUE(runUntil([&] { return m_idol->isCarried(); }));
        m_first = out("first");
        m_second = out("second");
        ASSERT_NE(m_first, nullptr);
        ASSERT_NE(m_second, nullptr);
    }

    cIdol* m_idol = nullptr;
    cBunker* m_bunker = nullptr;
    uint64_t m_idolSerial = 0;
    cEnemyMan* m_first = nullptr;
    cEnemyMan* m_second = nullptr;
};

TEST_F(IdolEnemiesTest, AnEnemyPassingTheBuiltIdolIsDrawnToItAndPraysThereUntilTheOtherComes)
{
    start("30");
    ASSERT_TRUE(runUntil([&] { return out("first") != nullptr; }));
    cEnemyMan& first = *out("first");
    EXPECT_EQ(first.getGlobalGoal()->getType(), static_cast<int32_t>(eGoalType::DestroyBuilding));
    EXPECT_FALSE(first.isAttractedToIdol());

    ASSERT_TRUE(runUntil([&] { return first.isAttractedToIdol(); }));
    EXPECT_EQ(m_idol->getAttractedCount(), 1);
    EXPECT_EQ(first.getGoalType(), static_cast<int32_t>(eEnemyGoalType::Pray));
    EXPECT_EQ(first.getGoalDst(), 0);
    ASSERT_NE(first.getGlobalGoal(), nullptr);
    EXPECT_EQ(first.getGlobalGoal()->getType(), cIdol::kPrayGoalType);
    EXPECT_LE(std::hypot(first.getPosition().x + screen().getScrollOffset(), first.getPosition().y - 50.0f), 150.0f);
    ASSERT_TRUE(runUntil([&] { return praying(&first); }));
    EXPECT_EQ(first.getPointIndex(), 0);
    EXPECT_EQ(first.getLookName(), "pray_idol");
    EXPECT_EQ(m_idol->getWorkingMen(), std::vector<iMan*>{&first});
    EXPECT_EQ(m_idol->getCurEnemiesAmount(), 1);
    // One of two: he prays on, and the idol stays where it is.
    for (int i = 0; i < 100; ++i)
        tick();
    EXPECT_TRUE(praying(&first));
    EXPECT_FALSE(m_idol->isCarried());
    EXPECT_EQ(slot(0).getIdol(), m_idol);
}

TEST_F(IdolEnemiesTest, ADrawnEnemyWalksToTheIdolBeforeHePrays)
{
    start("30");
    ASSERT_TRUE(runUntil([&] { return out("first") != nullptr; }));
    cEnemyMan& first = *out("first");
    ASSERT_TRUE(runUntil([&] { return first.isAttractedToIdol(); }));
    // On the level, where the idol stands on point 0.
    const auto awayFromIdol = [&] {
        const Vector2 at = screen().screenToLevel(first.getPosition());
        const Vector2 idol = level().getPoint(0).position;
        return std::hypot(at.x - idol.x, at.y - idol.y);
    };
    const float radius = dynamic_cast<cArrangementUnit&>(*m_idol).getRadius();
    const float drawnFrom = awayFromIdol();
    ASSERT_GT(drawnFrom, radius + 20.0f);
    EXPECT_TRUE(first.isWalking());
    EXPECT_FALSE(praying(&first));

    ASSERT_TRUE(runUntil([&] { return praying(&first); }));
    EXPECT_LE(awayFromIdol(), radius + 1.0f);
    EXPECT_EQ(first.getPointIndex(), 0);
}

TEST_F(IdolEnemiesTest, TheCompletePrayerSendsTheCarriersHomeOneDelayApartAndTheIdolGoesInWithTheLeader)
{
    procession();
    // The man who prayed first leads.
    EXPECT_EQ(m_idol->getCarriers(), (std::vector<iIdolEnemy*>{m_first, m_second}));
    EXPECT_EQ(m_first->getCarriedIdol(), static_cast<iCarriedIdol*>(m_idol));
    EXPECT_EQ(m_second->getCarriedIdol(), nullptr);
    EXPECT_FALSE(m_idol->isAttracting());
    EXPECT_EQ(slot(0).getIdol(), nullptr);
    EXPECT_EQ(level().getPoint(0).object, nullptr);
    EXPECT_NE(dynamic_cast<const cPrayAndWaitToReturn*>(m_first->getTask()), nullptr);
    EXPECT_NE(dynamic_cast<const cPrayAndWaitToReturn*>(m_second->getTask()), nullptr);

    // The leader walks first, carrying; the other follows after one delay.
    ASSERT_TRUE(runUntil([&] { return m_first->isWalking(); }));
    EXPECT_TRUE(m_first->isCarryingIdol());
    EXPECT_EQ(m_first->getLookName(), "walk_and_pray_0");
    EXPECT_FALSE(m_second->isWalking());
    ASSERT_TRUE(runUntil([&] { return m_second->isWalking(); }));
    EXPECT_TRUE(m_second->isCarryingIdol());
    EXPECT_EQ(m_second->getLookName(), "walk_and_pray_1");
    // The idol goes where its leader goes.
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_NEAR(m_idol->getPosition().x, m_first->getPosition().x, 2.0f);
    EXPECT_NEAR(m_idol->getPosition().y, m_first->getPosition().y, 2.0f);

    // Home: the bunker takes the leader back, and the idol goes with him.
    ASSERT_TRUE(runUntil([&] { return !built(); }));
    EXPECT_EQ(out("first"), nullptr);
    ASSERT_EQ(out("second"), m_second);
    EXPECT_FALSE(m_second->isCarryingIdol());
    endTick();
    ASSERT_TRUE(runUntil([&] { return out("second") == nullptr; }));
}

TEST_F(IdolEnemiesTest, TheLeadersDeathOnTheWayDestroysTheIdolAndLeavesItsWayPointFree)
{
    procession();
    ASSERT_TRUE(runUntil([&] { return m_first->isWalking(); }));
    m_first->kill();
    EXPECT_FALSE(built());
    EXPECT_FALSE(m_idol->isVisible());
    EXPECT_FALSE(m_second->isCarryingIdol());
    EXPECT_EQ(out("first"), nullptr);
    endTick();
    // The way point is free for another idol.
    EXPECT_EQ(slot(0).getIdol(), nullptr);
    EXPECT_EQ(level().getPoint(0).object, nullptr);
}

// How the idol on the pilgrim's place stands when he comes to pray there.
struct sPilgrimCase {
    const char* name;
    const char* idol;
    int32_t level;
    bool ordered;
    // He prays; otherwise he goes home and leaves the idol as it was.
    bool prays;
};

void PrintTo(const sPilgrimCase& c, std::ostream* out)
{
    *out << c.idol;
}

class PilgrimAtTheIdol : public IdolEnemiesTest, public testing::WithParamInterface<sPilgrimCase> {};

// Only a standing idol takes a prayer. At one shown where it may stand, a
// pilgrim would carry it off at once; at one whose goods are on their way
// he would pray, knocking down its builders, until it stood.
TEST_P(PilgrimAtTheIdol, PraysOnlyAtAStandingIdolAndGoesHomeFromOneStillToBeBuilt)
{
    const sPilgrimCase& c = GetParam();
    writeSettings();
    buildWith(R"(<Building Type="5" Position="0,50" Level=")" + std::to_string(c.level)
              + R"("><Points><Point index="0"/></Points></Building>)"
                R"(<Building Type="15" Position="400,50"><Points><Point index="4"/></Points><Tasks>)"
                R"(<Task id="pilgrim" goal_type="4" goal_dst="0" start_time="0.1"/></Tasks></Building>)");
    findIdolAndBunker();
    if (c.ordered)
        m_idol->setDelivering();
    ASSERT_TRUE(runUntil([&] { return out("pilgrim") != nullptr; }));
    cEnemyMan& pilgrim = *out("pilgrim");
    ASSERT_EQ(pilgrim.getGlobalGoal()->getType(), cIdol::kPrayGoalType);
    ASSERT_TRUE(runUntil([&] { return praying(&pilgrim) || pilgrim.isGoingToSrc() || m_idol->isCarried(); }));
    EXPECT_EQ(praying(&pilgrim), c.prays);
    if (c.prays)
        return;
    EXPECT_TRUE(pilgrim.isGoingToSrc()) << "he goes home";
    EXPECT_EQ(pilgrim.getPointIndex(), 0) << "from the idol's place";
    ASSERT_FALSE(m_idol->isCarried());
    EXPECT_TRUE(m_idol->getWorkingMen().empty()) << "he is not one of its men";
    ASSERT_TRUE(runUntil([&] { return out("pilgrim") == nullptr; })) << "his bunker takes him back";
    ASSERT_EQ(slot(0).getIdol(), m_idol) << "the idol stays on its place";
    EXPECT_EQ(m_idol->getLevel(), c.level);
    EXPECT_EQ(m_idol->isIdle(), !c.ordered);
}

const sPilgrimCase kPilgrimCases[] = {
    {"Shown", "shown where it may stand", 0, false, false},
    {"Ordered", "ordered, its goods on their way", 0, true, false},
    {"Standing", "standing", 1, false, true},
};

INSTANTIATE_TEST_SUITE_P(IdolStates, PilgrimAtTheIdol, testing::ValuesIn(kPilgrimCases),
                         [](const testing::TestParamInfo<sPilgrimCase>& info) { return std::string(info.param.name); });

} // namespace
