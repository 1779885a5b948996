/*
 * Moves a worker between waiting and working. A goal arrives through setGlobalGoal or deliveryTo,
 * and the start methods replace his task with the matching job; waitTask undoes all of this and
 * finds him a place to stand. Two updates run side by side: absoluteUpdate drives the task, while
 * update drives the look or counts down the idle display. That display is held in m_freeShowTime,
 * which a new goal sets to zero.
 */
#include "game/units/friendMan.h"

#include "engine/core/timer.h"
#include "engine/ui/picture.h"
#include "game/common/gameSounds.h"
#include "game/level/arrangementUnit.h"
#include "game/level/levelObjectType.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/transactionManager.h"
#include "game/units/goal.h"
#include "game/units/manBuildFence.h"
#include "game/units/manBuildRoadTask.h"
#include "game/units/manUpgradeTask.h"
#include "game/units/manWaitForUpgrade.h"
#include "game/units/unitLevel.h"
#include "game/widgets/priceList.h"

#include <memory>

namespace {

unsigned long long traceId(const void* p)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p));
}

} // namespace

cFriendMan::cFriendMan(Engine::cView* parent) : cMan(parent)
{
    // His task runs in the absolute update, shown or hidden.
    absoluteEnable();
}

cFriendMan::~cFriendMan()
{
    if (cLevel* level = activeLevel()) {
        // The men who arrive after him are placed beside the men still there.
        if (cArrangementUnit* unit = level->getArrangementUnit(getPointIndex()))
            unit->removeMan(this);
        level->removeMan(this);
    }
}

void cFriendMan::init()
{
    cMan::init();
    // His view update (his animation, his fall, the idle display) runs while
    // he is shown, whatever his settings said.
    enable();
}

bool cFriendMan::isWalking() const
{
    const cTask* task = getTask();
    return task && task->getKind() == eTaskKind::ManWalk;
}

bool cFriendMan::isBuildingRoad() const
{
    const cTask* task = getTask();
    return task && task->getKind() == eTaskKind::ManBuildRoad;
}

// A man already down is left alone, so a second hit does not restart his fall time. Having no task
// counts as free to fall; a task other than a walk keeps him standing.
void cFriendMan::fall(float time)
{
    if (isFallen())
        return;
    if (getTask() && !isWalking())
        return;
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        sounds->play("friend_falls");
    playCollisionState();
    setFallen(true);
    setFallTime(time);
}

void cFriendMan::setGlobalGoal(iGoal* goal)
{
    cMan::setGlobalGoal(goal);
    unitTrace(L"cFriendMan::setGlobalGoal(): man = %llx", traceId(this));
    unitTrace(L"cFriendMan::setGlobalGoal(): goal address = %llx", traceId(goal));
    cLevel* level = activeLevel();
    if (!goal) {
        if (level)
            level->setManFree(this);
        unitTrace(L"cFriendMan::setGlobalGoal(): man goes in free list");
        return;
    }
    if (level)
        level->setManBusy(this);
    // Ends the idle display at once: with zero left, update goes back to the man's own animation.
    m_freeShowTime = 0.0f;
    unitTrace(L"cFriendMan::setGlobalGoal(): man goes in busy list");
}

void cFriendMan::absoluteUpdate()
{
    if (isLevelPaused())
        return;
    cLevelObject::absoluteUpdate();
    cTaskDealer::update();
}

void cFriendMan::update()
{
    if (getGlobalGoal() || m_freeShowTime <= 0.0f) {
        cMan::update();
        return;
    }
    // The display stands still with the rest of a paused level.
    if (isLevelPaused())
        return;
    const float dt = Engine::scaledFrameTime();
    m_freeShowTime -= dt;
    addAnimationTime(dt);
    // With 0.5 seconds left and frames of 0.2, the rest goes 0.3, 0.1, -0.1. The third frame sets
    // it to zero and calls onWalkFinished once; from the next frame the first branch above takes
    // over.
    if (m_freeShowTime <= 0.0f) {
        m_freeShowTime = 0.0f;
        onWalkFinished();
    }
}

void cFriendMan::updateView(bool hide)
{
    cMan::updateView(hide);
    // Hidden after the base call, so the list ends up hidden whatever that call did with it.
    if (cPriceList* stolen = getStolenCargo())
        stolen->hide();
}

