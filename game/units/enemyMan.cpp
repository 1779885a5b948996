/*
 * Carries out an enemy's life on the level, from his definition to his return or death.
 * loadLevelNode reads what he is to do, createGoal turns that into a goal, and the goal calls back
 * into the walks here; startWalk finds the route and gives him a walk task, which update runs
 * frame by frame. Goals and tasks end in goHome, which turns the goal round and walks him to the
 * bunker, or removes him if he has none. The bunker and the carried idol are each kept as an
 * interface pointer beside a view handle, and the two must be changed together.
 */
#include "game/units/enemyMan.h"

#include "engine/core/arch.h"
#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/common/random.h"
#include "game/level/arrangementUnit.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/upgradableUnit.h"
#include "game/units/destroyBuildingGoal.h"
#include "game/units/destroyRoadGoal.h"
#include "game/units/enemyBringsFlag.h"
#include "game/units/enemyBuildFenceGoal.h"
#include "game/units/enemyPrayTask.h"
#include "game/units/enemySeam.h"
#include "game/units/enemyWalkTask.h"
#include "game/units/prayAndWaitToReturn.h"
#include "game/units/prayGoal.h"
#include "game/units/stealResourcesGoal.h"
#include "game/units/unitLevel.h"
#include "game/widgets/priceList.h"
#include "game/widgets/simpleEffect.h"
#include "game/widgets/timedEffect.h"
#include "game/level/dataNumbers.h"
#include "game/level/savedRecord.h"

#include <array>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

template <class T>
void readAttribute(const Engine::iXmlNode& node, const wchar_t* name, T& field)
{
    std::wstring text;
    node.getAttribute(text, name);
    // A missing or empty attribute leaves the field as it was, so the member's default stands.
    if (text.empty())
        return;
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, int32_t>)
        dataNumbers::readNumber(node, name, field);
    else if constexpr (std::is_same_v<T, bool>)
        Engine::parseBool(field, text);
    else
        Engine::parseString(field, text);
}

// The goal each definition's goal_type makes, by the table of kinds.
using tEnemyGoalMaker = cEnemyGoal* (*)(const cEnemyMan& enemy);

cEnemyGoal* makeDestroyRoad(const cEnemyMan& e)
{
    auto& m = const_cast<cEnemyMan&>(e);
    return new cDestroyRoadGoal(m.getGoalSrc(), m.getGoalDst());
}
cEnemyGoal* makeDestroyBuilding(const cEnemyMan& e)
{
    return new cDestroyBuildingGoal(const_cast<cEnemyMan&>(e).getGoalDst());
}
cEnemyGoal* makeSteal(const cEnemyMan& e)
{
    auto& m = const_cast<cEnemyMan&>(e);
    return new cStealResourcesGoal(m.getGoalDst(), m.getTaskParameter());
}
cEnemyGoal* makeBuildFence(const cEnemyMan& e)
{
    auto& m = const_cast<cEnemyMan&>(e);
    return new cEnemyBuildFenceGoal(m.getGoalSrc(), m.getGoalDst());
}
cEnemyGoal* makePray(const cEnemyMan& e)
{
    return new cPrayGoal(const_cast<cEnemyMan&>(e).getGoalDst());
}

// goal_type is the index into this table, so the order is part of the level data: 0 breaks a road,
// 4 prays. A new kind needs its maker at the matching place, since an entry left out would be a
// null pointer that createGoal calls.
constexpr std::array<tEnemyGoalMaker, kEnemyGoalTypeCount> kEnemyGoalMakers{
    makeDestroyRoad, makeDestroyBuilding, makeSteal, makeBuildFence, makePray};

// Both hooks are null until setEnemyHooks is called; until then fencing a way point or planting a
// bomb does nothing.
tSetFencedHook g_setFenced = nullptr;
tPlantBombHook g_plantBomb = nullptr;

} // namespace

void setEnemyHooks(tSetFencedHook setFenced, tPlantBombHook plantBomb)
{
    g_setFenced = setFenced;
    g_plantBomb = plantBomb;
}

void setWayPointFenced(cLevelObject* wayPoint, bool fenced)
{
    if (g_setFenced && wayPoint)
        g_setFenced(wayPoint, fenced);
}

void plantBombAt(cLevelObject* building, const Vector2& position, float seconds)
{
    if (g_plantBomb && building)
        g_plantBomb(building, position, seconds);
}

cEnemyMan::cEnemyMan(Engine::cView* parent) : cMan(parent)
{
    // The effect hangs on the tool and stays hidden until showDestroyRoad; hideBuildRoadEffect
    // puts it away again.
    m_destroyRoadEffect = new cSimpleEffect(getTool(), "Effects/DestroyRoadEffect.xml");
    m_destroyRoadEffect->hide();
}

