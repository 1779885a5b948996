// The upgrade part of everything the player pays for with goods and men:
// upgradable buildings, fences, bridge roads, trans roads, market tasks and
// ships. It holds the upgrade levels and the current one, the state of the
// upgrade under way, the goods already delivered for it, the men working
// on it, and an optional progress bar.
//
// levels[level] describes the next upgrade: its price, time and men. The
// delivered storage's capacity is that price's total, money included.
//
// An upgrade order ties its goals together with one transaction id from
// nextTransactionId and queues them in the level's goal queue. The order
// (placeUpgradeOrder) first checks that every kind of the price can be
// covered from the unit's own storage, the connected storages and the
// loading men (cSupplyCheck), and only then takes, locks and queues
// anything: an order the level cannot pay leaves goods, locks and queue as
// they were.
//
// States: idle (0) -> delivering (1) when an order queued deliveries;
// idle or delivering -> upgrading (2); upgrading -> idle by finishUpgrade.
//
// The saved record: level, planned level (int32 each), then the delivered
// amounts (five int32), 28 bytes.
#pragma once

#include "game/level/cargoStorage.h"
#include "game/level/graph/resources.h"
#include "game/level/viewHandle.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class iArch;
class iXmlNode;
class cView;
} // namespace Engine

class cLevelObject;
class cProgressFloatExt;
class iGoal;
class iMan;
class iUpgrade;

// A unit's upgrade levels, owned.
using tUpgradeLevels = std::vector<std::unique_ptr<iUpgrade>>;

// The records of the "Upgrades" child of `node` in place of `levels` (the
// old ones go), one made by `make` and loaded by `load` from each child in
// turn. Without an "Upgrades" child the list is left as it was.
void loadUpgradeList(const Engine::iXmlNode& node, tUpgradeLevels& levels,
                     const std::function<std::unique_ptr<iUpgrade>(const Engine::iXmlNode& child)>& load);
// The same with records of the class T, each read by its load.
template <class T>
void loadUpgrades(const Engine::iXmlNode& node, tUpgradeLevels& levels)
{
    loadUpgradeList(node, levels, [](const Engine::iXmlNode& child) {
        auto record = std::make_unique<T>();
        record->load(child);
        return std::unique_ptr<iUpgrade>(std::move(record));
    });
}

enum class eUpgradeState : int32_t {
    Idle = 0,
    Delivering = 1,
    Upgrading = 2,
};

// The next id of the run's transaction counter: 1 first, never reused,
// never saved.
int32_t nextTransactionId();

// The check before an order takes anything: the order's price counted out
// of what its sources hold now, as the order will take it (the unit's own
// store, then the storages in the order given, then the loading men). A
// man who carries a single item counts only when he can reach the unit,
// for only then is he sent to it; a man who carries more hands it over
// where he is. One check serves every unit of one order (the segments of a
// road): what one of them counted on is not there for the next.
class cSupplyCheck {
public:
    // The loading men of the level now.
    cSupplyCheck();

    // The price of a unit at the point; what the sources cannot cover.
    sResources take(const sResources& price, const std::vector<cLevelObject*>& storages, int32_t point,
                    const cCargoStorage* own = nullptr);

private:
    struct sHeld {
        const void* source;
        sResources left;
    };
    sResources& leftOf(const cCargoStorage& storage);

    // A deque: the left amounts are held by reference while more join.
    std::deque<sHeld> m_storages;
    std::vector<iMan*> m_men;
    std::vector<sResources> m_menLeft;
};

class cUpgradableUnit {
public:
    static constexpr int32_t kRecordSize = 28;

    cUpgradableUnit() = default;
    cUpgradableUnit(const cUpgradableUnit&) = delete;
    cUpgradableUnit& operator=(const cUpgradableUnit&) = delete;

