/*
 * Takes a delivery from the queue to the unit: assignment checks both legs of the route and sends
 * the man to the source, arrival there turns locked cargo into carried cargo, and arrival at the
 * destination unloads it and frees the man. Two flags steer the ways out. The going-to-source flag
 * tells whether the cargo still sits in the provider's locks or is on the man, and m_settled tells
 * whether it has been accounted for. Code that brings cargo to its final place must set m_settled
 * before cancel() can run, since cancel() refunds while it is clear.
 */
#include "game/units/deliveryGoal.h"

#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/level.h"
#include "game/level/transactionManager.h"
#include "game/level/upgradableUnit.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

#include <cassert>
#include <memory>
#include <string>
#include <vector>

namespace {

// Hands out a reference, so callers both read the load and clear it through the same call. The
// index is not checked here: validKind() must have passed first.
int32_t& carriedOf(cMan& man, int32_t kind)
{
    return man.getCargo().amounts[static_cast<std::size_t>(kind)];
}

bool validKind(int32_t kind)
{
    return kind >= 0 && kind < kCargoTypeCount;
}

} // namespace

cDeliveryGoal::cDeliveryGoal(int32_t src, int32_t dst, int32_t cargoType)
{
    setType(static_cast<int32_t>(eGoalType::Delivery));
    setSrcPoint(src);
    setDstPoint(dst);
    setCargoType(cargoType);
    setAmount(1);
    setGoingToSrc(true);
}

int32_t cDeliveryGoal::getCount() const
{
    return getCargoType() == static_cast<int32_t>(eCargoType::Money) ? getAmount() : 1;
}

// The cast gives null both for a null object and for one without an upgrade part, so callers need
// a single test.
cUpgradableUnit* cDeliveryGoal::unitOf(cLevelObject* object)
{
    return dynamic_cast<cUpgradableUnit*>(object);
}

bool cDeliveryGoal::assign(iMan* man)
{
    unitTrace(L"cDeliveryGoal::assign()");
    return assignDelivery(man);
}

bool cDeliveryGoal::assignDelivery(iMan* iman)
{
    cGoal::assign(iman);
    auto* man = dynamic_cast<cMan*>(iman);
    cLevel* level = activeLevel();
    if (!man || !level)
        return false;
    // A refused goal stays in the queue and is offered again: refusing
    // must leave it, and every stock, as it was.
    std::vector<int32_t> path;
    // Both legs are tested before the man gets a capacity or a walk, so a refusal leaves him with
    // neither.
    if (!level->findPathFor(man, man->getPointIndex(), getSrcPoint(), path, true, true, false) || path.empty()) {
        unitTrace(L"cDeliveryGoal::assign(): no path from the man to the source");
        return false;
    }
    // Emptied so that points left from the first leg cannot pass for a route on the second.
    path.clear();
    if (!level->findPathFor(man, getSrcPoint(), getDstPoint(), path, true, true, false) || path.empty()) {
        unitTrace(L"cDeliveryGoal::assign(): no path from the source to the destination");
        return false;
    }
    if (getAmount() < 1)
        throw std::string("cDeliveryGoal::assign(): amount of resource items is less then 1");
    setMan(man);
    // The capacity follows the goal's amount, which is 1 from the constructor unless it was set
    // later, as for a money sum.
    man->setCapacity(getAmount());
    man->walkTo(getSrcPoint(), isGoingToSrc());
    return true;
}

int32_t cDeliveryGoal::pickUpLocked(const wchar_t* owner)
{
    cMan* man = getMan();
    cLevelObject* provider = getLevelObject(getSrcPoint());
    auto* storage = dynamic_cast<cCargoStorage*>(provider);
    // A provider that is gone and one without a storage look the same here, because the cast of a
    // null pointer is null too.
    if (!man || !storage || !validKind(getCargoType())) {
        cancel();
        return -1;
    }
    const int32_t n = man->takeLockedCargo(getCargoType(), *storage);
    if (n < 1) {
        // Nothing was set aside for him: he leaves with nothing, and there
        // is nothing to give back.
        std::wstring line = std::wstring(owner) + L"::onSrc(): provider must have locked resources for this "
                                                   L"delivery but it hasn't.";
        unitTrace(line.c_str());
        // Has to come before cancel(), which would otherwise enter giveBack() and try to unlock
        // cargo this goal never had.
        m_settled = true;
        cancel();
        return -1;
    }
    return n;
}

