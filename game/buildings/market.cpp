/*
 * Holds a market's trades and opens and closes them by its own clock. Trades come from the level
 * node or from a saved record and enter through addTask; m_order owns them, while m_tasks and
 * m_schedule only point at them. They must be in place before init, which marks trades already
 * settled and prepares one of two modes: a timed entry for each remaining trade, or, when
 * m_ordered is set, a walk along m_order one trade at a time. update then feeds the frame time to
 * runSchedule, which compares m_clock with m_nextTime.
 */
#include "game/buildings/market.h"

#include "engine/core/arch.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "game/buildings/xmlValues.h"
#include "game/common/random.h"
#include "game/level/progressFloatExt.h"
#include "game/level/savedRecord.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/marketTask.h"
#include "game/widgets/newControlEffect.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

cMarket::cMarket(Engine::cView* parent) : cBuilding(parent) {}

cMarket::~cMarket()
{
    clearTasks();
}

// The schedule and the map hold bare pointers, so they are emptied before the trades are deleted.
// The owning list is swapped out first, so the market no longer names a trade while it is being
// destroyed.
void cMarket::clearTasks()
{
    m_schedule.clear();
    std::vector<cMarketTask*> order;
    order.swap(m_order);
    m_tasks.clear();
    for (cMarketTask* task : order)
        delete task;
}

void cMarket::load(const Engine::iXmlNode& node)
{
    cBuilding::load(node);
    buildingXml::readFloat(node, L"random_period", m_randomPeriod);
    buildingXml::readFloat(node, L"random_duration", m_randomDuration);
    buildingXml::readVector2(node, L"progress_panel_pos", m_progressPanelPos);
    buildingXml::readVector2(node, L"progress_panel_offset", m_progressPanelOffset);
}

void cMarket::loadLevelNode(const Engine::iXmlNode& node)
{
    cBuilding::loadLevelNode(node);
    int32_t ordered = m_ordered ? 1 : 0;
    if (buildingXml::readInt(node, L"Ordered", ordered))
        m_ordered = ordered != 0;
}

void cMarket::addTask(std::unique_ptr<cMarketTask> task)
{
    // A later task of an id already taken takes its place in the map; the
    // order, which owns the tasks, keeps both.
    cMarketTask* raw = task.release();
    m_tasks[raw->getId()] = raw;
    m_order.push_back(raw);
}

void cMarket::prepareTask(cMarketTask* task)
{
    task->resetDelivered();
}

void cMarket::loadTasks(const Engine::iXmlNode& node)
{
    // Done before the node is looked at: a level without "Tasks" leaves the market with no trades,
    // and loading twice does not double them.
    clearTasks();
    Engine::iXmlNode* tasks = nullptr;
    if (!node.getChild("Tasks", tasks) || !tasks)
        return;
    for (uint32_t i = 0;; ++i) {
        Engine::iXmlNode* child = nullptr;
        if (!tasks->getChildAt(i, child) || !child)
            break;
        // Held by a unique_ptr until addTask takes it, so a trade whose loading throws is still
        // deleted.
        std::unique_ptr<cMarketTask> task(createTask());
        task->loadFromLevel(*child);
        prepareTask(task.get());
        addTask(std::move(task));
    }
}

namespace {

// The market's own part, after the building's: its trades (a count, then
// each trade's record, in the order of their ids) and whether the player
// has ordered from it.
struct sMarketRecord {
    // Saving: the market's trades; restoring: fresh ones, owned by `made`
    // until they are the market's.
    std::vector<cMarketTask*> tasks;
    std::vector<std::unique_ptr<cMarketTask>> made;
    int32_t ordered = 0;
};

// Serves both directions, so saving and restoring cannot disagree about the layout. When
// restoring, the list starts empty and is filled with fresh trades before their records are read.
void transfer(Engine::iArch& arch, sMarketRecord& record, const std::function<cMarketTask*()>& makeTask)
{
    auto count = static_cast<int32_t>(record.tasks.size());
    arch & count;
    if (arch.isReading()) {
        // Checked before any trade is made; a damaged count would otherwise create trades for
        // records that are not there.
        if (!savedRecord::countFits(arch, count, cUpgradableUnit::kRecordSize))
            throw std::string("cMarket::restore(): the task count is larger than the record");
        for (int32_t i = 0; i < count; ++i) {
            record.made.emplace_back(makeTask());
            record.tasks.push_back(record.made.back().get());
        }
    }
    for (cMarketTask* task : record.tasks) {
        if (arch.isReading())
            task->restoreState(arch);
        else
            task->saveState(arch);
    }
    arch & record.ordered;
}

void check(const sMarketRecord& record)
{
    if (!savedRecord::isFlag(record.ordered))
        throw "cMarket::restore(): the ordered flag is " + std::to_string(record.ordered) + ", not 0 or 1";
}

} // namespace

