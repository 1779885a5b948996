// A pulse of a control's size and scale: for a set time the control swells
// and shrinks along a sine,
//     v = (min + max) / 2 + |max - min| x sin(2 pi t / period),
// scale (v, v, v) and size (v, v); when the time is up the size taken at
// the start comes back (the scale keeps its last value). Level objects
// pulse to draw the eye (storages when goods arrive, shops when a deal is
// possible); other controls pulse through the same template.
//
// Keys: "osc_scale_min_value", "osc_scale_max_value" (0 when absent, so a
// file without them pulses its control down to size 0 for the pulse's
// time), "osc_scale_period" and "osc_scale_time" (seconds). Without a time
// a started pulse ends at the next update, the size given back. A period
// of 0 or less has no sine: a start without a period does nothing.
//
// The time is the timer's scaled frame time, taken in update. A control on
// the absolute-update list runs the whole update there as well, so one on
// both lists pulses twice as fast.
#pragma once

#include "engine/core/converters.h"
#include "engine/core/mathTypes.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/view.h"

#include <cmath>
#include <string>

template <class T>
class cScaleOscillator : public T {
public:
    explicit cScaleOscillator(Engine::cView* parent) : T(parent) {}

    // T's keys, then the pulse's.
    void load(const Engine::iXmlNode& node) override
    {
        T::load(node);
        float minValue = 0.0f, maxValue = 0.0f;
        readFloat(node, L"osc_scale_min_value", minValue);
        readFloat(node, L"osc_scale_max_value", maxValue);
        m_centre = (minValue + maxValue) / 2.0f;
        m_amplitude = std::fabs(maxValue - minValue);
        readFloat(node, L"osc_scale_period", m_period);
        readFloat(node, L"osc_scale_time", m_duration);
    }

    // T's update, then one step of a running pulse.
    void update() override
    {
        T::update();
        if (!m_active)
            return;
        if (m_elapsed < m_duration) {
            m_elapsed += Engine::scaledFrameTime();
            constexpr float twoPi = 6.2831855f;
            const float v = m_centre + m_amplitude * std::sin(twoPi / m_period * m_elapsed);
            this->setScale(Vector3{v, v, v});
            this->setSize(Vector2{v, v});
        } else {
            stopOscillation();
        }
    }

    // T's absolute update, then the whole update above.
    void absoluteUpdate() override
    {
        T::absoluteUpdate();
        cScaleOscillator::update();
    }

    // Starts a pulse, or restarts a running one from 0 with the size saved
    // at its first start.
    virtual void startOscillation()
    {
        if (!(m_period > 0.0f))
            return;
        if (!m_active)
            m_savedSize = this->getSize();
        m_active = true;
        m_elapsed = 0.0f;
    }
    virtual const float& getPeriod() const { return m_period; }
    virtual void setPeriod(const float& period) { m_period = period; }
    virtual const float& getDuration() const { return m_duration; }
    virtual void setDuration(const float& duration) { m_duration = duration; }

    // Ends the pulse and puts the saved size back.
    void stopOscillation()
    {
        m_active = false;
        this->setSize(m_savedSize);
    }

    bool isOscillating() const { return m_active; }
    float getElapsed() const { return m_elapsed; }
    const Vector2& getSavedSize() const { return m_savedSize; }

private:
    static void readFloat(const Engine::iXmlNode& node, const wchar_t* key, float& out)
    {
        std::wstring text;
        node.getAttribute(text, key);
        if (!text.empty())
            Engine::parseFloat(out, text);
    }

    Vector2 m_savedSize;
    bool m_active = false;
    float m_centre = 0.0f;
    float m_amplitude = 0.0f;
    float m_period = 0.0f;
    float m_elapsed = 0.0f;
    float m_duration = 0.0f;
};
