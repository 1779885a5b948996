/*
 * Runs a carrying job in two legs: the man walks to the source point and takes cargo there, then
 * walks to a storage and unloads. The first leg starts in assign; onSrc picks the target and
 * starts the second through carryTo; doFinalWork unloads, or sends the man on when the storage is
 * full. The going-to-source flag says which leg is running, and cancel reads it to choose between
 * giving cargo back and withdrawing a mill's bay call. At a mill onSrc just starts the walk to the
 * loading bay.
 */
#include "game/units/loadGoal.h"

#include "game/common/gameSounds.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/levelQueries.h"
#include "game/level/level.h"
#include "game/units/man.h"
#include "game/units/manWalkToLoadingBay.h"
#include "game/units/unitLevel.h"

#include <memory>
#include <string>

namespace {

// Relies on the mills forming one unbroken run in the enum from IronMill to FoodMill; a type
// inserted between them would count as a mill.
bool isMill(const cLevelObject* object)
{
    const auto type = static_cast<int32_t>(object->getTypeId());
    return type >= static_cast<int32_t>(eLevelObjectType::IronMill)
        && type <= static_cast<int32_t>(eLevelObjectType::FoodMill);
}

// Returns a reference, so writing to it changes what the man carries. The kind is not checked
// here: callers ask validKind first.
int32_t& carriedOf(cMan& man, int32_t kind)
{
    return man.getCargo().amounts[static_cast<std::size_t>(kind)];
}

bool validKind(int32_t kind)
{
    return kind >= 0 && kind < kCargoTypeCount;
}

// Gives -1 for null or for an object that is no building; walkTo refuses a negative point, so the
// goal then ends in a cancel.
int32_t pointOf(cLevelObject* building)
{
    const auto* b = dynamic_cast<const iBuilding*>(building);
    return b ? b->getPoint() : -1;
}

} // namespace

cLoadGoal::cLoadGoal(int32_t src, int32_t cargoType)
{
    setType(static_cast<int32_t>(eGoalType::Load));
    setSrcPoint(src);
    setCargoType(cargoType);
    setAmount(1);
    setGoingToSrc(true);
}

bool cLoadGoal::assign(iMan* iman)
{
    unitTrace(L"cLoadGoal::assign()");
    cGoal::assign(iman);
    auto* man = dynamic_cast<cMan*>(iman);
    if (getAmount() < 1)
        throw std::string("cLoadGoal::assign(): amount of resource items is less then 1");
    if (!man || !man->walkTo(getSrcPoint(), isGoingToSrc()))
        return false;
    setMan(man);
    man->setCapacity(getAmount());
    return true;
}

bool cLoadGoal::checkTransaction(int32_t)
{
    // The transaction asked about is the goal's own, not the argument; a target that takes no
    // market orders answers false.
    const auto* orders = dynamic_cast<const iMarketOrders*>(getTargetObject());
    return orders && orders->hasTransaction(getTransactionId());
}

bool cLoadGoal::carryTo(cCargoStorage& from, cLevelObject* target)
{
    cMan* man = getMan();
    if (!man || !validKind(getCargoType())) {
        cancel();
        return false;
    }
    setDstPoint(pointOf(target));
    // The capacity was set from the goal's amount in assign. With a capacity of 5 and a stock that
    // gives 3, he goes on with 3; a result below 1 ends the goal.
    const int32_t got = from.takeCargo(getCargoType(), man->getCapacity());
    carriedOf(*man, getCargoType()) = got;
    if (got > 0)
        man->updateView(false);
    if (got < 1) {
        cancel();
        return false;
    }
    // Switched before the walk starts: if no route is found, cancel must already see the second
    // leg, or the goods would not go back to the source.
    setGoingToSrc(false);
    if (!man->walkTo(getDstPoint(), false)) {
        cancel();
        return false;
    }
    return true;
}

