// The player's wealth on a level: what the connected storages hold plus
// what loading men carry; paying a price out of it, nearest storages first;
// counting and buying men; the stock of upgrade plans in the profile.
//
// A price is checked against the sources it would be paid from before
// anything is taken: a level that cannot pay keeps every item, and the
// caller gets the failure's message.
#include "game/level/level.h"

#include "engine/core/profileManager.h"
#include "game/common/gameSounds.h"
#include "game/common/profileVariables.h"
#include "game/level/cargoStorage.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"

#include <algorithm>
#include <string>

namespace {

constexpr int32_t kLoadGoalType = 9;

// Null when the object is no storage. Callers use it both as a test and as access; getMissing()
// and consumeGlobalResources() use the result unchecked, because getStoragesByDistance() has
// already dropped every object that fails the cast.
cCargoStorage* storageOf(cLevelObject* object)
{
    return dynamic_cast<cCargoStorage*>(object);
}

// Ids run from 1 to kProductCount - 1, so 0 is refused as well as negatives.
bool isValidProductId(int32_t id)
{
    return id > 0 && id < kProductCount;
}

std::string productKey(int32_t id)
{
    return profileKey::product + std::to_string(id);
}

} // namespace

// Null both when there is no start point and when its class lacks the iStartPoint face, so one
// test covers the two cases.
const iStartPoint* cLevel::startPointPart() const
{
    return dynamic_cast<const iStartPoint*>(m_startPoint.get());
}

// Without recompute this hands back the sums of the last recomputation, however much cargo has
// moved since. With it, m_storageCapacity is rebuilt too. Two storages holding 5 and 3 of a kind
// and a loading man carrying 2 give 10; the man adds nothing to the capacity.
void cLevel::getGlobalResources(sResources& totals, bool recompute)
{
    if (recompute) {
        m_globalResources.clear();
        m_storageCapacity = 0;
        for (cLevelObject* object : getLevelObjects()) {
            cCargoStorage* storage = storageOf(object);
            if (!storage || !isConnectedStorage(*object))
                continue;
            for (int32_t k = 0; k < kCargoTypeCount; ++k)
                m_globalResources.amounts[k] += storage->getCargo().amounts[k];
            m_storageCapacity += storage->getCapacity();
        }
        std::vector<iMan*> loading;
        getLoadingMen(loading);
        for (iMan* man : loading)
            for (int32_t k = 0; k < kCargoTypeCount; ++k)
                m_globalResources.amounts[k] += man->getCargo().amounts[k];
    }
    totals = m_globalResources;
}

// The totals must come first: updateBuyManState() asks canBuyMan(), which reads the
// m_globalResources refreshed here, and the panel needs the new capacity.
void cLevel::updateGlobalResources(bool recompute)
{
    sResources totals;
    getGlobalResources(totals, recompute);
    if (iControlPanel* panel = getControlPanel())
        panel->showResources(totals, getMenCount(), m_storageCapacity);
    updateBuyManState();
    updatePlayerObjectViews();
    if (m_host)
        m_host->totalsChanged();
}

void cLevel::updatePlayerObjectViews()
{
    const std::vector<cLevelObject*> built = getLevelObjects();
    for (cLevelObject* object : built) {
        if (followsTotalsLook(object->getTypeId()))
            object->updateView(false);
    }
    // A building the level did not make (a test's stand-in, registered)
    // follows the goods and the plans bought as the level's own do.
    for (cLevelObject* building : getBuildings())
        if (std::find(built.begin(), built.end(), building) == built.end())
            building->updateView(false);
}

// Throws if a busy man has no goal, so a goal has to be set for as long as he stays in m_busyMen.
void cLevel::getLoadingMen(std::vector<iMan*>& men) const
{
    men.clear();
    for (iMan* man : m_busyMen) {
        const iGoal* goal = man->getGlobalGoal();
        if (!goal)
            throw std::string("cTacticMap::getLoadingMen() - busy man hasn't goal");
        // A man still going to the source is left out; his cargo counts only once that leg is
        // over.
        if (goal->getType() == kLoadGoalType && !goal->isGoingToSrc())
            men.push_back(man);
    }
}