bool cDeliveryGoal::goToLoadingBay(cLevelObject* provider)
{
    const auto* mill = dynamic_cast<const iMill*>(provider);
    cMan* man = getMan();
    // The flag is only read here; it is raised through setOnLoadingBay(). While it stays clear,
    // each arrival at a mill sends the man round again instead of loading him.
    if (!mill || m_onLoadingBay || !man)
        return false;
    unitTrace(L"cDeliveryGoal::onSrc(): man came to mill and now goes to loading bay");
    man->setTask(std::make_unique<cManWalkToLoadingBay>(man, mill->getLoadingBayAngle()));
    return true;
}

void cDeliveryGoal::onSrc()
{
    cGoal::onSrc();
    cLevelObject* provider = getLevelObject(getSrcPoint());
    if (!provider) {
        cancel();
        return;
    }
    if (goToLoadingBay(provider))
        return;
    const int32_t n = pickUpLocked(L"cDeliveryGoal");
    if (n < 0)
        return;
    unitTrace(L"cDeliveryGoal::onSrc(): man get %d items from locked cargo", n);
    // From here on the cargo counts as carried. The flag flips before the walk starts, so that a
    // walk that fails cancels into the branch of giveBack() that empties the man rather than the
    // one that unlocks items.
    setGoingToSrc(false);
    if (!getMan()->walkTo(getDstPoint(), false))
        cancel();
}

void cDeliveryGoal::doFinalWork()
{
    unitTrace(L"cDeliveryGoal::doFinalWork()");
    dump();
    // Looked up by its point on arrival, not remembered from the assignment, so a unit destroyed
    // during the walk is noticed here.
    cLevelObject* object = getLevelObject(getDstPoint());
    if (!object) {
        unitTrace(L"cDeliveryGoal::doFinalWork(): maybe upgrading level object was destroyed. So we are going to "
                  L"cancel this goal.");
        cancel();
        return;
    }
    cUpgradableUnit* unit = unitOf(object);
    cMan* man = getMan();
    if (!unit || !man) {
        unitTrace(L"cDeliveryGoal::doFinalWork(): upgrading unit was destroyed. So we are going to cancel this goal.");
        cancel();
        return;
    }
    unloadInto(*man, *unit);
    unitTrace(L"cDeliveryGoal::doFinalWork(): resource item was delivered. Man goes to free list.");
    // Dropping the goal retires it; the man is arranged from here on.
    man->setGlobalGoal(nullptr);
    man->arrange();
}

void cDeliveryGoal::unloadInto(cMan& man, cUpgradableUnit& unit)
{
    man.unloadUpgradeResourcesTo(getCargoType(), unit);
    // Whatever he still holds of it is what the unit had no room for: it
    // goes home like the cargo of a cancelled delivery.
    if (validKind(getCargoType()) && carriedOf(man, getCargoType()) > 0)
        giveBack();
    // giveBack() has already set this when something was left over; the line covers the load that
    // fitted whole. If 20 of a money load of 50 are still on the man, those 20 return to the
    // provider and the other 30 stay with the unit.
    m_settled = true;
}

// True means the goal lives on in the queue; false means it does not go back there, either because
// its cargo is already settled or because it was given back here.
bool cDeliveryGoal::onManRemoved(cMan& man)
{
    if (m_settled || !validKind(getCargoType()))
        return false;
    auto* provider = dynamic_cast<cCargoStorage*>(getLevelObject(getSrcPoint()));
    cLevel* level = activeLevel();
    cTransactionManager* queue = level ? level->getTransactionManager() : nullptr;
    if (!provider || !queue) {
        giveBack();
        return false;
    }
    const int32_t kind = getCargoType();
    // Puts the goal back into its state before the pick-up. The load is locked before it is
    // cleared, since the lock takes its number from the man; had he not loaded yet, the locks
    // still hold the cargo and nothing moves.
    if (!isGoingToSrc()) {
        provider->lockCargo(kind, carriedOf(man, kind));
        carriedOf(man, kind) = 0;
        setGoingToSrc(true);
    }
    // The next man has not been round to the loading bay yet, so at a mill he must make that walk
    // himself.
    m_onLoadingBay = false;
    setMan(nullptr);
    queue->addGoal(this);
    unitTrace(L"cDeliveryGoal::onManRemoved(): the man left the level, the goal waits for another one");
    return true;
}

