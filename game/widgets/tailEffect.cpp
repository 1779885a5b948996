/*
 * Sheds particles around a moving position and leaves a glow there in each emitting frame. The
 * constructor loads the prototype, hides it and only then builds the batch from it. Each emission
 * copies the prototype and replaces its life, shrinking, place and drift, while depth changes are
 * passed on to both prototype and batch.
 */
#include "game/widgets/tailEffect.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/common/vector2.h"
#include "game/widgets/effectKeys.h"
#include "game/widgets/glowEffect.h"

#include <cmath>
#include <numbers>

cTailEffect::cTailEffect(Engine::cView* parent, const std::string& path)
    : cParticleSystemMy<cTailParticle>(parent, cTailParticle::isDead, 15.0f)
{
    m_prototype = new cTailParticle(nullptr);
    load(*Engine::getResourceManager()->getXml(path));
    m_prototype->absoluteDisable();
    m_prototype->disable();
    m_prototype->hide();
    makeBatch(*m_prototype);
}

cTailEffect::~cTailEffect()
{
    Engine::cViewManager::queueDestroy(m_prototype);
}

void cTailEffect::load(const Engine::iXmlNode& node)
{
    Engine::cView::load(node);
    m_prototype->load(node);
    effectKeys::readVector(node, L"LiveTime", m_lifeRange);
    float frequency = 15.0f;
    effectKeys::readFloat(node, L"Frequency", frequency);
    effectKeys::readFloat(node, L"Radius", m_radius);
    effectKeys::readFloat(node, L"GlowShowTime", m_glowShowTime);
    effectKeys::readVector(node, L"GlowSize", m_glowSize);
    effectKeys::readFloat(node, L"Divergence", m_divergence);
    Engine::iXmlNode* table = nullptr;
    if (node.getChild("ColorTable", table) && table) {
        const uint32_t count = table->getChildCount();
        // One slot per child, zero-filled first, so a child that cannot be fetched leaves a fully
        // transparent black in its place.
        m_colors.assign(count, DXColor{0.0f, 0.0f, 0.0f, 0.0f});
        for (uint32_t i = 0; i < count; ++i) {
            Engine::iXmlNode* entry = nullptr;
            if (table->getChildAt(i, entry) && entry)
                effectKeys::readColor(*entry, L"Color", m_colors[i]);
        }
    }
    setFrequency(frequency);
}

void cTailEffect::setDeep(const float& deep)
{
    // Copied because `deep` is a reference and might refer to a value that the base call changes.
    const float value = deep;
    Engine::cControl::setDeep(value);
    if (m_prototype)
        m_prototype->setDeep(value);
    // The constructor makes the batch after the load, so a depth set before that finds none.
    if (cParticleBatch* batch = getBatch())
        batch->setDeep(value);
}

Vector2 cTailEffect::randomOffset() const
{
    const float angle = randFloat(0.0f, 2.0f * std::numbers::pi_v<float>, 0);
    const float distance = randFloat(0.0f, m_radius, 0);
    return Vector2{std::cos(angle) * distance, std::sin(angle) * distance};
}

sParticle cTailEffect::emitParticle()
{
    sParticle particle = m_prototype->makeParticle();
    // One draw serves both the life and the shrinking, so the width reaches 0 just as the life
    // ends: size 20 over a life of 4 shrinks by 5 per unit of time.
    const float life = randFloat(m_lifeRange.x, m_lifeRange.y, 0);
    particle.lifeTime = life;
    // Without a life the particle ends on its first update; no shrinking.
    particle.shrinkSpeed = life > 0.0f ? particle.size.x / life : 0.0f;
    // Without a table the particle keeps the prototype's colour.
    if (!m_colors.empty())
        particle.color = m_colors[static_cast<size_t>(randInt(0, static_cast<int32_t>(m_colors.size()), 0))];
    // The same offset sets place and drift: (6, 8) with a divergence of 0.5 starts 10 away and
    // moves at (3, 4), straight outwards.
    const Vector2 offset = randomOffset();
    particle.position = getPosition() + offset;
    particle.velocity = offset * m_divergence;
    return particle;
}

void cTailEffect::update()
{
    if (isEmitting()) {
        emitDue(effectKeys::frameTime());
        new cGlowEffect(nullptr, getPosition(), m_glowShowTime, m_glowSize);
    }
    Engine::cControl::update();
}
