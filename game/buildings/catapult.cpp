/*
 * Aims the catapult and runs its shot, from the order to fire to the bullet leaving the bucket.
 * setTargetPoint keeps the target and starts a turn; update carries the turn on and, when its time
 * is up, clears the charge and calls shoot, which picks the looks and sets two timers. Nothing in
 * this class advances those timers by itself: a subclass must call runShot each frame until it
 * returns true. The bucket's load is a picture of its own, so a new yaw has to be set on both it
 * and the catapult.
 */
#include "game/buildings/catapult.h"

#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/xmlValues.h"
#include "game/common/gameSounds.h"
#include "game/level/idolSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/target.h"
#include "game/widgets/bullet.h"

#include <cmath>

namespace {

void loadPart(const Engine::iXmlNode& node, const char* name, Engine::cView& view)
{
    Engine::iXmlNode* child = nullptr;
    if (node.getChild(name, child) && child)
        view.load(*child);
    // Hidden even when the node has no such child; the bullet view stays so until setCharged or a
    // subclass shows it.
    view.hide();
}

void takeLook(Engine::cControl& control, const Engine::cState& look)
{
    // A look the control already has is left alone, which also spares it the redraw.
    if (look != static_cast<const Engine::cState&>(control)) {
        static_cast<Engine::cState&>(control) = look;
        control.invalidate(false);
    }
}

constexpr float kHalfPi = 1.5707964f;

} // namespace

cCatapult::cCatapult(Engine::cView* parent)
    : cUpgradableBuilding(parent), m_bulletView(new Engine::cPicture(this)), m_damageArea(new Engine::cPicture(this))
{
    m_bulletView->hide();
    m_damageArea->hide();
    setCatapultState(eCatapultState::Empty);
}

cCatapult::~cCatapult() = default;

void cCatapult::load(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::load(node);
    buildingXml::readFloat(node, L"bullet_speed", m_bulletSpeed);
    buildingXml::readFloat(node, L"turn_speed", m_turnSpeed);
    loadPart(node, "Bullet", *m_bulletView);
    loadPart(node, "DamageArea", *m_damageArea);
}

void cCatapult::init()
{
    cUpgradableBuilding::init();
    setCatapultState(eCatapultState::Empty);
    m_charge.clear();
}

bool cCatapult::attachToPoint(int32_t point)
{
    return attachToPointInSlot(point, &iWayPointSlots::setCatapult);
}

void cCatapult::removeFromLevel()
{
    removeAsTarget();
}

void cCatapult::removeQuietly()
{
    onMouseLeave();
    leaveLevel();
}

void cCatapult::removeAsTarget()
{
    onMouseLeave();
    // The building's version is named outright because this class's removeFromLevel calls
    // removeAsTarget, and the plain call would recurse without end.
    cBuilding::removeFromLevel();
}

void cCatapult::setCharged()
{
    m_bulletView->show();
}

void cCatapult::discharge()
{
    setCatapultState(eCatapultState::Empty);
    // m_bulletThrown is left as it is: the bullet can land while the shot look still runs, and
    // runShot would throw a second one if it were cleared here.
    m_bulletLaunched = false;
}

aTarget* cCatapult::getTarget() const
{
    // The raw pointer cannot tell that its view has died, but the handle can. The flag keeps a
    // target that is no view, and so has an empty handle, from being taken for a dead one.
    if (!m_target || (m_targetIsView && !m_targetView.get()))
        return nullptr;
    return m_target;
}

void cCatapult::setTarget(aTarget* target)
{
    m_target = target;
    auto* view = dynamic_cast<Engine::cView*>(target);
    m_targetIsView = view != nullptr;
    m_targetView.reset(view);
}

void cCatapult::setTargetPoint(cLevelObject* target)
{
    setTarget(dynamic_cast<aTarget*>(target));
    if (aTarget* aim = getTarget())
        turnTo(aim);
    updateView(false);
}

float cCatapult::angleDelta(float from, float to)
{
    return Engine::getAngleDelta(from, to);
}

