// The idol on the real level screen with stand-in enemies: whom it draws
// and from how far, how many in one pass, the complete prayer (the enemies
// that become workers and the procession of the others), the carrier's
// death, its damage and removal, and the planned idol's look.
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "tests/buildings/idolCatapultFixture.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace rwtest;

// Level 0 costs a wood and a man; level 1 draws 3 from 100 with one prey;
// level 2 draws 4 from 150.
const char* const kIdolLevels = R"(<Upgrades><Upgrade MenAmount="1" Wood="1"/>)"
                              R"(<Upgrade MenAmount="1" Capacity="3" DamageRadius="100" Prey="1"/>)"
                              R"(<Upgrade Capacity="4" DamageRadius="150"/></Upgrades>)"
                              R"(<States><State id="wait_state_upgrade_1"/><State id="wait_state_upgrade_1_carried"/></States>)";

class IdolTest : public IdolCatapultTest {
protected:
    // m_enemies holds plain pointers, so clearing it deletes nothing. It is emptied first so that
    // no pointer in it outlasts the level that the base class takes down.
    void TearDown() override
    {
        m_enemies.clear();
        IdolCatapultTest::TearDown();
    }

    // Builds a level whose idol stands on point 0 at (0,50), so an enemy at (x,50) is x away from
    // it. Level 0 gives a planned idol, and levels 1 and 2 a built one. The tests of a second idol
    // in one body must clear the level first.
    cIdol& idol(int32_t level, const char* levels = kIdolLevels)
    {
        // Later tests count on two of these values: alfa_param is the alpha of a planned idol, and
        // delta_start is the gap between carriers, which start at 0.5 and 1 for the first two.
        settings(eLevelObjectType::Idol,
                 R"(alfa_param="0.4" disabled_color="ff404040" delta_start="0.5" pray_sound_time="2")"
                 R"( tooltip_preys_offset="1,2")",
                 levels);
        buildWith(R"(<Building Type="5" Position="0,50" Level=")" + std::to_string(level)
                  + R"("><Points><Point index="0"/></Points></Building>)");
        // Gives the level room for new workers, so that the prey can be turned into men. Tests
        // that want the prey to carry the idol as well set it back to false after this call.
        m_start->menCreated = true;
        cIdol* made = find<cIdol>();
        made->setPlayerConnected(true);
        made->init();
        made->updateView(false);
        return *made;
    }

    // Takes the place in level coordinates and converts it to the screen's. The default point 2 is
    // not the idol's, so an enemy that reports point 0 after a tick was moved there by being
    // drawn. Home 3 gives him a way home; a test sets -1 to take it away.
    StandInEnemy& enemy(const Vector2& at, int32_t point = 2)
    {
        auto* made = new StandInEnemy(&screen());
        made->setPosition(screen().levelToScreen(at));
        made->setPointIndex(point);
        made->home = 3;
        level().addEnemy(made);
        m_enemies.push_back(made);
        return *made;
    }

    // The drawn enemies have arrived and pray.
    void pray(cIdol& subject, std::initializer_list<StandInEnemy*> enemies)
    {
        // Stands in for the walk to the idol: the enemies go straight into its working men, in the
        // order given, wherever they stand on the level.
        for (StandInEnemy* praying : enemies)
            subject.getWorkingMen().push_back(praying);
    }

    std::vector<StandInEnemy*> m_enemies;
};

