/*
 * Trims a storage's goods to its capacity, writing straight into the storage's own cargo amounts,
 * one item a turn.
 */
#include "game/buildings/excessGoods.h"

#include "game/level/cargoStorage.h"

int32_t dropGoodsAboveCapacity(cCargoStorage& storage)
{
    sResources& cargo = storage.getCargo();
    const int32_t excess = cargo.getTotal(false) - storage.getCapacity();
    int32_t dropped = 0;
    int32_t kind = static_cast<int32_t>(eCargoType::Food);
    // Under a negative capacity the excess passes the stock; the second test then ends the loop.
    while (dropped < excess && cargo.getTotal(false) > 0) {
        int32_t& amount = cargo.amounts[static_cast<std::size_t>(kind)];
        if (amount > 0) {
            --amount;
            ++dropped;
        }
        kind = kind == static_cast<int32_t>(eCargoType::Iron) ? static_cast<int32_t>(eCargoType::Food) : kind + 1;
    }
    return dropped;
}