    virtual int32_t& getLevel() { return m_level; }
    virtual void setLevel(const int32_t& level) { m_level = level; }
    virtual int32_t& getPlannedLevel() { return m_plannedLevel; }
    virtual void setPlannedLevel(const int32_t& level) { m_plannedLevel = level; }
    // The map point deliveries and workers go to.
    virtual int32_t getPoint() = 0;
    // A further level exists and the level's goods and men allow it.
    virtual bool canUpgrade();
    // The common tail of every order: the delivery capacity set, the totals
    // counted again; true.
    virtual bool createUpgradeGoals();
    virtual void onWorkerArrived() = 0;
    virtual bool damage(int32_t amount) = 0;
    virtual void finishUpgrade();
    virtual int32_t getUpgradeGoalType() { return 14; }
    // A price handed to the unit (the level file's for a fence or a bridge
    // road); the unit keeps it when it has one.
    virtual void onDelivered(sResources) {}
    // The price of building it (a fence's, a bridge road's), into that slot.
    void setPlanPrice(sResources price) { onDelivered(price); }
    // The price still to deliver of the kind; negative when more arrived.
    virtual int32_t getNeededAmount(int32_t kind);
    virtual const sResources& getUpgradePrice();
    // What it took of n: goods beyond the price's room stay out.
    virtual int32_t addDelivered(int32_t kind, int32_t n) { return m_delivered.addCargo(kind, n); }
    virtual std::vector<iMan*>::iterator findMan(iMan* man);
    // "MenAmount" for the upgrade goal type, -1 for any other.
    virtual int32_t getMenNeeded(int32_t goalType);
    virtual float getUpgradeTime();
    // The working men holding a goal of this goal's type and transaction
    // make up the men needed.
    virtual bool hasEnoughMen(iGoal* goal);
    virtual void hireMen(iGoal* goal);
    virtual void setUpgrading() { m_state = eUpgradeState::Upgrading; }
    virtual void showProgress(float value, float maximum);
    virtual void setProgressValue(float value);
    virtual void hideProgress();
    // A delivery goal (source, destination, cargo type -1, amount 1); the
    // level above makes it.
    virtual iGoal* createDeliveryGoal() = 0;

    bool isIdle() const { return m_state == eUpgradeState::Idle; }
    bool isDelivering() const { return m_state == eUpgradeState::Delivering; }
    bool isUpgrading() const { return m_state == eUpgradeState::Upgrading; }
    void setDelivering() { m_state = eUpgradeState::Delivering; }
    void setIdle() { m_state = eUpgradeState::Idle; }
    eUpgradeState getState() const { return m_state; }

    cCargoStorage& getDeliveredStorage() { return m_delivered; }
    const sResources& getDeliveredCargo() const { return m_delivered.getCargo(); }
    void clearDelivered() { m_delivered.clearCargo(); }
    bool isFullyDelivered() const;
    void resetDeliveryCapacity();

    // The levels, owned; filled by the owner's load.
    tUpgradeLevels& getLevels() { return m_levels; }
    // The highest level: levels in the list less one (-1 without levels).
    int32_t getMaxLevel() const { return static_cast<int32_t>(m_levels.size()) - 1; }
    std::vector<iMan*>& getWorkingMen() { return m_workingMen; }
    int32_t& getWorkCount() { return m_workCount; }
    void removeMan(iMan* man);
    void removeMenWithGoalType(int32_t type);

    void createProgressBar(Engine::cView* parent);
    cProgressFloatExt* getProgressBar() const;
    void loadProgress(const Engine::iXmlNode& node);
    static constexpr const char* kUpgradeEffectFile = "Effects/MakeUpgradeEffect.xml";
    // The upgrade effect: kUpgradeEffectFile as a child of the parent,
    // hidden; a worker shows it when he starts, the upgrade's end hides it.
    // A file that does not load throws to the owner's maker.
    void createUpgradeEffect(Engine::cView* parent);
    // The effect view the owner made for the upgrade; hidden when it ends.
    Engine::cView* getUpgradeEffect() const { return m_upgradeEffect.get(); }

    // Items of the kind taken from the provider and locked there, one goal
    // per item (one goal for all the money) from the provider's point to
    // the unit's; the number taken.
    int32_t createDeliveryGoalForBuilding(cLevelObject* provider, int32_t kind, int32_t needed, int32_t transaction);
    // A goal handed straight to a man who carries the kind; the amount he
    // carries, or 0 when he cannot reach the unit.
    int32_t createDeliveryGoalForMan(iMan* man, int32_t kind, int32_t transaction);
    // The loading men cover what they can; what is still needed.
    int32_t createDeliveryGoalsForLoadingMen(int32_t kind, int32_t transaction, int32_t needed);

    // An upgrade order: the price of levels[level] from the own storage
    // (may be null), then the connected storages nearest first, then the
    // loading men; then `menAmount` work goals made by `makeWorkGoal`, all
    // under one new transaction. A price the level cannot cover throws
    // `failure` and changes nothing.
    void placeUpgradeOrder(cCargoStorage* ownStorage, const std::function<iGoal*()>& makeWorkGoal,
                           const std::string& failure);

    void save(Engine::iArch& arch);
    // Reads the whole record before it changes anything.
    void restore(Engine::iArch& arch);

protected:
    ~cUpgradableUnit();

private:
    eUpgradeState m_state = eUpgradeState::Idle;
    int32_t m_level = 0;
    int32_t m_plannedLevel = 0;
    tUpgradeLevels m_levels;
    std::vector<iMan*> m_workingMen;
    int32_t m_workCount = 0;
    cCargoStorage m_delivered;
    cViewHandle<cProgressFloatExt> m_progressBar;
    cViewHandle<Engine::cView> m_upgradeEffect;
};
