// The sprinkle: a particle system that sprays water particles from its
// position in a cone around a base velocity, each made from a prototype
// particle (its own inert child, loaded from the effect file), and removes
// the particles that died at each update. The particles' batch is its child
// and goes with it; it never ends by itself, its owner ends it.
#pragma once

#include "game/widgets/particleSystemMy.h"
#include "game/widgets/waterParticle.h"

#include <string>

class cSprinkleEffect : public cParticleSystemMy<cWaterParticle> {
public:
    // The system at 15 per second, the prototype loaded from the effect
    // file's root element, then made inert.
    cSprinkleEffect(Engine::cView* parent, const std::string& path);
    // The system's copy with the ranges and a prototype of its own copied
    // from the other's; no particles.
    cSprinkleEffect(const cSprinkleEffect& source);
    ~cSprinkleEffect() override;

    // The view keys only for the sprinkle itself; the prototype's load with
    // the same element; "RandAngle", "LiveTime" and "Frequency" (15).
    void load(const Engine::iXmlNode& node) override;
    // Emission, removal of the dead particles, the control's update. Throws
    // "Not set destroy verification function." without a kill predicate.
    void update() override;
    // A particle as the prototype starts one, its velocity turned by up to
    // "RandAngle" degrees either way, a life time drawn from "LiveTime", at
    // the sprinkle's position.
    sParticle emitParticle() override;

    // The base velocity of every later particle.
    void setParticleVelocity(const Vector2& velocity);
    cWaterParticle& getPrototype() { return *m_prototype; }

private:
    // The prototype made inert, then the particles' batch with its look.
    void makePrototypeInert();

    cWaterParticle* m_prototype = nullptr;
    Vector2 m_lifeRange{0.0f, 0.0f};
    float m_randAngle = 0.0f;
};
