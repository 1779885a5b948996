/*
 * Keeps each point's arcs as a vector sorted by the other point's id, found and inserted by binary
 * search. Making, assigning or editing a list raises one program-wide counter, which the path
 * search compares to decide whether its packed copy of the arcs is stale. Arc edits through a
 * point also refresh its fence bits.
 */
#include "game/level/graph/levelGraph.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

std::atomic<uint64_t> g_arcEdits{0};

void noteArcEdit()
{
    g_arcEdits.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

uint64_t getArcEditCount()
{
    return g_arcEdits.load(std::memory_order_relaxed);
}

cArcList::cArcList()
{
    // Counted even while empty: new points may reuse an earlier array's address and size, which
    // the search's staleness test also compares.
    noteArcEdit();
}

cArcList::cArcList(const cArcList& other) : m_arcs(other.m_arcs)
{
    noteArcEdit();
}

cArcList::cArcList(cArcList&& other) noexcept : m_arcs(std::move(other.m_arcs))
{
    noteArcEdit();
}

cArcList& cArcList::operator=(const cArcList& other)
{
    m_arcs = other.m_arcs;
    noteArcEdit();
    return *this;
}

cArcList& cArcList::operator=(cArcList&& other) noexcept
{
    m_arcs = std::move(other.m_arcs);
    noteArcEdit();
    return *this;
}

cArcList::const_iterator cArcList::find(int32_t other) const
{
    auto found = std::lower_bound(m_arcs.begin(), m_arcs.end(), other,
                                  [](const value_type& arc, int32_t id) { return arc.first < id; });
    // The bound is only the first id not below the one asked: among 2, 5, 9, asking for 6 lands on
    // 9, hence the equality test.
    return found != m_arcs.end() && found->first == other ? found : m_arcs.end();
}

std::vector<cArcList::value_type>::iterator cArcList::lowerBound(int32_t other)
{
    return std::lower_bound(m_arcs.begin(), m_arcs.end(), other,
                            [](const value_type& arc, int32_t id) { return arc.first < id; });
}

bool sPointInfo::hasWaterRoute() const
{
    for (const auto& [other, arc] : arcs)
        if (arc.type == static_cast<int32_t>(eArcType::WaterRoute))
            return true;
    return false;
}

void sPointInfo::addArc(int32_t other, int32_t type, float length, const sResources& price)
{
    auto at = arcs.lowerBound(other);
    // Replacing in place keeps ids unique; inserting at the bound keeps them ascending. An
    // insertion may invalidate pointers from findArc.
    if (at != arcs.m_arcs.end() && at->first == other)
        at->second = sArcInfo{type, length, price};
    else
        arcs.m_arcs.insert(at, {other, sArcInfo{type, length, price}});
    noteArcEdit();
    updateBuiltFences();
}

void sPointInfo::setArcType(int32_t other, int32_t type)
{
    auto at = arcs.lowerBound(other);
    if (at == arcs.m_arcs.end() || at->first != other)
        return;
    at->second.type = type;
    noteArcEdit();
    updateBuiltFences();
}

const sArcInfo* sPointInfo::findArc(int32_t other) const
{
    auto found = arcs.find(other);
    return found == arcs.end() ? nullptr : &found->second;
}

void sPointInfo::updateBuiltFences()
{
    // Rebuilt from zero, since another arc may still carry the same kind of fence when one
    // changes.
    builtFences = 0;
    for (const auto& [other, arc] : arcs) {
        if (arc.type == static_cast<int32_t>(eArcType::PlayerFence))
            builtFences |= kPlayerFenceBit;
        else if (arc.type == static_cast<int32_t>(eArcType::EnemyFence))
            builtFences |= kEnemyFenceBit;
    }
}

float getArcLength(const Vector2& a, const Vector2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}
