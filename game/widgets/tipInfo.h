// The record through which a button or a level object tells its information
// panel what to show: the amounts of the five cargo kinds, an optional men
// count, a text and how the panel should treat them. The panel asks for two
// of them, one for what the owner holds and one for what it costs.
//
// A value type: copies are deep and independent. A fresh record has a men
// amount of 0, which is a shown entry; a filler that wants no men entry
// sets -1.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <string>
#include <vector>

struct sTipInfo {
    // Entry i of the panel's list shows kind i.
    sResources m_amounts;
    // Men of the list's extra last entry; -1: no such entry.
    int32_t m_extraAmount = 0;
    // Shown in the panel's cargo or price line; empty leaves the line as is.
    std::wstring m_text;
    // Flag what the level lacks against its totals; else all counts as there.
    bool m_compareWithLevel = false;
    bool m_showOnlyIcons = false;
    // Cargo lists only.
    bool m_showWithPlus = false;
    Vector2 m_base;
    // Amounts of the additional price list, one per entry in order.
    std::vector<int32_t> m_extAmounts;
    // The additional list shows, and the price counts as not covered.
    bool m_hasExtAmounts = false;

    // Back to the values of a fresh record.
    void clear() { *this = sTipInfo{}; }
    // The amount of additional entry i; 0 past the list's end.
    int32_t getExtAmount(std::size_t index) const
    {
        return index < m_extAmounts.size() ? m_extAmounts[index] : 0;
    }
};
