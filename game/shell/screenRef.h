// A screen that others may close first (its own fade, the view manager's
// queue), held with its serial: neither a deleted screen nor a view made
// later at its address is taken for it. And how a screen comes in.
#pragma once

#include "engine/ui/view.h"

#include <cstdint>

template <class tView>
class cScreenRef {
public:
    void set(tView* view)
    {
        m_view = view;
        m_serial = view ? view->getSerial() : 0;
    }
    // Null once the screen is gone.
    tView* get() const
    {
        return m_view && Engine::cView::isAlive(m_view) && m_view->getSerial() == m_serial ? m_view : nullptr;
    }

private:
    tView* m_view = nullptr;
    uint64_t m_serial = 0;
};

// A screen comes in hidden and fades in; while any view fades no view is
// updated, so it takes input once it stands.
inline void fadeInScreen(Engine::cView& screen)
{
    screen.hide();
    screen.fadeIn();
    screen.enable();
}
