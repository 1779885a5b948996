/*
 * Supplies the common course of a job: execute is called at the end of a walk and picks cancel,
 * onSrc or onDst, which derived goals override or build on. The man is held through a handle that
 * may turn empty, so each step that uses him tests for null first. Dropped goals go through retire
 * into a shared batch that deletes them later, because a goal may be dropped while one of its own
 * methods is still running.
 */
#include "game/units/goal.h"

#include "engine/ui/view.h"
#include "engine/ui/viewManager.h"
#include "game/level/level.h"
#include "game/level/transactionManager.h"
#include "game/units/man.h"
#include "game/units/unitLevel.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

unsigned long long traceId(const void* object)
{
    return static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(object));
}

unsigned long long manId(const cMan* man)
{
    return man ? static_cast<unsigned long long>(man->getSerial()) : 0ull;
}

// The goals retired in this frame: a view of no picture, queued for
// destruction as soon as it is made, so that the view manager deletes it
// (and the goals with it) at the end of the tick, after every walk of the
// frame is over.
class cRetiredGoals final : public Engine::cView {
public:
    // The view manager deletes this object, so it must be created with new, as current() does.
    cRetiredGoals() : Engine::cView(nullptr) { Engine::cViewManager::queueDestroy(this); }
    ~cRetiredGoals() override
    {
        // Forgetting the batch here lets the next retire start a new one instead of reaching a
        // deleted view.
        if (s_current == this)
            s_current = nullptr;
        // A goal's destructor may retire no other goal: nothing reaches
        // the list while it empties.
        std::vector<std::unique_ptr<iGoal>> goals = std::move(m_goals);
        goals.clear();
    }

    static cRetiredGoals& current()
    {
        if (!s_current)
            s_current = new cRetiredGoals();
        return *s_current;
    }
    static std::size_t count() { return s_current ? s_current->m_goals.size() : 0; }

    void add(iGoal* goal)
    {
        // The batch owns its goals through unique_ptr, so the same address held twice would be
        // deleted twice.
        for (const auto& held : m_goals)
            if (held.get() == goal)
                return;
        m_goals.emplace_back(goal);
    }

private:
    static cRetiredGoals* s_current;
    std::vector<std::unique_ptr<iGoal>> m_goals;
};

cRetiredGoals* cRetiredGoals::s_current = nullptr;

} // namespace

cGoal::cGoal() = default;

cGoal::~cGoal() = default;

cMan* cGoal::getMan() const
{
    return m_man.get();
}

void cGoal::setMan(cMan* man)
{
    m_man.reset(man);
}

void cGoal::retire(iGoal* goal)
{
    if (goal)
        cRetiredGoals::current().add(goal);
}

std::size_t cGoal::retiredCount()
{
    return cRetiredGoals::count();
}

bool cGoal::assign(iMan* man)
{
    unitTrace(L"cGoal::assign(): try to assign goal %llx to man %llx.", traceId(this),
              man ? static_cast<unsigned long long>(man->getSerial()) : 0ull);
    dump();
    return false;
}

// The order is removed while the goal is still attached to the man. After setGlobalGoal(nullptr)
// the code uses the local man pointer and no member of the goal. Without a man the order stays in
// the queue.
void cGoal::cancel()
{
    unitTrace(L"cGoal::cancel(): cancel goal %llx", traceId(this));
    unitTrace(L"cGoal::cancel(): goal type = %d", m_type);
    unitTrace(L"cGoal::cancel(): goal transaction id = %d", m_transaction);
    unitTrace(L"cGoal::cancel(): goal src point = %d", m_src);
    unitTrace(L"cGoal::cancel(): goal dst point = %d", m_dst);
    unitTrace(L"cGoal::cancel(): goal's cargo type = %d", m_cargoType);
    cMan* man = getMan();
    if (!man)
        return;
    unitTrace(L"cGoal::cancel(): man = %llx", manId(man));
    if (ownsTransaction())
        deleteTransaction();
    man->getCargo().clear();
    man->setGlobalGoal(nullptr);
    man->arrange();
}

void cGoal::execute()
{
    unitTrace(L"cGoal::execute()");
    // Cancelling is tested first, so a goal cancelled on its way to the source does no work there.
    if (m_canceled)
        cancel();
    else if (m_goingToSrc)
        onSrc();
    else
        onDst();
}

// The base leaves m_goingToSrc as it is. A derived goal that moves on to its destination must set
// it to false, or the next execute runs onSrc again.
void cGoal::onSrc()
{
    unitTrace(L"cGoal::onSrc(): man came to goal src point, man = %llx, goal = %llx", manId(getMan()), traceId(this));
    dump();
}

void cGoal::onDst()
{
    unitTrace(L"cGoal::onDst(): man came to goal dst point, man = %llx, goal = %llx", manId(getMan()), traceId(this));
    dump();
    // The final work is not done in this call; the man is arranged first, and a goal without a man
    // does nothing more.
    if (mustArrangeMan()) {
        unitTrace(L"cGoal::onDst(): man must be arranged before");
        if (cMan* man = getMan())
            man->arrange();
        return;
    }
    doFinalWork();
}

bool cGoal::isDeliveryGoal() const
{
    // A type with no entry in the table counts as no delivery.
    const sGoalTypeInfo* info = findGoalType(m_type);
    return info && info->delivery;
}

void cGoal::deleteTransaction()
{
    cLevel* level = activeLevel();
    if (!level)
        return;
    // Without a queue nothing is removed, but the connections are still refreshed.
    if (cTransactionManager* queue = level->getTransactionManager())
        queue->removeTransaction(m_transaction);
    level->updateConnections(false);
}

cLevelObject* cGoal::getLevelObject(int32_t point) const
{
    const cLevel* level = activeLevel();
    return level ? level->getObjectAt(point) : nullptr;
}

void cGoal::dump() const
{
    unitTrace(L"goal address = %llx", traceId(this));
    unitTrace(L"goal type = %d", m_type);
    unitTrace(L"goal transaction id = %d", m_transaction);
    unitTrace(L"goal src point = %d", m_src);
    unitTrace(L"goal dst point = %d", m_dst);
    unitTrace(L"goal's cargo type = %d", m_cargoType);
    unitTrace(L"goal index = %d", m_index);
}
