/*
 * Flies a picture from above a catapult to a target, then destroys the target and discharges the
 * catapult. The constructor plans the flight once, update() advances it by the scaled frame time,
 * and explode() runs when stepFlight() reports arrival. Bullet and target point at each other, so
 * both links have to be cut together. The catapult to discharge is found through the firing point,
 * not through the pointer kept at launch.
 */
#include "game/widgets/bullet.h"

#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/level.h"
#include "game/level/levelObject.h"
#include "game/level/levelScreen.h"
#include "game/widgets/timedEffect.h"

#include <cmath>

namespace {

// Below this a flight has no direction.
constexpr float kNoDistance = 1e-4f;

} // namespace

cBullet::sFlight cBullet::planFlight(const Vector2& from, const Vector2& aim, float groundSpeed, float pitch,
                                     float height)
{
    sFlight flight;
    Vector2 d{aim.x - from.x, aim.y - from.y};
    const float distance = std::hypot(d.x, d.y);
    if (distance < kNoDistance)
        return flight;
    d = {d.x / distance, d.y / distance};
    // The vertical part is scaled before the angle is taken: with sin(pitch) at -0.5, a screen
    // direction of (0.6, 0.8) gives atan2(0.4, 0.6).
    const float angle = std::atan2((1.0f + std::sin(pitch)) * d.y, d.x);
    flight.speed = Engine::projectLength(groundSpeed, angle, pitch, 1.0f);
    // The negated comparison also catches NaN. timeLeft stays 0, so the first step counts as
    // arrival instead of dividing by a useless speed.
    if (!(flight.speed > 0.0f) || !std::isfinite(flight.speed)) {
        flight.speed = 0.0f;
        return flight;
    }
    flight.velocity = {d.x * flight.speed, d.y * flight.speed};
    flight.timeLeft = distance / flight.speed;
    // Solves height = gravity * time² / 2. A distance of 200 at speed 100 takes 2 seconds, so a
    // height of 50 needs a gravity of 25.
    flight.gravity = 2.0f * height / (flight.timeLeft * flight.timeLeft);
    return flight;
}

bool cBullet::stepFlight(sFlight& flight, Vector2& position, float dt)
{
    flight.timeLeft -= dt;
    // Arrival is tested before the move, so the bullet never overshoots and stops up to one
    // frame's step short.
    if (flight.timeLeft <= 0.0f)
        return false;
    flight.velocity.y += flight.gravity * dt;
    position = {position.x + flight.velocity.x * dt, position.y + flight.velocity.y * dt};
    return true;
}

cBullet::cBullet(cLevelObject* catapult, aTarget* target, float speed) : Engine::cPicture(nullptr)
{
    setParent(nullptr);
    if (iLevelScreen* screen = getLevelScreen())
        screen->addScrolledView(this);
    load(*Engine::getResourceManager()->getXml(kSettingsFile));

    m_catapult = catapult;
    const iCatapult* launcher = dynamic_cast<const iCatapult*>(catapult);
    const float height = launcher ? launcher->getLaunchHeight() : 0.0f;
    Vector2 start = launcher ? launcher->getLaunchPosition() : catapult->getPosition();
    // Screen y grows downwards, so subtracting the height raises the start.
    start.y -= height;
    setPosition(start);
    show();
    enable();

    if (const iBuilding* building = dynamic_cast<const iBuilding*>(catapult))
        m_firingPoint = building->getPoint();
    setTarget(target);
    if (target)
        target->setIncomingBullet(this);

    Vector2 reference{0.0f, 0.0f};
    if (cLevel* level = activeLevel(); level && m_firingPoint >= 0 && m_firingPoint < level->getPointCount())
        reference = level->getPoint(m_firingPoint).position;
    const float reach = launcher ? launcher->getDamageRadius() : 0.0f;
    // The line is planned from the catapult's own position, not the raised start, because gravity
    // alone covers the height. Without a target the distance is zero and the bullet arrives at its
    // first unpaused update.
    const Vector2 from = catapult->getPosition();
    const Vector2 aim = target ? target->getTargetPoint(reference, reach, true) : from;
    m_flight = planFlight(from, aim, speed, catapult->getPitch(), height);
}

cBullet::~cBullet()
{
    // The link is cleared only if it still names this bullet, since a later one may have taken its
    // place.
    if (aTarget* target = getTarget(); target && target->getIncomingBullet() == this)
        target->setIncomingBullet(nullptr);
}

void cBullet::setTarget(aTarget* target)
{
    m_target = target;
    auto* view = dynamic_cast<Engine::cView*>(target);
    m_targetIsView = view != nullptr;
    m_targetView.reset(view);
}

aTarget* cBullet::getTarget() const
{
    // For a target that is a view, an empty handle means the raw pointer is stale. Other targets
    // depend on setTarget(nullptr) being called before they go.
    if (!m_target || (m_targetIsView && !m_targetView.get()))
        return nullptr;
    return m_target;
}

void cBullet::update()
{
    Engine::cPicture::update();
    if (m_exploded)
        return;
    if (isLevelPaused())
        return;
    const float dt = Engine::scaledFrameTime();
    Vector2 position = getPosition();
    if (stepFlight(m_flight, position, dt))
        setPosition(position);
    else
        explode();
}

void cBullet::explode()
{
    if (m_exploded)
        return;
    // Set first, so that a call arriving here during destroy() does nothing and update() stays
    // idle until the queued destruction.
    m_exploded = true;
    auto* effect = new cTimedEffect(dynamic_cast<Engine::cView*>(getLevelScreen()), kExplosionFile);
    effect->setPosition(getPosition());
    effect->show();

    if (aTarget* target = getTarget()) {
        // Both links are cut before destroy(), so neither the dying target nor this bullet's
        // destructor reaches for the other.
        target->setIncomingBullet(nullptr);
        m_target = nullptr;
        target->destroy();
    }
    if (const cLevel* level = activeLevel(); level && m_firingPoint >= 0 && m_firingPoint < level->getPointCount())
        if (auto* catapult = dynamic_cast<iCatapult*>(level->getPoints()[static_cast<std::size_t>(m_firingPoint)].object))
            catapult->discharge();

    disable();
    hide();
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(this);
    Engine::cViewManager::queueDestroy(this);
}
