#include "game/widgets/tailParticle.h"

#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/common/vector2.h"
#include "game/widgets/effectKeys.h"

#include <algorithm>

cTailParticle::cTailParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

cTailParticle::cTailParticle(const cTailParticle& source)
    : Engine::cPicture(source), m_velocity(source.m_velocity), m_lifeTime(source.m_lifeTime)
{
}

cTailParticle::~cTailParticle() = default;

void cTailParticle::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
    effectKeys::readVector(node, L"Speed", m_velocity);
    Vector2 range{0.0f, 0.0f};
    effectKeys::readVector(node, L"LiveTime", range);
    m_lifeTime = randFloat(range.x, range.y, 0);
    effectKeys::readVector(node, L"Gravity", s_gravity);
}

void cTailParticle::update()
{
    Engine::cPicture::update();
    const float dt = effectKeys::frameTime();
    addAnimationTime(dt);
    m_velocity += s_gravity * dt;
    setPosition(getPosition() + m_velocity * dt);
    m_age += dt;
    const float t = m_lifeTime > 0.0f ? m_age / m_lifeTime : 1.0f;
    // A negative size would turn the quad inside out and grow it again
    // mirrored: a side that reached 0 stays there.
    const float shrink = m_shrinkSpeed * dt;
    const Vector2& size = getSize();
    setSize(Vector2{std::max(0.0f, size.x - shrink), std::max(0.0f, size.y - shrink)});
    const float fade = 2.0f - 2.0f * t;
    setAlpha(fade > 1.0f ? 1.0f : fade);
    if (m_age > m_lifeTime) {
        m_dead = true;
        Engine::cViewManager::queueDestroy(this);
    }
}