cEnemyMan::~cEnemyMan() = default;

void cEnemyMan::load(const Engine::iXmlNode& node)
{
    cMan::load(node);
    readAttribute(node, L"destroy_road_speed", m_destroyRoadSpeed);
    readAttribute(node, L"walk_and_pray_anim_amount", m_walkAndPrayAnimAmount);
}

void cEnemyMan::loadLevelNode(const Engine::iXmlNode& node)
{
    readAttribute(node, L"id", m_id);
    readAttribute(node, L"depends", m_depends);
    readAttribute(node, L"goal_type", m_goalType);
    readAttribute(node, L"task_parameter", m_taskParameter);
    readAttribute(node, L"goal_src", m_goalSrc);
    readAttribute(node, L"goal_dst", m_goalDst);
    readAttribute(node, L"start_time", m_startTime);
    readAttribute(node, L"delay", m_delay);
    readAttribute(node, L"repeat", m_repeat);
}

void cEnemyMan::init()
{
    cMan::init();
    // His view update (where his task runs) goes on once the bunker shows
    // him, whatever his settings said.
    enable();
    hide();
}

namespace {

// A raider's own part, after the man's: who he is, what he waits for, what
// he does where, when, and whether he does it again.
struct sEnemyManRecord {
    std::string id;
    std::string depends;
    // For the goal type and both points, -1 means none; createGoal refuses a negative type and
    // startWalk a negative point.
    int32_t goalType = -1;
    int32_t taskParameter = 0;
    int32_t goalSrc = -1;
    int32_t goalDst = -1;
    float startTime = 0.0f;
    float delay = 0.0f;
    int16_t repeat = 0;
    int16_t done = 0;
};

void transfer(Engine::iArch& arch, sEnemyManRecord& record)
{
    // The same chain of fields serves saving and restoring. Their order and types are the saved
    // layout, so changing either makes existing saves read wrongly.
    arch & record.id & record.depends & record.goalType & record.taskParameter & record.goalSrc & record.goalDst
        & record.startTime & record.delay & record.repeat & record.done;
}

} // namespace

void cEnemyMan::save(Engine::iArch& arch)
{
    cMan::save(arch);
    // Filled by position, so the values must follow the order of the record's fields. The flags
    // are written as 0 or 1, the values restore accepts.
    sEnemyManRecord record{m_id,      m_depends, m_goalType,  m_taskParameter,         m_goalSrc,
                           m_goalDst, m_startTime, m_delay, int16_t(m_repeat ? 1 : 0), int16_t(m_goalDone ? 1 : 0)};
    transfer(arch, record);
}

void cEnemyMan::restore(Engine::iArch& arch)
{
    // Kept because cMan::restore may change the point index before the rest of the record proves
    // readable.
    const int32_t point = getPointIndex();
    cMan::restore(arch);
    // Everything is read into a local record first, so a damaged one leaves this class's own
    // fields as they were.
    sEnemyManRecord record;
    try {
        transfer(arch, record);
        // The flags are saved as 0 or 1; anything else is a damaged record,
        // which would not save back as it was read.
        if (!savedRecord::isFlag(record.repeat) || !savedRecord::isFlag(record.done))
            throw "cEnemyMan::restore(): the repeat and done flags are " + std::to_string(record.repeat) + " and "
                + std::to_string(record.done) + ", not 0 or 1";
    } catch (...) {
        // Puts the old point back, then passes the same error on to the caller.
        setPointIndex(point);
        throw;
    }
    m_id = record.id;
    m_depends = record.depends;
    m_goalType = record.goalType;
    m_taskParameter = record.taskParameter;
    m_goalSrc = record.goalSrc;
    m_goalDst = record.goalDst;
    m_delay = record.delay;
    // A restored enemy waits his delay, not his first start time.
    m_startTime = record.delay;
    m_repeat = record.repeat != 0;
    m_goalDone = record.done != 0;
}

iEnemyHome* cEnemyMan::getBunker() const
{
    // The handle tells whether the bunker still exists; the plain interface pointer cannot, so it
    // is given out only while the handle holds something.
    return m_bunker.get() ? m_home : nullptr;
}

void cEnemyMan::setBunker(iEnemyHome* bunker)
{
    m_home = bunker;
    // The bunker must also be a level object: otherwise the handle stays empty and getBunker
    // returns null. Passing null clears the home.
    m_bunker.reset(dynamic_cast<cLevelObject*>(bunker));
}

