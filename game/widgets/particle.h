// One particle of a particle system, as a plain record: where it is, how it
// moves, how big and what colour it is now, how long it has lived. Records
// of one system lie side by side in its batch (cParticleBatch), which steps
// and draws them all in one pass; a particle is no view of its own.
//
// The look every particle of a system shares (picture, sheet, angle, render
// type, depth) is the batch's; a record holds only what differs between
// particles.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/common/vector2.h"

struct sParticle {
    Vector2 position{0.0f, 0.0f};
    // Pixels per second.
    Vector2 velocity{0.0f, 0.0f};
    Vector2 size{0.0f, 0.0f};
    // The size the particle started from, for those that grow.
    Vector2 baseSize{0.0f, 0.0f};
    DXColor color{1.0f, 1.0f, 1.0f, 1.0f};
    // Size factor gained over the life, for those that grow.
    float growth = 0.0f;
    // Size lost on each axis every second, for those that shrink.
    float shrinkSpeed = 0.0f;
    // Seconds.
    float lifeTime = 0.0f;
    float age = 0.0f;
    // The clock of the frame animation.
    float animTime = 0.0f;
    bool dead = false;

    float getAlpha() const { return color.a; }
};

// One frame of dt seconds of a particle's flight under `gravity`: its
// velocity, place and age, its fade (opaque for the first half of its life,
// to 0 at its end) and its death once its age passes its life time. Gives
// how far through its life it is: 1 at once for a particle without a life,
// whose age / 0 would make the size rules of its class unbounded. What the
// size does is the class's own.
inline float flyParticle(sParticle& particle, const Vector2& gravity, float dt)
{
    particle.velocity += gravity * dt;
    particle.position += particle.velocity * dt;
    particle.age += dt;
    const float t = particle.lifeTime > 0.0f ? particle.age / particle.lifeTime : 1.0f;
    const float fade = 2.0f - 2.0f * t;
    particle.color.a = fade > 1.0f ? 1.0f : fade;
    particle.dead = particle.age > particle.lifeTime;
    return t;
}

// One frame of dt seconds of a particle that stands as a view of its own
// rather than as a record of its system: the record its class makes of it
// is stepped by the class's own rule and written back to the view (place,
// size, alpha, animation clock) and to the view's velocity, age and death.
template <class tParticleView>
void stepParticleView(tParticleView& view, float dt, Vector2& velocity, float& age, bool& dead)
{
    view.addAnimationTime(dt);
    sParticle particle = view.makeParticle();
    particle.age = age;
    tParticleView::step(particle, dt);
    view.setPosition(particle.position);
    view.setSize(particle.size);
    view.setAlpha(particle.color.a);
    velocity = particle.velocity;
    age = particle.age;
    dead = particle.dead;
}
