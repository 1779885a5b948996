/*
 * Keeps one man of the level going: his place, look, cargo, walk and goal. A goal sends him off
 * through walkTo, which finds a route and hands him a walk task; makeDecision runs the goal, or
 * puts him to waiting when he has none. Two men who pass can swap jobs in exchangeGoals. Cargo
 * picks his walking look and scales his speed, while m_point is where his routes begin and whose
 * circle he stands in. Changes of point or task are reported to the level through tellMoved, and a
 * man and his goal must point at each other, which holdGoal sees to.
 */
#include "game/units/man.h"

#include "engine/core/arch.h"
#include "engine/core/converters.h"
#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/transactionManager.h"
#include "game/level/upgradableUnit.h"
#include "game/units/enemyMan.h"
#include "game/units/friendMan.h"
#include "game/units/goal.h"
#include "game/units/manWalkByEllipseTask.h"
#include "game/units/manWalkTask.h"
#include "game/units/unitLevel.h"
#include "game/widgets/priceList.h"
#include "game/widgets/simpleEffect.h"
#include "game/level/dataNumbers.h"
#include "game/level/savedRecord.h"

#include <algorithm>
#include <cassert>
#include <array>
#include <cmath>
#include <memory>
#include <type_traits>

namespace {

constexpr float kHalfTurn = 3.1415927f;

// The cargo names by kind, Money to Iron.
constexpr std::array<const char*, kCargoTypeCount> kCargoNames{"money", "food", "wood", "stone", "iron"};

int32_t cargoOf(const sResources& cargo, int32_t kind)
{
    return cargo.get(static_cast<eCargoType>(kind));
}

void setCargoOf(sResources& cargo, int32_t kind, int32_t n)
{
    cargo.set(static_cast<eCargoType>(kind), n);
}

// A road, a fence or a built bridge joins the two points. The arc's type is
// the graph's record of what stands on it (a road's arc is 1, 2 or 7 exactly
// while the road stands; a road bed, a water route, a planned bridge or a
// road being built carry none), so the level's object queries, which walk
// every road and fence of the level, are asked only for fence arcs and for
// two points without an arc (two points of one building).
bool isRoadLeg(cLevel& level, int32_t from, int32_t to)
{
    const int32_t count = level.getPointCount();
    // Only `from` is checked against the range, because it indexes the level's points. Without an
    // arc the answer is left to the object queries at the end.
    const sArcInfo* arc = from >= 0 && from < count ? level.getPoint(from).findArc(to) : nullptr;
    if (arc) {
        switch (static_cast<eArcType>(arc->type)) {
        case eArcType::PlayerRoad:
        case eArcType::EnemyRoad:
        case eArcType::SharedPath:
        case eArcType::PlayerBridge:
        case eArcType::EnemyBridge:
            return true;
        case eArcType::DamagedRoad:
        case eArcType::RoadInConstruction:
        case eArcType::WaterRoute:
        case eArcType::PlayerBridgePlan:
        case eArcType::EnemyBridgeOpen:
            return false;
        default:
            break;
        }
    }
    return level.isRoadBetween(from, to, false) || level.isFenceBetween(from, to, false);
}

void readSetting(const Engine::iXmlNode& node, const wchar_t* name, float& field)
{
    dataNumbers::readNumber(node, name, field);
}

// A child picture of the man, loaded from his settings' element and hidden.
void loadChild(const Engine::iXmlNode& node, const char* name, Engine::cView* child)
{
    Engine::iXmlNode* element = nullptr;
    // An element missing from the settings leaves the child as it was built; it is hidden in both
    // cases, and later look changes decide when it shows.
    if (node.getChild(name, element) && element)
        child->load(*element);
    child->hide();
}

} // namespace

cMan::cMan(Engine::cView* parent) : cFieldObject<cLevelObject>(parent)
{
    m_stolenCargo = new cPriceList(this);
    m_stolenCargo->hide();
    m_tool = new Engine::cPicture(this);
    m_tool->hide();
    // The effect hangs on the tool and not on the man, so it goes where the tool goes.
    m_buildRoadEffect = new cSimpleEffect(m_tool, "Effects/BuildRoadEffect.xml");
    m_buildRoadEffect->hide();
    m_shadow = new Engine::cPicture(this);
    m_shadow->hide();
    // The level object's press and release already ask the tutorial
    // whether he may be clicked now.
    setOnClick(&cMan::manClicked);
}