void cMarket::save(Engine::iArch& arch)
{
    cBuilding::save(arch);
    sMarketRecord record;
    for (const auto& [id, task] : m_tasks)
        record.tasks.push_back(task);
    record.ordered = m_ordered ? 1 : 0;
    // No maker is passed, because transfer calls it only when reading.
    transfer(arch, record, {});
}

void cMarket::restore(Engine::iArch& arch)
{
    // Reads the building's part only. save writes the trades right behind it, so restoreTasks has
    // to be the next to read from the archive.
    cBuilding::restore(arch);
}

// Everything is read and checked in a local record first. A refused record throws before
// clearTasks, so the market still has its former trades then, and the fresh ones are deleted with
// the record.
void cMarket::restoreTasks(Engine::iArch& arch)
{
    sMarketRecord record;
    try {
        transfer(arch, record, [this] { return createTask(); });
        check(record);
    } catch (...) {
        // Refused as the building's own part refuses.
        forgetBuildingRecord();
        throw;
    }

    clearTasks();
    for (auto& task : record.made) {
        prepareTask(task.get());
        addTask(std::move(task));
    }
    m_ordered = record.ordered != 0;
}

sResources cMarket::getGoodsDeliveredForOrders() const
{
    sResources goods;
    // Goes through the owning list and not the map, so a trade whose id was taken over by a later
    // one is counted too.
    for (const cMarketTask* task : m_order)
        for (std::size_t kind = 0; kind < goods.amounts.size(); ++kind) {
            // Each order's share is within its price; the sum stays in range.
            const int64_t total = int64_t{goods.amounts[kind]} + task->getDeliveredCargo().amounts[kind];
            goods.amounts[kind] = static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX));
        }
    return goods;
}

// A delay of -1 asks for a random one: with a random period of 30 it is drawn between 0 and 30 at
// every call. Other values are used as they stand. resolveLength does the same with the random
// duration.
float cMarket::resolveDelay(float delay) const
{
    return delay == -1.0f ? randFloat(0.0f, m_randomPeriod, 0.0f) : delay;
}

float cMarket::resolveLength(float length) const
{
    return length == -1.0f ? randFloat(0.0f, m_randomDuration, 0.0f) : length;
}

void cMarket::init()
{
    cBuilding::init();
    setOnClick(&cMarket::marketClicked);
    if (cLevel* level = activeLevel()) {
        std::vector<iMarketTask*> tasks;
        for (auto& [id, task] : m_tasks)
            tasks.push_back(task);
        level->registerMarketTasks(tasks);
    }
    m_schedule.clear();
    if (!m_ordered) {
        for (auto& [id, task] : m_tasks) {
            markCompletedIfOwned(task);
            // A trade that stays open without end, does not repeat and is already settled gets no
            // entry, so it can never open again.
            if (task->getLength() == 0.0f && !task->getRepeat() && task->isCompleted()) {
                task->setActive(false);
                continue;
            }
            m_schedule.push_back({resolveDelay(task->getStartTime()), task});
        }
        resetSchedule();
    } else {
        // -1 means that no trade has been opened yet; updateSchedule steps to 0 before it opens
        // the first.
        m_orderIndex = -1;
        if (!m_order.empty()) {
            m_nextTime = m_order.front()->getStartTime();
            // In an ordered market the first trade decides for the whole round whether it repeats,
            // and the others are made to agree.
            m_orderRepeat = m_order.front()->getRepeat();
            markCompletedIfOwned(m_order.front());
            for (cMarketTask* task : m_order) {
                task->setRepeat(m_orderRepeat);
                markCompletedIfOwned(task);
            }
        }
    }
    // Each trade's delivered-price bar stands on the market.
    for (auto& [id, task] : m_tasks)
        if (cProgressFloatExt* bar = task->getDeliveredStorage().getProgressBar())
            bar->setParent(this);
}

