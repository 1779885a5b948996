// One glow of a comet's trail: a top-level picture left where the tail was
// in one frame, shrinking by the same amount on both axes each second so
// that its width reaches 0 over its show time, after which it queues itself
// for destruction. The trail of glows traces the tail's path.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"

#include <string>

class cGlowEffect : public Engine::cPicture {
public:
    // Loads "Effects/GlowEffect.xml", whose "position" is an offset added to
    // the given position and whose "size" the given size replaces; opaque.
    cGlowEffect(Engine::cView* parent, const Vector2& position, float showTime, const Vector2& size);
    ~cGlowEffect() override;

    // The picture's load and nothing more.
    void load(const Engine::iXmlNode& node) override;
    void update() override;

    float getRemainingTime() const { return m_remaining; }

private:
    float m_remaining = 0.0f;
    float m_shrinkSpeed = 0.0f;
};
