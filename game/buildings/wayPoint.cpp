/*
 * Ties a view object to one point of the level graph and derives what it shows from that point's
 * arcs. pointInfo looks the point up in the active level, and the methods that use it have a
 * fallback for when there is none. updateView drives the work: layoutGates reads the fence arcs
 * and places the gates, updateBridgeFlags reads the bridges, and refreshImage chooses the look
 * from the flags these two leave, so their order must stay. The gates' movement runs apart from
 * that, from update, as states with a countdown.
 */
#include "game/buildings/wayPoint.h"

#include "engine/core/arch.h"
#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xml.h"
#include "engine/ui/button.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/xmlValues.h"
#include "game/common/vector2.h"
#include "game/level/savedRecord.h"
#include "game/level/level.h"
#include "game/level/tutorialSteps.h"
#include "game/widgets/simpleEffect.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The angle from a to b, -pi to pi.
float angleDelta(float a, float b)
{
    // fmod leaves the difference within a full turn either way, so one correction is enough. From
    // 170 to -170 degrees, -340 becomes 20, the short way round.
    float d = std::fmod(b - a, 2.0f * kPi);
    if (d > kPi)
        d -= 2.0f * kPi;
    if (d < -kPi)
        d += 2.0f * kPi;
    return d;
}

// The gates go out of sight with their panel, which stays hidden when they
// are shown again until the pointer comes to rest on them.
void hideWithTiles(cWayPoint::tGates& gates)
{
    gates.hideTipWidgets();
}

} // namespace

cWayPoint::cWayPoint(Engine::cView* parent)
    : cFieldObject<cLevelObject>(parent), m_back(new Engine::cButton(this)),
      m_playerGates(new tGates(this)), m_enemyGates(new tGates(this)),
      m_buildFenceEffect(new cSimpleEffect(this, kBuildFenceEffect))
{
    m_buildFenceEffect->hide();
    m_back->hide();
    m_playerGates->hide();
    m_enemyGates->hide();
}

cWayPoint::~cWayPoint()
{
    // From here on pointInfo finds no point and both connection queries answer false.
    m_point = -1;
}

// The record belongs to the level, so callers fetch it afresh and do not keep it. Null means no
// active level or an index outside its points, such as the -1 of a way point not yet placed.
const sPointInfo* cWayPoint::pointInfo() const
{
    const cLevel* level = activeLevel();
    if (!level || m_point < 0 || m_point >= level->getPointCount())
        return nullptr;
    return &level->getPoints()[static_cast<std::size_t>(m_point)];
}

void cWayPoint::load(const Engine::iXmlNode& node)
{
    cFieldObject<cLevelObject>::load(node);
    aTarget::load();
    Vector2 offset{0.0f, 0.0f};
    if (buildingXml::readVector2(node, L"attack_icon_offset", offset))
        setAttackIconOffset(offset);
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("Back", child)) {
        m_back->load(*child);
        // Remembered because setDeep puts the back at this depth again, whatever depth the way
        // point is given.
        m_backDepth = m_back->getDeep();
    }
    m_back->hide();
    buildingXml::readVector2(node, L"center_offset", m_centreOffset);
    buildingXml::readFloat(node, L"arrangement_radius", m_arrangementRadius);
    buildingXml::readFloat(node, L"distance_to_gates", m_distanceToGates);
    if (node.getChild("Gates", child)) {
        m_playerGates->load(*child);
        // Size and upright scale come from the player's gates alone; layoutGates uses them for the
        // enemy's gates too.
        m_gateSize = m_playerGates->getSize();
        m_gateScale = m_playerGates->getScale().y;
    }
    hideWithTiles(*m_playerGates);
    if (node.getChild("EnemyGates", child))
        m_enemyGates->load(*child);
    hideWithTiles(*m_enemyGates);
    offerRoadCursor(node);
}

void cWayPoint::setPoint(int32_t point)
{
    m_point = point;
    init();
}

void cWayPoint::init()
{
    if (const sPointInfo* info = pointInfo())
        setPosition(Vector2{info->position.x + m_centreOffset.x, info->position.y + m_centreOffset.y});
    refreshImage();
    hide();
}

