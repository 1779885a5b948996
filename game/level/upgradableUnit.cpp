/*
 * Prices, orders, tracks and saves one upgrade of a unit that goods and men pay for. An order is
 * first rehearsed on copies of the stocks, then carried out for real source by source, so the
 * check and placeUpgradeOrder must keep the same order of sources and the same rule for men. Both
 * read the price through the unit's current level, and delivered goods are measured against it.
 * The workers of an order are recognised by the type and transaction id of their goals. The active
 * level supplies the storages, the loading men, the goal queue and the count of goods spent.
 */
#include "game/level/upgradableUnit.h"

#include "engine/core/arch.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/common/diagnosticLog.h"
#include "game/level/buildingsSeam.h"
#include "game/level/level.h"
#include "game/level/levelObject.h"
#include "game/level/progressFloatExt.h"
#include "game/level/savedRecord.h"
#include "game/level/transactionManager.h"
#include "game/level/unitsSeam.h"
#include "engine/ui/picture.h"

#include <algorithm>
#include <array>

namespace {

// Raised before it is handed out, so ids start above zero and stay clear of the -1 that goals use
// for no transaction.
int32_t g_transactionCounter = 0;

// Gives callers a level whose transaction manager is known to exist, so they dereference both
// without a test of their own; it throws a std::string otherwise.
cLevel& requireLevel()
{
    cLevel* level = activeLevel();
    if (!level || !level->getTransactionManager())
        throw std::string("cUpgradableUnit: there is no level");
    return *level;
}

// Cargo in a unit's delivered store is spent: the level counts it out.
void noteConsumed(int32_t kind, int32_t n)
{
    if (cLevel* level = activeLevel())
        level->getCargoFlow().consumed(kind, n);
}

} // namespace

int32_t nextTransactionId()
{
    return ++g_transactionCounter;
}

// The order of the children is the order of the levels, because m_level indexes the list. A child
// that cannot be fetched is skipped and the later ones move down by one. An "Upgrades" element
// without children still replaces the old list, with an empty one.
void loadUpgradeList(const Engine::iXmlNode& node, tUpgradeLevels& levels,
                     const std::function<std::unique_ptr<iUpgrade>(const Engine::iXmlNode& child)>& load)
{
    Engine::iXmlNode* list = nullptr;
    if (!node.getChild("Upgrades", list) || !list)
        return;
    // Read whole before the old levels go: a record that throws leaves them.
    tUpgradeLevels loaded;
    for (uint32_t i = 0; i < list->getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        if (list->getChildAt(i, child) && child)
            loaded.push_back(load(*child));
    }
    levels = std::move(loaded);
}

// Defined here because the list deletes its records through unique_ptr, which needs iUpgrade
// complete; the header only declares that class.
cUpgradableUnit::~cUpgradableUnit() = default;

bool cUpgradableUnit::canUpgrade()
{
    // The last entry has no level after it: with three entries, levels 0 and 1 pass and 2 does
    // not. The size is made signed before one is taken off, so an empty list gives -1 and refuses
    // instead of wrapping to a huge number.
    if (m_level < 0 || m_level >= static_cast<int32_t>(m_levels.size()) - 1)
        return false;
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    const iUpgrade& next = *m_levels[static_cast<std::size_t>(m_level)];
    return level->getGlobalResources() >= next.getPrice() && level->getMenCount() >= next.getMenAmount();
}

bool cUpgradableUnit::createUpgradeGoals()
{
    resetDeliveryCapacity();
    if (cLevel* level = activeLevel())
        level->updateGlobalResources(true);
    return true;
}

// Drops the workers and the goods of the finished order. The level number is not raised here, so
// whoever ends the upgrade has to do that, and the delivery capacity must then be set again for
// the new price.
void cUpgradableUnit::finishUpgrade()
{
    removeMenWithGoalType(getUpgradeGoalType());
    m_workCount = 0;
    m_delivered.clearCargo();
    m_delivered.updateProgress();
    m_state = eUpgradeState::Idle;
    if (Engine::cView* effect = m_upgradeEffect.get())
        effect->hide();
}

// With a price of 5 and 3 delivered it answers 2. The kind indexes both arrays directly, so it
// must be a real cargo type and not the -1 of a goal whose cargo is not set.
int32_t cUpgradableUnit::getNeededAmount(int32_t kind)
{
    return getUpgradePrice().amounts[static_cast<std::size_t>(kind)]
         - m_delivered.getCargo().amounts[static_cast<std::size_t>(kind)];
}

