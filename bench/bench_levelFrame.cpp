// The level frame's assignment pass and pass-by over men, on a generated
// level graph of 2,000 points, against the bare path searches the pass
// needs, in the same run.
//   - assignment/N: one assignment pass with N waiting goals and N free
//     men: the oldest goal is offered, every man's path to it is searched,
//     the men are sorted and the nearest takes it; the goal then joins the
//     queue again as its newest, so every pass has N goals and N men. The
//     reference runs the same N searches (one per man, to the same target)
//     and nothing else. Sizes 50, 500 and 5,000: the growth line shows the
//     pass against n log n.
//   - frame/500: the frame's work over men with 500 free men and 500 goals,
//     and 100 enemies besides, all walking, spread over the map: the
//     pass-by over every pair, then the assignment pass. The reference is the bare
//     searches of the assignment pass, as above.
// Every pass's assigned man is checked against the nearest the reference
// found; a difference fails the case.
//
// The graph: points on a jittered square grid, 60 apart, each joined to its
// right and lower neighbour and across one diagonal of its cell, some arcs
// left out; roads and off-road arcs mixed; men walk at speed 0.8.
#include "bench/benchRandom.h"
#include "game/level/goalAssignment.h"
#include "game/level/graph/pathSearch.h"
#include "game/level/transactionManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kPoints = 2000;
constexpr float kSpeed = 0.8f;

class cNoObjects final : public iPointObjects {
public:
    int32_t getObjectType(int32_t) const override { return kNoPointObject; }
    bool hasIdol(int32_t) const override { return false; }
};

class cWalk final : public iManWalkTask {
public:
    int32_t getArrangePoint() const override { return arrange; }
    int32_t getTargetPoint() const override { return target; }
    bool isDetouring() const override { return false; }
    bool isFalling() const override { return false; }
    bool isKnockedDown() const override { return false; }
    bool isOnEllipse() const override { return false; }
    void startDetour(const Vector2&) override {}
    int32_t arrange = 0;
    int32_t target = 0;
};

// A man as the passes see him; what they do to him is kept, not acted on.
class cBenchMan final : public iMan {
public:
    uint64_t getSerial() const override { return serial; }
    Vector2 getPosition() const override { return position; }
    iManWalkTask* getWalkTask() override { return &walk; }
    bool isFriend() const override { return isFriendMan; }
    bool isIdle() const override { return false; }
    bool isWalking() const override { return true; }
    int32_t getPointIndex() const override { return point; }
    void setPointIndex(int32_t value) override { point = value; }
    int32_t getWaitPoint() const override { return point; }
    float getCrossCountrySpeed() const override { return kSpeed; }
    float getSortDistance() const override { return sortDistance; }
    void setSortDistance(float value) override { sortDistance = value; }
    iGoal* getGlobalGoal() const override { return nullptr; }
    void setGlobalGoal(iGoal* goal) override { lastGoal = goal; }
    sResources& getCargo() override { return cargo; }
    void setAngleRadians(float) override {}
    bool canReach(int32_t) const override { return true; }
    void waitTask(bool) override {}
    void fall(float) override { ++falls; }
    void exchangeGoals(iMan*, bool) override { ++exchanges; }
    void recalcWalkPath() override {}
    void deleteGoal() override {}
    void removeFromLevel() override {}
    bool canCollide() const override { return true; }
    void showIAmFree() override {}
    void deliveryTo(int32_t, iGoal*) override {}
    void startUpgradeTask(cUpgradableUnit*) override {}
    void walkByEllipse(float) override {}

    uint64_t serial = 0;
    Vector2 position{0.0f, 0.0f};
    int32_t point = 0;
    bool isFriendMan = true;
    float sortDistance = 0.0f;
    iGoal* lastGoal = nullptr;
    sResources cargo;
    cWalk walk;
    int falls = 0;
    int exchanges = 0;
};

class cBenchGoal final : public iGoal {
public:
    explicit cBenchGoal(int32_t dst) : m_dst(dst) {}
    int32_t getType() const override { return 2; }
    int32_t getSrcPoint() const override { return -1; }
    int32_t getDstPoint() const override { return m_dst; }
    int32_t getTransactionId() const override { return -1; }
    bool isGoingToSrc() const override { return false; }
    void setSrcPoint(int32_t) override {}
    void setDstPoint(int32_t point) override { m_dst = point; }
    void setCargoType(int32_t) override {}
    void setAmount(int32_t) override {}
    void setGoingToSrc(bool) override {}
    void setTransactionId(int32_t) override {}
    bool assign(iMan*) override { return true; }
    bool checkTransaction(int32_t) override { return false; }
    bool ownsTransaction() const override { return true; }
    void cancel() override {}
    void doFinalWork() override {}
    bool isDeliveryGoal() const override { return true; }
    void deleteTransaction() override {}

private:
    int32_t m_dst;
};

struct sLevel {
    std::vector<sPointInfo> points;
    cNoObjects objects;
    cPathSearch search;
    std::vector<int32_t> path;
    std::vector<std::unique_ptr<cBenchMan>> men;
    std::vector<iMan*> freeMen;
    std::vector<iMan*> allMen;
    cTransactionManager queue;

