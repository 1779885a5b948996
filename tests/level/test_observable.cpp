// Observers: who hears what, and links that neither side outlives.
#include "game/level/observable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct Event final : iEvent {
    int32_t type;
    explicit Event(int32_t t) : type(t) {}
    int32_t getEventType() const override { return type; }
};

// Writes what it hears into a shared journal; may act on an observable
// when it is told.
class Listener final : public iListener {
public:
    Listener(std::string name, int32_t type, std::vector<std::string>& journal)
        : m_name(std::move(name)), m_type(type), m_journal(journal)
    {
    }
    int32_t getEventType() const override { return m_type; }
    void onEvent(iEvent* event) override
    {
        m_journal.push_back(m_name + " event " + std::to_string(event->getEventType()));
        act();
    }
    void onSignal() override
    {
        m_journal.push_back(m_name + " signal");
        act();
    }

    // On being told: leave the observable, or take another listener off.
    iObservable* leaveFrom = nullptr;
    Listener* removeOther = nullptr;

private:
    void act()
    {
        if (leaveFrom && removeOther)
            leaveFrom->removeListener(removeOther);
        else if (leaveFrom)
            leaveFrom->removeListener(this);
    }
    std::string m_name;
    int32_t m_type;
    std::vector<std::string>& m_journal;
};

using tLines = std::vector<std::string>;

TEST(Observable, ListenersOfTheTypeHearInCreationOrderOnceEach)
{
    tLines journal;
    iObservable observable;
    // Made in this order; added in another, and one twice.
    Listener a("a", 0, journal), b("b", 1, journal), c("c", 0, journal);
    observable.addListener(&c);
    observable.addListener(&a);
    observable.addListener(&b);
    observable.addListener(&a);
    observable.addListener(nullptr);
    EXPECT_EQ(observable.getListenerCount(), 3u);

    Event zero(0);
    observable.notify(&zero);
    observable.notifyType(1);
    observable.notifyType(7);
    EXPECT_EQ(journal, (tLines{"a event 0", "c event 0", "b signal"}));

    iObservable empty;
    empty.notifyType(0);
    observable.removeListener(&b);
    observable.removeListener(&b);
    EXPECT_EQ(observable.getListenerCount(), 2u);
}

TEST(Observable, ListenersMayLeaveWhileTheyAreTold)
{
    tLines journal;
    iObservable observable;
    Listener a("a", 0, journal), b("b", 0, journal), c("c", 0, journal);
    for (Listener* l : {&a, &b, &c})
        observable.addListener(l);
    // a takes b off before b's turn; c leaves itself when told.
    a.leaveFrom = &observable;
    a.removeOther = &b;
    c.leaveFrom = &observable;
    observable.notifyType(0);
    EXPECT_EQ(journal, (tLines{"a signal", "c signal"}));
    EXPECT_FALSE(observable.hasListener(&b));
    EXPECT_FALSE(observable.hasListener(&c));
    EXPECT_TRUE(observable.hasListener(&a));
}

TEST(Observable, NeitherSideOutlivesTheLink)
{
    tLines journal;
    auto observable = std::make_unique<iObservable>();
    iObservable other;
    auto gone = std::make_unique<Listener>("gone", 0, journal);
    Listener stays("stays", 0, journal);
    observable->addListener(gone.get());
    observable->addListener(&stays);
    other.addListener(&stays);
    other.addListener(gone.get());

    // A listener that dies leaves every set it was in.
    gone.reset();
    EXPECT_EQ(observable->getListenerCount(), 1u);
    EXPECT_EQ(other.getListenerCount(), 1u);
    observable->notifyType(0);
    EXPECT_EQ(journal, (tLines{"stays signal"}));

    // An observable that dies takes itself out of its listeners' records,
    // so the listener's own end touches nothing of it.
    EXPECT_EQ(stays.getObservedCount(), 2u);
    observable.reset();
    EXPECT_EQ(stays.getObservedCount(), 1u);
}

} // namespace
