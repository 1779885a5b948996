// The level's goals and the men who take them: the assignment pass that
// hands the oldest goal that may run to the nearest free man, the exchange
// of goals between a man who just became free and a busy one, and the
// player's order to drop the queued work. The trace lines begin with the
// names the trace log gives them ("cTacticMap::process()"...), which its
// readers and the tests compare whole.
#include "game/level/level.h"

#include "game/level/goalAssignment.h"
#include "game/level/transactionManager.h"

#include <algorithm>
#include <cassert>
#include <cwchar>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

std::wstring format(const wchar_t* pattern, auto... values)
{
    wchar_t buffer[256];
    std::swprintf(buffer, std::size(buffer), pattern, values...);
    return buffer;
}

// A man in trace lines: his serial, which means the same in every run.
unsigned long long traceId(const iMan* man)
{
    return man ? static_cast<unsigned long long>(man->getSerial()) : 0ull;
}

} // namespace

void sortMenByPathLength(std::vector<iMan*>& men, int32_t point, bool descending, const tPathLength& pathLength)
{
    for (iMan* man : men)
        man->setSortDistance(pathLength(*man, point));
    // Stable: equally near men keep the free set's order, the same in
    // every run.
    if (descending)
        std::stable_sort(men.begin(), men.end(),
                         [](const iMan* a, const iMan* b) { return a->getSortDistance() > b->getSortDistance(); });
    else
        std::stable_sort(men.begin(), men.end(),
                         [](const iMan* a, const iMan* b) { return a->getSortDistance() < b->getSortDistance(); });
}

eAssignmentPass assignOldestGoal(cTransactionManager& queue, const std::vector<iMan*>& freeMen,
                                 int32_t& currentUpgradeTransaction, const tPathLength& pathLength,
                                 const tTraceSink& trace)
{
    if (freeMen.empty() || queue.getGoals().empty())
        return eAssignmentPass::NothingOffered;

    for (auto it = queue.getGoals().rbegin(); it != queue.getGoals().rend(); ++it) {
        iGoal* goal = *it;
        if (goal->checkTransaction(currentUpgradeTransaction))
            continue;
        std::vector<iMan*> candidates = freeMen;

        // Only the first goal that does not wait is offered in a pass.
        const int32_t target = goal->isGoingToSrc() ? goal->getSrcPoint() : goal->getDstPoint();
        sortMenByPathLength(candidates, target, false, pathLength);
        for (iMan* man : candidates) {
            if (man->getSortDistance() >= kNoPathDistance) {
                if (trace)
                    trace(format(L"cTacticMap::process(): man %llx hasn't path to destination point %d.",
                                 traceId(man), target));
                continue;
            }
            if (trace)
                trace(L"cTacticMap::process(): try to assign goal to man.");
            // The free set holds the men without a goal: a goal given to a
            // man who has one would drop that one without its cancel.
            assert(!man->getGlobalGoal() && "a free man holds no goal");
            if (!goal->assign(man))
                continue;
            man->setGlobalGoal(goal);
            if (trace)
                trace(L"cTacticMap::process(): goal was assigned to man.");
            if (goal->getType() == kUpgradeGoalType)
                currentUpgradeTransaction = goal->getTransactionId();

            queue.removeGoal(goal);
            if (!queue.hasTransaction(currentUpgradeTransaction))
                currentUpgradeTransaction = -1;
            if (!goal->ownsTransaction())
                queue.onGoalTaken(goal);
            return eAssignmentPass::Assigned;
        }
        return eAssignmentPass::Refused;
    }
    return eAssignmentPass::NothingOffered;
}

eAssignmentPass cLevel::assignGoals()
{
    if (!m_transactionManager)
        return eAssignmentPass::NothingOffered;
    m_freeCandidates.assign(m_freeMen.begin(), m_freeMen.end());
    const tPathLength pathLength = [this](iMan& man, int32_t point) {
        return getManPathLength(&man, man.getPointIndex(), point);
    };
    return assignOldestGoal(*m_transactionManager, m_freeCandidates, m_currentUpgradeTransaction, pathLength, m_trace);
}