void cMarket::marketClicked(Engine::cButtonPrototype* button)
{
    if (auto* market = dynamic_cast<cMarket*>(button))
        market->onClick();
}

void cMarket::onClick()
{
    if (!isPlayerConnected())
        return;
    closeTutorialTipOn(this);
    // The level is paused only once the menu is open; otherwise it would stand still with nothing
    // on the screen to close.
    if (!openMenu())
        return;
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr)
        screen->pause();
}

void cMarket::update()
{
    cBuilding::update();
    // The market's clock stands still during a pause, so an open trade loses none of its time.
    if (isLevelPaused())
        return;
    const Engine::cTimer* timer = Engine::getTimer();
    runSchedule(timer ? timer->getRawFrameTime() : 0.0f);
}

// One step of the clock. Times are compared before dt is added, so a trade with start time 0 opens
// in the very first step.
void cMarket::runSchedule(float dt)
{
    if (!m_ordered) {
        // m_nextTime is the earliest entry's time, so the list is walked only when at least one
        // entry is due. It is sorted again afterwards, because the entries handled have new times.
        if (!m_schedule.empty() && m_nextTime <= m_clock) {
            for (auto it = m_schedule.begin(); it != m_schedule.end();)
                it = it->time <= m_clock ? runDueEntry(it) : std::next(it);
            resetSchedule();
        }
    } else if (m_nextTime < 0.0f) {
        // A negative next time stops an ordered market altogether: the clock and afterScheduleStep
        // are passed over as well.
        return;
    } else {
        updateSchedule();
    }
    m_clock += dt;
    afterScheduleStep(dt);
}

// An entry's time is the moment of its next switch, open or shut. A repeating trade with start 10,
// length 20 and delay 5 opens at 10, closes at 30 and opens again at 35. The sums start from the
// entry's time and not from the clock, so late frames do not add up. The iterator returned is the
// one to go on with, since the entry itself may be erased.
cMarket::tScheduleEntry cMarket::runDueEntry(tScheduleEntry entry)
{
    cMarketTask* task = entry->task;
    if (task->isActive()) {
        deactivateTask(task);
        if (!task->getRepeat())
            return m_schedule.erase(entry);
        // Reached only by a repeating trade; a trade that does not repeat lost its entry when it
        // closed.
        entry->time += resolveDelay(task->getDelay());
    } else if (canActivate(task)) {
        activateTask(task);
        // A length of 0 means open without end, so nothing is left to schedule.
        if (task->getLength() == 0.0f)
            return m_schedule.erase(entry);
        entry->time += resolveLength(task->getLength());
    }
    return std::next(entry);
}

// Closes the current trade and opens the next. With a start at 5 and lengths of 10 and 20, the
// first is open from 5 to 15 and the second from 15 to 35; a repeating round then starts over with
// the first at 35.
void cMarket::updateSchedule()
{
    const int32_t count = static_cast<int32_t>(m_order.size());
    if (m_nextTime > m_clock || m_orderIndex >= count)
        return;
    if (m_orderIndex >= 0)
        deactivateTask(m_order[static_cast<std::size_t>(m_orderIndex)]);
    ++m_orderIndex;
    if (m_orderIndex >= count) {
        // The index stays at the count, and the test at the top then keeps the finished round from
        // going on.
        if (!m_orderRepeat)
            return;
        m_orderIndex = 0;
    }
    cMarketTask* task = m_order[static_cast<std::size_t>(m_orderIndex)];
    // A trade that may not open leaves m_nextTime alone, so the next step moves on to the one
    // after it: a blocked trade is passed over, not waited for.
    if (canActivate(task)) {
        activateTask(task);
        // A random length is drawn here like everywhere else: taken as -1
        // it would put the next time back and close the market for good.
        m_nextTime += resolveLength(task->getLength());
    }
}