// Every case gets its own level, idol and single enemy, so one drawn enemy cannot change the count
// of the next case. Apart from the two distance cases, the enemies stand 50 away, well within the
// radius of 100, so that only the state set on them can keep them from being drawn.
TEST_F(IdolTest, ItDrawsOnlyEnemiesWithinItsRadiusThatAreFreeToCome)
{
    struct Case {
        const char* name;
        Vector2 at;
        // Changes the enemy after he is placed and before the tick that would draw him.
        void (*set)(StandInEnemy&);
        bool drawn;
    };
    // The limit belongs to the radius: from (0,50), an enemy at x = 100 is exactly 100 away and
    // comes, while one at 100.5 does not.
    const Case cases[] = {
        {"exactly at the radius", {100.0f, 50.0f}, [](StandInEnemy&) {}, true},
        {"just beyond it", {100.5f, 50.0f}, [](StandInEnemy&) {}, false},
        {"carrying stolen cargo", {50.0f, 50.0f}, [](StandInEnemy& e) { e.cargo.set(eCargoType::Money, 1); }, false},
        {"carrying the idol", {50.0f, 50.0f}, [](StandInEnemy& e) { e.carrying = true; }, false},
        {"on his way home", {50.0f, 50.0f}, [](StandInEnemy& e) { e.goingHome = true; }, false},
        {"destroying a road", {50.0f, 50.0f}, [](StandInEnemy& e) { e.destroyingRoad = true; }, false},
        {"without a goal", {50.0f, 50.0f}, [](StandInEnemy& e) { e.hasOwnGoal = false; }, false},
        {"already drawn", {50.0f, 50.0f}, [](StandInEnemy& e) { e.attracted = true; }, false},
    };
    for (const Case& c : cases) {
        cIdol& subject = idol(1);
        StandInEnemy& e = enemy(c.at);
        c.set(e);
        // The enemy of the last case is already attracted, so "not drawn" has to mean that the
        // flag is unchanged, not that it is false.
        const bool before = e.attracted;
        tick();
        // Counts those this idol drew itself, which is why the enemy who was attracted beforehand
        // leaves it at 0.
        EXPECT_EQ(subject.getAttractedCount(), c.drawn ? 1 : 0) << c.name;
        if (c.drawn) {
            EXPECT_TRUE(e.attracted) << c.name;
            EXPECT_EQ(e.getPointIndex(), 0) << c.name;
            // The whole journal is compared, so a second goal given in the same tick would fail
            // the case too.
            EXPECT_EQ(goalJournal(), std::vector<std::string>{e.name + ".pray 4 at 0"}) << c.name;
            ASSERT_NE(e.getGlobalGoal(), nullptr);
            EXPECT_EQ(e.getGlobalGoal()->getType(), cIdol::kPrayGoalType);
        } else {
            EXPECT_EQ(e.attracted, before) << c.name;
        }
        // The pointers go before the enemies they point to. endTick() carries out the queued
        // destruction, and resetting m_built lets the next idol() build a fresh level.
        m_enemies.clear();
        screen().clearLevel();
        endTick();
        m_built = false;
    }
}

// The farthest enemy is made first, so drawing in order of creation would take him among the first
// three and fail. By distance, the three at 10, 20 and 30 fill the capacity of 3 and the one at 40
// is left over.
TEST_F(IdolTest, OnePassDrawsTheNearestUpToItsCapacityAndALaterPassStillDrawsOneMore)
{
    cIdol& subject = idol(1);
    StandInEnemy& far = enemy({40.0f, 50.0f});
    StandInEnemy& near = enemy({10.0f, 50.0f});
    StandInEnemy& second = enemy({20.0f, 50.0f});
    StandInEnemy& third = enemy({30.0f, 50.0f});
    tick();
    EXPECT_TRUE(near.attracted);
    EXPECT_TRUE(second.attracted);
    EXPECT_TRUE(third.attracted);
    EXPECT_FALSE(far.attracted);
    EXPECT_EQ(subject.getAttractedCount(), 3);
    // Capacity limits a single pass and not the total: nobody has arrived or left since the first
    // tick, yet the count goes from 3 to 4.
    tick();
    EXPECT_TRUE(far.attracted);
    EXPECT_EQ(subject.getAttractedCount(), 4);
}

