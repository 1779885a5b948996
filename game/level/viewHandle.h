// A reference to a view that may die before the holder: the pointer and
// the view's creation serial. get() answers the view only while that very
// view lives; a dead one, or a new view that took its address, gives null.
#pragma once

#include "engine/ui/view.h"

#include <cstdint>

template <class T>
class cViewHandle {
public:
    cViewHandle() = default;
    cViewHandle(T* view) { reset(view); }

    void reset(T* view = nullptr)
    {
        m_view = view;
        m_serial = view ? static_cast<const Engine::cView*>(view)->getSerial() : 0;
    }
    T* get() const
    {
        if (!m_view)
            return nullptr;
        const Engine::cView* view = m_view;
        return Engine::cView::isAlive(view) && view->getSerial() == m_serial ? m_view : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }
    // The serial of the view it was given, whether or not that still lives.
    uint64_t getSerial() const { return m_serial; }

private:
    T* m_view = nullptr;
    uint64_t m_serial = 0;
};