void cMarket::resetSchedule()
{
    m_schedule.sort([](const sScheduleEntry& a, const sScheduleEntry& b) { return a.time < b.time; });
    // With no entries the old time remains, which does no harm, since runSchedule asks for an
    // empty list first.
    if (!m_schedule.empty())
        m_nextTime = m_schedule.front().time;
}

void cMarket::activateTask(cMarketTask* task)
{
    task->setActive(true);
    task->setFlagA(false);
}

void cMarket::deactivateTask(cMarketTask* task)
{
    task->setActive(false);
}

// Must not be called for the entry that runDueEntry is handling, because its iterator would be
// left pointing at an erased element. A trade without an entry is ignored.
void cMarket::removeScheduleEntry(cMarketTask* task)
{
    const auto it = std::find_if(m_schedule.begin(), m_schedule.end(),
                                 [task](const sScheduleEntry& entry) { return entry.task == task; });
    if (it != m_schedule.end())
        m_schedule.erase(it);
}

bool cMarket::canActivate(cMarketTask* task) const
{
    const std::string& depends = task->getDepends();
    if (depends.empty() || depends == "no")
        return true;
    const cMarketTask* dependency = findTask(depends);
    // An id that no trade bears does not block: the trade opens as if it depended on nothing.
    return !dependency || dependency->isCompleted();
}

void cMarket::markCompletedIfOwned(cMarketTask* task)
{
    const cLevel* level = activeLevel();
    // A trade for a product counts as settled once the level has at least one of that product; -1
    // marks a trade without one.
    if (task->getProductId() != -1 && level && level->getProductCount(task->getProductId()) >= 1) {
        task->setCompleted(true);
        task->setActive(false);
    }
}

std::vector<cMarketTask*> cMarket::getActiveTasks() const
{
    std::vector<cMarketTask*> active;
    for (const auto& [id, task] : m_tasks)
        if (task->isActive())
            active.push_back(task);
    return active;
}

cMarketTask* cMarket::findTask(const std::string& id) const
{
    const auto it = m_tasks.find(id);
    return it == m_tasks.end() ? nullptr : it->second;
}

void cMarket::addYield(const sResources& yield)
{
    // setCargo replaces all the amounts at once, so the yield is added to the present cargo first.
    const sResources& cargo = getCargo();
    sResources sum;
    for (int32_t k = 0; k < kCargoTypeCount; ++k)
        sum.amounts[static_cast<std::size_t>(k)] =
            cargo.amounts[static_cast<std::size_t>(k)] + yield.amounts[static_cast<std::size_t>(k)];
    const auto& a = sum.amounts;
    setCargo(a[0], a[1], a[2], a[3], a[4]);
}

void cMarket::updateView(bool hide)
{
    cBuilding::updateView(hide);
    bool effectShown = false;
    for (auto& [id, task] : m_tasks) {
        if (!task->isActive() || task->hasValidProduct())
            continue;
        const bool available = task->canStart();
        // The effect marks the moment a trade becomes startable, not the state: flag B remembers
        // the answer of the last pass. Several trades that become startable together share one
        // effect.
        if (available && !task->getFlagB() && isVisible() && !effectShown && Engine::getResourceManager()) {
            new cNewControlEffect(this, getBoundingRect(), getDeep() + 1.0f, kAvailableEffect);
            effectShown = true;
        }
        // Stored even if no effect could be shown, so a trade that became startable while the
        // market was hidden does not set one off later.
        task->setFlagB(available);
    }
    updateTip();
}

void cMarket::updateProgressPanels()
{
    Vector2 q = getPosition();
    q.x += m_progressPanelPos.x;
    q.y += m_progressPanelPos.y;
    for (auto& [id, task] : m_tasks) {
        cProgressFloatExt* bar = task->getDeliveredStorage().getProgressBar();
        if (!bar)
            continue;
        // Only busy trades take a place in the row: with the first and third busy and the second
        // idle, the third's bar stands one offset from the first, without a gap.
        if (!task->isIdle()) {
            bar->setPosition(q);
            bar->show();
            q.x += m_progressPanelOffset.x;
            q.y += m_progressPanelOffset.y;
        } else {
            bar->hide();
        }
    }
}
