// Goods a storage holds above its capacity leave it one item at a time,
// kind by kind in the cycle food, wood, stone, iron, food, ..., skipping
// kinds it has run out of; money is never dropped, since the capacity
// does not limit it.
#pragma once

#include <cstdint>

class cCargoStorage;

// Drops what the storage holds above its own capacity; the number dropped.
int32_t dropGoodsAboveCapacity(cCargoStorage& storage);