iCarriedIdol* cEnemyMan::getCarriedIdol() const
{
    // Guarded like the bunker: once the idol's view is gone, the stored pointer is no longer given
    // out.
    return m_carriedIdolView.get() ? m_carriedIdol : nullptr;
}

void cEnemyMan::setCarriedIdol(iCarriedIdol* idol)
{
    m_carriedIdol = idol;
    m_carriedIdolView.reset(dynamic_cast<cLevelObject*>(idol));
    // The lead carrier carries it from now on, also while he waits for the
    // procession to start: he is the one whose death or homecoming ends it.
    setCarryingIdol(idol != nullptr);
}

int32_t cEnemyMan::getHomePoint() const
{
    const iEnemyHome* home = getBunker();
    return home ? home->getHomePoint() : -1;
}

void cEnemyMan::setHomeFrom(iIdolEnemy* other)
{
    if (auto* enemy = dynamic_cast<cEnemyMan*>(other))
        setBunker(enemy->getBunker());
}

// ---- the frame -------------------------------------------------------------------

void cEnemyMan::update()
{
    cLevelObject::update();
    // His task stands still with the rest of a paused level.
    if (isLevelPaused())
        return;
    // The task runs before the animation and the tool, so both follow what it did in this frame.
    cTaskDealer::update();
    const float dt = Engine::scaledFrameTime();
    if (iTutorialManager* tutorial = getTutorialManager()) {
        const int32_t goal = getGlobalGoal() ? getGlobalGoal()->getType() : -1;
        std::optional<eTutorialStep> step;
        if (goal == static_cast<int32_t>(eGoalType::StealResources))
            step = eTutorialStep::EnemySteals;
        else if (goal == static_cast<int32_t>(eGoalType::DestroyBuilding))
            step = eTutorialStep::EnemyDestroysBuilding;
        else if (goal == static_cast<int32_t>(eGoalType::DestroyRoad) && isDestroyingRoad())
            step = eTutorialStep::EnemyDestroysRoad;
        if (step)
            tutorial->tryStep({.step = *step, .kind = eTipKind::Arrow, .target = this, .follow = true});
    }
    if (!m_timedLook) {
        // Walking animation keeps pace with his movement: a speed of 2 and a factor of 0.5 advance
        // it by the plain frame time.
        addAnimationTime(getWalkAnimationSpeed() * getAnimationFactor() * dt);
    } else {
        // Bomb planting runs on plain frame time instead. A look of 1 second at 0.25 seconds a
        // frame ends in the fourth frame.
        m_timedLookTime -= dt;
        addAnimationTime(dt);
        if (m_timedLookTime <= 0.0f) {
            // Cleared first, so that the ending below happens once for each planting.
            m_timedLook = false;
            m_goalDone = true;
            goHome();
            if (cLevel* level = activeLevel(); level && m_goalDst >= 0 && m_goalDst < level->getPointCount()) {
                cLevelObject* wayPoint = nullptr;
                // The task parameter is the bomb's time in seconds: 5 is passed as 5.0. If the
                // building has gone in the meantime, plantBombAt ignores the null object.
                plantBombAt(level->getPointObjects(m_goalDst, wayPoint), getPosition(),
                            static_cast<float>(m_taskParameter));
            }
        }
    }
    if (isVisible())
        toolFollows();
}

void cEnemyMan::updateView(bool hide)
{
    // An idol carrier shows no stolen goods, so their list is hidden before the man's own view is
    // refreshed.
    if (isCarryingIdol())
        if (cPriceList* stolen = getStolenCargo())
            stolen->hide();
    cMan::updateView(hide);
    // When he is hidden, the idol he carries is told to hide with him.
    if (hide && isCarryingIdol())
        if (cLevelObject* idol = m_carriedIdolView.get())
            idol->updateView(true);
}

// ---- what he is --------------------------------------------------------------

bool cEnemyMan::isWalking() const
{
    return getTask() && getTask()->getKind() == eTaskKind::EnemyWalk;
}

bool cEnemyMan::isDestroyingRoad() const
{
    return getTask() && getTask()->getKind() == eTaskKind::EnemyDestroyRoad;
}

bool cEnemyMan::canCollide() const
{
    // An enemy drawn to an idol or busy breaking a road is left out of collisions.
    return !m_attractedToIdol && !isDestroyingRoad();
}

bool cEnemyMan::isGoingToSrc() const
{
    const iGoal* goal = getGlobalGoal();
    // Without a goal he counts as going home. In updateAnimation this means that a bomber with no
    // goal does not show his bomb.
    return !goal || goal->isGoingToSrc();
}

