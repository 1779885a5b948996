/*
 * Sprays particles by copying a prototype and varying each copy's direction and life. Both
 * constructors end in makePrototypeInert, which silences the prototype and builds the batch from
 * it, so the prototype must be loaded or copied first. Each update then emits what is due, removes
 * the dead and runs the control's update.
 */
#include "game/widgets/sprinkleEffect.h"

#include "engine/core/errors.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/common/random.h"
#include "game/common/vector2.h"
#include "game/widgets/effectKeys.h"

cSprinkleEffect::cSprinkleEffect(Engine::cView* parent, const std::string& path)
    : cParticleSystemMy<cWaterParticle>(parent, cWaterParticle::isDead, 15.0f)
{
    // Made before load, which reads the same element into it.
    m_prototype = new cWaterParticle(this);
    load(*Engine::getResourceManager()->getXml(path));
    makePrototypeInert();
}

cSprinkleEffect::cSprinkleEffect(const cSprinkleEffect& source)
    : cParticleSystemMy<cWaterParticle>(source), m_lifeRange(source.m_lifeRange), m_randAngle(source.m_randAngle)
{
    m_prototype = new cWaterParticle(*source.m_prototype);
    m_prototype->setParent(this);
    makePrototypeInert();
}

// The prototype and the batch are children: the view tree deletes them.
cSprinkleEffect::~cSprinkleEffect() = default;

void cSprinkleEffect::makePrototypeInert()
{
    m_prototype->absoluteDisable();
    m_prototype->disable();
    m_prototype->hide();
    makeBatch(*m_prototype);
}

void cSprinkleEffect::load(const Engine::iXmlNode& node)
{
    Engine::cView::load(node);
    m_prototype->load(node);
    effectKeys::readFloat(node, L"RandAngle", m_randAngle);
    effectKeys::readVector(node, L"LiveTime", m_lifeRange);
    // Starts from 15 at each load, so an element without "Frequency" resets the rate and does not
    // keep an earlier one.
    float frequency = 15.0f;
    effectKeys::readFloat(node, L"Frequency", frequency);
    setFrequency(frequency);
}

void cSprinkleEffect::setParticleVelocity(const Vector2& velocity)
{
    m_prototype->setVelocity(velocity);
}

sParticle cSprinkleEffect::emitParticle()
{
    sParticle particle = m_prototype->makeParticle();
    // A copy is turned, not the prototype's own velocity; otherwise the random turns would add up
    // from particle to particle.
    Vector2 velocity = m_prototype->getVelocity();
    rotate(velocity, randFloat(-m_randAngle, m_randAngle, 0));
    particle.lifeTime = randFloat(m_lifeRange.x, m_lifeRange.y, 0);
    particle.velocity = velocity;
    particle.position = getPosition();
    return particle;
}

void cSprinkleEffect::update()
{
    if (isEmitting())
        emitDue(effectKeys::frameTime());
    if (!getKillPredicate())
        Engine::throwError("Not set destroy verification function.");
    removeDead();
    Engine::cControl::update();
}