void cLoadGoal::onSrc()
{
    cGoal::onSrc();
    cLevelObject* source = getLevelObject(getSrcPoint());
    if (!source) {
        cancel();
        return;
    }
    if (isMill(source)) {
        // The mill's product is taken at its loading bay: the man walks
        // round to it, and the bay's end of the walk loads him.
        const auto* mill = dynamic_cast<const iMill*>(source);
        cMan* man = getMan();
        if (!mill || !man || mill->getLoadingMen() <= 0) {
            cancel();
            return;
        }
        man->setTask(std::make_unique<cManWalkToLoadingBay>(man, mill->getLoadingBayAngle()));
        return;
    }
    auto* stock = dynamic_cast<cCargoStorage*>(source);
    cLevel* level = activeLevel();
    cMan* man = getMan();
    if (!stock || !level || !man) {
        cancel();
        return;
    }
    const bool money = getCargoType() == static_cast<int32_t>(eCargoType::Money);
    cLevelObject* target = level->getNearestStorage(man, getSrcPoint(), !money);
    if (!target) {
        const auto type = source->getTypeId();
        if (type == eLevelObjectType::Port || type == eLevelObjectType::Shop) {
            target = level->getStartPoint();
            m_toStartPoint = true;
        }
        if (!target) {
            cancel();
            pulseStorages();
            return;
        }
    }
    if (carryTo(*stock, target))
        level->updateGlobalResources(true);
}

void cLoadGoal::doFinalWork()
{
    cLevelObject* object = getLevelObject(getDstPoint());
    auto* storage = dynamic_cast<cCargoStorage*>(object);
    cMan* man = getMan();
    if (!storage || !man || !validKind(getCargoType())) {
        cancel();
        return;
    }
    const bool money = getCargoType() == static_cast<int32_t>(eCargoType::Money);
    // Lets the start point skip the free space test; the object's type is asked too, so the flag
    // alone does not open another full storage.
    const bool atStartPoint = m_toStartPoint && object->getTypeId() == eLevelObjectType::StartPoint;
    if (!storage->hasFreeSpace() && !money && !atStartPoint) {
        cLevel* level = activeLevel();
        cLevelObject* target = level ? level->getNearestStorage(man, getDstPoint(), true) : nullptr;
        if (!target) {
            cancel();
            return;
        }
        // The goal and the cargo stay with the man; just the destination changes.
        setDstPoint(pointOf(target));
        if (!man->walkTo(getDstPoint(), false))
            cancel();
        return;
    }
    const int32_t carried = carriedOf(*man, getCargoType());
    // The start point's own addition takes it whatever its room.
    const int32_t added = storage->addCargo(getCargoType(), carried);
    if (added < carried)
        unitTrace(L"cLoadGoal::doFinalWork(): %d items did not fit into the storage", carried - added);
    if (const cGameSounds* sounds = cGameSounds::getInstance())
        sounds->play("new_resource");
    man->getCargo().clear();
    // This lets go of the goal that is running and retires it, so what follows uses the local
    // pointer and none of the goal's fields.
    man->setGlobalGoal(nullptr);
    man->arrange();
}

void cLoadGoal::cancel()
{
    cLevelObject* source = getLevelObject(getSrcPoint());
    cMan* man = getMan();
    if (!isGoingToSrc()) {
        // What he took goes back where it was a moment ago, whatever the
        // room there now (a mill goes on producing meanwhile): a cancel
        // never loses cargo its source still stands for.
        auto* stock = dynamic_cast<cCargoStorage*>(source);
        if (stock && man && validKind(getCargoType())) {
            // The amount is moved by reference: zeroing it means a second cancel finds nothing
            // more to give back.
            int32_t& carried = carriedOf(*man, getCargoType());
            if (carried > 0) {
                stock->getCargo().amounts[static_cast<std::size_t>(getCargoType())] += carried;
                carried = 0;
                stock->updateProgress();
                stock->updateView(false);
            }
        }
    } else if (auto* mill = source && isMill(source) ? dynamic_cast<iMill*>(source) : nullptr) {
        mill->decLoadingMen();
        source->updateView(false);
    }
    cGoal::cancel();
}
