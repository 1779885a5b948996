/*
 * Sends a man to a mill and signs him in there as a miner. assign() starts his walk to the
 * destination point, checkTransaction() tells whether the storage at that point is full, and
 * doFinalWork() registers him with the mill. If the mill or the man is not as expected by then,
 * the work ends in cancel(), which stops the mining and shows the man again.
 */
#include "game/units/mineGoal.h"

#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/upgradableUnit.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

cMineGoal::cMineGoal(int32_t dst, int32_t cargoType)
{
    setType(static_cast<int32_t>(eGoalType::Mine));
    setDstPoint(dst);
    setCargoType(cargoType);
}

bool cMineGoal::assign(iMan* iman)
{
    unitTrace(L"cMineGoal::assign()");
    cGoal::assign(iman);
    auto* man = dynamic_cast<cMan*>(iman);
    if (!man || !man->walkTo(getDstPoint(), false))
        return false;
    setMan(man);
    return true;
}

bool cMineGoal::checkTransaction(int32_t)
{
    // A destination that holds no storage gives false, the same answer as a storage with room.
    const auto* storage = dynamic_cast<const cCargoStorage*>(getLevelObject(getDstPoint()));
    return storage && !storage->hasFreeSpace();
}

void cMineGoal::doFinalWork()
{
    unitTrace(L"cMineGoal::doFinalWork()");
    cLevelObject* object = getLevelObject(getDstPoint());
    auto* mill = dynamic_cast<iMill*>(object);
    cMan* man = getMan();
    if (!mill || mill->getMillState() != eMillState::MenCalled || !man) {
        unitTrace(L"cMineGoal::doFinalWork(): something goes wrong. Goal will be canceled.");
        cancel();
        return;
    }
    // A man already among the unit's workers is not listed twice, but the mill still counts him
    // below.
    if (auto* unit = dynamic_cast<cUpgradableUnit*>(object))
        if (unit->findMan(man) == unit->getWorkingMen().end())
            unit->getWorkingMen().push_back(man);
    mill->incMiningMen(man);
    unitTrace(L"cMineGoal::doFinalWork(): man successfully was added to mill as worker");
}

void cMineGoal::cancel()
{
    unitTrace(L"cMineGoal::cancel()");
    if (auto* mill = dynamic_cast<iMill*>(getLevelObject(getDstPoint()))) {
        mill->stopMining();
        if (cMan* man = getMan()) {
            man->onWalkFinished();
            man->show();
        }
    } else {
        unitTrace(L"cMineGoal::cancel(): the mill is gone");
    }
    cGoal::cancel();
}