cMan::~cMan()
{
    // From here on tellMoved does nothing, so whatever the steps below set off, the level is not
    // told of a man who is being destroyed.
    m_going = true;
    setTask(nullptr);
    releaseGoalOnRemoval();
    // Reached when releaseGoalOnRemoval left the goal in place. It is retired only if it still
    // names this man; a goal that names another belongs to him, and just the pointer is dropped.
    if (m_goal) {
        auto* goal = dynamic_cast<cGoal*>(m_goal);
        if (goal && goal->getMan() == this) {
            goal->setMan(nullptr);
            retire(m_goal);
        }
        m_goal = nullptr;
    }
}

void cMan::setPointIndex(int32_t point)
{
    // An unchanged point ends here, so the level hears of real moves and not of repeated settings.
    if (point == m_point)
        return;
    m_point = point;
    tellMoved();
}

void cMan::tellMoved()
{
    if (m_going)
        return;
    if (cLevel* level = activeLevel())
        level->onManMoved(*this);
}

// getWaitPoint is worked out from the task as well as from the point, so a change of task is
// reported like a move.
void cMan::onTaskChanged()
{
    tellMoved();
}

void cMan::load(const Engine::iXmlNode& node)
{
    cFieldObject<cLevelObject>::load(node);
    readSetting(node, L"speed_by_road", m_roadSpeed);
    readSetting(node, L"cross_country_speed", m_crossCountry);
    readSetting(node, L"speed_with_cargo", m_cargoFactor);
    readSetting(node, L"walk_animation_speed", m_walkAnimationSpeed);
    readSetting(node, L"acceleration_factor", m_accelerationFactor);
    readSetting(node, L"max_acceleration", m_maxAcceleration);
    readSetting(node, L"delta_yaw", m_deltaYaw);
    readSetting(node, L"kick_delta", m_kickDelta);
    readSetting(node, L"exchange_goal_buf_time", m_exchangeBufferTime);
    readSetting(node, L"turn_distance", m_turnDistance);
    dataNumbers::readNumber(node, L"default_capacity", m_defaultCapacity);

    loadChild(node, "Shadow", m_shadow);
    loadChild(node, "Tool", m_tool);
    loadChild(node, "StolenCargo", m_stolenCargo);
    // Every man starts facing angle 0, whatever yaw his look was drawn at.
    m_angleOffset = getYaw();
    // Remembered because a move works out the children's depths anew, and setPosition has to put
    // the shadow's own depth back.
    m_shadowDepth = m_shadow->getDeep();
}

// Expects m_point to be set already, since placing and arranging both read it. placeAtPoint leaves
// him where he is when the index is out of range.
void cMan::init()
{
    m_cargo.clear();
    setGlobalGoal(nullptr);
    placeAtPoint();
    arrange();
    show();
}

// The point is all that is written; cargo, goal and walk are not part of this record.
void cMan::save(Engine::iArch& arch)
{
    savedRecord::sPointRecord record{m_point};
    savedRecord::transfer(arch, record);
}

void cMan::restore(Engine::iArch& arch)
{
    savedRecord::sPointRecord record;
    savedRecord::transfer(arch, record);
    // Goes through setPointIndex and not straight to the field, so the level is told when the
    // restored point differs.
    setPointIndex(record.point);
}

void cMan::updateView(bool hide)
{
    applyButtonState(getButtonState());
    if (getCargoName() != "no_cargo") {
        for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
            // Required and available get the same number, so the list shows what he holds with no
            // gap between the two.
            m_stolenCargo->setRequired(kind, cargoOf(m_cargo, kind));
            m_stolenCargo->setAvailable(kind, cargoOf(m_cargo, kind));
        }
        m_stolenCargo->refresh();
        m_stolenCargo->show();
    } else {
        m_stolenCargo->hide();
    }
    // Comes after the cargo part because it overrules it: a list just shown is hidden again. The
    // tool is not brought back here; playStateWithTool does that when a look needs it.
    if (hide) {
        m_shadow->hide();
        m_stolenCargo->hide();
        m_tool->hide();
    } else if (!m_shadow->isVisible()) {
        m_shadow->show();
    }
}