const sResources& cUpgradableUnit::getUpgradePrice()
{
    // Static, so that the returned reference stays valid after the call when the level has no
    // entry.
    static const sResources kNothing;
    if (m_level < 0 || m_level >= static_cast<int32_t>(m_levels.size()))
        return kNothing;
    return m_levels[static_cast<std::size_t>(m_level)]->getPrice();
}

std::vector<iMan*>::iterator cUpgradableUnit::findMan(iMan* man)
{
    return std::find(m_workingMen.begin(), m_workingMen.end(), man);
}

int32_t cUpgradableUnit::getMenNeeded(int32_t goalType)
{
    // The number is compared with 14 and not with getUpgradeGoalType, so a class that changes its
    // goal type must override this too. With -1, placeUpgradeOrder queues no work goals and
    // hasEnoughMen is true at once.
    if (goalType != 14 || m_level < 0 || m_level >= static_cast<int32_t>(m_levels.size()))
        return -1;
    return m_levels[static_cast<std::size_t>(m_level)]->getMenAmount();
}

float cUpgradableUnit::getUpgradeTime()
{
    if (m_level < 0 || m_level >= static_cast<int32_t>(m_levels.size()))
        return 0.0f;
    return m_levels[static_cast<std::size_t>(m_level)]->getUpgradeTime();
}

namespace {

// Compares type and transaction instead of the pointer, since every worker of one order holds a
// goal object of his own.
bool holdsGoalLike(const iMan* man, const iGoal* goal)
{
    const iGoal* held = man->getGlobalGoal();
    return held && held->getType() == goal->getType() && held->getTransactionId() == goal->getTransactionId();
}

} // namespace

bool cUpgradableUnit::hasEnoughMen(iGoal* goal)
{
    // Counts down from the men required: with 3 needed and 2 matching workers 1 is left and the
    // answer is false; the third man brings it to 0.
    int32_t needed = getMenNeeded(goal->getType());
    for (const iMan* man : m_workingMen)
        if (holdsGoalLike(man, goal))
            --needed;
    return needed < 1;
}

void cUpgradableUnit::hireMen(iGoal* goal)
{
    // Loops over a copy, so that a man who joins or leaves m_workingMen while his task starts
    // cannot invalidate the iteration.
    const std::vector<iMan*> men = m_workingMen;
    for (iMan* man : men)
        if (holdsGoalLike(man, goal))
            man->startUpgradeTask(this);
}

void cUpgradableUnit::showProgress(float value, float maximum)
{
    if (cProgressFloatExt* bar = m_progressBar.get()) {
        bar->setMaxValue(maximum);
        bar->setValue(value);
        bar->show();
    }
}

void cUpgradableUnit::setProgressValue(float value)
{
    if (cProgressFloatExt* bar = m_progressBar.get())
        bar->setValue(value);
}

void cUpgradableUnit::hideProgress()
{
    if (cProgressFloatExt* bar = m_progressBar.get())
        bar->hide();
}

bool cUpgradableUnit::isFullyDelivered() const
{
    // The cast is there only because getUpgradePrice is a virtual that is not const; the version
    // in this class changes nothing.
    return m_delivered.getCargo() >= const_cast<cUpgradableUnit*>(this)->getUpgradePrice();
}

void cUpgradableUnit::resetDeliveryCapacity()
{
    // One total over all kinds, so it has to be set again whenever the level or its price changes,
    // and before goods are added for a new order.
    m_delivered.setCapacity(getUpgradePrice().getTotal(true));
}

void cUpgradableUnit::removeMan(iMan* man)
{
    if (const auto it = findMan(man); it != m_workingMen.end())
        m_workingMen.erase(it);
}

void cUpgradableUnit::removeMenWithGoalType(int32_t type)
{
    // A man without a goal goes too, as nothing ties him to the unit any longer; men with goals of
    // other types stay.
    std::erase_if(m_workingMen, [type](const iMan* man) {
        const iGoal* goal = man->getGlobalGoal();
        return !goal || goal->getType() == type;
    });
}

cProgressFloatExt* cUpgradableUnit::getProgressBar() const
{
    return m_progressBar.get();
}

