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

// The prototype and the particles are children: the view tree deletes them.
cSprinkleEffect::~cSprinkleEffect() = default;

void cSprinkleEffect::makePrototypeInert()
{
    m_prototype->absoluteDisable();
    m_prototype->disable();
    m_prototype->hide();
}

void cSprinkleEffect::load(const Engine::iXmlNode& node)
{
    Engine::cView::load(node);
    m_prototype->load(node);
    effectKeys::readFloat(node, L"RandAngle", m_randAngle);
    effectKeys::readVector(node, L"LiveTime", m_lifeRange);
    float frequency = 15.0f;
    effectKeys::readFloat(node, L"Frequency", frequency);
    setFrequency(frequency);
}

void cSprinkleEffect::setParticleVelocity(const Vector2& velocity)
{
    m_prototype->setVelocity(velocity);
}

cWaterParticle* cSprinkleEffect::emitParticle()
{
    auto* particle = new cWaterParticle(*m_prototype);
    Vector2 velocity = m_prototype->getVelocity();
    rotate(velocity, randFloat(-m_randAngle, m_randAngle, 0));
    particle->setLifeTime(randFloat(m_lifeRange.x, m_lifeRange.y, 0));
    particle->setVelocity(velocity);
    particle->setPosition(getPosition());
    particle->show();
    particle->enable();
    return particle;
}

void cSprinkleEffect::update()
{
    if (isEmitting())
        emitDue(effectKeys::frameTime());
    const tKillPredicate kill = getKillPredicate();
    if (!kill)
        Engine::throwError("Not set destroy verification function.");
    tParticleList& list = particles();
    for (auto it = list.begin(); it != list.end();) {
        if (kill(*it)) {
            Engine::cViewManager::queueDestroy(*it);
            it = list.erase(it);
        } else {
            ++it;
        }
    }
    Engine::cControl::update();
}
