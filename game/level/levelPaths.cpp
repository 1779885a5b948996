// The plans of the roads the player drags, found by the level's searches
// and made by the maker the roads' layer sets.
#include "game/level/level.h"

#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/unitsSeam.h"

#include <span>
#include <string>
#include <vector>

namespace {

tRoadPlanMaker& roadPlanMaker()
{
    static tRoadPlanMaker maker = nullptr;
    return maker;
}

} // namespace

void setRoadPlanMaker(tRoadPlanMaker maker)
{
    roadPlanMaker() = maker;
}

tRoadPlanMaker getRoadPlanMaker()
{
    return roadPlanMaker();
}

iRoadPlan* cLevel::createRoadPlan(int32_t from, int32_t to)
{
    // Asked before the search, so that a program without road plans learns
    // it at the first request and not only once a line happens to exist.
    const tRoadPlanMaker maker = roadPlanMaker();
    if (!maker)
        throw std::string("cLevel::createRoadPlan(): this program has no road plans (no road plan maker is set)");
    if (from == to)
        return nullptr;
    std::vector<int32_t> path;
    const bool found = to != -1 ? findRoadPath(from, to, path) : findRoadPathToConnected(from, path);
    if (!found || path.size() < 2)
        return nullptr;
    return maker(path, getRoadCost(), getRoadBuildingSpeed());
}