void cFriendMan::updateAnimation()
{
    // The text "no_cargo" marks empty hands; any other name becomes part of the state name, so
    // each cargo needs a "walk_with_" state of its own.
    const std::string cargo = getCargoName();
    if (cargo != "no_cargo") {
        playStateWithTool("walk_with_" + cargo);
        return;
    }
    changeLook(isOnRoad() ? "walk_no_cargo" : "walk_no_cargo_offroad");
    getTool()->hide();
}

void cFriendMan::showIAmFree()
{
    // Without this state no display starts and the time left stays as it was; the tool is hidden
    // either way.
    if (const Engine::cState* state = findState("i_am_free")) {
        changeLook("i_am_free");
        setAnimTime(0.0f);
        m_freeShowTime = state->getAnimLength();
    }
    getTool()->hide();
}

// Everything tied to the old job is dropped first, because rearrangeGoals may hand him a new one
// at once. Clearing the task after that call would throw the new job away.
void cFriendMan::waitTask(bool rearrange)
{
    unitTrace(L"cFriendMan::waitTask(): man %llx goes to wait state", traceId(this));
    setAcceleration(1.0f);
    setAnimationFactor(1.0f);
    deleteGoal();
    resetCapacity();
    onWalkFinished();
    setTask(nullptr);
    hideBuildRoadEffect();
    updateView(false);

    cLevel* level = activeLevel();
    if (!level)
        return;
    if (rearrange)
        level->rearrangeGoals(this);
    // A task here came from the rearranging above; sending him to a waiting place would replace
    // it.
    if (getTask())
        return;

    const int32_t p = getPointIndex();
    if (p >= 0 && p < level->getPointCount()) {
        const cLevelObject* object = level->getObjectAt(p);
        // A point with no object on it counts as one that can hold men.
        const bool holdsMen = !object || cLevel::canHoldMen(static_cast<int32_t>(object->getTypeId()));
        if (!level->getPoint(p).isPlayerConnected() || !holdsMen) {
            const int32_t q = level->getNearestConnectedPoint(p);
            if (q != -1) {
                walkTo(q, false);
                return;
            }
        } else if (level->getMenCountAtPoint(p) > level->getPointCapacity(p)) {
            // Reached on a connected point that holds men. With room for 3, a count of 4 sends him
            // on and a count of 3 lets him stay. If no free point is found he is arranged where he
            // is, as he is when no connected point is found above.
            const int32_t q = level->getNearestFreePoint(p);
            if (q != -1) {
                walkTo(q, false);
                return;
            }
        }
    }
    arrange();
}

// The old goal goes before the new one is set, and goal and man know each other before the walk
// starts, since the end of the walk runs the goal. A null goal puts him in the free set, and he
// still walks to the point.
void cFriendMan::deliveryTo(int32_t point, iGoal* goal)
{
    unitTrace(L"cFriendMan::deliveryTo()");
    if (auto* known = dynamic_cast<cGoal*>(goal))
        known->dump();
    deleteGoal();
    setGlobalGoal(goal);
    if (auto* known = dynamic_cast<cGoal*>(goal))
        known->setMan(this);
    if (goal && !goal->ownsTransaction())
        if (cLevel* level = activeLevel())
            if (cTransactionManager* queue = level->getTransactionManager())
                queue->onGoalTaken(goal);
    walkTo(point, false);
}

void cFriendMan::showUpgradeTool()
{
    changeLook("upgrade");
    if (const Engine::cState* tool = findState("upgrade_tool")) {
        Engine::cPicture* picture = getTool();
        // The picture is redrawn just when its state differs. The qualified assignment replaces
        // the state part alone and leaves the rest of the picture as it is.
        if (*tool != *picture) {
            picture->Engine::cState::operator=(*tool);
            picture->invalidate(false);
        }
        picture->show();
    }
}

void cFriendMan::startUpgradeTask(cUpgradableUnit* unit)
{
    showUpgradeTool();
    setTask(std::make_unique<cManUpgradeTask>(this, unit));
}

void cFriendMan::startWaitForUpgrade(cUpgradableUnit* unit)
{
    playWaitAnimation();
    setTask(std::make_unique<cManWaitForUpgrade>(this, unit));
}

void cFriendMan::startBuildFence(cPlayerFence* fence)
{
    showUpgradeTool();
    setTask(std::make_unique<cManBuildFence>(this, fence));
}

// Unlike the fence and upgrade starts, this one sets no look or tool before handing over the task.
void cFriendMan::startBuildRoad(cLevelObject* segment)
{
    setTask(std::make_unique<cManBuildRoadTask>(this, segment));
}