std::string cEnemyMan::getCargoName() const
{
    return isCarryingCargo() ? "bag" : "no_cargo";
}

// ---- looks -------------------------------------------------------------------

float cEnemyMan::getSpeed(int32_t from, int32_t to)
{
    float speed = cMan::getSpeed(from, to);
    if (isCarryingIdol()) {
        // The idol slows both the walk and its animation by one factor: a speed of 100 with a
        // factor of 0.6 becomes 60, and the steps slow in the same measure.
        speed *= getCargoFactor();
        setAnimationFactor(getAnimationFactor() * getCargoFactor());
    }
    return speed;
}

void cEnemyMan::updateAnimation()
{
    // The look follows the kind in his definition. A thief keeps his look in both directions,
    // while a bomber shows the bomb only on the way out.
    if (m_goalType == static_cast<int32_t>(eEnemyGoalType::StealResources)) {
        playStateWithTool("steal_res");
        return;
    }
    if (m_goalType == static_cast<int32_t>(eEnemyGoalType::DestroyBuilding) && !isGoingToSrc()) {
        playStateWithTool("walk_with_bomb");
        return;
    }
    cMan::updateAnimation();
}

void cEnemyMan::hideBuildRoadEffect()
{
    cMan::hideBuildRoadEffect();
    m_destroyRoadEffect->hide();
}

void cEnemyMan::showDestroyRoad()
{
    playStateWithTool("destroy_road");
    m_destroyRoadEffect->show();
}

void cEnemyMan::showWalkAndPray(int32_t index)
{
    const int32_t amount = m_walkAndPrayAnimAmount;
    // An index of -1 asks for a random variant; with no variants the name falls back to number 0.
    if (index == -1)
        index = amount > 0 ? randInt(0, amount, 0) : 0;
    std::string name = "walk_and_pray_" + std::to_string(index);
    // A given index may have no look in his data, for instance 7 where fewer were drawn; a random
    // one is then used instead.
    if (!findState(name) && amount > 0)
        name = "walk_and_pray_" + std::to_string(randInt(0, amount, 0));
    changeLook(name);
}

void cEnemyMan::showFlag(int32_t kind)
{
    showEnemyFlag(*this, kind);
}

void cEnemyMan::plantBomb()
{
    playStateWithTool("plant_bomb");
    const Engine::cState* state = findState("plant_bomb");
    // Without such a state the time is 0, and the next update that runs finishes the planting at
    // once.
    m_timedLookTime = state ? state->getAnimLength() : 0.0f;
    m_timedLook = true;
}

// ---- goals and walks -----------------------------------------------------------

cEnemyMan* cEnemyMan::clone() const
{
    cLevel* level = activeLevel();
    auto* copy = level ? dynamic_cast<cEnemyMan*>(level->makeObject(static_cast<int32_t>(eLevelObjectType::EnemyMan))) : nullptr;
    if (!copy)
        return nullptr;
    // Only the definition is copied. The copy has no goal, task or bunker from the original and
    // does not take over its done flag, so the caller must give it a home before it can return to
    // one.
    copy->m_id = m_id;
    copy->m_depends = m_depends;
    copy->m_goalType = m_goalType;
    copy->m_taskParameter = m_taskParameter;
    copy->m_goalSrc = m_goalSrc;
    copy->m_goalDst = m_goalDst;
    copy->m_startTime = m_startTime;
    copy->m_delay = m_delay;
    copy->m_repeat = m_repeat;
    return copy;
}

bool cEnemyMan::createGoal()
{
    if (m_goalType < 0 || m_goalType >= kEnemyGoalTypeCount)
        return false;
    // The goal is owned here until it has been assigned: a refused goal is freed on return, an
    // accepted one is released to become his global goal.
    std::unique_ptr<cEnemyGoal> goal(kEnemyGoalMakers[static_cast<std::size_t>(m_goalType)](*this));
    if (!goal->assign(this))
        return false;
    setGlobalGoal(goal.release());
    return true;
}

bool cEnemyMan::walkTo(int32_t point, bool flag)
{
    return startWalk(point, flag, false);
}

bool cEnemyMan::walkFromWhereHeStands(int32_t point, bool flag)
{
    return startWalk(point, flag, true);
}

