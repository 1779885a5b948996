#include "game/widgets/newControlEffect.h"

#include "engine/core/engineString.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/common/vector2.h"
#include "game/level/dataNumbers.h"
#include "game/widgets/effectKeys.h"
#include "game/widgets/sprinkleEffect.h"

#include <algorithm>

cNewControlEffect::cNewControlEffect(Engine::cView* parent, const Engine::sRect& area, float deep,
                                     const std::string& path)
    : Engine::cControl(parent), m_area(area)
{
    {
        dataNumbers::cNumberSource source(path);
        load(*Engine::getResourceManager()->getXml(path));
    }
    createEmitterPoints();
    setPositionXY(0.0f, 0.0f);
    // The file's element describes the sparks, picture and all; the effect
    // itself only holds the emitters and must not draw that picture at the
    // screen's corner. Its children draw with their own alpha.
    setAlpha(0.0f);

    const Vector2 centre = m_area.getCenter();
    auto* prototype = new cSprinkleEffect(this, path);
    prototype->hide();
    prototype->setDeep(deep);
    prototype->setPosition(centre);

    float farthest = 0.0f;
    for (const Vector2& point : m_points)
        farthest = std::max(farthest, getLength(point - centre));

    for (const Vector2& point : m_points) {
        auto* emitter = new cSprinkleEffect(*prototype);
        emitter->setParent(this);
        emitter->setDeep(deep);
        emitter->setFrequency(m_frequency);
        emitter->show();
        emitter->enable();
        emitter->start(m_particleCount);
        emitter->setAlpha(0.0f);
        emitter->setPosition(centre);
        Vector2 velocity = point - centre;
        // With every point at the centre (an area of no size) there is no
        // farthest distance to divide by: the sparks only fall.
        if (farthest > 0.0f)
            setLength(velocity, getLength(velocity) / farthest * m_speed);
        emitter->setParticleVelocity(velocity);
        m_emitters.push_back(emitter);
    }
    Engine::cViewManager::queueDestroy(prototype);
}

// The emitters are children: the view tree deletes them.
cNewControlEffect::~cNewControlEffect() = default;

void cNewControlEffect::load(const Engine::iXmlNode& node)
{
    Engine::cControl::load(node);
    std::wstring text;
    if (effectKeys::text(node, L"EmittersCount", text))
        Engine::parseULong(m_emitterCount, text);
    effectKeys::readFloat(node, L"SpeedModule", m_speed);
    // 0 lets every emitter sparkle without end.
    int32_t particles = static_cast<int32_t>(m_particleCount);
    if (dataNumbers::readNumber(node, L"ParticlesCount", particles))
        m_particleCount = static_cast<uint32_t>(std::max(particles, 0));
    effectKeys::readFloat(node, L"Frequency", m_frequency);
    effectKeys::text(node, L"Sound", text);
    const std::string sound = Engine::cStringW(text).toNarrow();
    if (!sound.empty()) {
        Engine::tHeldResource<Engine::cSoundResource> sample(
            Engine::getSound(*Engine::getResourceManager(), sound));
        if (Engine::cSoundManager* sounds = Engine::getSoundManager(); sample && sounds)
            sounds->playSoundOnce(sample.get());
    }
}

void cNewControlEffect::createEmitterPoints()
{
    m_points.clear();
    if (m_emitterCount == 0)
        return;
    const float perimeter = 2.0f * (m_area.getWidth() + m_area.getHeight());
    const float start = randFloat(0.0f, perimeter, 0);
    const float step = perimeter / static_cast<float>(m_emitterCount);
    m_points.reserve(m_emitterCount);
    for (uint32_t i = 0; i < m_emitterCount; ++i)
        m_points.push_back(m_area.pointOnPerimeter(start + static_cast<float>(i) * step));
}

bool cNewControlEffect::isEmitterFinished(const cSprinkleEffect& emitter)
{
    // An emitter without a count (0) is done at any update at which none
    // of its sparks lives.
    return emitter.getEmitted() >= emitter.getEmitCount() && emitter.getParticles().empty();
}

void cNewControlEffect::update()
{
    Engine::cControl::update();
    for (const cSprinkleEffect* emitter : m_emitters)
        if (!isEmitterFinished(*emitter))
            return;
    Engine::cViewManager::queueDestroy(this);
}