void cMan::update()
{
    cLevelObject::update();
    // Stands after the base update, which therefore runs in a pause too; the timers and the
    // animation below stop.
    if (isLevelPaused())
        return;
    const float dt = Engine::scaledFrameTime();
    if (m_exchangeTimer > 0.0f)
        m_exchangeTimer -= dt;
    // A fallen man's animation runs at plain speed until his fall time is used up, and he gets up
    // on the update after that. With 0.05 left and frames of 0.03, it goes to 0.02, then to -0.01,
    // and the third update clears m_fallen and picks a walking or waiting look by whether he has a
    // task.
    if (!m_fallen) {
        addAnimationTime(m_walkAnimationSpeed * m_animationFactor * dt);
    } else if (m_fallTime > 0.0f) {
        m_fallTime -= dt;
        addAnimationTime(dt);
    } else {
        m_fallen = false;
        if (getTask())
            updateAnimation();
        else
            playWaitAnimation();
    }
    if (isVisible())
        toolFollows();
}

void cMan::toolFollows()
{
    // A hidden tool is placed when it is shown (playStateWithTool): moving
    // it, and the effect on it, every frame would change nothing seen.
    if (!m_tool->isVisible())
        return;
    // Yaw and animation time are both copied, so the tool turns with the man and stays on the same
    // moment of the movement.
    m_tool->setYaw(getYaw());
    m_tool->setAnimTime(getAnimTime());
    m_tool->setPosition(cControl::getPosition());
}

// The field object's move (the children moved with him, then his depth and
// theirs from the ground point), then the shadow's own depth put back, with
// the shadow left out of the depth walk where that gives the same.
void cMan::setPosition(const Vector2& position)
{
    // The shortcut below holds only while none of these classes declares a setPosition or setDeep
    // of its own; should one do so, the build stops here.
    static_assert(std::is_same_v<decltype(&cLevelObject::setPosition), void (Engine::cControl::*)(const Vector2&)>,
                  "the field object's move is the control's");
    static_assert(std::is_same_v<decltype(&cFriendMan::setDeep), void (Engine::cControl::*)(const float&)>
                      && std::is_same_v<decltype(&cEnemyMan::setDeep), void (Engine::cControl::*)(const float&)>
                      && std::is_same_v<decltype(&Engine::cPicture::setDeep), void (Engine::cControl::*)(const float&)>,
                  "setDeepKeepingChild stands for the control's setDeep of the man and of his shadow");
    cLevelObject::setPosition(position);
    // Depth follows the ground point: at y 10 with a height offset of 2 the man gets 12, while the
    // shadow keeps the depth noted in load.
    setDeepKeepingChild(position.y + getHeightOffset(), *m_shadow, m_shadowDepth);
}

iManWalkTask* cMan::getWalkTask()
{
    // Stricter than getManWalkTask: a man who has a walk task but is not walking at the moment
    // gives null.
    return isWalking() ? getManWalkTask() : nullptr;
}

cManWalkTask* cMan::getManWalkTask() const
{
    // The pass-by asks this of every near pair each frame: the task's kind
    // says what it is, as each kind belongs to one class (unitKinds.h),
    // and the walks are the two kinds a cManWalkTask is made with.
    cTask* task = getTask();
    const eTaskKind kind = task ? task->getKind() : eTaskKind::Other;
    auto* walk = kind == eTaskKind::ManWalk || kind == eTaskKind::EnemyWalk ? static_cast<cManWalkTask*>(task) : nullptr;
    assert(walk == dynamic_cast<cManWalkTask*>(task) && "a task is a walk exactly when its kind is a walk's");
    return walk;
}

// Where he will be found once his task is over: his own point when idle, the last point of his
// route when walking, so a route 4, 7, 9 gives 9. Any other task, or an empty route, gives -1.
int32_t cMan::getWaitPoint() const
{
    if (!getTask())
        return m_point;
    if (const cManWalkTask* walk = getManWalkTask(); walk && !walk->getRoute().empty())
        return walk->getRoute().back();
    return -1;
}

float cMan::getFacingAngle() const
{
    // With a look drawn at yaw 0.5 the offset is 0.5, so he faces 0 right after loading.
    // setAngleRadians adds the same offset back: angle 1 becomes yaw 1.5.
    return getYaw() - m_angleOffset;
}

