// One trade of a market: what it costs (the price), what it brings (the
// yield) and, for a shop, the upgrade plan it sells. The market's schedule
// offers it (active) in time windows; while it is offered the player may
// order it. An order runs like an upgrade of the task: men carry the price
// to the market, one man performs the operation there, and the yield joins
// the market's cargo, from where the order's load goals carry it to the
// storages. Orders of a repeating task queue up (the pending orders,
// oldest first); the goals of an order wait for its turn.
//
// Its tick row shows one tick per pending order: the trade menu that
// places an order adds it, and each finished order takes one away. The row
// hangs on the task's menu button while a menu shows it.
//
// The task is a hidden level object, a child of its market, so that the
// goals that serve it hold it as their target and let go of it when it
// goes. It answers the market's point and the market's connection.
//
// An order the level cannot pay is refused before anything is taken,
// locked or queued.
//
// The saved record: the upgradable unit's (28 bytes), index (int32), id and
// depends (int32 length, then the bytes), start time, length, delay
// (float32), repeat (16 bits), product id, dock number (int32), price and
// yield (five int32 each: money, food, wood, stone, iron), completed (16
// bits). A restored task starts inactive and idle, first offered after its
// delay.
#pragma once

#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/upgradableUnit.h"
#include "game/widgets/ticksHolder.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Engine {
class iArch;
class iXmlNode;
} // namespace Engine

class iMarketHost;

class cMarketTask : public cLevelObject,
                    public cUpgradableUnit,
                    public iMarketTask,
                    public iMarketOrders,
                    public cTicksHolder {
public:
    static constexpr const char* kSettingsFile = "GameLogic/MarketTask.xml";
    static constexpr const char* kNotEnough =
        "cMarketTask::createUpgradeGoals(): there are not enough resources on the level to perform market operation";
    static constexpr int32_t kMarketGoalType = 10;

    // Reads the type settings ("GameLogic/MarketTask.xml") when the file is
    // there; its bars become children of the market's view.
    cMarketTask(iMarketHost* market, cLevelObject* marketView);
    ~cMarketTask() override;

    // The view's, not the tick row's: those are called by their class.
    using cLevelObject::load;
    using cLevelObject::setParent;

    // cLevelObject: the market's type.
    eLevelObjectType getTypeId() const override;

    // cUpgradableUnit.
    int32_t getPoint() override;
    // An order: the price's deliveries, the worker, the yield's loads.
    bool createUpgradeGoals() override;
    void onWorkerArrived() override;
    bool damage(int32_t) override { return false; }
    void finishUpgrade() override;
    int32_t getUpgradeGoalType() override { return kMarketGoalType; }
    int32_t getNeededAmount(int32_t kind) override;
    const sResources& getUpgradePrice() override { return m_price; }
    int32_t getMenNeeded(int32_t) override { return 1; }
    float getUpgradeTime() override { return 0.0f; }
    void showProgress(float, float) override {}
    void setProgressValue(float) override {}
    void hideProgress() override {}
    iGoal* createDeliveryGoal() override;

    // iMarketTask.
    int32_t getProductId() const override { return m_productId; }
    const sResources& getPrice() const override { return m_price; }
    bool isCompleted() const override { return m_completed; }
    void setCompleted(bool completed) override { m_completed = completed; }

    // iMarketOrders.
    int32_t getFirstTransaction() const override;
    bool hasTransaction(int32_t id) const override;
    bool isWaitingForShip() const override { return false; }

    // "Progress" and the delivered storage's keys, then the tick row's.
    virtual void loadSettings(const Engine::iXmlNode& node);
    // "index", "id", "depends", "start_time", "length", "delay", "repeat",
    // "product_id", "dock_number"; children "src_cargo" and "dst_cargo".
    virtual void loadFromLevel(const Engine::iXmlNode& node);
    virtual void saveState(Engine::iArch& arch);
    // Reads the whole record before it changes anything; a record that is
    // cut off throws and leaves the task as it was.
    void restoreState(Engine::iArch& arch);
    // The delivered storage empty, its capacity the price's total.
    virtual void resetDelivered();
    // An order is possible now: the market is connected, the task is
    // offered, it repeats or no order runs, and the level's goods cover the
    // price.
    virtual bool canStart();
    bool isAvailable() { return canStart(); }

    int32_t getIndex() const { return m_index; }
    void setIndex(int32_t index) { m_index = index; }
    const std::string& getId() const { return m_id; }
    void setId(const std::string& id) { m_id = id; }
    const std::string& getDepends() const { return m_depends; }
    void setDepends(const std::string& depends) { m_depends = depends; }
    float getStartTime() const { return m_startTime; }
    void setStartTime(float time) { m_startTime = time; }
    float getLength() const { return m_length; }
    void setLength(float length) { m_length = length; }
    float getDelay() const { return m_delay; }
    void setDelay(float delay) { m_delay = delay; }
    bool getRepeat() const { return m_repeat; }
    void setRepeat(bool repeat) { m_repeat = repeat; }
    void setProductId(int32_t id) { m_productId = id; }
    int32_t getDockNumber() const { return m_dockNumber; }
    const sResources& getDstCargo() const { return m_yield; }
    // The deal-done flag: an operation was performed since the last offer.
    bool getFlagA() const { return m_dealDone; }
    void setFlagA(bool value) { m_dealDone = value; }
    // The was-available flag of the market's availability effect.
    bool getFlagB() const { return m_wasAvailable; }
    void setFlagB(bool value) { m_wasAvailable = value; }

    iMarketHost* getMarket() const { return m_market; }
    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    // A plan id from 1 to 33.
    bool hasValidProduct() const { return m_productId >= 1 && m_productId <= 33; }
    const std::deque<int32_t>& getPendingOrders() const { return m_pending; }

private:
    iMarketHost* m_market;
    int32_t m_index = 0;
    std::string m_id;
    std::string m_depends;
    float m_startTime = 0.0f;
    float m_length = 0.0f;
    float m_delay = 0.0f;
    bool m_repeat = true;
    int32_t m_productId = -1;
    int32_t m_dockNumber = -1;
    sResources m_price;
    sResources m_yield;
    bool m_active = false;
    bool m_completed = false;
    std::deque<int32_t> m_pending;
    bool m_dealDone = false;
    bool m_wasAvailable = false;
};
