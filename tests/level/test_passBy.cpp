// The pass-by between men, which visits only the men near each man: on
// seeded crowds it must do exactly what a walk over every pair of the list
// does, pair for pair and in the same order, with pairs across the borders
// of its squares, men on top of each other, men far out on the map and men
// who stand nowhere. What a pair does changes the next pairs (a swap trades
// the legs, a fall or a detour makes a walk no longer plain), so the order
// shows in the journal.
#include "game/level/goalAssignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using tJournal = std::vector<std::string>;

class cCrowdWalk final : public iManWalkTask {
public:
    int32_t getArrangePoint() const override { return arrange; }
    int32_t getTargetPoint() const override { return target; }
    bool isDetouring() const override { return detouring; }
    bool isFalling() const override { return *fallen; }
    bool isKnockedDown() const override { return false; }
    bool isOnEllipse() const override { return onEllipse; }
    void startDetour(const Vector2& centre) override
    {
        detouring = true;
        journal->push_back("detour " + std::to_string(serial) + " " + std::to_string(centre.x) + ","
                           + std::to_string(centre.y));
    }

    int32_t arrange = 0;
    int32_t target = 0;
    bool detouring = false;
    bool onEllipse = false;
    const bool* fallen = nullptr;
    uint64_t serial = 0;
    tJournal* journal = nullptr;
};

// A man as the pass sees him; what it does to him is written down and
// acted on as far as later pairs can tell.
class cCrowdMan final : public iMan {
public:
    cCrowdMan(uint64_t serial, tJournal& journal) : m_serial(serial), m_journal(journal)
    {
        walk.fallen = &m_fallen;
        walk.serial = serial;
        walk.journal = &journal;
    }
    uint64_t getSerial() const override { return m_serial; }
    Vector2 getPosition() const override { return position; }
    iManWalkTask* getWalkTask() override { return walking ? &walk : nullptr; }
    bool isFriend() const override { return friendMan; }
    bool isIdle() const override { return !walking; }
    bool isWalking() const override { return walking; }
    int32_t getPointIndex() const override { return 0; }
    void setPointIndex(int32_t) override {}
    int32_t getWaitPoint() const override { return 0; }
    float getCrossCountrySpeed() const override { return 1.0f; }
    float getSortDistance() const override { return 0.0f; }
    void setSortDistance(float) override {}
    iGoal* getGlobalGoal() const override { return nullptr; }
    void setGlobalGoal(iGoal*) override {}
    sResources& getCargo() override { return m_cargo; }
    void setAngleRadians(float) override {}
    bool canReach(int32_t) const override { return true; }
    void waitTask(bool) override {}
    void fall(float time) override
    {
        m_fallen = true;
        m_journal.push_back("fall " + std::to_string(m_serial) + " " + std::to_string(time));
    }
    // As a man does: the legs change hands, so the next pair sees them so.
    void exchangeGoals(iMan* other, bool keepPoints) override
    {
        auto* partner = static_cast<cCrowdMan*>(other);
        std::swap(walk.arrange, partner->walk.arrange);
        std::swap(walk.target, partner->walk.target);
        m_journal.push_back("swap " + std::to_string(m_serial) + " " + std::to_string(partner->m_serial)
                            + (keepPoints ? " keeping points" : ""));
    }
    void recalcWalkPath() override {}
    void deleteGoal() override {}
    void removeFromLevel() override {}
    bool canCollide() const override { return collides; }
    void showIAmFree() override {}
    void deliveryTo(int32_t, iGoal*) override {}
    void startUpgradeTask(cUpgradableUnit*) override {}
    void walkByEllipse(float) override {}

    Vector2 position{0.0f, 0.0f};
    bool friendMan = true;
    bool walking = true;
    bool collides = true;
    cCrowdWalk walk;

private:
    uint64_t m_serial;
    tJournal& m_journal;
    bool m_fallen = false;
    sResources m_cargo;
};

