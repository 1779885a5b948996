// A goal: one job for one man. He walks to its source point, does
// something there, walks to its destination and finishes the job there.
// cGoal is the base of every goal class; each class writes its own type
// id (unitKinds.h) and overrides what it does at either end.
//
// Every time one of the man's walks ends, he runs execute: a cancelled goal
// cancels, one still going to its source runs onSrc, any other onDst.
//
// Lifetime: a goal waiting in the level's queue belongs to the queue; a goal
// given to a man belongs to him. A goal that is finished or cancelled is
// dropped by its man from inside its own calls (doFinalWork frees the man,
// cancel drops him), so a dropped goal is never deleted at once: it is
// retired, and the retired goals are deleted together after the frame, each
// exactly once.
#pragma once

#include "game/level/levelObject.h"
#include "game/level/unitsSeam.h"
#include "game/level/viewHandle.h"
#include "game/units/unitKinds.h"

#include <cstdint>

class cLevelObject;
class cMan;
class cLevel;

class cGoal : public iGoal {
public:
    cGoal();
    // Releases nothing: the goal owns none of what it points at.
    ~cGoal() override;

    // iGoal.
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
    // The base traces the try and refuses; each class that can be done
    // calls it first.
    bool assign(iMan* man) override;
    // True: the goal waits in this pass. Each class answers for itself.
    bool checkTransaction(int32_t servedTransaction) override = 0;
    bool ownsTransaction() const override { return true; }
    // With a man: his cargo is emptied, he drops the goal and is arranged
    // (a goal that owns its order first removes the rest of it). Without one
    // only the trace is written.
    void cancel() override;
    void doFinalWork() override {}
    bool isDeliveryGoal() const override;
    // The rest of the order leaves the queue; the connections are refreshed.
    void deleteTransaction() override;

    // The man's walk ended here: cancel, onSrc or onDst.
    virtual void execute();
    virtual bool mustArrangeMan() const { return false; }
    virtual void onSrc();
    // The final work, directly or once the man is arranged.
    virtual void onDst();
    // Its man leaves the level while he holds it. True when the goal went
    // back to the level's queue for another man (it is not his any more);
    // false leaves it to be dropped with him.
    virtual bool onManRemoved(cMan&) { return false; }

    void setType(int32_t type) { m_type = type; }
    int32_t getIndex() const { return m_index; }
    void setIndex(int32_t index) { m_index = index; }
    int32_t getCargoType() const { return m_cargoType; }
    int32_t getAmount() const { return m_amount; }
    bool isCanceled() const { return m_canceled; }
    void setCanceled(bool canceled) { m_canceled = canceled; }
    // The man while he lives: one removed from the level answers null.
    cMan* getMan() const;
    void setMan(cMan* man);
    // The object served or drawn from, while it lives: a segment, fence or
    // unit removed from the level answers null and is never touched.
    cLevelObject* getTargetObject() const { return m_target.get(); }
    void setTargetObject(cLevelObject* object) { m_target.reset(object); }
    // The object the level shows at that point.
    cLevelObject* getLevelObject(int32_t point) const;
    // Seven lines to the level's log, the index last.
    void dump() const;

    // Deleted after the frame, once however often it is retired.
    static void retire(iGoal* goal);
    // Goals retired and not yet deleted.
    static std::size_t retiredCount();

private:
    cViewHandle<cMan> m_man;
    int32_t m_type = -1;
    int32_t m_index = 0;
    int32_t m_src = -1;
    int32_t m_dst = -1;
    int32_t m_cargoType = -1;
    int32_t m_amount = 0;
    bool m_canceled = false;
    int32_t m_transaction = -1;
    bool m_goingToSrc = false;
    cViewHandle<cLevelObject> m_target;
};
