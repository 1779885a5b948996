// The particles of one system as one control: their records in one array,
// stepped in one pass at the batch's update and drawn as one list of
// sprites (the control's multi-sprite path), all with the look of the
// system's prototype particle. Thousands of particles cost one view, one
// place in the draw order and one walk over contiguous memory a frame.
//
// A record added since the batch's last update is first stepped at its next
// one. A batch is made after its system, so it updates after it in every
// frame: a particle the system emits first moves in the frame after the one
// it came in, as a new view first updates in the frame after its creation.
// It is drawn at once, as it starts. Records keep their order of addition.
//
// What a step does is the particle class's (P::step); a class whose
// particles end themselves (P::kEndsItself) loses a record in the step that
// kills it, the others keep dead records until their owner removes them.
//
// The batch is made, and let go, by its system: a batch among the system's
// children dies with it; a top-level one outlives it, flying its records
// on, and ends itself once it has none left and no system owns it. Moving
// the batch (as moving its system does) moves every record with it.
#pragma once

#include "engine/core/keyValueStore.h"
#include "engine/ui/control.h"
#include "game/widgets/effectKeys.h"
#include "game/widgets/particle.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class cParticleBatch : public Engine::cControl {
public:
    using tRecords = std::vector<sParticle>;

    // A copy of the look: picture, sheet, angle, colour, render type, depth
    // and the look's parent; shown and enabled, drawing as many sprites as
    // it has records.
    explicit cParticleBatch(const Engine::cControl& look);
    ~cParticleBatch() override;

    const tRecords& getRecords() const { return m_records; }
    size_t getCount() const { return m_records.size(); }
    void add(const sParticle& particle);
    // Records that died in the steps since the last removal.
    uint32_t getDeadCount() const { return m_deadCount; }
    // Drops every record the predicate calls dead, keeping the others'
    // order; nothing to walk while no step killed any.
    template <class F>
    void removeDead(F isDead)
    {
        if (m_deadCount == 0)
            return;
        size_t kept = 0;
        for (size_t i = 0; i < m_records.size(); ++i) {
            if (isDead(m_records[i]))
                continue;
            if (kept != i)
                m_records[kept] = m_records[i];
            ++kept;
        }
        if (kept != m_records.size()) {
            m_records.resize(kept);
            flagGeometry();
        }
        m_deadCount = 0;
    }

    // The owner's pointer to the batch, cleared when the batch goes first.
    void setOwnerLink(cParticleBatch** link) { m_ownerLink = link; }
    // The owner let go: from now on the batch ends itself once its last
    // record ended (at once when it has none).
    void release();

    // Every record moves along by the same difference, as a child control
    // moves with its parent.
    void setPosition(const Vector2& position) override;
    // Every record's sprite, at the frame its own animation clock shows.
    void fillSprites(std::vector<Engine::sSprite>& sprites, uint32_t frame, float weight) override;

protected:
    // What every sprite of a pass shares, worked out once a pass.
    void preparePass();
    // The record's animation clock brought back into the sheet's length, as
    // a control's own clock is at each geometry update.
    void wrapTime(float& time) const
    {
        // Most particles have no animation: nothing to wrap by.
        if (m_animLength <= 0.0f)
            time = 0.0f;
        else if (time > m_animLength || time < 0.0f)
            wrapLongTime(time);
    }
    // The sprite a picture control with the batch's look and the record's
    // place, size, colour and clock would make. Built into the step's loop.
    void writeSprite(const sParticle& particle, Engine::sSprite& sprite) const
    {
        if (m_fixedCell) {
            sprite.uStart = m_uStart;
            sprite.uEnd = m_uEnd;
            sprite.vStart = m_vStart;
            sprite.vEnd = m_vEnd;
        } else {
            writeCell(particle, sprite);
        }
        const float w = particle.size.x / 2.0f;
        const float h = particle.size.y / 2.0f;
        const float c = m_cos;
        const float s = m_sin;
        const Vector2& at = particle.position;
        sprite.x0 = -w * c + -h * s + at.x;
        sprite.y0 = w * s + -h * c + at.y;
        sprite.x1 = w * c + -h * s + at.x;
        sprite.y1 = -w * s + -h * c + at.y;
        sprite.x2 = -w * c + h * s + at.x;
        sprite.y2 = w * s + h * c + at.y;
        sprite.x3 = w * c + h * s + at.x;
        sprite.y3 = -w * s + h * c + at.y;
        const DXColor& color = particle.color;
        sprite.color0 = sprite.color1 = sprite.color2 = sprite.color3 =
            Engine::packColor({color.r, color.g, color.b, color.a * m_rootAlpha});
    }
    tRecords& records() { return m_records; }
    // The count of records added since the last step, now stepped from on.
    size_t takeFresh()
    {
        const size_t fresh = m_fresh;
        m_fresh = 0;
        return fresh;
    }
    void noteDead() { ++m_deadCount; }
    // Ends a released batch that has no record left.
    void endWhenEmpty();

private:
    tRecords m_records;
    // Records added since the last step, at the array's end.
    size_t m_fresh = 0;
    uint32_t m_deadCount = 0;
    cParticleBatch** m_ownerLink = nullptr;
    bool m_released = false;

    void wrapLongTime(float& time) const;
    // The texture rectangle of the record's frame, for a sheet or a tiling.
    void writeCell(const sParticle& particle, Engine::sSprite& sprite) const;

    // The pass's constants.
    float m_animLength = 0.0f;
    float m_cos = 1.0f;
    float m_sin = 0.0f;
    float m_rootAlpha = 1.0f;
    bool m_fixedCell = true;
    float m_uStart = 0.0f, m_uEnd = 1.0f, m_vStart = 0.0f, m_vEnd = 1.0f;
};

// The batch of particles of class P: P::step(record, dt) moves one record
// by the scaled frame time.
template <class P>
class cParticleBatchOf final : public cParticleBatch {
public:
    using cParticleBatch::cParticleBatch;

    // The control's update, then one pass: each record stepped (the fresh
    // ones only written), its sprite built while it is in the cache.
    void update() override
    {
        Engine::cControl::update();
        const float dt = effectKeys::frameTime();
        // A picture that plays its animation advances its clock by the frame
        // time besides the particle's own advance.
        const float animDt = getPlayAnimation() ? dt + dt : dt;
        preparePass();
        tRecords& all = records();
        const size_t fresh = takeFresh();
        const size_t stepped = all.size() - fresh;
        std::vector<Engine::sSprite>& sprites = spritesToFill();
        sprites.resize(all.size());
        size_t kept = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            sParticle& p = all[i];
            if (i < stepped) {
                const bool wasDead = p.dead;
                p.animTime += animDt;
                P::step(p, dt);
                wrapTime(p.animTime);
                if (p.dead) {
                    if constexpr (P::kEndsItself)
                        continue;
                    if (!wasDead)
                        noteDead();
                }
            }
            if (kept != i)
                all[kept] = p;
            writeSprite(all[kept], sprites[kept]);
            ++kept;
        }
        all.resize(kept);
        sprites.resize(kept);
        clearGeometryFlag();
        endWhenEmpty();
    }
};
