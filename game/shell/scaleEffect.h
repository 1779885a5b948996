// A control that can pulse: while active its size swings once per period
// between the minimum and the maximum scale of the size its layout gave it,
// on the scaled frame time, so a paused game holds the pulse. The comics
// player's continue button is one (a cScaleEffect<Engine::cTextAnimButton>).
//
// Layout: the control's own, plus a child "ScaleEffect" with "max_scale",
// "min_scale" (two floats: x, one separator character, y) and "period"
// (seconds); a missing key keeps its default (1.2, 0.8, 0.5).
//
// While active the control draws with anisotropic filtering added to its
// render flags, for a smooth scaling; switching off puts the size and the
// flags back as they were.
#pragma once

#include "engine/core/converters.h"
#include "engine/core/mathTypes.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"

#include <cstdint>
#include <numbers>
#include <string>
#include <cmath>

namespace Engine {
class cView;
}

template <class tControl>
class cScaleEffect : public tControl {
public:
    static constexpr uint32_t kAnisotropicFilter = 0x80;

    explicit cScaleEffect(Engine::cView* parent) : tControl(parent) {}

    void load(const Engine::iXmlNode& node) override
    {
        tControl::load(node);
        Engine::iXmlNode* effect = nullptr;
        if (node.getChild("ScaleEffect", effect)) {
            std::wstring text;
            if (!effect->getAttribute(text, L"max_scale").empty())
                Engine::parseVector2(m_maxScale, text);
            if (!effect->getAttribute(text, L"min_scale").empty())
                Engine::parseVector2(m_minScale, text);
            if (!effect->getAttribute(text, L"period").empty())
                Engine::parseFloat(m_period, text);
        }
        m_baseSize = this->getSize();
    }

    void update() override
    {
        tControl::update();
        if (!m_active)
            return;
        step(Engine::scaledFrameTime());
    }

    // One pulse step of dt seconds.
    void step(float dt)
    {
        // A period of no length, or not a number, has no phase (the angle
        // and the size would be NaN): the control keeps its size.
        if (m_period == 0.0f || std::isnan(m_period))
            return;
        m_elapsed += dt;
        if (m_elapsed >= m_period)
            m_elapsed -= m_period;
        const float angle = 2.0f * std::numbers::pi_v<float> * m_elapsed / m_period;
        const Vector2 middle{(m_maxScale.x + m_minScale.x) / 2.0f, (m_maxScale.y + m_minScale.y) / 2.0f};
        m_scale = Vector2{middle.x + (m_maxScale.x - middle.x) * std::sin(angle),
                          middle.y + (m_maxScale.y - middle.y) * std::sin(angle)};
        this->setSize(Vector2{m_baseSize.x * m_scale.x, m_baseSize.y * m_scale.y});
    }

    // Switching on remembers the flags as they are, so a second switch-on
    // remembers the filter too; switching off puts them and the size back.
    void setActive(bool active)
    {
        m_active = active;
        if (active) {
            m_renderType = this->getRenderType();
            this->setRenderType(m_renderType | kAnisotropicFilter);
            return;
        }
        this->setSize(m_baseSize);
        this->setRenderType(m_renderType);
    }

    bool isActive() const { return m_active; }
    const Vector2& getMaxScale() const { return m_maxScale; }
    const Vector2& getMinScale() const { return m_minScale; }
    float getPeriod() const { return m_period; }
    const Vector2& getBaseSize() const { return m_baseSize; }
    const Vector2& getCurrentScale() const { return m_scale; }

private:
    bool m_active = false;
    Vector2 m_maxScale{1.2f, 1.2f};
    Vector2 m_minScale{0.8f, 0.8f};
    float m_period = 0.5f;
    Vector2 m_baseSize{0.0f, 0.0f};
    Vector2 m_scale{1.0f, 1.0f};
    float m_elapsed = 0.0f;
    uint32_t m_renderType = 0;
};
