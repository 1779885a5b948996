// A goal of the real goal base for the men's tests: it keeps the base's
// behaviour and writes what happens to it ("g.finalWork", "g.delete") into
// a journal the test owns; `finalWork` lets a test act from inside the
// goal's own call, as the goal classes do.
#pragma once

#include "game/units/goal.h"
#include "game/units/man.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

using tUnitJournal = std::vector<std::string>;

class JournalGoal final : public cGoal {
public:
    JournalGoal(tUnitJournal& journal, std::string name, int32_t transaction = -1)
        : m_journal(journal), m_name(std::move(name))
    {
        setTransactionId(transaction);
        setType(static_cast<int32_t>(eGoalType::Delivery));
    }
    ~JournalGoal() override { m_journal.push_back(m_name + ".delete"); }

    bool checkTransaction(int32_t) override { return false; }
    bool ownsTransaction() const override { return owns; }
    void doFinalWork() override
    {
        m_journal.push_back(m_name + ".finalWork");
        if (finalWork)
            finalWork(*this);
        // Still itself after whatever the work did to its man.
        m_journal.push_back(m_name + ".finalWork done, type " + std::to_string(getType()));
    }
    void cancel() override
    {
        m_journal.push_back(m_name + ".cancel");
        cGoal::cancel();
    }

    std::function<void(JournalGoal&)> finalWork;
    bool owns = false;

private:
    tUnitJournal& m_journal;
    std::string m_name;
};

} // namespace rwtest