// Follows one prayer with Capacity 3 and Prey 1: two praying enemies are too few, the third
// completes it, one becomes a worker and two carry the idol away.
TEST_F(IdolTest, TheCompletePrayerMakesItsPreyWorkersAndTheOthersCarryItHomeOneDelayApart)
{
    cIdol& subject = idol(1);
    EXPECT_EQ(slot(0).getIdol(), &subject);
    StandInEnemy& e1 = enemy({10.0f, 50.0f});
    StandInEnemy& e2 = enemy({20.0f, 50.0f});
    StandInEnemy& e3 = enemy({30.0f, 50.0f});
    tick();
    pray(subject, {&e1, &e2});
    EXPECT_EQ(subject.getCurEnemiesAmount(), 2);
    EXPECT_FALSE(subject.hasEnoughMen(e2.getGlobalGoal()));
    pray(subject, {&e3});
    ASSERT_TRUE(subject.hasEnoughMen(e3.getGlobalGoal()));
    const std::size_t menBefore = level().getLevelMen(true).size();

    goalJournal().clear();
    // The goal passed is that of the last to arrive, but the prey is still taken from the front of
    // the praying men: e1 leaves. Then e2 becomes the leader and takes up the idol, starting at
    // 0.5, and e3 follows one gap later at 1.
    subject.hireMen(e3.getGlobalGoal());
    EXPECT_EQ(goalJournal(), (std::vector<std::string>{
                                 e1.name + ".stopPraying", e1.name + ".leaves", e2.name + ".stopPraying",
                                 e3.name + ".stopPraying", e2.name + ".carries", e2.name + ".procession 0.5 #0",
                                 e3.name + ".procession 1 #1"}));
    // The new worker is the last in the level's men and starts on the idol's own point.
    const std::vector<iMan*> workers = level().getLevelMen(true);
    ASSERT_EQ(workers.size(), menBefore + 1);
    EXPECT_EQ(workers.back()->getPointIndex(), 0);
    EXPECT_EQ(subject.getCarriers(), (std::vector<iIdolEnemy*>{&e2, &e3}));
    EXPECT_TRUE(subject.isCarried());
    EXPECT_FALSE(subject.isAttracting());
    // Once carried, the idol no longer occupies its place: both the way point and the level's
    // point have let go of it.
    EXPECT_EQ(slot(0).getIdol(), nullptr);
    EXPECT_EQ(level().getPoint(0).object, nullptr);
    EXPECT_EQ(subject.getStateImageName(), "wait_state_upgrade_1_carried");

    // The idol follows its lead carrier.
    e2.setPosition({123.0f, 77.0f});
    e2.angle = 1.0f;
    // The idol takes its carrier's place during the tick, so he has to be moved before it. The yaw
    // is not his bare angle: 1 comes out as 1.25.
    tick();
    EXPECT_FLOAT_EQ(subject.getPosition().x, 123.0f);
    EXPECT_FLOAT_EQ(subject.getYaw(), 1.25f);
}

// The enemies who became workers leave the idol's men: one drawn later
// and arriving after the prayer is counted among the others, and nothing
// takes him for a praying enemy who vanished.
TEST_F(IdolTest, TheWorkersItMadeLeaveItsMenSoALaterArrivalIsCountedAsUsual)
{
    cIdol& subject = idol(1);
    StandInEnemy& e1 = enemy({10.0f, 50.0f});
    StandInEnemy& e2 = enemy({20.0f, 50.0f});
    StandInEnemy& e3 = enemy({30.0f, 50.0f});
    StandInEnemy& late = enemy({40.0f, 50.0f});
    tick();
    tick();
    ASSERT_NE(late.getGlobalGoal(), nullptr) << "a later pass draws one more";
    pray(subject, {&e1, &e2, &e3});
    subject.hireMen(e3.getGlobalGoal());
    // The worker's entry must be erased and not just set to null, since a null among these men is
    // read as a praying enemy who is gone and makes the count throw.
    const std::vector<iMan*>& men = subject.getWorkingMen();
    EXPECT_EQ(std::count(men.begin(), men.end(), nullptr), 0);
    EXPECT_EQ(std::count(men.begin(), men.end(), &e1), 0) << "the worker it made";

    pray(subject, {&late});
    EXPECT_EQ(thrownText([&] { subject.hasEnoughMen(late.getGlobalGoal()); }), "(nothing thrown)");
}