// Fills the list nearest first, measured from the given point. Storages without a path are
// dropped, though getGlobalResources() still counts their goods, so the totals can show more than
// can be paid from here.
void cLevel::getStoragesByDistance(std::vector<cLevelObject*>& storages, int32_t from)
{
    storages.clear();
    std::vector<sStorageByDistance> found;
    for (cLevelObject* object : getLevelObjects()) {
        auto* building = dynamic_cast<iBuilding*>(object);
        if (!building || !storageOf(object) || !isConnectedStorage(*object))
            continue;
        const float length = getManPathLength(nullptr, from, building->getPoint());
        if (length >= kNoPathDistance)
            continue;
        building->setFloatProperty(length);
        found.push_back({object, length});
    }
    // Equally near storages keep the order they were made in.
    std::stable_sort(found.begin(), found.end(), compareByPathLength);
    for (const sStorageByDistance& storage : found)
        storages.push_back(storage.building);
}

// Null when nothing qualifies. With needRoom, full storages are passed over.
cLevelObject* cLevel::getNearestStorage(iMan* mover, int32_t from, bool needRoom)
{
    cLevelObject* best = nullptr;
    float bestLength = kNoPathDistance;
    for (cLevelObject* object : getLevelObjects()) {
        auto* building = dynamic_cast<iBuilding*>(object);
        cCargoStorage* storage = storageOf(object);
        if (!building || !storage || !isDepotType(object->getTypeId()) || !object->isPlayerConnected())
            continue;
        if (needRoom && !storage->hasFreeSpace())
            continue;
        const float length = getManPathLength(mover, from, building->getPoint());
        // Starting at kNoPathDistance, the strict comparison refuses unreachable storages and
        // keeps the earlier of two equally near ones.
        if (length < bestLength) {
            best = object;
            bestLength = length;
        }
    }
    return best;
}

// Returns what is still unpaid. To take 5 from men carrying 3 and 4, the first gives 3 and the
// second 2, keeping 2, and the result is 0.
int32_t cLevel::takeFromLoadingMen(int32_t kind, int32_t amount)
{
    std::vector<iMan*> loading;
    getLoadingMen(loading);
    const auto k = static_cast<eCargoType>(kind);
    for (iMan* man : loading) {
        if (amount <= 0)
            break;
        // A reference, so the set() below changes the man's own cargo.
        sResources& cargo = man->getCargo();
        const int32_t carried = cargo.get(k);
        if (carried <= 0)
            continue;
        const int32_t taken = std::min(carried, amount);
        amount -= taken;
        cargo.set(k, carried - taken);
        // Only a man left with no cargo of any kind is set waiting. The loop walks a local list,
        // so a change to m_busyMen here cannot disturb it.
        if (cargo.getTotal(true) == 0)
            man->waitTask(true);
    }
    return amount;
}

// Takes nothing; it uses the same sources as consumeGlobalResources(). A price of 10 against
// storages with 4 and 3 and a man with 2 leaves 1 missing.
sResources cLevel::getMissing(const sResources& price, int32_t from)
{
    sResources missing = price;
    std::vector<cLevelObject*> storages;
    getStoragesByDistance(storages, from);
    std::vector<iMan*> loading;
    getLoadingMen(loading);
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        int32_t& need = missing.amounts[k];
        for (cLevelObject* object : storages)
            need -= std::max(0, storageOf(object)->getCargo().amounts[k]);
        for (iMan* man : loading)
            need -= std::max(0, man->getCargo().amounts[k]);
        // Cut off at zero per kind, so that a surplus of one kind cannot hide a shortage of
        // another in the caller's total.
        need = std::max(0, need);
    }
    return missing;
}

// Failure is the exception, thrown before anything is taken; the return value is always true.
bool cLevel::consumeGlobalResources(const sResources& price, int32_t from)
{
    if (getMissing(price, from).getTotal(true) > 0)
        throw std::string("cTacticMap::consumeGlobalResources(): there is not enough global resources on the level");

    std::vector<cLevelObject*> storages;
    getStoragesByDistance(storages, from);
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        int32_t need = price.amounts[k];
        if (need <= 0)
            continue;
        for (cLevelObject* object : storages) {
            cCargoStorage* storage = storageOf(object);
            if (need > 0 && storage->getCargo().amounts[k] > 0)
                need -= storage->takeCargo(k, need);
        }
        // Men are asked only for what the storages could not cover.
        if (need > 0)
            need = takeFromLoadingMen(k, need);
    }
    m_cargoFlow.consumed(price);
    // Cargo has just left its holders, so the stored totals are stale until recomputed.
    updateGlobalResources(true);
    return true;
}

// Until the men are created, the start point's planned amount stands in for the list.
int32_t cLevel::getMenCount() const
{
    const iStartPoint* start = startPointPart();
    if (start && start->areMenCreated())
        return static_cast<int32_t>(m_men.size());
    return start ? start->getMenAmount() : static_cast<int32_t>(m_men.size());
}

