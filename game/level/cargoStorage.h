// The goods a building holds: the five amounts of eCargoType free to take,
// the amounts locked for deliveries under way, a capacity, and an optional
// progress bar ("CargoProgress").
//
// The capacity limits the four goods together (food, wood, stone, iron);
// money is not limited. A delivery goal moves items from the cargo to the
// locked amounts when it is made, and they leave the locked amounts when a
// man collects them or the goal is cancelled. The bar shows the total held,
// money included, against the capacity.
//
// An add never takes more than fits and never reports less than nothing:
// a storage that already holds more than its capacity (a lowered capacity,
// or cargo set directly) takes nothing and answers 0, so that a caller who
// subtracts what was added never makes goods out of thin air.
//
// The record in the level state: cargo (five int32), locked (five int32),
// capacity (int32), 44 bytes, little-endian.
#pragma once

#include "game/level/graph/resources.h"

#include <cstdint>

namespace Engine {
class iArch;
class iXmlNode;
} // namespace Engine

class cProgressFloatExt;

// The storage's record, as its owner's record holds it.
struct sCargoStorageRecord {
    sResources cargo;
    sResources locked;
    int32_t capacity = 0;
};

// The one field list of the record, both ways.
void transfer(Engine::iArch& arch, sCargoStorageRecord& record);

class cCargoStorage {
public:
    static constexpr int32_t kRecordSize = 44;

    cCargoStorage() = default;
    cCargoStorage(const cCargoStorage&) = delete;
    cCargoStorage& operator=(const cCargoStorage&) = delete;
    // The bar is hidden, disabled and queued for destruction.
    virtual ~cCargoStorage();

    // With a child "CargoProgress": a new bar without a parent, loaded from
    // it and hidden.
    virtual void load(const Engine::iXmlNode& node);
    // Adds what fits of n items of the kind (all of n for money); the number
    // added, 0 when nothing fits. updateView(false) runs after an add.
    virtual int32_t addCargo(int32_t kind, int32_t n);
    // Takes up to n items of the kind; the number taken.
    virtual int32_t takeCargo(int32_t kind, int32_t n);
    // Room for at least one more item (money does not count).
    virtual bool hasFreeSpace() const;
    // For owners that react to removed cargo (the mills).
    virtual void onCargoRemoved() {}
    // Run after cargo was added; buildings route it to their view update.
    virtual void updateView(bool) {}

    sResources& getCargo() { return m_cargo; }
    const sResources& getCargo() const { return m_cargo; }
    // Sets the amounts as they are: no capacity test, no hook.
    void setCargo(int32_t money, int32_t food, int32_t wood, int32_t stone, int32_t iron);
    const sResources& getLocked() const { return m_locked; }
    void lockCargo(int32_t kind, int32_t n);
    // Up to n of the locked items of the kind leave the locked amounts; the
    // number that left. They do not return to the cargo.
    int32_t unlockCargo(int32_t kind, int32_t n);
    int32_t getCapacity() const { return m_capacity; }
    // Also the bar's maximum.
    void setCapacity(int32_t capacity);
    // Every cargo amount 0 (the locked amounts and the capacity stay).
    void clearCargo();
    // The bar shows the total held, money included.
    void updateProgress();
    // Up to n items one at a time, money first, each kind emptied before the
    // next; plays "steal_item" when anything was taken.
    sResources takeMixedCargo(int32_t n);
    // The room left: the capacity less the four goods held (negative when
    // the storage holds more than its capacity).
    int32_t getFreeSpace() const;

    void save(Engine::iArch& arch);
    // Reads the whole record before it changes anything; a record shorter
    // than 44 bytes throws and leaves the storage as it was.
    void restore(Engine::iArch& arch);
    // The record of what it holds, and the storage set from one (the bar
    // follows); for an owner that reads its whole record before it applies
    // any of it.
    sCargoStorageRecord getStorageRecord() const { return {m_cargo, m_locked, m_capacity}; }
    void applyStorageRecord(const sCargoStorageRecord& record);

    cProgressFloatExt* getProgressBar() const { return m_progressBar; }

private:

    sResources m_cargo;
    sResources m_locked;
    int32_t m_capacity = 0;
    // A root view of its own, owned by the storage until its destructor
    // queues it.
    cProgressFloatExt* m_progressBar = nullptr;
};