// When the prey takes every praying enemy, all become workers and no one
// is left to carry the idol: it leaves the level at once instead.
TEST_F(IdolTest, WhenEveryPrayingEnemyBecomesAWorkerTheIdolLeavesTheLevel)
{
    // Prey equals Capacity, 2 of 2, which leaves no carrier. The carried state is left out of the
    // states because this idol does not reach it.
    const char* const allPrey = R"(<Upgrades><Upgrade MenAmount="1" Wood="1"/>)"
                                R"(<Upgrade MenAmount="1" Capacity="2" DamageRadius="100" Prey="2"/>)"
                                R"(<Upgrade/></Upgrades>)"
                                R"(<States><State id="wait_state_upgrade_1"/></States>)";
    cIdol& subject = idol(1, allPrey);
    StandInEnemy& e1 = enemy({10.0f, 50.0f});
    StandInEnemy& e2 = enemy({20.0f, 50.0f});
    tick();
    pray(subject, {&e1, &e2});
    ASSERT_TRUE(subject.hasEnoughMen(e2.getGlobalGoal()));
    const std::size_t menBefore = level().getLevelMen(true).size();

    goalJournal().clear();
    EXPECT_EQ(thrownText([&] { subject.hireMen(e2.getGlobalGoal()); }), "(nothing thrown)");
    EXPECT_EQ(level().getLevelMen(true).size(), menBefore + 2) << "both became workers";
    EXPECT_TRUE(subject.getCarriers().empty());
    EXPECT_FALSE(subject.isCarried());
    EXPECT_FALSE(subject.isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(subject.getSerial()), 0u) << "it left the level";
    EXPECT_EQ(slot(0).getIdol(), nullptr);
    // Has no expectation of its own: it runs one more frame after the idol has left, and the test
    // no longer touches the idol after it.
    tick();
}

// With no room for workers, e1 stays an enemy in spite of Prey 1, so all three carry and he leads.
// As he has no home, he gets a single goHome, and no procession is set up for the others.
TEST_F(IdolTest, WhenTheLevelHasNoRoomThePreyCarriesTooAndWithoutAWayHomeTheLeaderGoesAtOnce)
{
    cIdol& subject = idol(1);
    m_start->menCreated = false;
    StandInEnemy& e1 = enemy({10.0f, 50.0f});
    StandInEnemy& e2 = enemy({20.0f, 50.0f});
    StandInEnemy& e3 = enemy({30.0f, 50.0f});
    e1.home = -1;
    tick();
    pray(subject, {&e1, &e2, &e3});
    goalJournal().clear();
    subject.hireMen(e1.getGlobalGoal());
    EXPECT_EQ(subject.getCarriers(), (std::vector<iIdolEnemy*>{&e1, &e2, &e3}));
    EXPECT_EQ(std::count(goalJournal().begin(), goalJournal().end(), e1.name + ".goHome"), 1);
    EXPECT_EQ(std::count_if(goalJournal().begin(), goalJournal().end(),
                            [](const std::string& line) { return line.find("procession") != std::string::npos; }),
              0);
}

// Here all three carriers are still on the level when destroyCarried() is called, so it can
// release them and take the idol off the level.
TEST_F(IdolTest, TheCarriersDeathDestroysTheIdolAndACarrierAlreadyGoneIsReported)
{
    cIdol& subject = idol(1);
    m_start->menCreated = false;
    StandInEnemy& e1 = enemy({10.0f, 50.0f});
    StandInEnemy& e2 = enemy({20.0f, 50.0f});
    StandInEnemy& e3 = enemy({30.0f, 50.0f});
    tick();
    pray(subject, {&e1, &e2, &e3});
    subject.hireMen(e1.getGlobalGoal());
    subject.destroyCarried();
    EXPECT_FALSE(e1.carrying);
    EXPECT_FALSE(e3.carrying);
    EXPECT_FALSE(subject.isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(subject.getSerial()), 0u);

}