void cWayPoint::setDeep(const float& depth)
{
    cFieldObject<cLevelObject>::setDeep(depth);
    m_back->setDeep(m_backDepth);
}

void cWayPoint::applyButtonState(Engine::eButtonState state)
{
    // While not clickable, or on the enemy's network, state 0 replaces the one asked for, so the
    // look does not follow the pointer.
    if (isClickable() && !isEnemyConnected())
        cLevelObject::applyButtonState(state);
    else
        cLevelObject::applyButtonState(static_cast<Engine::eButtonState>(0));
}

void cWayPoint::save(Engine::iArch& arch)
{
    savedRecord::sPointRecord record{m_point};
    savedRecord::transfer(arch, record);
}

void cWayPoint::restore(Engine::iArch& arch)
{
    savedRecord::sPointRecord record;
    savedRecord::transfer(arch, record);
    // Taken only after the transfer has returned, so a read that throws leaves the index alone.
    // The position is not set here; init works it out from the index.
    m_point = record.point;
}

bool cWayPoint::isPlayerConnected() const
{
    return m_point != -1 && cLevelObject::isPlayerConnected();
}

bool cWayPoint::isEnemyConnected() const
{
    return m_point != -1 && cLevelObject::isEnemyConnected();
}

void cWayPoint::updateConnection()
{
    // Without a point record the flags keep their last values.
    if (const sPointInfo* info = pointInfo()) {
        setPlayerConnected(info->playerConnected);
        setEnemyConnected(info->enemyConnected);
    }
}

std::string cWayPoint::updateOwnerState()
{
    static const char* const kOwners[] = {"neutral", "enemy", "player", "border"};
    // The player adds 2 and the enemy 1: both give 3, border, and neither gives 0, neutral, the
    // only case that can arrange the waiting men on a circle.
    const int32_t owner = (isPlayerConnected() ? 2 : 0) + (isEnemyConnected() ? 1 : 0);
    std::string name = std::string("wp_") + kOwners[owner];
    m_arrangementOn = owner == 0;
    const auto replace = [&](const char* with) {
        name = with;
        m_arrangementOn = false;
    };
    // Later rules override earlier ones: the enemy's gates or bridges beat the player's, work
    // under way beats both, and two fence arcs without a road, damaged ones included, beat
    // everything.
    if (m_hasPlayerGates || m_playerBridgeArcs)
        replace("wp_player");
    if (m_hasEnemyGates || m_enemyBridgeArcs)
        replace("wp_enemy");
    if (m_roadBuilding || m_fenceBuilding)
        replace("wp_player");
    if (m_fenceArcCount == 2 && !hasRoadArc(true))
        replace("wp_hidden");
    return name;
}

void cWayPoint::refreshImage()
{
    const std::string name = updateOwnerState();
    if (const Engine::cState* look = findState(name)) {
        changeVisualState(*look);
        updateBaseImage(name);
    }
}

void cWayPoint::updateBaseImage(const std::string& name)
{
    if (const Engine::cState* look = findState(name + "_base")) {
        if (*look != static_cast<const Engine::cState&>(*m_back)) {
            static_cast<Engine::cState&>(*m_back) = *look;
            m_back->invalidate(false);
        }
    }
}

int32_t cWayPoint::countArcs(int32_t arcType) const
{
    const sPointInfo* info = pointInfo();
    if (!info)
        return 0;
    int32_t count = 0;
    for (const auto& [other, arc] : info->arcs)
        if (arc.type == arcType)
            ++count;
    return count;
}

