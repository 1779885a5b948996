#include "game/level/graph/levelGraph.h"

#include <cmath>

bool sPointInfo::hasWaterRoute() const
{
    for (const auto& [other, arc] : arcs)
        if (arc.type == static_cast<int32_t>(eArcType::WaterRoute))
            return true;
    return false;
}

void sPointInfo::addArc(int32_t other, int32_t type, float length, const sResources& price)
{
    arcs[other] = sArcInfo{type, length, price};
}

void sPointInfo::setArcType(int32_t other, int32_t type)
{
    auto found = arcs.find(other);
    if (found != arcs.end())
        found->second.type = type;
}

const sArcInfo* sPointInfo::findArc(int32_t other) const
{
    auto found = arcs.find(other);
    return found == arcs.end() ? nullptr : &found->second;
}

float getArcLength(const Vector2& a, const Vector2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}
