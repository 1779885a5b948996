#include "game/widgets/waterParticle.h"

#include "game/common/random.h"
#include "game/common/vector2.h"
#include "game/widgets/effectKeys.h"

cWaterParticle::cWaterParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

cWaterParticle::cWaterParticle(const cWaterParticle& source)
    : Engine::cPicture(source), m_velocity(source.m_velocity), m_growth(source.m_growth),
      m_baseSize(source.m_baseSize), m_lifeTime(source.m_lifeTime)
{
}

cWaterParticle::~cWaterParticle() = default;

void cWaterParticle::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
    effectKeys::readVector(node, L"Speed", m_velocity);
    Vector2 range{0.0f, 0.0f};
    effectKeys::readVector(node, L"LiveTime", range);
    m_lifeTime = randFloat(range.x, range.y, 0);
    float maxScale = m_growth;
    effectKeys::readFloat(node, L"MaxScale", maxScale);
    m_growth = maxScale - 1.0f;
    m_baseSize = getSize();
    effectKeys::readVector(node, L"Gravity", s_gravity);
}

void cWaterParticle::update()
{
    Engine::cPicture::update();
    const float dt = effectKeys::frameTime();
    addAnimationTime(dt);
    m_velocity += s_gravity * dt;
    setPosition(getPosition() + m_velocity * dt);
    m_age += dt;
    // A particle without a life is at its end at once: age / 0 would make
    // it infinitely large for the frame in which it is still drawn.
    const float t = m_lifeTime > 0.0f ? m_age / m_lifeTime : 1.0f;
    setSize(m_baseSize + m_baseSize * (m_growth * t));
    const float fade = 2.0f - 2.0f * t;
    setAlpha(fade > 1.0f ? 1.0f : fade);
    m_dead = m_age > m_lifeTime;
    // The sprite changed with every step above: rebuilt now, while the
    // particle is in the cache, rather than in the draw walk.
    updateGeometry();
}