// Each arc gets two angles: a from the plain coordinates, and m with y stretched by 1 +
// sin(pitch). With no arc, half and angle stay as the caller set them; with one, only angle is
// set.
int32_t cWayPoint::getFencesInfo(int32_t arcType, float& half, float& angle) const
{
    const sPointInfo* info = pointInfo();
    const cLevel* level = activeLevel();
    if (!info || !level)
        return 0;
    const float s = std::sin(m_playerGates->getPitch());
    int32_t count = 0;
    float a1 = 0.0f;
    for (const auto& [other, arc] : info->arcs) {
        if (arc.type != arcType)
            continue;
        // What is thrown is a std::string, so a handler for std::exception does not catch it.
        if (count == 2)
            throw std::string(kMoreThanTwoFenceArcs);
        const Vector2& there = level->getPoints()[static_cast<std::size_t>(other)].position;
        const Vector2 d{there.x - info->position.x, there.y - info->position.y};
        const float a = std::atan2(d.y, d.x);
        const float m = std::atan2((1.0f + s) * d.y, d.x);
        if (count == 0) {
            a1 = a;
            angle = m;
        } else {
            // half first serves as the step to the middle direction and then takes its final
            // value, 0 to 90 degrees. Without pitch, arcs at 0 and 90 degrees leave both angle and
            // half at 45; arcs at 0 and 180 leave both at 90.
            half = angleDelta(angle, m) * 0.5f;
            angle += half;
            half = std::fabs(angleDelta(a1, a) * 0.5f);
        }
        ++count;
    }
    return count;
}

void cWayPoint::layoutGates()
{
    float half = 0.0f;
    float angle = 0.0f;
    int32_t n = getFencesInfo(static_cast<int32_t>(eArcType::PlayerFence), half, angle);
    // The first type with arcs decides: player's fence, player's plan, enemy's fence, enemy's open
    // fence. A plan with two arcs counts only while a fence is being built here; otherwise the
    // enemy's types get their turn.
    if (n == 0) {
        n = getFencesInfo(static_cast<int32_t>(eArcType::PlayerFencePlan), half, angle);
        if (n > 1 && !m_fenceBuilding)
            n = 0;
    }
    if (n >= 1) {
        m_hasPlayerGates = true;
        m_hasEnemyGates = false;
    } else {
        n = getFencesInfo(static_cast<int32_t>(eArcType::EnemyFence), half, angle);
        if (n == 0) {
            n = getFencesInfo(static_cast<int32_t>(eArcType::EnemyFenceOpen), half, angle);
            // Cut to 1, the line keeps the enemy flag but gets no gates, since placing them takes
            // exactly two arcs.
            if (n > 1 && !m_fenceBuilding)
                n = 1;
        }
        if (n > 0) {
            m_hasPlayerGates = false;
            m_hasEnemyGates = true;
        } else {
            // No fence line passes here any more: no gates for anyone.
            m_hasPlayerGates = false;
            m_hasEnemyGates = false;
        }
    }
    m_fenceArcCount = n;
    cUpgradeButton* view = m_hasEnemyGates ? m_enemyGates : m_hasPlayerGates ? m_playerGates : nullptr;
    if (!view || n != 2) {
        hideWithTiles(*m_playerGates);
        hideWithTiles(*m_enemyGates);
        return;
    }
    const float pitch = view->getPitch();
    view->setYaw(angle + kPi * 0.5f);
    // The first half of the animation opens the gates and the second closes them, so one movement
    // lasts half its length.
    m_gateTime = view->getAnimLength() * 0.5f;
    // Half a gate as the screen shows it across the line.
    const float len = Engine::projectLength(m_gateSize.x * 0.5f, angle + kPi * 0.5f, pitch, 1.0f);
    Vector2 pos = getPosition();
    // At a bend the gate moves along the bisector to where its half width fits between the arms: a
    // half angle of 45 degrees shifts it by len, 30 degrees by about 1.73 len. A straight line (90
    // degrees) needs no shift, and near 0 the division by the tangent would run away.
    if (std::fabs(half) > 0.0001f && std::fabs(half - kPi * 0.5f) > 0.0001f && std::fabs(half - kPi) > 0.0001f) {
        Vector2 along{1.0f, 0.0f};
        rotate(along, -angle * 180.0f / kPi);
        pos = pos + along * (len / std::tan(half));
    }
    view->setScale(Vector3{m_gateScale, m_gateScale, m_gateScale});
    view->setPosition(pos);
    view->show();
    if (m_fenceBuilding)
        m_buildFenceEffect->show();
    else
        m_buildFenceEffect->hide();
}

