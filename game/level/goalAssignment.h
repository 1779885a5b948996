// The two passes of the level's frame that work over men: handing the
// oldest goal that may run to the nearest free man, and keeping men who
// meet on a road apart (or letting them swap jobs). They are plain
// functions over the goal queue and lists of men, apart from the level,
// so that their cost can be measured on a graph alone; the level's step
// runs them every frame (cLevel::step, levelFrame.cpp).
//
// One assignment pass offers at most one goal: the oldest that does not
// wait on its transaction. Men are tried nearest first by path length; a
// goal nobody takes stays first in line and holds back the newer ones.
// After an upgrade goal was taken, the goals of other upgrades wait until
// the queue holds none of that upgrade's transaction.
#pragma once

#include "game/level/unitsSeam.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class cTransactionManager;

// The length of the man's path to the point; kNoPathDistance when there
// is none.
using tPathLength = std::function<float(iMan& man, int32_t point)>;
// Where trace lines go; may be empty.
using tTraceSink = std::function<void(const std::wstring& line)>;

// The goal type of the work of an upgrade, which the pass follows.
constexpr int32_t kUpgradeGoalType = 14;

enum class eAssignmentPass {
    NothingOffered,  // no free man, no goal, or every goal waits: try again next frame
    Refused,         // the goal offered found no man
    Assigned,
};

// Each man's sort distance becomes his path length to the point, then the
// men are ordered by it: nearest first, or farthest first with
// `descending`. Equal distances keep their order.
void sortMenByPathLength(std::vector<iMan*>& men, int32_t point, bool descending, const tPathLength& pathLength);

// One pass over the queue, oldest goal first, with these free men (in
// the order of the free set). The man who takes the goal gets it as his
// goal, and the goal leaves the queue; an upgrade goal makes its
// transaction the one being served until none of it is queued.
eAssignmentPass assignOldestGoal(cTransactionManager& queue, const std::vector<iMan*>& freeMen,
                                 int32_t& currentUpgradeTransaction, const tPathLength& pathLength,
                                 const tTraceSink& trace);

// The distances of the pass-by test, both squared.
struct sPassByTuning {
    float passbyDistance = 100.0f;
    float passbyBufferZone = 0.8f;
    float pushOffDistance = 100.0f;
    float pushOffTime = 3.0f;
};

// What the pass-by keeps between frames, so that a steady frame asks the
// heap for nothing: where each man stands, the men sorted by the square of
// the map they stand in, and the pairs near enough to be tested.
struct sPassByGrid {
    std::vector<Vector2> positions;
    // (square, index in the pass's list), ordered by square (row, then
    // column), then index.
    std::vector<std::pair<uint64_t, uint32_t>> squares;
    // (first, second) by their indices in the list, in the order they are
    // tested.
    std::vector<std::pair<uint32_t, uint32_t>> pairs;
};

// One pass over every pair of men (the friends in creation order, then the
// enemies): a friend and an enemy who can collide closer than the push-off
// distance both fall; two friends walking inside the pass-by band, head-on
// or from one place to two, swap their goals; two enemies meeting head-on
// there step round their meeting point.
//
// The pairs are taken in the list's order, the first man's place first,
// then the second's, as a walk over every pair would take them; but only
// the pairs near enough for either test are visited: the map is cut into
// squares as wide as the larger distance, and a man is compared only with
// the men of his own square and the eight around it.
void processPassBy(std::span<iMan* const> men, const sPassByTuning& tuning, sPassByGrid& grid);
// The same with a grid of its own, for a single pass.
void processPassBy(std::span<iMan* const> men, const sPassByTuning& tuning);
