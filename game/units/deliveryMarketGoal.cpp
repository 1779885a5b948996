/*
 * Ties a delivery to a market task held as the target object. Route check and pick-up are those of
 * the plain delivery, but the unload goes to the task itself and not to whatever stands at the
 * destination point.
 */
#include "game/units/deliveryMarketGoal.h"

#include "game/level/buildingsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

cDeliveryMarketGoal::cDeliveryMarketGoal(int32_t src, int32_t dst, int32_t cargoType, cLevelObject* marketTask)
    : cDeliveryGoal(src, dst, cargoType)
{
    setType(static_cast<int32_t>(eGoalType::DeliveryMarket));
    setTargetObject(marketTask);
}

bool cDeliveryMarketGoal::assign(iMan* man)
{
    unitTrace(L"cDeliveryMarketGoal::assign()");
    if (!cDeliveryGoal::assign(man))
        return false;
    // Reached only once the base has accepted the man, so a refused goal leaves the task's state
    // alone.
    if (cUpgradableUnit* task = unitOf(getTargetObject()))
        task->setDelivering();
    return true;
}

bool cDeliveryMarketGoal::checkTransaction(int32_t)
{
    const auto* orders = dynamic_cast<const iMarketOrders*>(getTargetObject());
    // True means wait. If the first transaction is 7, the goal of transaction 7 gets false and may
    // go, while that of 8 is held; a target without orders holds nothing back.
    return orders && getTransactionId() != orders->getFirstTransaction();
}

void cDeliveryMarketGoal::doFinalWork()
{
    cUpgradableUnit* task = unitOf(getTargetObject());
    cMan* man = getMan();
    if (!task || !man) {
        // The market task went while he carried its cargo: it goes back.
        cancel();
        return;
    }
    unloadInto(*man, *task);
    man->setGlobalGoal(nullptr);
    man->arrange();
}