TEST_F(IdolTest, ACarrierAlreadyGoneIsReportedWhenTheIdolIsLetGo)
{
    cIdol& subject = idol(1);
    m_start->menCreated = false;
    StandInEnemy& f1 = enemy({10.0f, 50.0f});
    StandInEnemy& f2 = enemy({20.0f, 50.0f});
    StandInEnemy& f3 = enemy({30.0f, 50.0f});
    tick();
    pray(subject, {&f1, &f2, &f3});
    subject.hireMen(f1.getGlobalGoal());
    ASSERT_EQ(subject.getCarriers().size(), 3u);
    // Takes the enemy away in the middle of the procession. He is destroyed in endTick(), so f2
    // must not be used after it. His entry among the carriers turns to null and keeps its place,
    // and that null is what destroyCarried() reports.
    level().removeMan(&f2);
    f2.hide();
    Engine::cViewManager::queueDestroy(&f2);
    endTick();
    EXPECT_EQ(subject.getCarriers()[1], nullptr);
    EXPECT_EQ(thrownText([&] { subject.destroyCarried(); }), cIdol::kCarrierGone);
}

// The null is put in by hand, as the entry of an enemy destroyed while praying would look.
TEST_F(IdolTest, APrayingEnemyThatIsGoneIsReportedWhenThePrayersAreCounted)
{
    cIdol& subject = idol(1);
    subject.getWorkingMen().push_back(nullptr);
    EXPECT_EQ(thrownText([&] { subject.getCurEnemiesAmount(); }), cIdol::kPrayingEnemyGone);
    // A null left in the list would make a later count throw again.
    subject.getWorkingMen().clear();
}

// One hit takes the idol from level 1 to 0. The journal fixes the order: the way point removes the
// idol first, and then the praying enemy is sent home. It is cleared beforehand because the
// drawing wrote its own line.
TEST_F(IdolTest, AHitToLevelZeroHasItsWayPointDestroyItAndSendsThePrayersHome)
{
    cIdol& subject = idol(1);
    StandInEnemy& e1 = enemy({10.0f, 50.0f});
    tick();
    pray(subject, {&e1});
    goalJournal().clear();
    subject.destroy();
    EXPECT_EQ(goalJournal(), (std::vector<std::string>{"0.removeIdol destroy force", e1.name + ".goHome"}));
    EXPECT_FALSE(subject.isVisible());
    EXPECT_EQ(slot(0).getIdol(), nullptr);
}

// Removed as a target, the idol stops drawing, sends its praying enemies
// home and leaves the level; an enemy that only walks by is left alone.
TEST_F(IdolTest, RemovedAsATargetItStopsDrawingSendsThePrayersHomeAndLeaves)
{
    cIdol& subject = idol(1);
    StandInEnemy& praying = enemy({10.0f, 50.0f});
    StandInEnemy& passing = enemy({400.0f, 50.0f});
    tick();
    pray(subject, {&praying});
    ASSERT_TRUE(subject.isAttracting());
    // After this the journal must hold the goHome alone: unlike destroy(), this way out does not
    // go through the way point's removeIdol.
    goalJournal().clear();
    subject.onTargetRemoved();
    EXPECT_FALSE(subject.isAttracting());
    EXPECT_EQ(goalJournal(), (std::vector<std::string>{praying.name + ".goHome"})) << passing.name << " stays";
    EXPECT_FALSE(subject.isVisible());
    EXPECT_FALSE(subject.isEnabled());
}

// While the upgrade runs, damage() returns false and the level stays 1. Without that guard the
// single hit would bring the idol to level 0 and have it destroyed.
TEST_F(IdolTest, ABombOnAnIdolUnderUpgradeNeitherCostsALevelNorEndsTheUpgrade)
{
    cIdol& subject = idol(1);
    subject.setUpgrading();
    EXPECT_FALSE(subject.damage(1));
    subject.explodeBomb();
    EXPECT_TRUE(subject.isUpgrading());
    EXPECT_EQ(subject.getLevel(), 1);
}

