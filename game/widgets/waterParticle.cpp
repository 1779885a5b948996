/*
 * Loads and copies the prototype of a water spark and turns it into records. load draws one life
 * time at random, which the copies and records made from this prototype then start with; update
 * steps the particle itself when it stands alone.
 */
#include "game/widgets/waterParticle.h"

#include "game/common/random.h"
#include "game/widgets/effectKeys.h"

cWaterParticle::cWaterParticle(Engine::cView* parent) : Engine::cPicture(parent) {}

// m_age and m_dead are left at their defaults, so a copy starts young whatever the source's age.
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
    // A "MaxScale" of 4 is kept as 3, the multiple of the base size that is added by the end of
    // the life.
    m_growth = maxScale - 1.0f;
    m_baseSize = getSize();
    effectKeys::readVector(node, L"Gravity", s_gravity);
}

sParticle cWaterParticle::makeParticle() const
{
    sParticle particle;
    particle.position = getPosition();
    particle.velocity = m_velocity;
    particle.size = getSize();
    particle.baseSize = m_baseSize;
    particle.color = getColor();
    particle.growth = m_growth;
    particle.lifeTime = m_lifeTime;
    particle.animTime = getAnimTime();
    return particle;
}

void cWaterParticle::update()
{
    Engine::cPicture::update();
    stepParticleView(*this, effectKeys::frameTime(), m_velocity, m_age, m_dead);
}
