// Amounts of the five cargo kinds: what prices, stocks, carried cargo and
// the level's totals are made of. Amount k is the cargo kind k; a new record
// holds nothing. A plain value, copied freely.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>

namespace Engine {
class iXmlNode;
}

enum class eCargoType : int32_t {
    Money = 0,
    Food = 1,
    Wood = 2,
    Stone = 3,
    Iron = 4,
};

constexpr int32_t kCargoTypeCount = 5;

struct sResources {
    std::array<int32_t, kCargoTypeCount> amounts{};

    int32_t get(eCargoType kind) const { return amounts[static_cast<std::size_t>(kind)]; }
    void set(eCargoType kind, int32_t amount) { amounts[static_cast<std::size_t>(kind)] = amount; }
    // Every amount 0.
    void clear() { amounts.fill(0); }
    // Every amount `value`.
    sResources& fill(int32_t value)
    {
        amounts.fill(value);
        return *this;
    }
    // Each amount at least the other's: this covers the other as a price.
    bool operator>=(const sResources& other) const;
    // Some amount is less than the other's: this cannot pay the other.
    bool anyLess(const sResources& other) const { return !(*this >= other); }
    // Food, wood, stone and iron, and money when asked.
    int32_t getTotal(bool withMoney) const;
    // The attributes "Money", "Stone", "Wood", "Iron" and "Food", each an
    // int; an absent one is 0.
    void load(const Engine::iXmlNode& node);

    bool operator==(const sResources& other) const = default;
};

// The amounts by kind, "{Money 1, Food 2, Wood 0, Stone 0, Iron 5}": what a
// failed comparison of amounts shows (GoogleTest finds it beside the type).
void PrintTo(const sResources& resources, std::ostream* out);