void cMan::setAngleRadians(float angle)
{
    setYaw(angle + m_angleOffset);
}

// More than a getter: it also sets m_animationFactor, which update uses to match the steps to the
// pace, and m_onRoad. With a road speed of 2, cross-country factor 0.5, cargo factor 0.8 and
// acceleration 1, a loaded man off the road gets 2 * 0.5 * 0.8 = 0.8 and an animation factor of
// 0.4.
float cMan::getSpeed(int32_t from, int32_t to)
{
    float speed = m_roadSpeed;
    m_animationFactor = 1.0f;
    // A leg from a point to itself counts as road, without asking the level.
    bool onRoad = from == to;
    if (!onRoad) {
        if (cLevel* level = activeLevel())
            onRoad = isRoadLeg(*level, from, to);
    }
    m_onRoad = onRoad;
    if (!onRoad) {
        speed *= m_crossCountry;
        m_animationFactor *= m_crossCountry;
    }
    if (isCarryingCargo()) {
        speed *= m_cargoFactor;
        m_animationFactor *= m_cargoFactor;
    }
    speed *= m_acceleration;
    m_animationFactor *= m_acceleration;
    return speed;
}

void cMan::stepAcceleration()
{
    // Without a goal the gathered speed is lost at once. With one it grows by the factor up to the
    // limit: with factor 1.2 and limit 1.5 it goes 1, 1.2, 1.44, 1.5.
    if (!m_goal) {
        m_acceleration = 1.0f;
        m_animationFactor = 1.0f;
        return;
    }
    m_acceleration = std::min(m_acceleration * m_accelerationFactor, m_maxAcceleration);
}

// ---- looks -----------------------------------------------------------------

bool cMan::changeLook(std::string_view name)
{
    const Engine::cState* state = findState(name);
    // An unknown name changes nothing, m_look included, and the false lets callers skip what
    // belongs to the new look.
    if (!state)
        return false;
    changeVisualState(*state);
    m_look = name;
    return true;
}

void cMan::playStateWithTool(std::string_view name)
{
    changeLook(name);
    // The tool's name is put together on the stack: a man carrying cargo
    // asks for it on every leg of his walk.
    constexpr std::string_view kToolSuffix = "_tool";
    // The suffix takes 5 characters, so state names of up to 59 fit into the buffer; a longer one
    // goes through ordinary strings below instead of being cut.
    std::array<char, 64> buffer{};
    const Engine::cState* tool = nullptr;
    if (name.size() + kToolSuffix.size() <= buffer.size()) {
        std::copy(name.begin(), name.end(), buffer.begin());
        std::copy(kToolSuffix.begin(), kToolSuffix.end(), buffer.begin() + static_cast<std::ptrdiff_t>(name.size()));
        tool = findState(std::string_view(buffer.data(), name.size() + kToolSuffix.size()));
    } else {
        tool = findState(std::string(name) + std::string(kToolSuffix));
    }
    if (tool) {
        // The tool is redrawn only when its state really differs, as the same look is asked for
        // again and again during a walk.
        if (*tool != *m_tool) {
            m_tool->Engine::cState::operator=(*tool);
            m_tool->invalidate(false);
        }
        // The order matters: toolFollows skips a hidden tool, so it is shown first, and the man's
        // time is reset before it is copied to the tool.
        m_tool->show();
        setAnimTime(0.0f);
        toolFollows();
    }
}

// The first kind with a positive amount, in the order Money to Iron, names the whole load: 2 food
// and 3 iron give "food". The text "no_cargo" is compared in updateView and updateAnimation and
// must stay the same in all three.
std::string cMan::getCargoName() const
{
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind)
        if (cargoOf(m_cargo, kind) > 0)
            return kCargoNames[static_cast<std::size_t>(kind)];
    return "no_cargo";
}

void cMan::updateAnimation()
{
    const std::string cargo = getCargoName();
    if (cargo == "no_cargo") {
        changeLook("walk_no_cargo");
        m_tool->hide();
        return;
    }
    // The cargo name becomes part of the state name, "walk_with_food" for food, so the look's
    // states must be named after kCargoNames.
    playStateWithTool("walk_with_" + cargo);
}

