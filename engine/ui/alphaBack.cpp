/*
 * Runs a fade as a countdown: appear and the two fade-outs only set a state and the seconds left,
 * and update turns that time into an alpha for the child controls. Turning a fade around converts
 * the time left, so the alpha does not jump. When the time runs out, update goes idle, then calls
 * the matching hook or queues the screen for destruction.
 */
#include "engine/ui/alphaBack.h"

#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"

namespace Engine {

namespace {

// The part of a fade still to run. A fade of no length is over at once.
float remaining(float timeLeft, float duration)
{
    return duration > 0.0f ? timeLeft / duration : 0.0f;
}

} // namespace

cAlphaBack::cAlphaBack(cView* parent) : cBack(parent) {}

cAlphaBack::~cAlphaBack() = default;

void cAlphaBack::load(const iXmlNode& node)
{
    cBack::load(node);
    std::wstring text;
    parseFloat(m_showTime, node.getAttribute(text, L"ShowTime"));
    parseFloat(m_hideTime, node.getAttribute(text, L"HideTime"));
}

void cAlphaBack::giveAlpha(float alpha)
{
    for (const auto& [serial, child] : getChildren())
        if (auto* control = dynamic_cast<cControl*>(child))
            control->setAlpha(alpha);
    m_alpha = alpha;
}

void cAlphaBack::appear()
{
    switch (m_state) {
    case eAlphaBackState::Appearing:
        break;
    case eAlphaBackState::Disappearing:
    case eAlphaBackState::DisappearingThenClosing:
        // The alpha reached is the share of the hide time left, and the fade-in has the rest to
        // run. With 0.5 s left of a 2 s hide and a 1 s show time, alpha is 0.25 and 0.75 s remain.
        m_timeLeft = (1.0f - remaining(m_timeLeft, m_hideTime)) * m_showTime;
        break;
    case eAlphaBackState::Idle:
        m_timeLeft = m_showTime;
        giveAlpha(0.0f);
        break;
    }
    m_state = eAlphaBackState::Appearing;
    show();
}

void cAlphaBack::fadeOut(eAlphaBackState fade, float timeFromIdle)
{
    if (m_state == eAlphaBackState::Appearing)
        m_timeLeft = (1.0f - remaining(m_timeLeft, m_showTime)) * m_hideTime;
    else if (m_state == eAlphaBackState::Idle)
        m_timeLeft = timeFromIdle;
    m_state = fade;
}

void cAlphaBack::disappear()
{
    // From idle the fade lasts in proportion to the alpha last given, so a screen at 0 ends on the
    // next update.
    fadeOut(eAlphaBackState::Disappearing, m_alpha * m_hideTime);
}

void cAlphaBack::disappearAndClose()
{
    fadeOut(eAlphaBackState::DisappearingThenClosing, m_hideTime);
}

void cAlphaBack::onHide()
{
    cBack::onHide();
    m_state = eAlphaBackState::Idle;
}

void cAlphaBack::update()
{
    if (m_state == eAlphaBackState::Idle)
        return;
    m_timeLeft -= scaledFrameTime();
    if (m_timeLeft <= 0.0f) {
        const eAlphaBackState ended = m_state;
        // Idle is set before the hooks run, so a hook that starts a new fade keeps its state.
        m_state = eAlphaBackState::Idle;
        switch (ended) {
        case eAlphaBackState::Appearing:
            giveAlpha(1.0f);
            onAppeared();
            break;
        case eAlphaBackState::Disappearing:
            giveAlpha(0.0f);
            onDisappeared();
            break;
        case eAlphaBackState::DisappearingThenClosing:
            disable();
            cViewManager::queueDestroy(this);
            break;
        case eAlphaBackState::Idle:
            break;
        }
        return;
    }
    giveAlpha(m_state == eAlphaBackState::Appearing ? 1.0f - remaining(m_timeLeft, m_showTime)
                                                    : remaining(m_timeLeft, m_hideTime));
}

} // namespace Engine
