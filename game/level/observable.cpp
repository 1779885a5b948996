#include "game/level/observable.h"

#include <utility>
#include <vector>

namespace {

// Serials for both sides: unique for the run, never reused.
uint64_t nextSerial()
{
    static uint64_t next = 0;
    return ++next;
}

} // namespace

iListener::iListener() : m_serial(nextSerial()) {}

iListener::iListener(const iListener&) : m_serial(nextSerial()) {}

iListener::~iListener()
{
    const auto observed = std::move(m_observed);
    for (const auto& [serial, observable] : observed)
        observable->m_listeners.erase(m_serial);
}

iObservable::iObservable() : m_serial(nextSerial()) {}

iObservable::iObservable(const iObservable&) : m_serial(nextSerial()) {}

iObservable::~iObservable()
{
    for (const auto& [serial, listener] : m_listeners)
        listener->m_observed.erase(m_serial);
}

void iObservable::addListener(iListener* listener)
{
    if (!listener)
        return;
    m_listeners.emplace(listener->m_serial, listener);
    listener->m_observed.emplace(m_serial, this);
}

void iObservable::removeListener(iListener* listener)
{
    if (!listener || !m_listeners.erase(listener->m_serial))
        return;
    listener->m_observed.erase(m_serial);
}

bool iObservable::hasListener(const iListener* listener) const
{
    if (!listener)
        return false;
    const auto found = m_listeners.find(listener->m_serial);
    return found != m_listeners.end() && found->second == listener;
}

template <class F>
void iObservable::tell(int32_t eventType, F call)
{
    // A listener told may remove itself or others, or die; the copy keeps
    // the walk valid and the look-up skips whoever has left meanwhile. The
    // serial is never reused, so a new listener at a dead one's address is
    // not mistaken for it.
    const std::vector<std::pair<uint64_t, iListener*>> walk(m_listeners.begin(), m_listeners.end());
    for (const auto& [serial, listener] : walk) {
        if (!m_listeners.count(serial))
            continue;
        if (listener->getEventType() == eventType)
            call(listener);
    }
}

void iObservable::notify(iEvent* event)
{
    tell(event->getEventType(), [event](iListener* listener) { listener->onEvent(event); });
}

void iObservable::notifyType(int32_t eventType)
{
    tell(eventType, [](iListener* listener) { listener->onSignal(); });
}