void cMan::playWaitAnimation()
{
    // The state is looked up first because its length bounds the random starting time, which keeps
    // men who stop together from moving in step. Without such a state the look stays, but the tool
    // is still hidden.
    if (const Engine::cState* state = findState("wait_no_cargo")) {
        changeLook("wait_no_cargo");
        setAnimTime(randFloat(0.0f, state->getAnimLength(), 0.0f));
    }
    m_tool->hide();
}

void cMan::playCollisionState()
{
    // A look without a collision state keeps its animation running and its tool in sight.
    if (changeLook("collision")) {
        setAnimTime(0.0f);
        m_tool->hide();
    }
}

void cMan::playBuildRoadState(const Vector2& direction)
{
    playStateWithTool("build_road");
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // A zero direction gives a zero vector instead of a division by zero, and the effect then sits
    // on the man himself. For direction (3, 4) the unit is (0.6, 0.8); with a tool scale of 2 the
    // reach is 1.5 and the effect stands (0.9, 1.2) away from him.
    const Vector2 unit = length > 0.0f ? Vector2{direction.x / length, direction.y / length} : Vector2{0.0f, 0.0f};
    const float reach = 0.75f * m_tool->getScale().x;
    const Vector2 at = cControl::getPosition();
    m_buildRoadEffect->setPosition(Vector2{at.x + unit.x * reach, at.y + unit.y * reach});
    m_buildRoadEffect->show();
}

void cMan::hideBuildRoadEffect()
{
    m_buildRoadEffect->hide();
}

// ---- walking -------------------------------------------------------------

void cMan::onWalkFinished()
{
    playWaitAnimation();
    hideBuildRoadEffect();
}

// Sends the man from his current point to another one. The route is found before anything is
// changed, so on false he keeps his task and his place in the circle. The flag is passed on to the
// walk task unread.
bool cMan::walkTo(int32_t point, bool flag)
{
    cLevel* level = activeLevel();
    if (!level)
        return false;
    std::vector<int32_t> route;
    const int32_t count = level->getPointCount();
    if (m_point < 0 || m_point >= count || point < 0 || point >= count
        || !level->findPathFor(this, m_point, point, route, true, true, false) || route.empty()) {
        unitTrace(L"cMan::walkTo(): path was not found, man's point = %d, dst point = %d", m_point, point);
        return false;
    }
    // A route such as 5, 5 stays at one point, so he keeps his place among the men arranged there;
    // on any other route he gives it up before leaving.
    if (!(route.size() == 2 && route[0] == route[1]))
        if (auto* unit = level->getArrangementUnit(m_point))
            unit->removeMan(this);
    auto walk = std::make_unique<cManWalkTask>(this, 0, flag);
    // The route goes in before setTask, because the pointer is moved away there.
    walk->setRoute(route);
    setTask(std::move(walk));
    updateView(false);
    return true;
}

bool cMan::walkToUnit(cUpgradableUnit* unit, bool flag)
{
    return unit && walkTo(unit->getPoint(), flag);
}

bool cMan::walkToBuilding(const iBuilding* building, bool flag)
{
    return building && walkTo(building->getPoint(), flag);
}

// Asks the same path search with the same arguments as walkTo, without moving him. The two must be
// changed together, or a yes here would no longer mean that walkTo finds a route.
bool cMan::canReach(int32_t point) const
{
    cLevel* level = activeLevel();
    if (!level)
        return false;
    const int32_t count = level->getPointCount();
    if (m_point < 0 || m_point >= count || point < 0 || point >= count)
        return false;
    std::vector<int32_t> route;
    return level->findPathFor(this, m_point, point, route, true, true, false) && !route.empty();
}

void cMan::recalcWalkPath()
{
    if (cManWalkTask* walk = getManWalkTask())
        walk->recalcPath();
}

void cMan::walkByEllipse(float targetAngle)
{
    setTask(std::make_unique<cManWalkByEllipseTask>(this, targetAngle, true));
}

void cMan::deliveryTo(int32_t point, iGoal* goal)
{
    setGlobalGoal(goal);
    walkTo(point, false);
}

// ---- goals ---------------------------------------------------------------

void cMan::retire(iGoal* goal)
{
    cGoal::retire(goal);
}