bool cLevel::canAddMan() const
{
    const iStartPoint* start = startPointPart();
    if (!start || !start->areMenCreated())
        return false;
    // A maximum below 1 means no limit: with 5 a sixth man is refused, with 0 none is.
    return static_cast<int32_t>(m_men.size()) < start->getMaxAmount() || start->getMaxAmount() < 1;
}

bool cLevel::canBuyMan() const
{
    if (m_graphOnly || !canAddMan())
        return false;
    // Judged by the stored totals, not a fresh count. canAddMan() has already proved that the
    // start point is there.
    return m_globalResources >= startPointPart()->getManCost();
}

iMan* cLevel::createMan(int32_t point)
{
    cLevelObject* object = makeObject(static_cast<int32_t>(eLevelObjectType::FriendMan));
    auto* man = dynamic_cast<iMan*>(object);
    if (!man)
        throw std::string("cLevel::createMan(): the friend man's type makes no man");
    // He is listed and given his point before init() runs, and the panel's count below includes
    // him.
    addMan(man);
    man->setPointIndex(point);
    object->init();
    if (iControlPanel* panel = getControlPanel()) {
        panel->setMenAmount(static_cast<int32_t>(m_men.size()));
        panel->updateCounters();
    }
    countStatistic(eLevelStatistic::MenCreated);
    return man;
}

void cLevel::buyMan()
{
    if (m_graphOnly)
        return;
    // The totals may include goods out of reach of the start point, so the price is checked again
    // by path below.
    if (canBuyMan()) {
        const iStartPoint* start = startPointPart();
        const auto* building = dynamic_cast<const iBuilding*>(getStartPoint());
        // Both where the man appears and where distances to the storages are measured from; -1
        // when the start point is no building.
        const int32_t point = building ? building->getPoint() : -1;
        // Paid for before he is made: a man the level cannot pay for is
        // not made.
        if (getMissing(start->getManCost(), point).getTotal(true) == 0) {
            createMan(point);
            countStatistic(eLevelStatistic::MenBought);
            consumeGlobalResources(start->getManCost(), point);
            playGameSound("market_action");
        }
    }
    updateBuyManState();
}

void cLevel::updateBuyManState()
{
    const iStartPoint* start = startPointPart();
    iControlPanel* panel = getControlPanel();
    // Does nothing unless the level is a played one with both a start point and a panel.
    if (m_graphOnly || !start || !panel)
        return;
    panel->setGoBackAvailable(start->getPrevLevel() >= 0);
    panel->setButtonPrice(start->getManCost());
    panel->setCanBuyMan(canBuyMan());
    panel->setMenLimit(start->getMaxAmount());
    // Stock is read from the profile at each call; setProductCount() does not refresh the panel
    // itself.
    panel->setIdolAllowed(getProductCount(26) >= 1);
    panel->setCatapultAllowed(getProductCount(31) >= 1);
    panel->updateCounters();
}

int32_t cLevel::getProductCount(int32_t id) const
{
    return id < 0 ? 0 : Engine::cProfileManager::getInt(productKey(id));
}

void cLevel::setProductCount(int32_t id, int32_t value)
{
    Engine::cProfileManager::setInt(productKey(id), value);
}

// The delta may be negative: a stock of 2 with -1 becomes 1. Any change to a valid id, up or down,
// also takes its order off the register.
void cLevel::addProduct(int32_t id, int32_t delta)
{
    setProductCount(id, Engine::cProfileManager::getInt(productKey(id)) + delta);
    if (isValidProductId(id))
        unregisterMarketTask(id);
}

void cLevel::registerMarketTasks(const std::vector<iMarketTask*>& tasks)
{
    for (iMarketTask* task : tasks) {
        const int32_t id = task->getProductId();
        if (!isValidProductId(id) || task->isCompleted())
            continue;
        // Registering wipes the stock: a product with 3 in the profile drops to 0.
        setProductCount(id, 0);
        // A later task for the same product replaces the earlier one. The register holds plain
        // pointers, so the tasks must outlive their entries.
        m_marketTasks[id] = task;
    }
}

void cLevel::grantShopProducts()
{
    // addProduct takes each order off the register walked here.
    const std::map<int32_t, iMarketTask*> registered = m_marketTasks;
    for (const auto& [id, task] : registered) {
        // Once completed, a task is skipped by registerMarketTasks(), so the unit granted next is
        // not zeroed by registering it again.
        task->setCompleted(true);
        addProduct(id, 1);
    }
}
