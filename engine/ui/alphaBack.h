// The fading screen: a screen that fades its direct children in and out
// over its "ShowTime" and "HideTime" (seconds), and can close itself at the
// end of a fade-out. It never changes its own view alpha: it hands its alpha
// to each direct child as the child's colour alpha, so only controls belong
// directly on it (other children are left as they are).
//
// A fade that is turned around half-way continues from the alpha it had
// reached. The screen starts idle and invisible; appear shows it.
#pragma once

#include "engine/ui/back.h"

#include <cstdint>

namespace Engine {

enum class eAlphaBackState : int32_t {
    Appearing = 0,
    Disappearing = 1,
    DisappearingThenClosing = 2,
    Idle = 3,
};

class cAlphaBack : public cBack {
public:
    explicit cAlphaBack(cView* parent);
    ~cAlphaBack() override;

    // One frame of the fade under way.
    void update() override;
    // The screen's keys, then "ShowTime" and "HideTime".
    void load(const iXmlNode& node) override;
    // Hiding ends any fade: the screen is idle.
    void onHide() override;

    // Shows the screen and fades its children in.
    virtual void appear();
    // Fades the children out; the screen stays shown.
    virtual void disappear();
    // Fades out, then disables the screen and queues it for destruction.
    virtual void disappearAndClose();
    // The end of a fade-in, and of a plain fade-out.
    virtual void onAppeared() {}
    virtual void onDisappeared() {}

    void setIdle() { m_state = eAlphaBackState::Idle; }

    eAlphaBackState getState() const { return m_state; }
    float getShowTime() const { return m_showTime; }
    float getTimeLeft() const { return m_timeLeft; }
    // The alpha last handed to the children.
    float getAlpha() const { return m_alpha; }

private:
    // Every direct child that is a control gets the alpha; it is remembered.
    void giveAlpha(float alpha);
    // Into one of the two fade-outs: a fade-in turns around from the alpha
    // it reached, an idle screen takes the time given, a fade-out keeps its
    // time.
    void fadeOut(eAlphaBackState fade, float timeFromIdle);

    eAlphaBackState m_state = eAlphaBackState::Idle;
    float m_showTime = 1.0f;
    float m_hideTime = 1.0f;
    float m_timeLeft = 0.0f;
    float m_alpha = 0.0f;
};

} // namespace Engine