// Ties man and goal to each other but does nothing about the goal held before: setGlobalGoal
// retires that one, and exchangeGoals hands it to the other man.
void cMan::holdGoal(iGoal* goal)
{
    m_goal = goal;
    if (auto* own = dynamic_cast<cGoal*>(goal))
        own->setMan(this);
}

void cMan::setGlobalGoal(iGoal* goal)
{
    iGoal* const old = m_goal;
    holdGoal(goal);
    // With a new goal he may swap again with the man he swapped with last, once the exchange
    // timers have run out.
    m_lastPartner = 0;
    if (!goal)
        resetCapacity();
    // Setting the goal he already has must not retire it, hence the comparison.
    if (old && old != goal) {
        // Kept only when another man took it over meanwhile.
        auto* own = dynamic_cast<cGoal*>(old);
        if (own && own->getMan() == this) {
            own->setMan(nullptr);
            retire(old);
        }
    }
}

void cMan::deleteGoal()
{
    if (!m_goal)
        return;
    // The goal is taken out of the queue first, while it is still held; setGlobalGoal then retires
    // it, and the queue must not be left with it.
    if (cLevel* level = activeLevel())
        if (cTransactionManager* queue = level->getTransactionManager())
            queue->removeGoal(m_goal);
    setGlobalGoal(nullptr);
}

void cMan::makeDecision()
{
    unitTrace(L"cMan::makeDecision(): man = %llx", static_cast<unsigned long long>(getSerial()));
    if (auto* goal = dynamic_cast<cGoal*>(m_goal))
        goal->execute();
    else
        waitTask(true);
}

// Ends the man's job altogether and leaves him standing: the goal goes out of the transaction
// queue too, not just out of his hands. The argument is not used.
void cMan::waitTask(bool)
{
    deleteGoal();
    resetCapacity();
    onWalkFinished();
    setTask(nullptr);
    hideBuildRoadEffect();
    updateView(false);
}