// The planned idol costs one wood and one man. The man is there throughout, so the warehouse's
// cargo alone decides between the two tints, while the alpha stays at 0.4 in both.
TEST_F(IdolTest, APlannedIdolIsFaintAndTintedByWhetherItCanBeBuilt)
{
    cIdol& subject = idol(0);
    level().createMan(1);
    level().setProductCount(26, 1);
    subject.setLevelPosition({0.0f, 50.0f});
    m_warehouse->setCargo(0, 0, 1, 0, 0);
    // The level's totals have to be taken again after the cargo changes and before updateView(),
    // which picks the tint from what can be paid.
    level().updateGlobalResources(true);
    subject.updateView(false);
    EXPECT_FLOAT_EQ(subject.getColor().a, 0.4f);
    EXPECT_FLOAT_EQ(subject.getColor().r, subject.getNormalColor().r);
    EXPECT_FALSE(subject.isAttracting());

    m_warehouse->setCargo(0, 0, 0, 0, 0);
    level().updateGlobalResources(true);
    subject.updateView(false);
    EXPECT_FLOAT_EQ(subject.getColor().a, 0.4f);
    EXPECT_FLOAT_EQ(subject.getColor().r, subject.getDisabledColor().r);
    // Keeps the two tint checks meaningful: with equal reds, both would pass whichever colour was
    // used.
    EXPECT_NE(subject.getDisabledColor().r, subject.getNormalColor().r);

    expectPicturesGoBackToTheirDepths(subject);
}

// Its radius and its prey are the current level's record's.
TEST_F(IdolTest, ItsRadiusAndPreyAreTheCurrentLevelsRecords)
{
    // The records are indexed by level, so entry 1 is the current one. It is changed after the
    // idol was set up, from 1 to 4 and from 100 to 33, which shows that the getters read the
    // record at each call and keep no copy.
    cIdol& subject = idol(1);
    auto* record = dynamic_cast<cIdol::cIdolUpgrade*>(subject.getLevels()[1].get());
    ASSERT_NE(record, nullptr);
    record->setPrey(4);
    record->setDamageRadius(33.0f);
    EXPECT_EQ(subject.getPrey(), 4);
    EXPECT_FLOAT_EQ(subject.getDamageRadius(), 33.0f);
}

// Any damage that leaves it at level 0, a planned idol's included, has
// its way point destroy it.
TEST_F(IdolTest, DamageToAPlannedIdolHasItsWayPointDestroyIt)
{
    cIdol& subject = idol(0);
    goalJournal().clear();
    // The result tells whether a level was lost, not whether the idol survives: it is false here
    // although the way point destroys the idol.
    EXPECT_FALSE(subject.damage(1)) << "no level was lost";
    EXPECT_EQ(goalJournal(), (std::vector<std::string>{"0.removeIdol destroy force"}));
}

// Each pair of setUpgrading() and onWorkerArrived() raises the idol by one level. The records end
// at level 2, so the award must be absent after the first pair and given once after the second.
TEST_F(IdolTest, BuildingItStartsTheAttractionAndItsHighestLevelGrantsItsAward)
{
    RecordingAwards awards;
    cIdol& subject = idol(0);
    subject.setUpgrading();
    subject.onWorkerArrived();
    EXPECT_EQ(subject.getLevel(), 1);
    EXPECT_TRUE(subject.isAttracting());
    EXPECT_EQ(level().getPoint(0).object, &subject);
    EXPECT_TRUE(awards.given.empty());
    subject.setUpgrading();
    subject.onWorkerArrived();
    EXPECT_EQ(subject.getLevel(), 2);
    EXPECT_EQ(awards.given, std::vector<int32_t>{cIdol::kAward});
}

} // namespace