// The pass as a walk over every pair of the list: what the pass-by must
// keep doing.
void everyPair(std::span<iMan* const> men, const sPassByTuning& tuning)
{
    const float bandInner = tuning.passbyBufferZone * tuning.passbyDistance;
    for (std::size_t i = 0; i < men.size(); ++i)
        for (std::size_t j = i + 1; j < men.size(); ++j) {
            iMan* a = men[i];
            iMan* b = men[j];
            const Vector2 p = a->getPosition();
            const Vector2 q = b->getPosition();
            const float d2 = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
            if (d2 < tuning.pushOffDistance && a->isFriend() != b->isFriend()) {
                if ((a->isFriend() ? b : a)->canCollide()) {
                    a->fall(tuning.pushOffTime);
                    b->fall(tuning.pushOffTime);
                }
                continue;
            }
            if (a->isFriend() != b->isFriend() || !(bandInner < d2 && d2 < tuning.passbyDistance))
                continue;
            iManWalkTask* ta = a->getWalkTask();
            iManWalkTask* tb = b->getWalkTask();
            if (!ta || !tb)
                continue;
            const bool plain = !ta->isDetouring() && !ta->isFalling() && !ta->isKnockedDown() && !tb->isDetouring()
                            && !tb->isFalling() && !tb->isKnockedDown();
            const bool headOn =
                ta->getArrangePoint() == tb->getTargetPoint() && ta->getTargetPoint() == tb->getArrangePoint();
            if (a->isFriend()) {
                if (!plain)
                    continue;
                if (headOn)
                    a->exchangeGoals(b, false);
                else if (ta->getArrangePoint() == tb->getArrangePoint() && ta->getTargetPoint() != tb->getTargetPoint()
                         && ta->isOnEllipse() && tb->isOnEllipse())
                    a->exchangeGoals(b, true);
            } else if (headOn && plain) {
                const Vector2 meeting{p.x + (q.x - p.x) * 0.5f, p.y + (q.y - p.y) * 0.5f};
                ta->startDetour(meeting);
                tb->startDetour(meeting);
            }
        }
}

struct sCrowdCase {
    const char* name;
    sPassByTuning tuning;
    int men;
    float spread;   // the crowd stands in a square this wide
    Vector2 origin; // ... from here
    // Men placed in pairs across the borders of squares as wide as the
    // larger distance, instead of anywhere.
    bool onBorders;
    // Every seventh man stands nowhere (no number for a coordinate).
    bool lost;
};

// One crowd: friends and enemies, walking or not, on few points, so that
// head-on meetings and shared places are common.
std::vector<std::unique_ptr<cCrowdMan>> crowd(const sCrowdCase& c, uint32_t seed, tJournal& journal)
{
    std::mt19937 rng(seed);
    const auto randInt = [&rng](int32_t low, int32_t high) { return std::uniform_int_distribution<int32_t>(low, high)(rng); };
    const auto randFloat = [&rng](float low, float high) { return std::uniform_real_distribution<float>(low, high)(rng); };
    const float reach = std::sqrt(std::max(c.tuning.passbyDistance, c.tuning.pushOffDistance));
    std::vector<std::unique_ptr<cCrowdMan>> men;
    for (int i = 0; i < c.men; ++i) {
        auto man = std::make_unique<cCrowdMan>(static_cast<uint64_t>(i + 1), journal);
        if (c.onBorders) {
            // Near a multiple of the reach, on either side of it, by less
            // than the reach's thousandth or by up to most of it.
            const float line = reach * static_cast<float>(randInt(-20, 20));
            const float side = randInt(0, 1) ? 1.0f : -1.0f;
            const float share = randInt(0, 1) ? randFloat(0.0f, 0.001f) : randFloat(0.0f, 0.99f);
            const float off = side * reach * share;
            const bool across = randInt(0, 1) != 0;
            const float other = randFloat(0.0f, c.spread);
            man->position = across ? Vector2{c.origin.x + line + off, c.origin.y + other}
                                   : Vector2{c.origin.x + other, c.origin.y + line + off};
        } else {
            man->position = {c.origin.x + randFloat(0.0f, c.spread), c.origin.y + randFloat(0.0f, c.spread)};
        }
        if (c.lost && i % 7 == 3)
            man->position.x = i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
        man->friendMan = randInt(0, 3) != 0;
        man->walking = randInt(0, 9) != 0;
        man->collides = randInt(0, 4) != 0;
        man->walk.arrange = randInt(0, 3);
        man->walk.target = randInt(0, 3);
        man->walk.onEllipse = randInt(0, 1) != 0;
        man->walk.detouring = randInt(0, 11) == 0;
        men.push_back(std::move(man));
    }
    // Some men on top of each other.
    for (std::size_t i = 5; i < men.size(); i += 13)
        men[i]->position = men[i - 5]->position;
    return men;
}