// Two walking men swap jobs where they meet: goals, cargo, capacity and routes change hands, and
// their points too unless keepPoints is set. Nothing happens for a null or foreign partner, or for
// the man himself.
void cMan::exchangeGoals(iMan* otherMan, bool keepPoints)
{
    auto* other = dynamic_cast<cMan*>(otherMan);
    if (!other || other == this)
        return;
    // The last partner and the two timers keep a pair that stays close from swapping back at once.
    // Men who are building a road or have fallen are left out.
    if (m_lastPartner == other->getSerial() || m_exchangeTimer > 0.0f || other->m_exchangeTimer > 0.0f
        || isBuildingRoad() || other->isBuildingRoad() || m_fallen || other->m_fallen)
        return;
    // Both walks are checked before anything changes: a man without one
    // must not be left with half of the other's job.
    cManWalkTask* walk1 = getManWalkTask();
    cManWalkTask* walk2 = other->getManWalkTask();
    if (!walk1)
        throw std::string("cMan::exchangeGoals(): man1 hasn't walk task");
    if (!walk2)
        throw std::string("cMan::exchangeGoals(): man2 hasn't walk task");

    unitTrace(L"cMan::exchangeGoals(): current man = %llx", static_cast<unsigned long long>(getSerial()));
    unitTrace(L"cMan::exchangeGoals(): other man = %llx", static_cast<unsigned long long>(other->getSerial()));
    // Both goals are noted first, because holdGoal overwrites the man's own pointer and the second
    // handover still needs it.
    iGoal* const goal1 = m_goal;
    iGoal* const goal2 = other->m_goal;
    unitTrace(L"cMan::exchangeGoals(): current man gets goal of other man:");
    if (auto* g = dynamic_cast<cGoal*>(goal2))
        g->dump();
    else if (!goal2)
        unitTrace(L"cMan::exchangeGoals(): goal2 is 0");
    holdGoal(goal2);
    unitTrace(L"cMan::exchangeGoals(): other man gets goal of this man:");
    if (auto* g = dynamic_cast<cGoal*>(goal1))
        g->dump();
    else if (!goal1)
        unitTrace(L"cMan::exchangeGoals(): goal1 is 0");
    other->holdGoal(goal1);
    if (!m_goal)
        resetCapacity();
    if (!other->m_goal)
        other->resetCapacity();

    // The goals changed hands beside setGlobalGoal (which would drop the
    // old one), so the level's free and busy men are brought along here: a
    // busy man left without a goal breaks every recount of the totals.
    if (cLevel* level = activeLevel())
        for (cMan* man : {this, other})
            if (man->isFriend()) {
                if (man->m_goal)
                    level->setManBusy(man);
                else
                    level->setManFree(man);
            }

    // The cargo follows the goal, since the goal's later steps unload what its man carries; a goal
    // parted from its load would arrive with the wrong goods.
    std::swap(m_cargo, other->m_cargo);
    std::swap(m_capacity, other->m_capacity);
    if (!keepPoints) {
        // A local copy is needed as the next call overwrites the point. setPointIndex is used
        // instead of a plain swap so that the level learns of both changes.
        const int32_t point = m_point;
        setPointIndex(other->m_point);
        other->setPointIndex(point);
    }

    // All four are read before the routes change hands. If walk 1 goes from 2 to 8 and walk 2 from
    // 5 to 1, walk 1 is afterwards set up with 5 and 1, and walk 2 with 2 and 8.
    const int32_t start1 = walk1->getArrangePoint();
    const int32_t end1 = walk1->getTargetPoint();
    const int32_t start2 = walk2->getArrangePoint();
    const int32_t end2 = walk2->getTargetPoint();
    walk1->forgetEndObject();
    walk2->forgetEndObject();

    walk1->exchangeRoute(*walk2);
    // Each now walks to the other's route's end.
    tellMoved();
    other->tellMoved();
    walk1->calcStartConditions(start2, end2);
    walk2->calcStartConditions(start1, end1);
    if (!keepPoints) {
        walk1->resegment();
        walk1->setOnEllipse(false);
        walk2->resegment();
        walk2->setOnEllipse(false);
    }

    updateView(false);
    other->updateView(false);
    // Each man takes his own buffer time, which update counts down.
    m_exchangeTimer = m_exchangeBufferTime;
    other->m_exchangeTimer = other->m_exchangeBufferTime;
    // The partner is kept as a serial number and not as a pointer, so nothing dangles when that
    // man is removed; 0 stands for none.
    m_lastPartner = other->getSerial();
    other->m_lastPartner = getSerial();
    // Each swap is one step of acceleration for a man who now has a goal, and a return to normal
    // speed for one left without.
    stepAcceleration();
    other->stepAcceleration();
}

// ---- arrangement ---------------------------------------------------------

void cMan::arrange()
{
    // A point without an arrangement unit has no circle to join, and he simply stays where he is.
    if (cLevel* level = activeLevel())
        if (auto* unit = level->getArrangementUnit(m_point))
            unit->addMan(this);
}

// Puts him at his point without a walk, trying three places in turn: the curve of the object
// there, the circle of the way point, and the bare point.
void cMan::placeAtPoint()
{
    cLevel* level = activeLevel();
    if (!level || m_point < 0 || m_point >= level->getPointCount())
        return;
    cLevelObject* wayPoint = nullptr;
    cLevelObject* object = level->getPointObjects(m_point, wayPoint);
    // The curve stands where the map shows it now; a level point must be
    // brought there.
    if (auto* unit = dynamic_cast<cArrangementUnit*>(object)) {
        // The place on the curve lies half a turn from the way he faces: facing 0 puts him at the
        // angle -3.14.
        setPosition(unit->getPositionAt(getFacingAngle() - kHalfTurn));
        return;
    }
    Vector2 at = level->getPoint(m_point).position;
    if (auto* circle = dynamic_cast<cArrangementUnit*>(wayPoint)) {
        at = circle->getCenter();
        // The place on the circle is its far end along x: centre (10, 4) and radius 2 give (12,
        // 4), which is then brought to the screen.
        at.x += circle->getRadius();
    }
    mapPointOnScreen(at);
    setPosition(at);
}

// ---- cargo ---------------------------------------------------------------

int32_t cMan::loadCargoFrom(int32_t kind, cCargoStorage& storage)
{
    // Takes at most his capacity. The result replaces what he held of this kind and is not added
    // to it, so his hands should be empty of it before the call.
    const int32_t n = storage.takeCargo(kind, m_capacity);
    setCargoOf(m_cargo, kind, n);
    if (n != 0)
        updateView(false);
    return n;
}

