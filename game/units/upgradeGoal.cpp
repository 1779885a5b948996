/*
 * Sends a man to an upgradable unit and enters him among its working men. assign() starts the
 * walk, doFinalWork() joins him to the unit on arrival, and cancel() finishes the unit's upgrade
 * before the base class cancels the goal. The market variant reuses the walk to the destination
 * point but takes its unit from the target object.
 */
#include "game/units/upgradeGoal.h"

#include "game/level/buildingsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/marketGoal.h"
#include "game/units/friendMan.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

cUpgradeGoal::cUpgradeGoal(int32_t dst)
{
    setType(static_cast<int32_t>(eGoalType::Upgrade));
    setDstPoint(dst);
}

bool cUpgradeGoal::assign(iMan* iman)
{
    unitTrace(L"cUpgradeGoal::assign()");
    cGoal::assign(iman);
    auto* man = dynamic_cast<cMan*>(iman);
    // A true result from walkTo() counts as a refusal, so the man is recorded only when it returns
    // false.
    if (!man || !man->walkTo(getDstPoint(), isGoingToSrc()))
        return false;
    setMan(man);
    return true;
}

bool cUpgradeGoal::checkTransaction(int32_t served)
{
    cLevelObject* object = getLevelObject(getDstPoint());
    if (!object)
        return false;
    if (const auto* unit = dynamic_cast<const cUpgradableUnit*>(object); unit && unit->isDelivering())
        return true;
    // True holds the goal back. Once the unit has no deliveries running, a goal of transaction 7
    // gives true for a served 5, and false for 7 or for -1, which stands for no served
    // transaction.
    return served != -1 && served != getTransactionId();
}

void cUpgradeGoal::joinWork(cUpgradableUnit& unit)
{
    cMan* man = getMan();
    if (!man)
        return;
    // The man is appended only when he is not listed yet, so joining twice still leaves one entry.
    if (unit.findMan(man) == unit.getWorkingMen().end())
        unit.getWorkingMen().push_back(man);
    // He waits at the unit; the wait ends in work for all of them as soon
    // as the unit has the men it needs, him included.
    if (auto* worker = dynamic_cast<cFriendMan*>(man))
        worker->startWaitForUpgrade(&unit);
}

void cUpgradeGoal::doFinalWork()
{
    // The unit is looked up again by its point, because it may have gone during the walk; without
    // one the goal is cancelled.
    auto* unit = dynamic_cast<cUpgradableUnit*>(getLevelObject(getDstPoint()));
    if (!unit) {
        cancel();
        return;
    }
    joinWork(*unit);
}

void cUpgradeGoal::cancel()
{
    if (auto* unit = dynamic_cast<cUpgradableUnit*>(getLevelObject(getDstPoint())))
        unit->finishUpgrade();
    cGoal::cancel();
}

// ---- market work ---------------------------------------------------------

cMarketGoal::cMarketGoal(int32_t dst, cLevelObject* marketTask) : cUpgradeGoal(dst)
{
    setType(static_cast<int32_t>(eGoalType::Market));
    setTargetObject(marketTask);
}

bool cMarketGoal::assign(iMan* man)
{
    unitTrace(L"cMarketGoal::assign()");
    return cUpgradeGoal::assign(man);
}

bool cMarketGoal::checkTransaction(int32_t)
{
    cLevelObject* target = getTargetObject();
    if (const auto* unit = dynamic_cast<const cUpgradableUnit*>(target); unit && unit->isDelivering())
        return true;
    // The served argument plays no part here. If the first transaction is 4, a goal of 5 is held
    // back, and a goal of 4 only while a ship is awaited.
    if (const auto* orders = dynamic_cast<const iMarketOrders*>(target))
        return getTransactionId() != orders->getFirstTransaction() || orders->isWaitingForShip();
    return false;
}

void cMarketGoal::doFinalWork()
{
    auto* task = dynamic_cast<cUpgradableUnit*>(getTargetObject());
    cMan* man = getMan();
    if (!task || !man) {
        cancel();
        return;
    }
    if (task->findMan(man) == task->getWorkingMen().end())
        task->getWorkingMen().push_back(man);
    // Unlike joinWork(), this starts the task on the man directly, without the wait at the unit.
    man->startUpgradeTask(task);
}

void cMarketGoal::cancel()
{
    if (auto* task = dynamic_cast<cUpgradableUnit*>(getTargetObject()))
        task->finishUpgrade();
    cGoal::cancel();
}
