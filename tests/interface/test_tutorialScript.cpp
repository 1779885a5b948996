// The tutorial's script as a table: which level each step belongs to,
// which steps must be done before it, and which steps decide by a test of
// their target; then the shared tests on targets made to order.
#include "tests/interface/tutorialFixture.h"

#include <map>
#include <set>
#include <vector>

namespace {

using rwtest::TutorialTest;

// Walks the table's rows rather than the map, so a row given a level without an entry here fails
// as surely as one whose level changes. Step 22 must read 1, while step 4, absent from the map,
// must read kAnyLevel.
TEST(TutorialScript, StepsBelongToTheirLevels)
{
    const std::map<int32_t, int32_t> levels{{0, 0}, {1, 1}, {2, 2}, {3, 0}, {19, 1}, {22, 1},
                                            {31, 8}, {32, 8}, {43, 3}};
    for (const sStepScript& row : getTutorialScript()) {
        const auto it = levels.find(stepId(row.step));
        EXPECT_EQ(row.level, it == levels.end() ? kAnyLevel : it->second) << "step " << stepId(row.step);
    }
}

TEST(TutorialScript, StepsWaitForTheStepsBeforeThemInOrder)
{
    // The order inside a list counts, since the vectors are compared element by element: step 40
    // must name 39 before 38. A step left out must wait for nothing.
    const std::map<int32_t, std::vector<int32_t>> prerequisites{
        {3, {0}},      {5, {4}},      {9, {8}},   {10, {9}},  {12, {11}}, {13, {12}},
        {15, {14}},    {16, {11, 15}}, {17, {11, 16}}, {18, {11}}, {20, {19}}, {21, {20}},
        {22, {21}},    {26, {25}},    {32, {31}}, {33, {31}}, {36, {35}}, {40, {39, 38}},
        {41, {40}},    {43, {42}},    {44, {42}}, {53, {52, 44, 37, 28}},
    };
    for (const sStepScript& row : getTutorialScript()) {
        std::vector<int32_t> after;
        // kNoStep entries are dropped before the comparison, so a row that waits for one step
        // equals a list of one.
        for (int32_t before : row.after)
            if (before != kNoStep)
                after.push_back(before);
        const auto it = prerequisites.find(stepId(row.step));
        EXPECT_EQ(after, it == prerequisites.end() ? std::vector<int32_t>{} : it->second)
            << "step " << stepId(row.step);
    }
}

// Checks only that a row has a test, not which one, and checks it both ways: a listed step without
// a test fails, and so does an unlisted step with one. Step 3 has only an exclusion, step 27 only
// a condition, step 4 both.
TEST(TutorialScript, TheStepsThatTestTheirTarget)
{
    const std::set<int32_t> conditions{4,  5,  6,  9,  11, 12, 13, 16, 18, 21, 25, 27,
                                       29, 33, 35, 36, 37, 40, 43, 44, 45, 55};
    const std::set<int32_t> exclusions{3,  4,  5,  6,  9,  11, 12, 13, 16, 18, 20,
                                       25, 28, 29, 34, 35, 36, 40, 44, 45};
    for (const sStepScript& row : getTutorialScript()) {
        const int32_t step = stepId(row.step);
        EXPECT_EQ(row.condition != nullptr, conditions.count(step) == 1) << "step " << step;
        EXPECT_EQ(row.exclusion != nullptr, exclusions.count(step) == 1) << "step " << step;
    }
}

// The upgrade tests on a unit of the level: its level, whether it can
// upgrade now, its upgrade state, and whether the roads reach it.
TEST_F(TutorialTest, TheUpgradeTestsReadTheUnitsLevelStateAndRoads)
{
    enum class eState { Idle, Delivering, Upgrading };
    struct sCase {
        const char* name;
        int32_t level;
        bool canUpgrade;
        eState state;
        bool connected;
        bool canUpgradeToFirst;
        bool firstBegun;
        bool canUpgradeToSecond;
    };
    // The two tests for the first level are not opposites. With goods on their way both hold; with
    // no road to the unit neither does. A new unit that cannot pay already counts as begun.
    const sCase cases[] = {
        {"new and ready", 0, true, eState::Idle, true, true, false, false},
        {"new, roads do not reach it", 0, true, eState::Idle, false, false, false, false},
        {"new, cannot pay", 0, false, eState::Idle, true, false, true, false},
        {"goods on their way", 0, true, eState::Delivering, true, true, true, false},
        {"being built", 0, true, eState::Upgrading, true, true, true, false},
        {"built, ready for more", 1, true, eState::Idle, true, false, true, true},
    };
    for (const sCase& c : cases) {
        rwtest::PlannedIdol* unit = unitAt(300.0f, 300.0f);
        unit->setLevel(c.level);
        unit->canStart = c.canUpgrade;
        unit->setPlayerConnected(c.connected);
        // Idle needs no call; the unit stays as unitAt made it.
        if (c.state == eState::Delivering)
            unit->setDelivering();
        else if (c.state == eState::Upgrading)
            unit->setUpgrading();
        EXPECT_EQ(tutorialCanUpgradeTo(unit, 1), c.canUpgradeToFirst) << c.name;
        EXPECT_EQ(tutorialUpgradeBegun(unit, 1), c.firstBegun) << c.name;
        // Readiness alone is not enough for the second level: of the rows above only the unit at
        // level 1 passes.
        EXPECT_EQ(tutorialCanUpgradeTo(unit, 2), c.canUpgradeToSecond) << c.name;
    }
    // A plain picture is a valid argument to each of these tests and must give false, as null must
    // for the market's.
    Engine::cPicture* notAUnit = targetAt(300.0f, 300.0f);
    EXPECT_FALSE(tutorialCanUpgradeTo(notAUnit, 1));
    EXPECT_FALSE(tutorialUpgradeBegun(notAUnit, 1));
    EXPECT_FALSE(tutorialShopOffersPlan(notAUnit, 16));
    EXPECT_FALSE(tutorialMarketCanTrade(notAUnit));
    EXPECT_FALSE(tutorialMarketCanTrade(nullptr));
}

TEST_F(TutorialTest, APlanIsHeldWhenTheProfileCountsOne)
{
    // The key is "Product" followed by the plan's number. Writing 0 first keeps an earlier value
    // from deciding the result.
    Engine::cProfileManager::setInt("Product16", 0);
    EXPECT_FALSE(tutorialHasPlan(16));
    Engine::cProfileManager::setInt("Product16", 1);
    EXPECT_TRUE(tutorialHasPlan(16));
}

} // namespace