int32_t cMan::unloadCargoTo(int32_t kind, cCargoStorage& storage)
{
    const int32_t added = storage.addCargo(kind, cargoOf(m_cargo, kind));
    // What the storage did not take stays with him: of 5 carried and 3 added, 2 remain.
    setCargoOf(m_cargo, kind, cargoOf(m_cargo, kind) - added);
    if (added != 0)
        updateView(false);
    return added;
}

int32_t cMan::takeLockedCargo(int32_t kind, cCargoStorage& storage)
{
    // Takes goods the storage holds locked, in place of its free stock. Here too the amount
    // replaces what he had of the kind, and the storage's view is refreshed along with his.
    const int32_t n = storage.unlockCargo(kind, m_capacity);
    setCargoOf(m_cargo, kind, n);
    if (n != 0) {
        storage.updateView(false);
        updateView(false);
    }
    return n;
}

int32_t cMan::unloadUpgradeResourcesTo(int32_t kind, cUpgradableUnit& unit)
{
    unitTrace(L"cMan::unloadUpgradeResourcesTo()");
    const int32_t n = cargoOf(m_cargo, kind);
    const int32_t taken = unit.addDelivered(kind, n);
    // Asked right after each unloading, so the man who brings the last item starts the work. The
    // delivering test keeps a unit in another state from being switched.
    if (unit.isDelivering() && unit.isFullyDelivered()) {
        unit.setUpgrading();
        unitTrace(L"cMan::unloadUpgradeResourcesTo(): all resources were delivered to upgraded unit. Change its "
                  L"state to UPGRADE_STATE.");
    }
    // What the unit had no room for stays in his hands; what it took is
    // spent.
    setCargoOf(m_cargo, kind, n - taken);
    // Only what the unit took counts as used up: of 4 carried and 3 taken, 3 are reported and 1
    // stays in his hands.
    if (cLevel* level = activeLevel())
        level->getCargoFlow().consumed(kind, taken);
    updateView(false);
    return taken;
}

// ---- click and removal ---------------------------------------------------

void cMan::manClicked(Engine::cButtonPrototype* button)
{
    if (auto* man = dynamic_cast<cMan*>(button))
        man->onClick();
}

void cMan::onClick()
{
    // Only a man on the move can be kicked, and one who carries the idol cannot.
    if (!isWalking() || m_carriesIdol)
        return;
    cManWalkTask* walk = getManWalkTask();
    const Engine::cCore* core = Engine::cCore::getInstance();
    if (walk && core)
        walk->kick(*core->getCursorPosition());
}

// Asks the goal what becomes of it when its man goes. A true answer means the pointer can be
// dropped here; otherwise it stays in m_goal, and the destructor retires it if it still names this
// man.
void cMan::releaseGoalOnRemoval()
{
    auto* goal = dynamic_cast<cGoal*>(m_goal);
    if (!goal || goal->getMan() != this)
        return;
    if (goal->onManRemoved(*this))
        m_goal = nullptr;
}

// Takes him out of the level for good. The task and the goal end first, while he is still a full
// member of the level; after that his cargo, circle, screen and level entries go.
void cMan::removeFromLevel()
{
    setTask(nullptr);
    releaseGoalOnRemoval();
    if (cLevel* level = activeLevel()) {
        // What he still carries leaves the level with him (a thief's loot).
        level->getCargoFlow().consumed(m_cargo);
        // A man who waited at a point must not stay in its circle once he
        // is gone: the next man to arrive there is arranged by the others.
        if (auto* unit = level->getArrangementUnit(m_point))
            unit->removeMan(this);
        // The screen must let go of him before he is destroyed if it was scrolling with him.
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(this);
        level->removeMan(this);
    }
    // Destruction is merely queued, so the object lives on for a while; hidden and disabled, he
    // can be neither seen nor clicked until then.
    hide();
    disable();
    absoluteDisable();
    Engine::cViewManager::queueDestroy(this);
}

// Null for a null mover and for one that is no cMover, so callers must check the result.
cMan* cMan::fromMover(iMovable* mover)
{
    auto* own = dynamic_cast<cMover*>(mover);
    return own ? &own->getMan() : nullptr;
}
