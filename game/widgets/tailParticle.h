// A spark of a comet's tail: a top-level picture that flies under a gravity
// shared by every tail particle (separate from the water particles'), loses
// the same amount of size on both axes each second (set from its width, so
// the width reaches 0 at the end of its life; neither axis goes below 0),
// stays opaque for the first half of its life and fades linearly to 0 at
// its end. Once its age passes its life time it is dead and queues itself
// for destruction: nobody else deletes it.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"

class cTailParticle : public Engine::cPicture {
public:
    explicit cTailParticle(Engine::cView* parent);
    // The picture's copy with velocity and life time; young, alive, no
    // shrinking.
    cTailParticle(const cTailParticle& source);
    ~cTailParticle() override;

    // The picture's keys; "Speed"; a life time drawn from "LiveTime";
    // "Gravity" into the tail particles' gravity.
    void load(const Engine::iXmlNode& node) override;
    void update() override;

    virtual Vector2& getVelocity() { return m_velocity; }
    virtual void setVelocity(const Vector2& velocity) { m_velocity = velocity; }
    virtual float& getLifeTime() { return m_lifeTime; }
    virtual void setLifeTime(const float& seconds) { m_lifeTime = seconds; }
    virtual float& getShrinkSpeed() { return m_shrinkSpeed; }
    virtual void setShrinkSpeed(const float& speed) { m_shrinkSpeed = speed; }

    static bool isDead(cTailParticle* particle) { return particle->m_dead; }
    static const Vector2& getGravity() { return s_gravity; }
    static void setGravity(const Vector2& gravity) { s_gravity = gravity; }

private:
    Vector2 m_velocity{0.0f, 0.0f};
    bool m_dead = false;
    float m_lifeTime = 0.0f;
    float m_age = 0.0f;
    float m_shrinkSpeed = 0.0f;

    static inline Vector2 s_gravity{0.0f, 10.0f};
};