void cWayPoint::updateBridgeFlags()
{
    m_playerBridgeArcs = countArcs(static_cast<int32_t>(eArcType::PlayerBridge))
            + countArcs(static_cast<int32_t>(eArcType::PlayerBridgePlan))
        >= 1;
    m_enemyBridgeArcs = countArcs(static_cast<int32_t>(eArcType::EnemyBridge))
            + countArcs(static_cast<int32_t>(eArcType::EnemyBridgeOpen))
        >= 1;
}

void cWayPoint::updateGates()
{
    layoutGates();
    updateBridgeFlags();
    refreshImage();
}

bool cWayPoint::hasFenceArc(bool player, bool enemy) const
{
    const sPointInfo* info = pointInfo();
    return info && info->hasBuiltFenceArc(player, enemy);
}

bool cWayPoint::hasRoadArc(bool withDamaged) const
{
    const sPointInfo* info = pointInfo();
    if (!info)
        return false;
    // A road of either side counts, a damaged one only on request.
    for (const auto& [other, arc] : info->arcs)
        if (arc.type == static_cast<int32_t>(eArcType::PlayerRoad) || arc.type == static_cast<int32_t>(eArcType::EnemyRoad)
            || (withDamaged && arc.type == static_cast<int32_t>(eArcType::DamagedRoad)))
            return true;
    return false;
}

bool cWayPoint::hasWaterRoute() const
{
    const sPointInfo* info = pointInfo();
    return info && info->hasWaterRoute();
}

bool cWayPoint::isFree() const
{
    const sPointInfo* info = pointInfo();
    return !info || info->object == nullptr;
}

void cWayPoint::updateView(bool hide)
{
    aTarget::updateView(hide);
    if (hide || m_point == -1) {
        this->hide();
        return;
    }
    // Must come before the test below, which reads the fence arc count worked out here.
    updateGates();
    // Where a fence line merely ends (one arc), the way point stays hidden unless a road reaches
    // it, be it a damaged one.
    const bool shown = isFree() && !m_idol && !m_catapult && !hasWaterRoute()
        && (m_fenceArcCount != 1 || hasRoadArc(true));
    if (!shown) {
        // Nothing can be planned from a way point that is not there.
        if (const iRoadGesture* gesture = levelRoadGesture(); gesture && gesture->isDraggingRoad())
            if (cLevelObject* dragged = gesture->getDraggedRoad())
                dragged->show();
        cancelRoadPlan();
        this->hide();
        return;
    }
    show();
    if (!m_back->isVisible())
        m_back->show();
    updateRoadPlan();
    if (hasFenceArc(false, true))
        disable();
    else
        enable();
}

// Both pairs are set to the same time, so the player's gates serve as the clock for whichever pair
// shows.
void cWayPoint::setGatesAnimTime(float time)
{
    m_playerGates->setAnimTime(time);
    m_enemyGates->setAnimTime(time);
}

void cWayPoint::openGates()
{
    if (m_gateState == eGateState::Closed) {
        m_gateState = eGateState::Opening;
        m_gateTimer = m_gateTime;
    } else if (m_gateState == eGateState::Closing) {
        // Turns closing gates round as far open as they are. With m_gateTime 0.5 and 0.2 left to
        // close, the animation stands at 0.8; adding 0.4 gives 1.2, which is 0.2 into a further
        // run, and 0.3 remains to open.
        m_gateState = eGateState::Opening;
        setGatesAnimTime(m_playerGates->getAnimTime() + 2.0f * m_gateTimer);
        m_gateTimer = m_gateTime - m_gateTimer;
    }
}

void cWayPoint::closeGates()
{
    // Acts only on gates resting in Open; a movement under way is left to updateGateAnimation.
    if (m_gateState == eGateState::Open) {
        m_gateState = eGateState::Closing;
        m_gateTimer = m_gateTime;
    }
}

void cWayPoint::updateGateAnimation(float dt)
{
    if (m_gateState == eGateState::Opening) {
        m_gateTimer -= dt;
        setGatesAnimTime(m_playerGates->getAnimTime() + dt);
        // Opening passes straight into closing. The time is set to the exact halfway mark, so that
        // the overshoot of a long frame does not carry into the closing half.
        if (m_gateTimer <= 0.0f) {
            m_gateState = eGateState::Closing;
            setGatesAnimTime(m_gateTime);
            m_gateTimer = m_gateTime;
        }
    } else if (m_gateState == eGateState::Closing) {
        m_gateTimer -= dt;
        setGatesAnimTime(m_playerGates->getAnimTime() + dt);
        if (m_gateTimer <= 0.0f) {
            m_gateState = eGateState::Closed;
            setGatesAnimTime(0.0f);
        }
    }
}

