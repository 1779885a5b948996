/*
 * A picture that can act as a template or live as a particle itself. As a template, makeParticle
 * copies its look and motion into a plain record; as a live view, update ages it and queues its
 * destruction once it is dead.
 */
#include "game/widgets/tailParticle.h"

#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/widgets/effectKeys.h"

cTailParticle::cTailParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

// Age and dead flag are not taken over from the source.
cTailParticle::cTailParticle(const cTailParticle& source)
    : Engine::cPicture(source), m_velocity(source.m_velocity), m_lifeTime(source.m_lifeTime),
      m_shrinkSpeed(source.m_shrinkSpeed)
{
}

cTailParticle::~cTailParticle() = default;

void cTailParticle::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
    effectKeys::readVector(node, L"Speed", m_velocity);
    Vector2 range{0.0f, 0.0f};
    effectKeys::readVector(node, L"LiveTime", range);
    // Drawn once per load; the tail effect overwrites it with a fresh draw for each particle it
    // emits.
    m_lifeTime = randFloat(range.x, range.y, 0);
    effectKeys::readVector(node, L"Gravity", s_gravity);
}

sParticle cTailParticle::makeParticle() const
{
    sParticle particle;
    particle.position = getPosition();
    particle.velocity = m_velocity;
    particle.size = getSize();
    particle.baseSize = getSize();
    particle.color = getColor();
    particle.lifeTime = m_lifeTime;
    particle.shrinkSpeed = m_shrinkSpeed;
    particle.animTime = getAnimTime();
    return particle;
}

void cTailParticle::update()
{
    Engine::cPicture::update();
    stepParticleView(*this, effectKeys::frameTime(), m_velocity, m_age, m_dead);
    // Queued, not deleted on the spot, since the object's own update is still running.
    if (m_dead)
        Engine::cViewManager::queueDestroy(this);
}
