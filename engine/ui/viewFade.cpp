// Fading of cView: only root views fade, by their own speed per second of
// the scaled frame time.
#include "engine/core/timer.h"
#include "engine/ui/view.h"
#include "engine/ui/viewManager.h"

namespace Engine {

namespace {

// A fade that can advance: the fade step of a view with a parent does
// nothing, and a speed of 0 or less never reaches the end; either would stay
// in the fading set for good and, with it, stop every update.
bool canFade(const cView& view)
{
    return !view.getParent() && view.getFadeSpeed() > 0.0f;
}

} // namespace

void cView::fadeIn()
{
    m_visible = true;
    if (m_inheritedVisible)
        onShow();
    m_fadeState = eFadeState::FadingIn;
    if (canFade(*this))
        cViewManager::addToFading(this);
    else
        finishFade();
}

void cView::fadeOut()
{
    m_fadeState = eFadeState::FadingOut;
    // Own Enable stays set, so the next show() enables the view again.
    if (m_enabled) {
        unregisterUpdate();
        forEachChild(clearInheritedEnable);
    }
    if (canFade(*this))
        cViewManager::addToFading(this);
    else
        finishFade();
}

void cView::fadeOutAndClose()
{
    m_fadeState = eFadeState::FadingOutAndClose;
    if (m_enabled)
        disable();
    if (m_absoluteEnabled)
        absoluteDisable();
    if (canFade(*this))
        cViewManager::addToFading(this);
    else
        finishFade();
}

void cView::finishFade()
{
    switch (m_fadeState) {
    case eFadeState::FadingIn:
        m_alpha = 1.0f;
        m_fadeState = eFadeState::None;
        break;
    case eFadeState::FadingOut:
        m_alpha = 0.0f;
        hide();
        m_fadeState = eFadeState::None;
        break;
    case eFadeState::FadingOutAndClose:
        m_alpha = 0.0f;
        m_fadeState = eFadeState::None;
        hide();
        cViewManager::queueDestroy(this);
        break;
    case eFadeState::None:
        return;
    }
    onAlphaChanged();
}

void cView::fadeStep()
{
    if (!canFade(*this)) {
        finishFade();
        return;
    }
    const float step = (scaledFrameTime()) * m_fadeSpeed;
    switch (m_fadeState) {
    case eFadeState::FadingIn:
        // Not clamped: the last step may carry the alpha past 1.
        m_alpha += step;
        if (m_alpha >= 1.0f)
            m_fadeState = eFadeState::None;
        break;
    case eFadeState::FadingOut:
        m_alpha -= step;
        if (m_alpha <= 0.0f) {
            hide();
            m_fadeState = eFadeState::None;
        }
        break;
    case eFadeState::FadingOutAndClose:
        m_alpha -= step;
        if (m_alpha <= 0.0f) {
            m_fadeState = eFadeState::None;
            hide();
            cViewManager::queueDestroy(this);
        }
        break;
    case eFadeState::None:
        break;
    }
    onAlphaChanged();
}

} // namespace Engine