void cWayPoint::update()
{
    cFieldObject<cLevelObject>::update();
    // Which way point the road step points at is the tutorial's choice.
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::RoadToWayPoint, .kind = eTipKind::Action, .target = this});
    updateGateAnimation(Engine::scaledFrameTime());
}

void cWayPoint::startGatesBuilding(float buildTime)
{
    m_gateBuildHeight = 0.0f;
    // The height grows to half the gate's scale over the building time: scale 1 and 4 seconds give
    // 0.125 a second and 0.5 at the end. The full scale comes back when layoutGates next places
    // the gates. buildTime must be above zero.
    m_gateBuildSpeed = m_gateScale * 0.5f / buildTime;
    const Vector3 scale = m_playerGates->getScale();
    m_playerGates->setScale(Vector3{scale.x, 0.0f, scale.z});
    m_enemyGates->setScale(Vector3{scale.x, 0.0f, scale.z});
}

void cWayPoint::updateGatesBuilding(float frameTime)
{
    // Only the pair that layoutGates placed grows; without one the height does not advance.
    cUpgradeButton* view = m_hasEnemyGates ? m_enemyGates : m_hasPlayerGates ? m_playerGates : nullptr;
    if (!view || m_fenceArcCount != 2)
        return;
    m_gateBuildHeight += m_gateBuildSpeed * frameTime;
    const Vector3 scale = view->getScale();
    view->setScale(Vector3{scale.x, m_gateBuildHeight, scale.z});
}

Vector2 cWayPoint::getCenter()
{
    // The graph point itself, without the centre offset that init adds to the position.
    const sPointInfo* info = pointInfo();
    return info ? info->position : getPosition();
}

Vector2 cWayPoint::getPositionAt(float angle)
{
    // The angle is in radians. With the circle off, every angle gives the same spot.
    const Vector2 at = getPosition();
    if (!m_arrangementOn)
        return at;
    return Vector2{at.x + std::cos(angle) * m_arrangementRadius, at.y + std::sin(angle) * m_arrangementRadius};
}

Vector2 cWayPoint::getTargetPosition(bool onScreen)
{
    const sPointInfo* info = pointInfo();
    return toTargetSpace(info ? info->position : getPosition(), onScreen);
}

Vector2 cWayPoint::getTargetPoint(const Vector2&, float, bool onScreen)
{
    return getTargetPosition(onScreen);
}

void cWayPoint::destroy()
{
    aTarget::destroy();
    cLevel* level = activeLevel();
    const sPointInfo* info = pointInfo();
    if (!level || !info)
        return;
    const int32_t point = m_point;
    // Of the objects that can stand on the point, only an upgradable building is destroyed here.
    if (dynamic_cast<cUpgradableBuilding*>(info->object))
        if (auto* building = dynamic_cast<aTarget*>(info->object))
            building->destroy();
    // The neighbours are collected first, because destroying a fence can change the arcs being
    // walked.
    std::vector<int32_t> fenced;
    for (const auto& [other, arc] : info->arcs)
        if (arc.type == static_cast<int32_t>(eArcType::PlayerFence))
            fenced.push_back(other);
    for (const int32_t other : fenced)
        if (auto* fence = dynamic_cast<aTarget*>(level->getFenceBetween(point, other, false)))
            fence->destroy();
    // One road at a time, as the level destroys roads: each time the
    // network is worked out again and the placement previews follow it.
    while (level->isRoadBetween(point, -1, true))
        level->destroyRoad(point, -1, false, true);
    // The same for roads that start at the other end. Both loops rely on destroyRoad taking one
    // road away each time; otherwise they would not end.
    while (level->isRoadBetween(-1, point, true))
        level->destroyRoad(-1, point, false, true);
    level->updateConnections(false);
}
