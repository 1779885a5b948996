// A delivery: a worker carries cargo that a provider (a building with a
// cargo storage at the source point) set aside for the unit at the
// destination point. Goods go one item a goal, money as one goal with the
// whole sum (its amount).
//
// The cargo moves once: it is locked in the provider when the goal is made,
// leaves the locks when the man picks it up, and either reaches the unit or
// goes back to the provider's stock when the goal is cancelled. Whatever
// happens after that (a second cancel, a cancel after the unload) moves
// nothing more, and a man never leaves with cargo that was not locked for
// him: a provider that has none for this goal ends it without a refund.
//
// A goal that no path serves is refused and stays queued as it was, to be
// offered again; refusing changes no stock. A provider or man that is gone
// when the goal is cancelled ends it without a refund; the load of a man
// whose provider is gone goes to the nearest storage instead.
#pragma once

#include "game/units/goal.h"
#include "game/units/manWalkToLoadingBay.h"

class cUpgradableUnit;

class cDeliveryGoal : public cGoal, public iLoadingBayGoal {
public:
    cDeliveryGoal(int32_t src = -1, int32_t dst = -1, int32_t cargoType = -1);

    bool assign(iMan* man) override;
    void cancel() override;
    bool checkTransaction(int32_t) override { return false; }
    bool ownsTransaction() const override { return false; }
    // Unloads into the upgradable unit at the destination; a unit gone
    // cancels (the cargo goes back).
    void doFinalWork() override;
    // Back to the queue, the cargo he took locked again for the next man;
    // with no queue or no provider left it is given back as a cancel
    // gives it.
    bool onManRemoved(cMan& man) override;
    // The pick-up of the locked cargo, then the walk to the destination.
    // At a mill the man first walks round to its loading bay, and the
    // pick-up runs again when he stands there.
    void onSrc() override;

    // The man has been at a mill's loading bay for this goal.
    virtual bool& isOnLoadingBay() { return m_onLoadingBay; }
    void setOnLoadingBay(bool on) override { m_onLoadingBay = on; }

    // What a cancel gives back: the amount for money, one item otherwise.
    int32_t getCount() const;

protected:
    // The assign without a class's trace line: a path from the man to the
    // source and on to the destination, else refused (and still queued).
    bool assignDelivery(iMan* man);
    // The man takes the cargo locked for him; the number taken, or -1 when
    // the goal stopped (no provider, or nothing was locked for him: the
    // goal is cancelled). `owner` names the class in the trace.
    int32_t pickUpLocked(const wchar_t* owner);
    // The man unloads into the unit; what the unit had no room for goes
    // back to the provider's stock, and the goal is settled.
    void unloadInto(cMan& man, cUpgradableUnit& unit);
    // A provider that is a mill, before the man has been at its loading
    // bay: he is sent round to it (true), and the pick-up waits for him.
    bool goToLoadingBay(cLevelObject* provider);
    // The unit of the object, when it has an upgrade part.
    static cUpgradableUnit* unitOf(cLevelObject* object);

private:
    // The refund, once: locked items back to the stock before the pick-up,
    // the man's load back after it.
    void giveBack();
    // The man's load when its provider is gone: into the nearest storage of
    // the level, whatever its room.
    void giveToNearestStorage();

    bool m_onLoadingBay = false;
    bool m_settled = false;
};