    sLevel(int count, int enemies)
    {
        cLcg rng(0x1e7e1u);
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(kPoints))));
        points.resize(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            points[static_cast<std::size_t>(i)].index = i;
            points[static_cast<std::size_t>(i)].position = {static_cast<float>(i % side) * 60.0f + rng.unit() * 30.0f,
                                                            static_cast<float>(i / side) * 60.0f + rng.unit() * 30.0f};
        }
        auto join = [&](int a, int b) {
            if (b >= kPoints || rng.below(10) == 0)
                return;
            const float length = getArcLength(points[static_cast<std::size_t>(a)].position,
                                              points[static_cast<std::size_t>(b)].position);
            const auto type = static_cast<int32_t>(rng.below(2) ? eArcType::PlayerRoad : eArcType::DamagedRoad);
            points[static_cast<std::size_t>(a)].addArc(b, type, length, {});
            points[static_cast<std::size_t>(b)].addArc(a, type, length, {});
        };
        for (int i = 0; i < kPoints; ++i) {
            const bool lastColumn = i % side == side - 1;
            if (!lastColumn)
                join(i, i + 1);
            join(i, i + side);
            if (!lastColumn) {
                if (rng.below(2))
                    join(i, i + side + 1);
                else
                    join(i + 1, i + side);
            }
        }
        for (int i = 0; i < count + enemies; ++i) {
            auto man = std::make_unique<cBenchMan>();
            man->serial = static_cast<uint64_t>(i + 1);
            man->point = static_cast<int32_t>(rng.below(kPoints));
            man->position = points[static_cast<std::size_t>(man->point)].position;
            man->walk.arrange = man->point;
            man->walk.target = static_cast<int32_t>(rng.below(kPoints));
            man->isFriendMan = i < count;
            allMen.push_back(man.get());
            if (i < count)
                freeMen.push_back(man.get());
            men.push_back(std::move(man));
        }
        for (int i = 0; i < count; ++i)
            queue.addGoal(new cBenchGoal(static_cast<int32_t>(rng.below(kPoints))));
    }

    float pathLength(iMan& man, int32_t to)
    {
        if (!search.findPath(points, objects, man.getPointIndex(), to, path, man.getCrossCountrySpeed(), true, true,
                             false))
            return kNoPathDistance;
        return points[static_cast<std::size_t>(to)].distance;
    }

    // The nearest man to the point by the bare searches.
    iMan* nearest(int32_t to)
    {
        iMan* best = nullptr;
        float bestLength = kNoPathDistance;
        for (iMan* man : freeMen) {
            const float length = pathLength(*man, to);
            if (length < bestLength) {
                best = man;
                bestLength = length;
            }
        }
        return best;
    }

    // One pass; the goal taken joins the queue again as its newest.
    void pass()
    {
        iGoal* offered = queue.getGoals().back();
        int32_t served = -1;
        const tPathLength length = [this](iMan& man, int32_t to) { return pathLength(man, to); };
        assignOldestGoal(queue, freeMen, served, length, {});
        queue.addGoal(offered);
    }
};

// Which man took the goal: the one whose lastGoal is it; the nearest by
// the bare searches must be as near.
bool checkPass(sLevel& level, iGoal* offered)
{
    const int32_t to = offered->getDstPoint();
    iMan* expected = level.nearest(to);
    for (iMan* man : level.freeMen)
        if (static_cast<cBenchMan*>(man)->lastGoal == offered) {
            static_cast<cBenchMan*>(man)->lastGoal = nullptr;
            return expected && level.pathLength(*man, to) == level.pathLength(*expected, to);
        }
    return false;
}

void assignment(benchmark::State& state)
{
    sLevel level(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) {
        iGoal* offered = level.queue.getGoals().back();
        level.pass();
        state.PauseTiming();
        const bool right = checkPass(level, offered);
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("the goal did not go to the nearest man");
            break;
        }
    }
}

void bareSearches(benchmark::State& state)
{
    sLevel level(static_cast<int>(state.range(0)), 0);
    auto goal = level.queue.getGoals().rbegin();
    for (auto _ : state) {
        const int32_t to = (*goal)->getDstPoint();
        float sum = 0.0f;
        for (iMan* man : level.freeMen)
            sum += level.pathLength(*man, to);
        benchmark::DoNotOptimize(sum);
        if (++goal == level.queue.getGoals().rend())
            goal = level.queue.getGoals().rbegin();
    }
}

void frame(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    sLevel level(count, count / 5);  // the enemies walk too
    const sPassByTuning tuning{400.0f, 0.8f, 25.0f, 3.0f};
    for (auto _ : state) {
        processPassBy(level.allMen, tuning);
        iGoal* offered = level.queue.getGoals().back();
        level.pass();
        state.PauseTiming();
        const bool right = checkPass(level, offered);
        state.ResumeTiming();
        if (!right) {
            state.SkipWithError("the goal did not go to the nearest man");
            break;
        }
    }
}

}  // namespace

#define RW_PAIR(name, ours, reference, size)                                                            \
    BENCHMARK(ours)->Name(name "/ours")->Arg(size)->Unit(benchmark::kMillisecond);                       \
    BENCHMARK(reference)->Name(name "/reference")->Arg(size)->Unit(benchmark::kMillisecond)
RW_PAIR("assignment", assignment, bareSearches, 50);
RW_PAIR("assignment", assignment, bareSearches, 500);
RW_PAIR("assignment", assignment, bareSearches, 5000);
RW_PAIR("frame", frame, bareSearches, 500);

BENCHMARK_MAIN();
