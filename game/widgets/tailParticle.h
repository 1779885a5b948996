// A spark of a comet's tail. The picture is the prototype every spark of a
// tail is made from (its look, velocity and life time); the sparks
// themselves are records that step moves: they fly under a gravity shared
// by every tail particle (separate from the water particles'), lose the
// same amount of size on both axes each second (set from the width, so the
// width reaches 0 at the end of the life, and a narrower axis goes on below
// 0), stay opaque for the first half of their life and fade linearly to 0
// at its end. Once its age passes its life time a spark is dead and ends in
// that step: nobody else removes it.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"
#include "game/common/vector2.h"
#include "game/widgets/particle.h"

class cTailParticle : public Engine::cPicture {
public:
    static constexpr bool kEndsItself = true;

    explicit cTailParticle(Engine::cView* parent);
    // The picture's copy with velocity and life time.
    cTailParticle(const cTailParticle& source);
    ~cTailParticle() override;

    // The picture's keys; "Speed"; a life time drawn from "LiveTime";
    // "Gravity" into the tail particles' gravity.
    void load(const Engine::iXmlNode& node) override;
    // One frame of the particle as a view of its own: the step below on
    // its own velocity, age, size and alpha, with the picture's update and
    // animation clock; once dead it queues itself for destruction. A tail's
    // sparks are records it steps itself; this serves a particle standing
    // alone.
    void update() override;
    bool hasDied() const { return m_dead; }
    float getAge() const { return m_age; }

    virtual Vector2& getVelocity() { return m_velocity; }
    virtual void setVelocity(const Vector2& velocity) { m_velocity = velocity; }
    virtual float& getLifeTime() { return m_lifeTime; }
    virtual void setLifeTime(const float& seconds) { m_lifeTime = seconds; }
    // How fast the width and height fall, per second.
    virtual float& getShrinkSpeed() { return m_shrinkSpeed; }
    virtual void setShrinkSpeed(const float& speed) { m_shrinkSpeed = speed; }

    // A young spark as a copy of this prototype would start: its place,
    // velocity, size, colour, life time, shrink speed and animation clock.
    sParticle makeParticle() const;
    // One frame of dt seconds of a spark's life.
    static void step(sParticle& particle, float dt)
    {
        flyParticle(particle, s_gravity, dt);
        const float shrink = particle.shrinkSpeed * dt;
        particle.size = Vector2{particle.size.x - shrink, particle.size.y - shrink};
    }

    static bool isDead(const sParticle& particle) { return particle.dead; }
    static const Vector2& getGravity() { return s_gravity; }
    static void setGravity(const Vector2& gravity) { s_gravity = gravity; }

private:
    Vector2 m_velocity{0.0f, 0.0f};
    float m_lifeTime = 0.0f;
    float m_shrinkSpeed = 0.0f;
    float m_age = 0.0f;
    bool m_dead = false;

    static inline Vector2 s_gravity{0.0f, 10.0f};
};
