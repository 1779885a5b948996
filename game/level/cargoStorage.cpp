/*
 * Keeps a building's goods in two sets of amounts, free and locked, and mirrors the free total on
 * an optional bar. Adding and taking clamp the request, change the free amounts, refresh the bar
 * and return what really moved, so callers must book the returned number and not the one they
 * asked for. Locking and unlocking touch only the locked set; moving goods between the sets is
 * left to the caller. Saving and restoring pass through one plain record.
 */
#include "game/level/cargoStorage.h"

#include "engine/core/arch.h"
#include "engine/core/xml.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameSounds.h"
#include "game/level/progressFloatExt.h"
#include "game/level/savedRecord.h"

#include <algorithm>
#include <cassert>
#include <string>

namespace {

int32_t& amountOf(sResources& resources, int32_t kind)
{
    assert(kind >= 0 && kind < kCargoTypeCount && "a cargo kind is 0 to 4");
    return resources.amounts[static_cast<size_t>(kind)];
}

} // namespace

cCargoStorage::~cCargoStorage()
{
    if (!m_progressBar)
        return;
    m_progressBar->hide();
    m_progressBar->disable();
    Engine::cViewManager::queueDestroy(m_progressBar);
}

void cCargoStorage::load(const Engine::iXmlNode& node)
{
    Engine::iXmlNode* barNode = nullptr;
    // Without this child the bar stays null, which is why every use of it is guarded.
    if (!node.getChild("CargoProgress", barNode))
        return;
    auto* bar = new cProgressFloatExt(nullptr);
    m_progressBar = bar;
    bar->load(*barNode);
    bar->hide();
}

int32_t cCargoStorage::getFreeSpace() const
{
    // Locked goods are not in this sum, so goods moved from the cargo to the locked amounts make
    // room for new ones.
    return m_capacity - m_cargo.getTotal(false);
}

int32_t cCargoStorage::addCargo(int32_t kind, int32_t n)
{
    // With capacity 10 and 8 goods held, adding 5 food gives min(5, 2) = 2. With 12 held the room
    // is -2, so nothing is added and the result is raised to 0.
    const int32_t add = kind == static_cast<int32_t>(eCargoType::Money) ? n : std::min(n, getFreeSpace());
    if (add > 0) {
        amountOf(m_cargo, kind) += add;
        updateView(false);
    }
    updateProgress();
    return std::max(add, 0);
}

int32_t cCargoStorage::takeCargo(int32_t kind, int32_t n)
{
    // A reference into the cargo, so the subtraction below changes the stored amount. Holding 3, a
    // request for 5 takes 3.
    int32_t& held = amountOf(m_cargo, kind);
    // Taking less than nothing would add cargo out of thin air.
    const int32_t take = std::max(0, std::min(held, n));
    held -= take;
    updateProgress();
    return take;
}

bool cCargoStorage::hasFreeSpace() const
{
    return getFreeSpace() > 0;
}

void cCargoStorage::setCargo(int32_t money, int32_t food, int32_t wood, int32_t stone, int32_t iron)
{
    // The order must match the kind numbers, money at 0 to iron at 4, since the amounts are
    // indexed by kind.
    m_cargo.amounts = {money, food, wood, stone, iron};
}

void cCargoStorage::lockCargo(int32_t kind, int32_t n)
{
    // Locking less than nothing would free goods that deliveries still wait
    // for, and a later unlock would then give back what was never locked.
    if (n > 0)
        amountOf(m_locked, kind) += n;
}

int32_t cCargoStorage::unlockCargo(int32_t kind, int32_t n)
{
    int32_t& locked = amountOf(m_locked, kind);
    // A storage's own record may hold less than nothing locked (a building's
    // record with it is refused before it is applied); an unlock leaves
    // that as it is and never takes a storage below nothing.
    [[maybe_unused]] const int32_t before = locked;
    const int32_t released = std::max(0, std::min(locked, n));
    locked -= released;
    assert((before < 0 || locked >= 0) && "an unlock never releases more than the storage had locked");
    return released;
}

void cCargoStorage::setCapacity(int32_t capacity)
{
    m_capacity = capacity;
    if (m_progressBar)
        m_progressBar->setMaxValue(static_cast<float>(capacity));
}

void cCargoStorage::clearCargo()
{
    m_cargo.clear();
    if (m_progressBar)
        m_progressBar->setValue(0.0f);
}

void cCargoStorage::updateProgress()
{
    if (m_progressBar)
        m_progressBar->setValue(static_cast<float>(m_cargo.getTotal(true)));
}

sResources cCargoStorage::takeMixedCargo(int32_t n)
{
    sResources taken;
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        // The counter is a copy; takeCargo lowers the real amount, one virtual call per item. With
        // 2 money and 3 food, a request for 4 takes 2 money and 2 food.
        for (int32_t held = amountOf(m_cargo, kind); held > 0 && n > 0; --held, --n) {
            takeCargo(kind, 1);
            ++amountOf(taken, kind);
        }
    }
    if (taken.getTotal(true) != 0)
        playGameSound("steal_item");
    return taken;
}

void transfer(Engine::iArch& arch, sCargoStorageRecord& record)
{
    // Saving and restoring both run this list, so its order is the saved layout: 5 + 5 + 1 int32
    // values, 44 bytes.
    savedRecord::transfer(arch, record.cargo);
    savedRecord::transfer(arch, record.locked);
    arch & record.capacity;
}

void cCargoStorage::save(Engine::iArch& arch)
{
    sCargoStorageRecord record = getStorageRecord();
    ::transfer(arch, record);
}

void cCargoStorage::restore(Engine::iArch& arch)
{
    // Checked before any read, so a short record throws while the storage is still untouched.
    savedRecord::requireBytes(arch, kRecordSize, "cCargoStorage::restore()", "a cargo storage");
    sCargoStorageRecord record;
    ::transfer(arch, record);
    applyStorageRecord(record);
}

void cCargoStorage::applyStorageRecord(const sCargoStorageRecord& record)
{
    m_cargo = record.cargo;
    m_locked = record.locked;
    m_capacity = record.capacity;
    // The bar follows the restored amounts.
    if (m_progressBar) {
        m_progressBar->setMaxValue(static_cast<float>(m_capacity));
        updateProgress();
    }
}
