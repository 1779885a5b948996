// A spark of the sprinkle emitter: a picture that flies under a gravity
// shared by every water particle, grows from its loaded size to "MaxScale"
// times it over its life, stays opaque for the first half of the life and
// fades linearly to 0 at its end. It is dead once its age passes its life
// time (strictly), still drawn in that frame; its sprinkle removes it.
//
// The gravity is one value for the class: (0, 10) pixels per second squared
// at first, replaced by every load whose element has "Gravity", which
// changes the fall of every living water particle.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"

class cWaterParticle final : public Engine::cPicture {
public:
    explicit cWaterParticle(Engine::cView* parent);
    // The picture's copy (same parent, look and position), with velocity,
    // growth, base size and life time; young and alive.
    cWaterParticle(const cWaterParticle& source);
    ~cWaterParticle() override;

    // The picture's keys; "Speed" into the velocity; a life time drawn from
    // "LiveTime" (minimum, maximum); "MaxScale"; the base size is the size
    // now; "Gravity" into the class-wide gravity.
    void load(const Engine::iXmlNode& node) override;
    void update() override;

    virtual Vector2& getVelocity() { return m_velocity; }
    virtual void setVelocity(const Vector2& velocity) { m_velocity = velocity; }
    virtual float& getLifeTime() { return m_lifeTime; }
    virtual void setLifeTime(const float& seconds) { m_lifeTime = seconds; }

    float getAge() const { return m_age; }
    static bool isDead(cWaterParticle* particle) { return particle->m_dead; }
    static const Vector2& getGravity() { return s_gravity; }
    static void setGravity(const Vector2& gravity) { s_gravity = gravity; }

private:
    Vector2 m_velocity{0.0f, 0.0f};
    bool m_dead = false;
    // "MaxScale" - 1; 3 before a load, so an absent "MaxScale" gives 2.
    float m_growth = 3.0f;
    Vector2 m_baseSize{0.0f, 0.0f};
    float m_lifeTime = 0.0f;
    float m_age = 0.0f;

    static inline Vector2 s_gravity{0.0f, 10.0f};
};
