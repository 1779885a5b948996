// A line of planned player fences joined through shared points, gathered
// from one of them: what the player orders with one click, what grows
// together while men build it, and what becomes built at once when the
// last builder has finished.
//
// The segments are kept under the key "key_<smaller end>_<larger end>" and
// ordered as strings ("key_10_11" before "key_2_3"): the first in that
// order is the one that places the order and pays. Only planned arcs
// (type 5) join the line; a built fence or any other arc ends it.
//
// A plain object owned by whoever made it; it does not own the fences.
#pragma once

#include "game/level/graph/resources.h"
#include "game/level/viewHandle.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

class cPlayerFence;

class cFencePlan {
public:
    explicit cFencePlan(cPlayerFence& fence);

    static std::string makeKey(int32_t p1, int32_t p2);

    sResources getPrice() const { return m_price; }
    // Any segment reached by the player's roads.
    bool isPlayerConnected() const;
    // The order of the whole line; false, and nothing ordered, when a
    // segment is busy or the first segment's order was refused.
    bool build();
    void startBuilding(float time);
    void updateBuilding(float dt);
    // Every segment built, their arcs and the connections set.
    void finishBuilding();
    void refreshViews();
    void setTilesState(int32_t state);

    // The segments still on the level, in key order, and their keys.
    std::vector<cPlayerFence*> getSegments() const;
    std::vector<std::string> getKeys() const;
    const std::set<int32_t>& getPoints() const { return m_points; }

private:
    void collectSegments(int32_t point);

    // A fence taken off the level (with the way point at its end) drops
    // out of the plan instead of being reached.
    std::map<std::string, cViewHandle<cPlayerFence>> m_segments;
    sResources m_price;
    std::set<int32_t> m_points;
};