void cCatapult::turnTo(aTarget* target)
{
    // Yaw 0 lies a quarter turn behind the angle atan2 gives. At yaw 0 with a target along +x,
    // this is pi/2, the target angle is 0 and the delta is -pi/2; at turn speed 2 the turn takes
    // about 0.79 and runs at -2.
    const float yaw0 = getYaw() + kHalfPi;
    const Vector2 aim = target->getTargetPosition(true);
    const Vector2 d{aim.x - getPosition().x, aim.y - getPosition().y};
    const float targetYaw = std::atan2((1.0f + std::sin(getPitch())) * d.y, d.x);
    const float delta = angleDelta(yaw0, targetYaw);
    m_turning = true;
    if (m_turnSpeed == 0.0f) {
        // No speed to turn with: it faces the target at once.
        const float yaw = getYaw() + delta;
        setYaw(yaw);
        m_bulletView->setYaw(yaw);
        m_turnTime = 0.0f;
        return;
    }
    m_turnTime = std::fabs(delta / m_turnSpeed);
    // The member holds the direction of the last turn as well as the speed, so the sign is set
    // anew from the delta each time.
    m_turnSpeed = delta < 0.0f ? -std::fabs(m_turnSpeed) : std::fabs(m_turnSpeed);
}

float cCatapult::getFrameTime() const
{
    return Engine::scaledFrameTime();
}

bool cCatapult::isMapPaused() const
{
    return isLevelPaused();
}

void cCatapult::update()
{
    cUpgradableBuilding::update();
    if (!m_turning)
        return;
    const float dt = getFrameTime();
    m_turnTime -= dt;
    const float yaw = getYaw() + m_turnSpeed * dt;
    setYaw(yaw);
    m_bulletView->setYaw(yaw);
    if (m_turnTime <= 0.0f) {
        m_turning = false;
        m_charge.clear();
        shoot();
    }
}

float cCatapult::takeBulletLook(const std::string& name)
{
    const Engine::cState* look = findState(name);
    if (!look)
        return -1.0f;
    takeLook(*m_bulletView, *look);
    // Needed even when the look is unchanged, since takeLook then leaves the animation where it
    // stopped.
    m_bulletView->setAnimTime(0.0f);
    m_bulletView->setPosition(getPosition());
    m_bulletView->setPitch(getPitch());
    m_bulletView->setYaw(getYaw());
    return look->getAnimLength();
}

void cCatapult::shoot()
{
    const std::string base = getStateImageName();
    float shotLength = getAnimLength();
    if (const Engine::cState* shot = findState(base + "_shot")) {
        setVisualState(*shot);
        setAnimTime(0.0f);
        shotLength = shot->getAnimLength();
    }
    const float bulletLength = takeBulletLook(base + "_shotting_bullet");
    // Without a bullet look no shot begins: the flags and timers below stay as they were and no
    // sound plays.
    if (bulletLength < 0.0f)
        return;
    m_shotInProgress = true;
    m_bulletLaunched = false;
    m_bulletThrown = false;
    m_animTime = shotLength;
    m_bulletAnimTime = bulletLength;
    playGameSound("shot");
}

bool cCatapult::runShot(float dt)
{
    if (!m_shotInProgress)
        return false;
    m_animTime -= dt;
    m_bulletAnimTime -= dt;
    // The two looks run side by side. With a bullet look of 0.5 and a shot look of 1.2, the bullet
    // leaves at 0.5 and the method returns true at 1.2. The bullet look must not be the longer
    // one, as nothing is thrown after the shot look ends.
    if (m_bulletAnimTime > 0.0f) {
        m_bulletView->addAnimationTime(dt);
    } else if (!m_bulletThrown) {
        if (aTarget* target = getTarget()) {
            m_bulletView->hide();
            m_bulletLaunched = true;
            m_bulletThrown = true;
            new cBullet(this, target, m_bulletSpeed);
        }
    }
    if (m_animTime > 0.0f) {
        addAnimationTime(dt);
        return false;
    }
    m_shotInProgress = false;
    return true;
}
