// The sparkle that greets a control which became available to the player (a
// buy button that became affordable, a building whose upgrade can now be
// paid): sprinkle emitters at the centre of the control's rectangle spray
// sparks towards evenly spaced points of its border, each emitter's speed
// in proportion to the distance of its point, so that every spark reaches
// the border at about the same time. An optional sound plays once as it
// starts. It removes itself at the first update at which every emitter has
// put out its particles and every particle has died and been deleted; an
// emitter without a count is done at any update at which none of its
// sparks lives.
//
// The points are spaced by the perimeter over the emitter count, the whole
// ring turned by a random offset each time. Game code passes the control as
// parent, its bounding rectangle, its depth + 1 and the effect file, and
// forgets the pointer.
#pragma once

#include "engine/ui/control.h"
#include "engine/ui/rect.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class cSprinkleEffect;

class cNewControlEffect : public Engine::cControl {
public:
    cNewControlEffect(Engine::cView* parent, const Engine::sRect& area, float deep, const std::string& path);
    ~cNewControlEffect() override;

    // The sparks each emitter puts out without a "ParticlesCount".
    static constexpr uint32_t kDefaultParticleCount = 10;

    // The control's keys, "EmittersCount", "SpeedModule", "ParticlesCount"
    // (absent: the default; 0: without end), "Frequency", and "Sound", which
    // plays at once when given (a sample that cannot be had fails the
    // effect, as any resource does).
    void load(const Engine::iXmlNode& node) override;
    // Queues the effect once every emitter is finished.
    void update() override;

    // Emitted its count and no particle left.
    static bool isEmitterFinished(const cSprinkleEffect& emitter);

    const std::vector<Vector2>& getEmitterPoints() const { return m_points; }
    const std::list<cSprinkleEffect*>& getEmitters() const { return m_emitters; }

private:
    void createEmitterPoints();

    std::list<cSprinkleEffect*> m_emitters;
    std::vector<Vector2> m_points;
    Engine::sRect m_area;
    float m_speed = 0.0f;
    uint32_t m_emitterCount = 0;
    uint32_t m_particleCount = kDefaultParticleCount;
    float m_frequency = 300.0f;
};