void cLevel::clearTasks()
{
    trace(L"cTacticMap::clearTasks(): player click right button");
    if (m_transactionManager)
        m_transactionManager->clearNotStartedGoals();
    const std::vector<iMan*> busy(m_busyMen.begin(), m_busyMen.end());
    for (iMan* man : busy)
        if (iGoal* goal = man->getGlobalGoal(); goal && goal->ownsTransaction())
            goal->cancel();
    updateGlobalResources(true);
}

float cLevel::routeAheadLength(iMan& man, int32_t target)
{
    const iManWalkTask* walk = man.getWalkTask();
    const std::span<const int32_t> ahead = walk ? walk->getRouteAhead() : std::span<const int32_t>();
    const int32_t count = getPointCount();
    if (ahead.empty() || ahead.front() != man.getPointIndex() || ahead.back() != target || target < 0
        || target >= count)
        return kNoPathDistance;
    // As getManPathLength searches: friend side, fences checked, idols not.
    return m_pathSearch.walkedLength(m_points, *this, ahead, man.getCrossCountrySpeed(), true, true, false);
}

void cLevel::rearrangeGoals(iMan* man)
{
    // The trace lines are made only while someone reads them: a man stops
    // every few frames, and each busy man would cost seven lines.
    if (m_trace)
        trace(format(L"cTacticMap::rearrangeGoals(): man = %llx", traceId(man)));
    // He takes a busy man's goal over; one of his own would be dropped uncancelled.
    assert(!man->getGlobalGoal() && "a man takes a goal over only with none of his own");
    // His own way to a target is searched once per target (and point he
    // stands on): the busy men walk to a few places, most to the same.
    std::vector<std::pair<std::pair<int32_t, int32_t>, float>> searched;
    const auto manPathLength = [&](int32_t target) {
        const std::pair<int32_t, int32_t> way{man->getPointIndex(), target};
        for (const auto& [known, distance] : searched)
            if (known == way)
                return distance;
        const float distance = getManPathLength(man, way.first, way.second);
        searched.emplace_back(way, distance);
        return distance;
    };
    const std::vector<iMan*> candidates(m_busyMen.begin(), m_busyMen.end());
    for (iMan* candidate : candidates) {
        if (!candidate->isWalking())
            continue;
        iGoal* goal = candidate->getGlobalGoal();
        if (!goal || !(goal->isGoingToSrc() || (goal->getSrcPoint() == -1 && !goal->isDeliveryGoal())))
            continue;
        const int32_t target = goal->getSrcPoint() != -1 ? goal->getSrcPoint() : goal->getDstPoint();
        const float manDistance = manPathLength(target);
        // A man who has no way there, or whose way is no shorter than what
        // is left of the candidate's route (which the candidate's search
        // would never find longer), is not nearer: no search for the
        // candidate.
        if (!(manDistance < kNoPathDistance))
            continue;
        if (!(manDistance < routeAheadLength(*candidate, target))) {
            assert(!(manDistance < getManPathLength(candidate, candidate->getPointIndex(), target))
                   && "the search finds no way longer than a route the man walks");
            continue;
        }
        const float candidateDistance = getManPathLength(candidate, candidate->getPointIndex(), target);
        if (!(manDistance < candidateDistance))
            continue;
        if (m_trace) {
            trace(format(L"cTacticMap::rearrangeGoals(): man find candidate (%llx) to exchange goals",
                         traceId(candidate)));
            trace(format(L"cTacticMap::rearrangeGoals(): man's distance = %f", static_cast<double>(manDistance)));
            trace(format(L"cTacticMap::rearrangeGoals(): candidate's distance = %f",
                         static_cast<double>(candidateDistance)));
            trace(format(L"cTacticMap::rearrangeGoals(): man's point = %d", man->getPointIndex()));
            trace(format(L"cTacticMap::rearrangeGoals(): candidate's point = %d", candidate->getPointIndex()));
        }
        if (goal->assign(man)) {
            man->setGlobalGoal(goal);
            candidate->setGlobalGoal(nullptr);
            return;
        }
    }
    if (m_trace)
        trace(L"cTacticMap::rearrangeGoals(): nothing to rearrange.");
}

void cLevel::trace(const std::wstring& line) const
{
    if (m_trace)
        m_trace(line);
}
