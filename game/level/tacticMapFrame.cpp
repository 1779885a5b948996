// The level's frame: edge scrolling, the idle man's call, clouds and
// birds, the ground's animation, pass-by between men, and the assignment
// of the oldest goal that may run to the nearest free man.
#include "game/level/tacticMap.h"

#include "engine/core/timer.h"
#include "game/common/random.h"
#include "game/level/shellSeam.h"
#include "game/level/transactionManager.h"

#include <algorithm>
#include <cassert>
#include <cwchar>
#include <iterator>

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

bool isPlain(const iManWalkTask& task)
{
    return !task.isDetouring() && !task.isFalling() && !task.isKnockedDown();
}

float squaredDistance(const Vector2& a, const Vector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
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

void processPassBy(std::span<iMan* const> men, const sPassByTuning& tuning)
{
    const float bandInner = tuning.passbyBufferZone * tuning.passbyDistance;
    for (std::size_t i = 0; i < men.size(); ++i) {
        iMan* a = men[i];
        const Vector2 aPosition = a->getPosition();
        const bool aFriend = a->isFriend();
        for (std::size_t j = i + 1; j < men.size(); ++j) {
            iMan* b = men[j];
            const Vector2 bPosition = b->getPosition();
            const float d2 = squaredDistance(aPosition, bPosition);
            const bool bFriend = b->isFriend();

            if (d2 < tuning.pushOffDistance && aFriend != bFriend) {
                const iMan* enemy = aFriend ? b : a;
                if (enemy->canCollide()) {
                    a->fall(tuning.pushOffTime);
                    b->fall(tuning.pushOffTime);
                }
                continue;
            }
            if (aFriend != bFriend || !(bandInner < d2 && d2 < tuning.passbyDistance))
                continue;

            iManWalkTask* taskA = a->getWalkTask();
            iManWalkTask* taskB = b->getWalkTask();
            if (!taskA || !taskB)
                continue;
            const bool plain = isPlain(*taskA) && isPlain(*taskB);
            const bool headOn = taskA->getArrangePoint() == taskB->getTargetPoint()
                             && taskA->getTargetPoint() == taskB->getArrangePoint();
            if (aFriend) {
                if (!plain)
                    continue;
                if (headOn)
                    a->exchangeGoals(b, false);
                else if (taskA->getArrangePoint() == taskB->getArrangePoint()
                         && taskA->getTargetPoint() != taskB->getTargetPoint() && taskA->isOnEllipse()
                         && taskB->isOnEllipse())
                    a->exchangeGoals(b, true);
            } else if (headOn && plain) {
                const Vector2 meeting{aPosition.x + (bPosition.x - aPosition.x) * 0.5f,
                                      aPosition.y + (bPosition.y - aPosition.y) * 0.5f};
                taskA->startDetour(meeting);
                taskB->startDetour(meeting);
            }
        }
    }
}

void cTacticMap::absoluteUpdate()
{
    Engine::cView::absoluteUpdate();
    stepTransition(Engine::scaledFrameTime());
}

void cTacticMap::process()
{
    const float dt = Engine::scaledFrameTime();

    // The level transitions stop edge scrolling as well while they run
    // (their effects are stepped by the absolute update).
    if (!m_dragging && !m_edgeScrollSuppressed && !isLevelEffectRunning())
        Engine::cScrollBack::update();

    m_manIdleTimer -= dt;
    if (m_manIdleTimer < 0.0f) {
        m_manIdleTimer = m_manIdleTime;
        const auto n = static_cast<int32_t>(m_level.m_freeMen.size());
        if (n > 0) {
            auto it = m_level.m_freeMen.begin();
            std::advance(it, randInt(0, n, 0.0f));
            if ((*it)->isIdle())
                (*it)->showIAmFree();
        }
    }

    m_cloudsTimer += dt;
    if (m_cloudsEnabled && m_cloudsTimer >= m_cloudsPeriod) {
        if (randFloat(0.0f, 1.0f, 0.0f) <= m_cloudsPossibility)
            if (iScenery* scenery = getScenery())
                scenery->createClouds(this, m_cloudsStart);
        m_cloudsTimer -= m_cloudsPeriod;
    }
    if (m_birdsEnabled && randInt(0, m_birdsPossibility, 0.0f) < 1)
        if (iScenery* scenery = getScenery())
            scenery->createBird(this);

    animateBackground(dt);
    processPassBy();

    if (!m_goalAssignmentOn || m_taskTimer > 0.0f || !m_level.m_transactionManager) {
        m_taskTimer -= dt;
        return;
    }
    m_candidates.assign(m_level.m_freeMen.begin(), m_level.m_freeMen.end());
    auto pathLength = [this](iMan& man, int32_t point) { return getManPathLength(&man, man.getPointIndex(), point); };
    switch (assignOldestGoal(*m_level.m_transactionManager, m_candidates, m_level.m_currentUpgradeTransaction, pathLength, m_level.getTraceSink())) {
    case eAssignmentPass::NothingOffered:
        break;
    case eAssignmentPass::Refused:
        m_taskTimer = m_level.getTasksProcessDelay();
        break;
    case eAssignmentPass::Assigned:
        m_taskTimer = m_level.getTasksProcessDelay();
        m_manIdleTimer = m_manIdleTime;
        break;
    }
}

void cTacticMap::sortMenByPathLength(std::vector<iMan*>& men, int32_t point, bool descending)
{
    ::sortMenByPathLength(men, point, descending,
                          [this](iMan& man, int32_t to) { return getManPathLength(&man, man.getPointIndex(), to); });
}

void cTacticMap::processPassBy()
{
    m_passByMen.assign(m_level.m_men.begin(), m_level.m_men.end());
    m_passByMen.insert(m_passByMen.end(), m_level.m_enemies.begin(), m_level.m_enemies.end());
    ::processPassBy(m_passByMen, {m_level.getPassbyDistance(), m_passbyBufferZone, m_pushOffDistance, m_pushOffTime});
}

// The level's goal exchange lives beside the frame's goal passes, which
// share its trace lines.
void cLevel::rearrangeGoals(iMan* man)
{
    trace(format(L"cTacticMap::rearrangeGoals(): man = %llx", traceId(man)));
    // He takes a busy man's goal over; one of his own would be dropped uncancelled.
    assert(!man->getGlobalGoal() && "a man takes a goal over only with none of his own");
    const std::vector<iMan*> candidates(m_busyMen.begin(), m_busyMen.end());
    for (iMan* candidate : candidates) {
        if (!candidate->isWalking())
            continue;
        iGoal* goal = candidate->getGlobalGoal();
        if (!goal || !(goal->isGoingToSrc() || (goal->getSrcPoint() == -1 && !goal->isDeliveryGoal())))
            continue;
        const int32_t target = goal->getSrcPoint() != -1 ? goal->getSrcPoint() : goal->getDstPoint();
        const float manDistance = getManPathLength(man, man->getPointIndex(), target);
        const float candidateDistance = getManPathLength(candidate, candidate->getPointIndex(), target);
        if (!(manDistance < candidateDistance))
            continue;
        trace(format(L"cTacticMap::rearrangeGoals(): man find candidate (%llx) to exchange goals", traceId(candidate)));
        trace(format(L"cTacticMap::rearrangeGoals(): man's distance = %f", static_cast<double>(manDistance)));
        trace(format(L"cTacticMap::rearrangeGoals(): candidate's distance = %f",
                     static_cast<double>(candidateDistance)));
        trace(format(L"cTacticMap::rearrangeGoals(): man's point = %d", man->getPointIndex()));
        trace(format(L"cTacticMap::rearrangeGoals(): candidate's point = %d", candidate->getPointIndex()));
        if (goal->assign(man)) {
            man->setGlobalGoal(goal);
            candidate->setGlobalGoal(nullptr);
            return;
        }
    }
    trace(L"cTacticMap::rearrangeGoals(): nothing to rearrange.");
}

void cLevel::trace(const std::wstring& line) const
{
    if (m_trace)
        m_trace(line);
}

void cTacticMap::trace(const std::wstring& line) const
{
    m_level.trace(line);
}
