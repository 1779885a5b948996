// The receiving side of iObservable: a listener answers one event type and
// hears the events and signals of that type from every observable it was
// added to.
//
// Both sides know each other while they are joined, so neither outlives the
// link: a listener leaves every observable it is on when it dies, and an
// observable that dies first takes itself out of its listeners' records.
// Listeners are ordered by their creation serial, never by address, so that
// the order in which they hear an event is the same in every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>

class iObservable;

// What an observable hands its listeners: any object that says its type.
class iEvent {
public:
    virtual int32_t getEventType() const = 0;

protected:
    ~iEvent() = default;
};

class iListener {
public:
    iListener();
    // A copy is a new listener on no observable.
    iListener(const iListener& other);
    iListener& operator=(const iListener&) { return *this; }
    // Leaves every observable it is on.
    virtual ~iListener();

    virtual int32_t getEventType() const = 0;
    // The event object of the notified type.
    virtual void onEvent(iEvent* event) {}
    // A signal of the notified type, without an event object.
    virtual void onSignal() {}

    uint64_t getListenerSerial() const { return m_serial; }
    // The observables it is on, for the tests of the links.
    std::size_t getObservedCount() const { return m_observed.size(); }

private:
    friend class iObservable;

    uint64_t m_serial;
    // By the observable's serial, as the observable keys its listeners.
    std::map<uint64_t, iObservable*> m_observed;
};
