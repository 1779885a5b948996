// The market: the trading building, the common base of the port and the
// shop. It owns its trade operations (market tasks, keyed by their unique
// ids) and offers each in the time windows of its schedule, counted on the
// market's own clock, which runs only while the level runs.
//
// Free mode: each task has a schedule entry, first at its start time (-1:
// a random time within the random period). When an entry falls due, an
// offered task is withdrawn (and comes again after its delay when it
// repeats), a withdrawn one is offered for its length (0: for good) once
// the task it depends on was performed. Lengths and delays of -1 are random.
//
// Order mode ("Ordered"): the tasks are offered one after the other in the
// order of the level file, each for its length, and the order starts again
// when the first task repeats. A first start time below 0 keeps the market
// closed.
//
// Task ids are meant to be unique within a market; a later task of an id
// already taken takes its place in the map, while the order keeps both.
//
// The saved record: the building's, the number of tasks (uint32), each
// task's record in ascending id order, the ordered flag (int32). The port
// and the shop read it back, for they make the tasks; a restored market
// keeps its tasks in the record's order.
#pragma once

#include "game/buildings/building.h"
#include "game/units/marketHost.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

class cMarketTask;
namespace Engine {
class cButtonPrototype;
}

class cMarket : public cBuilding, public iMarketHost {
public:
    static constexpr const char* kAvailableEffect = "Effects/UpAvailEffect.xml";

    struct sScheduleEntry {
        float time;
        cMarketTask* task;
    };

    explicit cMarket(Engine::cView* parent);
    ~cMarket() override;

    // Per frame: the schedule, on the raw frame time, while the level runs.
    void update() override;
    // "random_period", "random_duration", "progress_panel_pos",
    // "progress_panel_offset".
    void load(const Engine::iXmlNode& node) override;
    void init() override;
    void save(Engine::iArch& arch) override;
    // The building's record only: the port and the shop read the rest.
    void restore(Engine::iArch& arch) override;
    // The building's node, then "Ordered".
    void loadLevelNode(const Engine::iXmlNode& node) override;
    // The availability effect of trades that became possible.
    void updateView(bool hide) override;
    std::string getStateImageName() override { return "init_state"; }
    // The click: only for a market the player's roads reach; the market's
    // menu opens and the level pauses under it.
    void onClick();

    // iMarketHost.
    cLevelObject* getMarketObject() override { return this; }
    int32_t getMarketPoint() const override { return getPoint(); }
    Vector2 getMarketPosition() const override { return getPosition(); }
    bool isMarketConnected() const override { return isPlayerConnected(); }
    void addYield(const sResources& yield) override;
    void activateTask(cMarketTask* task) override;
    void deactivateTask(cMarketTask* task) override;
    void removeScheduleEntry(cMarketTask* task) override;
    // The delivered-price bar of every trade with an order under way,
    // stacked from "progress_panel_pos"; the others' hidden.
    void updateProgressPanels() override;
    void rescheduleShip(cMarketTask*) override {}
    float getClock() const override { return m_clock; }
    float drawLength(float length) const override { return resolveLength(length); }

    // iBuilding: the price delivered to its trades' orders not yet
    // performed, which a restored trade starts without.
    sResources getGoodsDeliveredForOrders() const override;

    // One step of the schedule over dt seconds of the market's clock (the
    // per-frame update without the pause test and the timer). In free mode
    // each entry that fell due is run (runDueEntry); a closed order (a
    // first start below 0) keeps the clock still and skips the step's end
    // (afterScheduleStep).
    void runSchedule(float dt);
    // Sorted by time, stable; next time := the first entry's.
    virtual void resetSchedule();
    // Order mode: the current task ends and the next one is offered.
    virtual void updateSchedule();
    // The trade menu of the market's kind; false when there is none.
    virtual bool openMenu() { return false; }

    float getRandomPeriod() const { return m_randomPeriod; }
    void setRandomPeriod(float period) { m_randomPeriod = period; }
    // No dependency, or the task it depends on was performed.
    bool canActivate(cMarketTask* task) const;
    // The task's plan is already held: completed and withdrawn.
    void markCompletedIfOwned(cMarketTask* task);
    // The offered tasks, in id order.
    std::vector<cMarketTask*> getActiveTasks() const;
    cMarketTask* findTask(const std::string& id) const;
    const std::map<std::string, cMarketTask*>& getTasks() const { return m_tasks; }
    const std::vector<cMarketTask*>& getOrder() const { return m_order; }
    const std::list<sScheduleEntry>& getSchedule() const { return m_schedule; }
    float getNextTime() const { return m_nextTime; }

protected:
    using tScheduleEntry = std::list<sScheduleEntry>::iterator;

    // A free-mode entry that fell due: an offered task is withdrawn and
    // comes again after its delay when it repeats (else its entry goes); a
    // withdrawn one whose dependency was performed is offered for its
    // length (0: for good, and its entry goes). The entry after it.
    virtual tScheduleEntry runDueEntry(tScheduleEntry entry);
    // What a step does after the clock moved on by dt.
    virtual void afterScheduleStep(float /*dt*/) {}
    // A new task of this market's kind (a plain task, a ship).
    virtual cMarketTask* createTask() = 0;
    // The task after it read its node or record (the ship finds its route).
    virtual void prepareTask(cMarketTask* task);
    // "Tasks": one task per child, in file order.
    void loadTasks(const Engine::iXmlNode& node);
    // The count, the tasks and the ordered flag; the whole part is read
    // before the market's tasks change.
    void restoreTasks(Engine::iArch& arch);
    void clearTasks();
    // A random time within the period (or the duration) for -1.
    float resolveDelay(float delay) const;
    float resolveLength(float length) const;

    std::list<sScheduleEntry> m_schedule;
    float m_clock = 0.0f;
    float m_nextTime = 0.0f;
    bool m_ordered = false;
    int32_t m_orderIndex = -1;
    bool m_orderRepeat = false;

private:
    static void marketClicked(Engine::cButtonPrototype* button);
    // Takes the task into the map (in place of one of its id) and the order.
    void addTask(std::unique_ptr<cMarketTask> task);

    std::map<std::string, cMarketTask*> m_tasks;
    std::vector<cMarketTask*> m_order;
    float m_randomPeriod = 100.0f;
    float m_randomDuration = 100.0f;
    Vector2 m_progressPanelPos{0.0f, 0.0f};
    Vector2 m_progressPanelOffset{0.0f, 0.0f};
};
