// Small level graphs built by hand for the searches' tests: points at
// given places, arcs of given kinds and lengths, and a table of what
// stands on each point.
#pragma once

#include "game/level/graph/levelGraph.h"
#include "game/level/graph/pointObjects.h"

#include <cstdint>
#include <vector>

// The objects of a hand-built level: one type id per point and the idols.
class cPointTable : public iPointObjects {
public:
    explicit cPointTable(std::size_t count) : m_types(count, kNoPointObject), m_idols(count, false) {}

    int32_t getObjectType(int32_t point) const override { return m_types.at(static_cast<std::size_t>(point)); }
    bool hasIdol(int32_t point) const override { return m_idols.at(static_cast<std::size_t>(point)); }

    void place(int32_t point, int32_t type) { m_types.at(static_cast<std::size_t>(point)) = type; }
    void placeIdol(int32_t point) { m_idols.at(static_cast<std::size_t>(point)) = true; }

private:
    std::vector<int32_t> m_types;
    std::vector<bool> m_idols;
};

struct sTestGraph {
    explicit sTestGraph(std::size_t count) : points(count), objects(count)
    {
        for (std::size_t i = 0; i < count; ++i)
            points[i].index = static_cast<int32_t>(i);
    }

    // An arc on both ends, as the level file makes it.
    void join(int32_t a, int32_t b, eArcType type, float length)
    {
        points.at(static_cast<std::size_t>(a)).addArc(b, static_cast<int32_t>(type), length, {});
        points.at(static_cast<std::size_t>(b)).addArc(a, static_cast<int32_t>(type), length, {});
    }
    void retype(int32_t a, int32_t b, eArcType type)
    {
        points.at(static_cast<std::size_t>(a)).setArcType(b, static_cast<int32_t>(type));
        points.at(static_cast<std::size_t>(b)).setArcType(a, static_cast<int32_t>(type));
    }
    sPointInfo& operator[](int32_t point) { return points.at(static_cast<std::size_t>(point)); }

    std::vector<sPointInfo> points;
    cPointTable objects;
};

constexpr int32_t kWarehouseType = 9;