void cUpgradableUnit::createProgressBar(Engine::cView* parent)
{
    m_progressBar.reset(new cProgressFloatExt(parent));
}

void cUpgradableUnit::loadProgress(const Engine::iXmlNode& node)
{
    Engine::iXmlNode* child = nullptr;
    // The bar is read only if createProgressBar ran before; the delivered store is loaded from the
    // same node either way.
    if (cProgressFloatExt* bar = m_progressBar.get(); bar && node.getChild("Progress", child))
        bar->load(*child);
    m_delivered.load(node);
}

int32_t cUpgradableUnit::createDeliveryGoalForBuilding(cLevelObject* provider, int32_t kind, int32_t needed,
                                                       int32_t transaction)
{
    if (needed < 0)
        throw std::string("cUpgradableUnit::createDeliveryGoalForBuilding(): needed amount < 0");
    const int32_t dst = getPoint();
    // Fetched before any cargo is touched, so a missing level throws while the provider's stock is
    // still whole.
    cTransactionManager& queue = *requireLevel().getTransactionManager();
    auto* storage = dynamic_cast<cCargoStorage*>(provider);
    auto* building = dynamic_cast<iBuilding*>(provider);
    if (!storage || !building)
        return 0;
    // The provider may hold less than was asked for, so all that follows uses the amount really
    // taken, and the caller subtracts that from its need.
    const int32_t amount = storage->takeCargo(kind, needed);
    storage->lockCargo(kind, amount);
    const int32_t src = building->getPoint();

    const bool money = kind == static_cast<int32_t>(eCargoType::Money);
    // Taking 3 items of goods makes 3 goals that keep their default amount of 1, while 250 of
    // money makes a single goal with amount 250. When nothing was taken there is no goal.
    const int32_t goals = money ? (amount > 0 ? 1 : 0) : amount;
    for (int32_t i = 0; i < goals; ++i) {
        iGoal* goal = createDeliveryGoal();
        goal->setSrcPoint(src);
        goal->setDstPoint(dst);
        goal->setTransactionId(transaction);
        goal->setCargoType(kind);
        if (money)
            goal->setAmount(amount);
        queue.addGoal(goal);
    }
    return amount;
}

int32_t cUpgradableUnit::createDeliveryGoalForMan(iMan* man, int32_t kind, int32_t transaction)
{
    iGoal* goal = createDeliveryGoal();
    // The goods are already in his hands, so the goal starts with the walk to the unit and needs
    // no source point.
    goal->setGoingToSrc(false);
    goal->setDstPoint(getPoint());
    goal->setCargoType(kind);
    goal->setTransactionId(transaction);
    // Nobody else knows the goal yet, so it is deleted here when the man cannot come.
    if (!man->canReach(getPoint())) {
        delete goal;
        return 0;
    }
    man->deliveryTo(getPoint(), goal);
    return man->getCargo().get(static_cast<eCargoType>(kind));
}

int32_t cUpgradableUnit::createDeliveryGoalsForLoadingMen(int32_t kind, int32_t transaction, int32_t needed)
{
    if (needed < 0)
        throw std::string("cUpgradableUnit::createDeliveryGoalsForLoadingMen(): needed amount < 0");
    std::vector<iMan*> loading;
    requireLevel().getLoadingMen(loading);
    const auto k = static_cast<eCargoType>(kind);
    for (iMan* man : loading) {
        if (needed < 1)
            break;
        const int32_t carried = man->getCargo().get(k);
        // A single item is carried to the unit by the man himself; a larger load is booked into
        // the delivered store where he stands. With 4 needed and men carrying 1 and 6, the first
        // is sent and the second gives 3 and keeps 3.
        if (carried == 1) {
            needed -= createDeliveryGoalForMan(man, kind, transaction);
        } else if (carried > 1) {
            // What the unit has no room for stays with him.
            const int32_t take = addDelivered(kind, std::min(needed, carried));
            man->getCargo().set(k, carried - take);
            noteConsumed(kind, take);
            needed -= take;
            if (man->getCargo().get(k) == 0) {
                writeDiagnostic("cUpgradableUnit::createDeliveryGoalsForLoadingMen(): we cancel LOAD_WAREHOUSE_GOAL "
                                "because grabbed all man's resources");
                man->waitTask(true);
            }
        }
    }
    return needed;
}

