// A comet's sparkling tail: a particle system that, while it emits, sheds
// coloured particles at random points of a small disc around its position,
// each drifting outwards at its start offset times "Divergence", and leaves
// one glow per frame at its position (however many particles the frame
// made, the frame in which emission ends included).
//
// Its glows are top-level views that end themselves, and so is its
// particles' batch, whose particles fly on after the tail died and which
// ends after the last of them. Its prototype is a top-level view too,
// queued for destruction with the tail. The tail never ends by itself: its
// owner (a comet) deletes it.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/widgets/particleSystemMy.h"
#include "game/widgets/tailParticle.h"

#include <string>
#include <vector>

class cTailEffect : public cParticleSystemMy<cTailParticle> {
public:
    cTailEffect(Engine::cView* parent, const std::string& path);
    ~cTailEffect() override;

    // The view keys; the prototype's load with the same element;
    // "LiveTime", "Frequency" (15), "Radius" (10), "GlowShowTime" (0),
    // "GlowSize" (1, 1), "Divergence" (1), and "ColorTable", one colour per
    // child's "Color".
    void load(const Engine::iXmlNode& node) override;
    void update() override;
    // Its own depth, the prototype's and the particles' batch's.
    void setDeep(const float& deep) override;
    sParticle emitParticle() override;

    // A point of the disc: a random angle and a random distance up to the
    // radius, so particles gather towards the centre.
    Vector2 randomOffset() const;

    const std::vector<DXColor>& getColorTable() const { return m_colors; }
    cTailParticle& getPrototype() { return *m_prototype; }

private:
    cTailParticle* m_prototype = nullptr;
    Vector2 m_lifeRange{0.0f, 0.0f};
    float m_radius = 10.0f;
    float m_glowShowTime = 0.0f;
    Vector2 m_glowSize{1.0f, 1.0f};
    float m_divergence = 1.0f;
    std::vector<DXColor> m_colors;
};