const sCrowdCase kCrowds[] = {
    {"the game's distances", {100.0f, 0.8f, 100.0f, 3.0f}, 400, 400.0f, {0.0f, 0.0f}, false, false},
    {"push-off farther than pass-by", {36.0f, 0.6f, 400.0f, 5.0f}, 400, 500.0f, {-250.0f, -250.0f}, false, false},
    {"pass-by farther than push-off", {400.0f, 0.2f, 16.0f, 1.0f}, 400, 500.0f, {-3000.0f, 120.0f}, false, false},
    {"dense: every man near every other", {100.0f, 0.1f, 100.0f, 3.0f}, 150, 12.0f, {7.0f, 7.0f}, false, false},
    {"pairs across square borders", {100.0f, 0.8f, 100.0f, 3.0f}, 500, 300.0f, {0.0f, 0.0f}, true, false},
    {"across borders, off the origin", {90.0f, 0.5f, 30.0f, 3.0f}, 500, 300.0f, {-1234.5f, 987.25f}, true, false},
    {"far out on the map", {100.0f, 0.8f, 100.0f, 3.0f}, 300, 300.0f, {1.0e7f, -1.0e7f}, false, false},
    {"men who stand nowhere", {100.0f, 0.8f, 100.0f, 3.0f}, 300, 200.0f, {0.0f, 0.0f}, false, true},
    {"no distance at all", {0.0f, 0.8f, 0.0f, 3.0f}, 100, 10.0f, {0.0f, 0.0f}, false, false},
    {"a pass-by distance that is no number",
     {std::numeric_limits<float>::quiet_NaN(), 0.8f, 100.0f, 3.0f}, 300, 200.0f, {0.0f, 0.0f}, false, false},
    {"no end to the distances",
     {std::numeric_limits<float>::infinity(), 0.8f, 100.0f, 3.0f}, 60, 100.0f, {0.0f, 0.0f}, false, false},
};

TEST(PassBy, DoesWhatEveryPairDoesInTheSameOrder)
{
    for (const sCrowdCase& c : kCrowds)
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            tJournal expected;
            tJournal actual;
            const auto reference = crowd(c, seed, expected);
            const auto men = crowd(c, seed, actual);
            std::vector<iMan*> referenceList;
            std::vector<iMan*> list;
            for (std::size_t i = 0; i < men.size(); ++i) {
                referenceList.push_back(reference[i].get());
                list.push_back(men[i].get());
            }
            everyPair(referenceList, c.tuning);
            // Twice over one grid, as the level screen keeps it between frames.
            sPassByGrid grid;
            processPassBy(list, c.tuning, grid);
            everyPair(referenceList, c.tuning);
            processPassBy(list, c.tuning, grid);
            EXPECT_EQ(actual, expected);
            if (c.tuning.passbyDistance > 0.0f) {
                EXPECT_FALSE(expected.empty()) << "a crowd where nobody passes by shows nothing";
            }
        }
}

// Pairs just inside the reach, across a border of the pass's squares
// wherever the borders lie: each pair alone on a row or a column of its
// own, the first man anywhere along two reaches in steps of a two-hundredth
// of the reach, the second a little less than the reach beyond him. Each
// is a pair of friends walking head on, so each swaps its walks, as a walk
// over every pair finds.
TEST(PassBy, PairsJustInsideTheReachAcrossABorderPass)
{
    const sPassByTuning tuning{100.0f, 0.8f, 64.0f, 3.0f};
    const float reach = std::sqrt(tuning.passbyDistance);
    constexpr int kSteps = 400;
    tJournal expected;
    tJournal actual;
    std::vector<std::unique_ptr<cCrowdMan>> men;
    for (tJournal* journal : {&expected, &actual}) {
        const std::size_t first = men.size();
        int lane = 0;
        for (const bool rows : {true, false})
            for (const float apart : {0.998f, 0.9995f})
                for (int step = 0; step < kSteps; ++step, ++lane) {
                    // The rows lie below the columns' ends, the columns
                    // right of the rows' ends, three reaches apart.
                    const float across = reach * 3.0f * static_cast<float>(lane + 2);
                    const float along = reach * 2.0f * static_cast<float>(step) / kSteps;
                    for (int side = 0; side < 2; ++side) {
                        auto man = std::make_unique<cCrowdMan>(men.size() - first + 1, *journal);
                        const float at = along + (side == 0 ? 0.0f : reach * apart);
                        man->position = rows ? Vector2{at, across} : Vector2{across, at};
                        man->walk.arrange = side;
                        man->walk.target = 1 - side;
                        men.push_back(std::move(man));
                    }
                }
    }
    const std::size_t half = men.size() / 2;
    std::vector<iMan*> reference;
    std::vector<iMan*> list;
    for (std::size_t i = 0; i < half; ++i) {
        reference.push_back(men[i].get());
        list.push_back(men[half + i].get());
    }
    everyPair(reference, tuning);
    ASSERT_EQ(expected.size(), half / 2) << "every pair swaps";
    processPassBy(list, tuning);
    EXPECT_EQ(actual, expected);
}

} // namespace