void cUpgradableUnit::placeUpgradeOrder(cCargoStorage* ownStorage, const std::function<iGoal*()>& makeWorkGoal,
                                        const std::string& failure)
{
    cLevel& level = requireLevel();
    // A copy, so the check works on a fixed price and not on a reference into the level list.
    const sResources price = getUpgradePrice();
    std::vector<cLevelObject*> storages;
    level.getStoragesByDistance(storages, getPoint());
    // The own storage is drawn on first and without delivery goals, so it must not turn up again
    // among the providers.
    std::erase_if(storages, [ownStorage](cLevelObject* object) {
        return ownStorage && dynamic_cast<cCargoStorage*>(object) == ownStorage;
    });

    // The check: every kind covered by what the sources hold now.
    if (cSupplyCheck().take(price, storages, getPoint(), ownStorage).getTotal(true) > 0)
        throw failure;

    // The commit.
    const int32_t transaction = nextTransactionId();
    // Emptied before needs are worked out, because getNeededAmount subtracts what is delivered and
    // leftovers would shrink the order. The capacity must follow before the first addDelivered,
    // which takes only what there is room for.
    m_delivered.clearCargo();
    resetDeliveryCapacity();
    bool queuedDeliveries = false;
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        int32_t needed = getNeededAmount(k);
        if (needed <= 0)
            continue;
        if (ownStorage) {
            // Goods from the own storage need no carrier and go straight into the delivered store.
            // What does not fit is put back, and only the part kept is counted as spent.
            const int32_t out = ownStorage->takeCargo(k, needed);
            const int32_t taken = addDelivered(k, out);
            if (taken < out)
                ownStorage->addCargo(k, out - taken);
            noteConsumed(k, taken);
            needed -= taken;
        }
        for (cLevelObject* object : storages) {
            if (needed <= 0)
                break;
            if (dynamic_cast<cCargoStorage*>(object)->getCargo().amounts[static_cast<std::size_t>(k)] <= 0)
                continue;
            const int32_t given = createDeliveryGoalForBuilding(object, k, needed, transaction);
            queuedDeliveries = queuedDeliveries || given > 0;
            needed -= given;
        }
        if (needed > 0)
            createDeliveryGoalsForLoadingMen(k, transaction, needed);
    }
    // Goods from the own storage are in place already, so an order it covers alone goes straight
    // to upgrading.
    if (queuedDeliveries)
        setDelivering();
    else
        setUpgrading();
    // The qualified name skips any override, so a derived createUpgradeGoals that places its order
    // through this method is not entered a second time.
    cUpgradableUnit::createUpgradeGoals();
    const int32_t workers = getMenNeeded(getUpgradeGoalType());
    for (int32_t i = 0; i < workers; ++i) {
        iGoal* goal = makeWorkGoal();
        goal->setDstPoint(getPoint());
        goal->setTransactionId(transaction);
        level.getTransactionManager()->addGoal(goal);
    }
}

namespace {

// The unit's part of a record: its level, the level planned, and the goods
// delivered towards the next level.
struct sUpgradableUnitRecord {
    int32_t level = 0;
    int32_t planned = 0;
    sResources delivered;
};

// Serves both saving and loading, which keeps the two layouts equal. Two int32 and five amounts
// make 4 + 4 + 20 = 28 bytes; a new field must change kRecordSize as well.
void transfer(Engine::iArch& arch, sUpgradableUnitRecord& record)
{
    arch & record.level & record.planned;
    savedRecord::transfer(arch, record.delivered);
}

} // namespace

// The upgrade state, the workers and the work count are not part of the record.
void cUpgradableUnit::save(Engine::iArch& arch)
{
    sUpgradableUnitRecord record{m_level, m_plannedLevel, m_delivered.getCargo()};
    transfer(arch, record);
}

void cUpgradableUnit::restore(Engine::iArch& arch)
{
    savedRecord::requireBytes(arch, kRecordSize, "cUpgradableUnit::restore()", "an upgradable unit");
    sUpgradableUnitRecord record;
    transfer(arch, record);
    // Every level indexes the list of levels (a unit whose list comes with
    // its own record, the exit bridge, checks once it has read it).
    if (!m_levels.empty() && (record.level < 0 || record.level >= static_cast<int32_t>(m_levels.size())))
        throw "cUpgradableUnit::restore(): level " + std::to_string(record.level) + " of "
            + std::to_string(m_levels.size()) + " levels";
    // A negative amount would raise the need above the price: -2 delivered of a price of 5 would
    // ask for 7.
    for (const int32_t amount : record.delivered.amounts)
        if (amount < 0)
            throw "cUpgradableUnit::restore(): " + std::to_string(amount) + " goods delivered";
    m_level = record.level;
    m_plannedLevel = record.planned;
    const auto& d = record.delivered.amounts;
    m_delivered.setCargo(d[0], d[1], d[2], d[3], d[4]);
}

