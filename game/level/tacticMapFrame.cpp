// The level's frame: edge scrolling, the idle man's call, clouds and
// birds, the ground's animation, pass-by between men, and, every
// "tasks_process_delay" seconds, the level's goal assignment
// (levelGoals.cpp).
#include "game/level/tacticMap.h"

#include "engine/core/timer.h"
#include "game/common/random.h"
#include "game/level/shellSeam.h"
#include "game/level/transactionManager.h"

#include <algorithm>

namespace {

// Both the goal swap and the detour need this of the two men: one already detouring, falling or
// knocked down is left to finish that first.
bool isPlain(const iManWalkTask& task)
{
    return !task.isDetouring() && !task.isFalling() && !task.isKnockedDown();
}

// No root is taken, so the distances it is compared with in processPassBy are squared too: a
// passbyDistance of 400 means 20 units apart.
float squaredDistance(const Vector2& a, const Vector2& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

} // namespace

void processPassBy(std::span<iMan* const> men, const sPassByTuning& tuning)
{
    // The buffer zone is a fraction of the squared distance. With 0.5 and 400 the band is 200 to
    // 400, so men roughly 14 to 20 units apart react, and closer ones do not.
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

            // Opponents are tested before the band. The continue stands outside the canCollide
            // test, so a close pair whose enemy cannot collide is skipped as well.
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
            // Each man is heading for the point the other is leaving or holding: a with 3 and 7 as
            // its arrange and target points, b with 7 and 3.
            const bool headOn = taskA->getArrangePoint() == taskB->getTargetPoint()
                             && taskA->getTargetPoint() == taskB->getArrangePoint();
            // Both men are on the same side here. Friends trade goals and need not pass each
            // other, while two enemies walk around their meeting point.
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
                // Halfway between the men: from (0, 0) and (10, 4) it is (5, 2). Both get the same
                // point, so their detours agree.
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
    // The timer restarts before a man is drawn, so a draw that finds nobody idle still uses up the
    // whole period.
    if (m_manIdleTimer < 0.0f) {
        m_manIdleTimer = m_manIdleTime;
        if (iMan* man = m_level.drawFreeMan(); man && man->isIdle())
            man->showIAmFree();
    }

    m_cloudsTimer += dt;
    if (m_cloudsEnabled && m_cloudsTimer >= m_cloudsPeriod) {
        if (randFloat(0.0f, 1.0f, 0.0f) <= m_cloudsPossibility)
            if (iScenery* scenery = getScenery())
                scenery->createClouds(this, m_cloudsStart);
        // The period is subtracted whether or not the roll brought clouds, and the remainder is
        // kept: 10.3 with a period of 10 leaves 0.3.
        m_cloudsTimer -= m_cloudsPeriod;
    }
    if (m_birdsEnabled && randInt(0, m_birdsPossibility, 0.0f) < 1)
        if (iScenery* scenery = getScenery())
            scenery->createBird(this);

    animateBackground(dt);
    processPassBy();

    // The timer runs down only on frames that make no assignment. NothingOffered below leaves it
    // spent, so the next frame asks again, while the other two results wait out the delay.
    if (!m_goalAssignmentOn || m_taskTimer > 0.0f || !m_level.getTransactionManager()) {
        m_taskTimer -= dt;
        return;
    }
    switch (m_level.assignGoals()) {
    case eAssignmentPass::NothingOffered:
        break;
    case eAssignmentPass::Refused:
        m_taskTimer = m_level.getTasksProcessDelay();
        break;
    case eAssignmentPass::Assigned:
        m_taskTimer = m_level.getTasksProcessDelay();
        // Men have just been given work, so the idle man's call starts its wait anew.
        m_manIdleTimer = m_manIdleTime;
        break;
    }
}

void cTacticMap::processPassBy()
{
    // Both sides go into one list, since the pairs that push each other off are made across them.
    // It is a copy, so the walk does not depend on the level's own lists staying unchanged.
    m_passByMen.assign(m_level.getMen().begin(), m_level.getMen().end());
    m_passByMen.insert(m_passByMen.end(), m_level.getEnemies().begin(), m_level.getEnemies().end());
    ::processPassBy(m_passByMen, {m_level.getPassbyDistance(), m_passbyBufferZone, m_pushOffDistance, m_pushOffTime});
}