void cDeliveryGoal::giveBack()
{
    // A second refund would unlock, in the provider's one count per kind,
    // an item another delivery still waits for, and give it to the stock.
    assert(!m_settled && "a delivery gives its cargo back once");
    // Set ahead of the early returns below, so an attempt that finds no provider or no man still
    // counts as the one refund.
    m_settled = true;
    if (!validKind(getCargoType()))
        return;
    auto* provider = dynamic_cast<cCargoStorage*>(getLevelObject(getSrcPoint()));
    if (!provider) {
        unitTrace(L"cDeliveryGoal::cancel(): source of delivery goal was destroyed.");
        // What it had locked went with it; what the man took must not.
        if (!isGoingToSrc())
            giveToNearestStorage();
        return;
    }
    const int32_t kind = getCargoType();
    const int32_t count = getCount();
    int32_t back = 0;
    if (isGoingToSrc()) {
        unitTrace(L"cDeliveryGoal::cancel(): unlock resources in src resource provider: type = %d, amount = %d", kind,
                  count);
        // Only what this goal still has locked goes back.
        back = provider->unlockCargo(kind, count);
    } else {
        cMan* man = getMan();
        if (!man) {
            unitTrace(L"cDeliveryGoal::cancel(): man was destroyed.");
            return;
        }
        unitTrace(L"cDeliveryGoal::cancel(): return resources in src resource provider: type = %d, amount = %d", kind,
                  count);
        // What he carries of it, which is what he took.
        back = carriedOf(*man, kind);
        // Cleared so that the same items are not both on the man and in the stock.
        carriedOf(*man, kind) = 0;
    }
    if (back > 0) {
        // The provider's own items come home whatever its room.
        provider->getCargo().amounts[static_cast<std::size_t>(kind)] += back;
        // The stock was written directly, so the provider's progress and view have to be refreshed
        // by hand.
        provider->updateProgress();
        provider->updateView(false);
    }
}

// Relies on giveBack() having checked the cargo kind. The reference into the man's cargo lets the
// last step empty him; when no storage is found the load stays on him.
void cDeliveryGoal::giveToNearestStorage()
{
    cMan* man = getMan();
    cLevel* level = activeLevel();
    if (!man || !level)
        return;
    int32_t& carried = carriedOf(*man, getCargoType());
    if (carried < 1)
        return;
    auto* storage = dynamic_cast<cCargoStorage*>(level->getNearestStorage(man, man->getPointIndex(), false));
    if (!storage) {
        unitTrace(L"cDeliveryGoal::cancel(): no storage is left for the man's load");
        return;
    }
    unitTrace(L"cDeliveryGoal::cancel(): the man's load goes to the nearest storage: amount = %d", carried);
    storage->getCargo().amounts[static_cast<std::size_t>(getCargoType())] += carried;
    carried = 0;
    storage->updateProgress();
    storage->updateView(false);
}

void cDeliveryGoal::cancel()
{
    unitTrace(L"cDeliveryGoal::cancel()");
    // One test guards both the refund and the release of the destination, so a repeated cancel()
    // goes straight to the base class and does not discharge a catapult or finish a bridge's
    // upgrade twice.
    if (!m_settled) {
        giveBack();
        cLevelObject* destination = getLevelObject(getDstPoint());
        if (destination && destination->getTypeId() == eLevelObjectType::PlayerCatapult) {
            if (auto* catapult = dynamic_cast<iCatapult*>(destination))
                catapult->discharge();
        } else if (destination && destination->getTypeId() == eLevelObjectType::Bridge) {
            if (cUpgradableUnit* unit = unitOf(destination))
                unit->finishUpgrade();
        }
    }
    // Comes last because the refund above still reads the goal's man and points.
    cGoal::cancel();
}