bool cEnemyMan::startWalk(int32_t point, bool flag, bool fromWhereHeStands)
{
    cLevel* level = activeLevel();
    if (!level)
        return false;
    // Routes run from point to point, so the search starts at his point index even when he stands
    // away from it.
    const int32_t from = getPointIndex();
    const int32_t count = level->getPointCount();
    if (from < 0 || from >= count || point < 0 || point >= count)
        return false;
    std::vector<int32_t> route;
    // A route that is found but empty counts as a failure, just like no route.
    if (!level->findPathFor(this, from, point, route, false, true, false) || route.empty()) {
        // Through the player's fences, then: the target is out of reach
        // for now, and its attack icon goes.
        route.clear();
        if (!level->findPathFor(this, from, point, route, false, false, false))
            route.clear();
        if (iEnemyHome* home = getBunker())
            home->markEnemyTarget(this, false);
        // The attack icon has already gone by now, so a failed walk clears it too.
        if (route.empty())
            return false;
    }
    // A route such as 5, 5 means that he stays at his point, and he keeps his place there. On any
    // other route he first gives up his place in the arrangement unit he leaves.
    if (!(route.size() == 2 && route[0] == route[1]))
        if (cArrangementUnit* unit = level->getArrangementUnit(from))
            unit->removeMan(this);
    auto walk = std::make_unique<cEnemyWalkTask>(this, 0, flag);
    walk->setRoute(route);
    // Set before the task is handed over, since the walk belongs to him after setTask.
    if (fromWhereHeStands)
        walk->startWhereManStands();
    setTask(std::move(walk));
    updateView(false);
    return true;
}

void cEnemyMan::goHome()
{
    iEnemyHome* home = getBunker();
    if (!home) {
        removeFromLevel();
        return;
    }
    // The goal is turned round before the walk starts, so that his arrival counts as reaching home
    // and his look is the homeward one.
    if (iGoal* goal = getGlobalGoal())
        goal->setGoingToSrc(true);
    if (!walkTo(home->getHomePoint(), true)) {
        // With no way back he is taken into the bunker at once instead of being left standing, and
        // the level then updates its connections.
        home->takeBackEnemy(this);
        if (cLevel* level = activeLevel())
            level->updateConnections(false);
    }
}

void cEnemyMan::removeFromLevel()
{
    waitTask(true);
    // Only the link to the idol is dropped here; the idol itself is not destroyed. kill does that
    // beforehand, while the link still works.
    m_carriedIdolView.reset();
    m_carriedIdol = nullptr;
    cMan::removeFromLevel();
}

void cEnemyMan::kill()
{
    cLevel* level = activeLevel();
    // A prayer's idol has him among its working men, so he must be taken off that list before he
    // leaves the level.
    if (iGoal* goal = getGlobalGoal(); goal && goal->getType() == static_cast<int32_t>(eGoalType::Pray) && level) {
        const int32_t dst = goal->getDstPoint();
        if (dst >= 0 && dst < level->getPointCount()) {
            cLevelObject* wayPoint = nullptr;
            if (cLevelObject* idol = level->getPointObjects(dst, wayPoint))
                if (auto* unit = dynamic_cast<cUpgradableUnit*>(idol)) {
                    unit->removeMan(this);
                    idol->updateView(false);
                }
        }
    }
    if (isCarryingIdol()) {
        if (iCarriedIdol* idol = getCarriedIdol())
            idol->destroyCarried();
        setCarriedIdol(nullptr);
    }
    // Taken before he is removed; the death effect is shown at this spot afterwards. It hangs on
    // the level's effect parent, not on him.
    const Vector2 at = getPosition();
    setTask(nullptr);
    removeFromLevel();
    if (level) {
        auto* effect = new cTimedEffect(levelEffectParent(), "Effects/KillEnemyEffect.xml");
        effect->setPosition(at);
        effect->show();
    }
}

void cEnemyMan::startPraying(cLevelObject* idol)
{
    if (iEnemyHome* home = getBunker())
        home->stopEnemyRunSound();
    if (changeLook("pray_idol"))
        if (const Engine::cState* state = findState("pray_idol"))
            setAnimTime(randFloat(0.0f, state->getAnimLength(), 0.0f));
    getTool()->hide();
    setTask(std::make_unique<cEnemyPrayTask>(this, idol));
}

void cEnemyMan::stopPraying()
{
    // Does nothing unless he is praying at the moment, so it may be called during any other task.
    if (auto* prayer = dynamic_cast<cEnemyPrayTask*>(getTask()))
        prayer->stop();
}

void cEnemyMan::playPrayAnimation()
{
    changeLook("pray_idol");
}

void cEnemyMan::startProcession(float delay, int32_t index)
{
    // The waiting task takes the place of the one he has, the prayer included.
    setTask(std::make_unique<cPrayAndWaitToReturn>(this, delay, index));
}