// ---- The check before an order ----

cSupplyCheck::cSupplyCheck()
{
    if (const cLevel* level = activeLevel())
        level->getLoadingMen(m_men);
    // Copies of the loads, index for index with m_men, so the check can spend them without
    // touching what the men carry.
    for (iMan* man : m_men)
        m_menLeft.push_back(man->getCargo());
}

// The first request copies the storage's cargo; later ones return the same shrinking remainder,
// which is how several units of one order share a stock without counting it twice.
sResources& cSupplyCheck::leftOf(const cCargoStorage& storage)
{
    for (sHeld& held : m_storages)
        if (held.source == &storage)
            return held.left;
    m_storages.push_back({&storage, storage.getCargo()});
    return m_storages.back().left;
}

// Works kind by kind through the storages and then the men. With 5 needed, 2 in the own store and
// 2 in another, 1 is left; a man carrying a single item who can reach the point covers it, and the
// lack is 0.
sResources cSupplyCheck::take(const sResources& price, const std::vector<cLevelObject*>& storages, int32_t point,
                              const cCargoStorage* own)
{
    std::vector<sResources*> sources;
    if (own)
        sources.push_back(&leftOf(*own));
    for (cLevelObject* object : storages)
        if (const auto* storage = dynamic_cast<const cCargoStorage*>(object); storage && storage != own)
            sources.push_back(&leftOf(*storage));
    // Asked once per man and check: the path search is not free.
    std::vector<int8_t> reaches(m_men.size(), -1);
    sResources lack;
    for (int32_t k = 0; k < kCargoTypeCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        int32_t need = price.amounts[i];
        for (sResources* left : sources) {
            if (need <= 0)
                break;
            // A stock below zero counts as empty; otherwise the negative share would make the need
            // grow.
            const int32_t given = std::min(need, std::max(0, left->amounts[i]));
            left->amounts[i] -= given;
            need -= given;
        }
        for (std::size_t m = 0; m < m_men.size() && need > 0; ++m) {
            int32_t& carried = m_menLeft[m].amounts[i];
            if (carried == 1) {
                if (reaches[m] < 0)
                    reaches[m] = m_men[m]->canReach(point) ? 1 : 0;
                if (reaches[m] == 0)
                    continue;
                // He is sent to the unit with all he carries.
                need -= 1;
                // Clears every kind, not just this one: a man with 1 of the first kind and 4 of
                // the third, once sent for the first, no longer counts for the third.
                m_menLeft[m] = sResources{};
            } else if (carried > 1) {
                // The rest stays available to later units of the order. A man with 3 who gives 2
                // is left with 1, and from then on counts only if he can reach the point.
                const int32_t given = std::min(need, carried);
                carried -= given;
                need -= given;
            }
        }
        lack.amounts[i] = std::max(0, need);
    }
    return lack;
}

// The upgrade effect is a plain picture loaded from its file (what the
// effects' simple kind is), so the level layer makes it itself. The file's
// position is taken from the owner's place, as for the children an owner
// loads before it is placed.
void cUpgradableUnit::createUpgradeEffect(Engine::cView* parent)
{
    auto* effect = new Engine::cPicture(parent);
    effect->load(*Engine::getResourceManager()->getXml(kUpgradeEffectFile));
    effect->hide();
    // Only a control has a place to add; under any other parent the position from the file stands.
    // An owner at (100, 50) and a file position of (10, -5) put the effect at (110, 45).
    if (const auto* owner = dynamic_cast<const Engine::cControl*>(parent)) {
        const Vector2& at = owner->getPosition();
        const Vector2& own = effect->getPosition();
        effect->setPosition(Vector2{at.x + own.x, at.y + own.y});
    }
    // Stored last, so a load that throws leaves the handle as it was.
    m_upgradeEffect = effect;
}
