// A control without a picture of its own that emits particles of class P
// (a picture that moves, grows or shrinks and fades by itself) at a fixed
// frequency from its position, and lists the particles it emitted in
// emission order. A particle is a plain record (sParticle) in the system's
// batch (cParticleBatchOf<P>), one control with the look of the system's
// prototype particle that steps and draws every record in one pass; P is
// that prototype's class, and its step moves a record.
//
// Emission runs on the scaled frame time handed to emitDue, in one of two
// modes: counted (start(n): n particles) or timed (startTimed(d): for d
// seconds); n or d of 0 emits without end. Both starts put one whole period
// on the clock, so the first particle comes out on the first update after
// a start; several come out in one frame when the period is shorter than
// the frame. The period is always a finite number above 0: a frequency
// that is not (0, negative, not a number) is refused and the period kept,
// because a period of 0 or below would emit without end in one frame.
//
// Each concrete system writes its own per-frame update around emitDue,
// makes its batch from its prototype, and overrides emitParticle, which
// always returns a new particle.
#pragma once

#include "engine/ui/control.h"
#include "game/widgets/particle.h"
#include "game/widgets/particleBatch.h"

#include <cmath>
#include <cstdint>
#include <vector>

template <class P>
class cParticleSystemMy : public Engine::cControl {
public:
    // True when the particle is dead: the "destroy verification function".
    using tKillPredicate = bool (*)(const sParticle& particle);
    using tParticleList = std::vector<sParticle>;

    enum eMode : int32_t { kCounted = 0, kDuration = 1 };

    cParticleSystemMy(Engine::cView* parent, tKillPredicate kill, float frequency)
        : Engine::cControl(parent), m_kill(kill)
    {
        setFrequency(frequency);
    }
    // The emit count, the emitting flag, the kill predicate and the mode;
    // the clocks start afresh, the list empty, the period 1/15 s (the copier
    // sets the frequency it wants afterwards).
    cParticleSystemMy(const cParticleSystemMy& source)
        : Engine::cControl(source), m_emitCount(source.m_emitCount), m_emitting(source.m_emitting),
          m_kill(source.m_kill), m_mode(source.m_mode)
    {
    }
    cParticleSystemMy& operator=(const cParticleSystemMy&) = delete;
    // The batch is let go: one among the children goes with the system,
    // a top-level one flies its particles on and ends after the last.
    ~cParticleSystemMy() override
    {
        if (m_batch)
            m_batch->release();
    }

    virtual const uint32_t& getEmitCount() const { return m_emitCount; }
    virtual void setEmitCount(const uint32_t& count) { m_emitCount = count; }
    // A new particle, placed and moving, not yet stepped.
    virtual sParticle emitParticle() = 0;

    void setFrequency(float frequency)
    {
        const float period = 1.0f / frequency;
        if (frequency > 0.0f && std::isfinite(period) && period > 0.0f)
            m_period = period;
    }
    float getPeriod() const { return m_period; }

    void start(uint32_t count)
    {
        m_mode = kCounted;
        m_continuous = count == 0;
        m_emitCount = count;
        m_emitting = true;
        m_elapsed = m_period;
        m_emitted = 0;
    }
    void startTimed(float duration)
    {
        m_mode = kDuration;
        m_continuous = duration == 0.0f;
        m_duration = duration;
        m_emitting = true;
        m_elapsed = m_period;
        m_emissionTime = 0.0f;
    }
    bool isEmitting() const { return m_emitting; }
    uint32_t getEmitted() const { return m_emitted; }
    // The particles in emission order, those that died and are not yet
    // removed included.
    const tParticleList& getParticles() const { return m_batch ? m_batch->getRecords() : s_none; }
    // The control that holds and draws them; null before it is made, or
    // once something else deleted it.
    cParticleBatch* getBatch() const { return m_batch; }

    // One frame of emission, while emitting.
    void emitDue(float dt)
    {
        m_elapsed += dt;
        if (m_continuous) {
            while (m_elapsed >= m_period) {
                m_elapsed -= m_period;
                append(emitParticle());
                ++m_emitted;
            }
        } else if (m_mode == kCounted) {
            while (m_elapsed >= m_period) {
                append(emitParticle());
                m_elapsed -= m_period;
                ++m_emitted;
                if (m_emitted >= m_emitCount) {
                    m_emitting = false;
                    break;
                }
            }
        } else {
            while (m_elapsed >= m_period) {
                append(emitParticle());
                m_elapsed -= m_period;
                m_emissionTime += m_period;
                if (m_emissionTime >= m_duration)
                    m_emitting = false;
            }
        }
    }

protected:
    tKillPredicate getKillPredicate() const { return m_kill; }
    // The batch as a copy of the prototype's look, with the prototype's
    // parent: the system's own child when the prototype is one.
    void makeBatch(const P& prototype)
    {
        m_batch = new cParticleBatchOf<P>(prototype);
        m_batch->setOwnerLink(&m_batch);
    }
    // Removes the particles the kill predicate calls dead.
    void removeDead()
    {
        if (m_batch)
            m_batch->removeDead(m_kill);
    }
    void append(const sParticle& particle)
    {
        if (m_batch)
            m_batch->add(particle);
    }

private:
    float m_elapsed = 0.0f;
    uint32_t m_emitCount = 0;
    uint32_t m_emitted = 0;
    cParticleBatch* m_batch = nullptr;
    float m_period = 1.0f / 15.0f;
    float m_duration = 0.0f;
    float m_emissionTime = 0.0f;
    bool m_emitting = false;
    bool m_continuous = false;
    tKillPredicate m_kill = nullptr;
    int32_t m_mode = kCounted;

    static inline const tParticleList s_none{};
};
