// A spark of the sprinkle emitter. The picture is the prototype every spark
// of a sprinkle is made from (its look, velocity, growth and life time);
// the sparks themselves are records that step moves: they fly under a
// gravity shared by every water particle, grow from the prototype's loaded
// size to "MaxScale" times it over their life, stay opaque for the first
// half of the life and fade linearly to 0 at its end. A spark is dead once
// its age passes its life time (strictly), still drawn in that frame; its
// sprinkle removes it.
//
// The gravity is one value for the class: (0, 10) pixels per second squared
// at first, replaced by every load whose element has "Gravity", which
// changes the fall of every living water particle.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"
#include "game/common/vector2.h"
#include "game/widgets/particle.h"

class cWaterParticle final : public Engine::cPicture {
public:
    // Sparks stay until their sprinkle removes them.
    static constexpr bool kEndsItself = false;

    explicit cWaterParticle(Engine::cView* parent);
    // The picture's copy (same parent, look and position), with velocity,
    // growth, base size and life time.
    cWaterParticle(const cWaterParticle& source);
    ~cWaterParticle() override;

    // The picture's keys; "Speed" into the velocity; a life time drawn from
    // "LiveTime" (minimum, maximum); "MaxScale"; the base size is the size
    // now; "Gravity" into the class-wide gravity.
    void load(const Engine::iXmlNode& node) override;
    // One frame of the particle as a view of its own: the step below on
    // its own velocity, age, size and alpha, with the picture's update and
    // animation clock. A sprinkle's sparks are records it steps itself;
    // this serves a particle standing alone.
    void update() override;
    bool hasDied() const { return m_dead; }
    float getAge() const { return m_age; }

    virtual Vector2& getVelocity() { return m_velocity; }
    virtual void setVelocity(const Vector2& velocity) { m_velocity = velocity; }
    virtual float& getLifeTime() { return m_lifeTime; }
    virtual void setLifeTime(const float& seconds) { m_lifeTime = seconds; }

    // A young spark as a copy of this prototype would start: its place,
    // velocity, size, colour, growth, life time and animation clock.
    sParticle makeParticle() const;
    // One frame of dt seconds of a spark's life.
    static void step(sParticle& particle, float dt)
    {
        const float t = flyParticle(particle, s_gravity, dt);
        particle.size = particle.baseSize + particle.baseSize * (particle.growth * t);
    }

    static bool isDead(const sParticle& particle) { return particle.dead; }
    static const Vector2& getGravity() { return s_gravity; }
    static void setGravity(const Vector2& gravity) { s_gravity = gravity; }

private:
    Vector2 m_velocity{0.0f, 0.0f};
    // "MaxScale" - 1; 3 before a load, so an absent "MaxScale" gives 2.
    float m_growth = 3.0f;
    Vector2 m_baseSize{0.0f, 0.0f};
    float m_lifeTime = 0.0f;
    float m_age = 0.0f;
    bool m_dead = false;

    static inline Vector2 s_gravity{0.0f, 10.0f};
};
