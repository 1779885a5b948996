// A set of listeners that an object tells about events: the object a man
// walks to tells his walk when it goes, a target tells the catapult that
// aims at it.
//
// A listener is in the set at most once. notify and notifyType walk a copy
// of the set, so a listener may leave (or die) while it is told; one that
// left earlier in the same walk is not told. The observable itself must
// not die while it tells.
//
// The observable and its listeners know each other (listener.h); whichever
// dies first unlinks itself from the other side.
#pragma once

#include "game/level/listener.h"

#include <cstddef>
#include <cstdint>
#include <map>

class iObservable {
public:
    iObservable();
    // A copy is a new observable with no listeners.
    iObservable(const iObservable& other);
    iObservable& operator=(const iObservable&) { return *this; }
    // Takes itself out of every listener's record; tells nobody.
    virtual ~iObservable();

    // A second add of the same listener changes nothing; null does nothing.
    virtual void addListener(iListener* listener);
    // Nothing happens for a listener that is not in the set.
    virtual void removeListener(iListener* listener);
    // Every listener of the event's type, in set order: onEvent(event).
    virtual void notify(iEvent* event);
    // Every listener of that type, in set order: onSignal().
    virtual void notifyType(int32_t eventType);

    bool hasListener(const iListener* listener) const;
    std::size_t getListenerCount() const { return m_listeners.size(); }
    uint64_t getObservableSerial() const { return m_serial; }

private:
    friend class iListener;

    template <class F>
    void tell(int32_t eventType, F call);

    uint64_t m_serial;
    std::map<uint64_t, iListener*> m_listeners;
};
