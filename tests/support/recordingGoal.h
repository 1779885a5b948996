// A goal for tests of what queues, hands out and cancels goals, before and
// beside the real goals: it keeps what it is told and writes the calls that
// matter to the order of events ("g1.cancel", "g1.delete") into a journal
// the test owns. `onCancel` lets a test call back into its caller from
// inside the cancel, as real goals do.
#pragma once

#include "game/level/graph/resources.h"
#include "game/level/unitsSeam.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

using tJournal = std::vector<std::string>;

class RecordingGoal : public iGoal {
public:
    RecordingGoal(tJournal& journal, std::string name, int32_t transaction, int32_t type = 0)
        : m_journal(journal), m_name(std::move(name)), m_transaction(transaction), m_type(type)
    {
    }
    ~RecordingGoal() override { m_journal.push_back(m_name + ".delete"); }

    int32_t getType() const override { return m_type; }
    int32_t getSrcPoint() const override { return m_src; }
    int32_t getDstPoint() const override { return m_dst; }
    int32_t getTransactionId() const override { return m_transaction; }
    bool isGoingToSrc() const override { return m_goingToSrc; }
    void setSrcPoint(int32_t point) override { m_src = point; }
    void setDstPoint(int32_t point) override { m_dst = point; }
    void setCargoType(int32_t kind) override { m_cargoType = kind; }
    void setAmount(int32_t amount) override { m_amount = amount; }
    void setGoingToSrc(bool goingToSrc) override { m_goingToSrc = goingToSrc; }
    void setTransactionId(int32_t id) override { m_transaction = id; }
    bool assign(iMan* man) override
    {
        m_journal.push_back(m_name + ".assign");
        m_man = man;
        return m_accepts;
    }
    // An upgrade's work goal also waits while another upgrade is served.
    bool checkTransaction(int32_t servedTransaction) override
    {
        return m_waits || (m_waitsForServedUpgrade && servedTransaction != -1 && servedTransaction != m_transaction);
    }
    bool ownsTransaction() const override { return m_ownsTransaction; }
    void cancel() override
    {
        m_journal.push_back(m_name + ".cancel");
        if (onCancel)
            onCancel(*this);
    }
    void doFinalWork() override { m_journal.push_back(m_name + ".finalWork"); }
    bool isDeliveryGoal() const override { return m_delivery; }
    void deleteTransaction() override { m_journal.push_back(m_name + ".deleteTransaction"); }

    const std::string& name() const { return m_name; }

    std::function<void(RecordingGoal&)> onCancel;
    bool m_accepts = true;
    bool m_waits = false;
    bool m_waitsForServedUpgrade = false;
    bool m_ownsTransaction = false;
    bool m_delivery = false;
    iMan* m_man = nullptr;
    int32_t m_cargoType = 0;
    int32_t m_amount = 0;

private:
    tJournal& m_journal;
    std::string m_name;
    int32_t m_transaction;
    int32_t m_type;
    int32_t m_src = -1;
    int32_t m_dst = -1;
    bool m_goingToSrc = true;
};

} // namespace rwtest
