// What the level screen adds to the level's queries: the placement
// previews made anew, the objects sorted by where they show, the road plan
// shown cancelled.
#include "game/screen/tacticMap.h"

#include "game/level/levelObject.h"
#include "game/level/unitsSeam.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

template <class tFace>
tFace* as(cLevelObject* object)
{
    return dynamic_cast<tFace*>(object);
}

} // namespace

void cTacticMap::placePreviewsAgain(ePreviewsShown shown)
{
    if (shown == ePreviewsShown::Go) {
        if (m_idolPlacement) {
            setIdolPlacementMode(false);
            setIdolPlacementMode(true);
        }
        if (m_catapultPlacement) {
            setCatapultPlacementMode(false);
            setCatapultPlacementMode(true);
        }
        return;
    }
    // Not while the screen goes: its level is no longer played on.
    if (activeLevel() != &m_level)
        return;
    if (m_idolPlacement)
        setIdolPlacementMode(true);
    if (m_catapultPlacement)
        setCatapultPlacementMode(true);
}

void cTacticMap::sortByDistance(std::vector<cLevelObject*>& objects, const Vector2& position, bool descending) const
{
    std::vector<std::pair<float, cLevelObject*>> keyed;
    keyed.reserve(objects.size());
    for (cLevelObject* object : objects) {
        Vector2 at = object->getPosition();
        at.x += getScrollOffset();
        const float distance = std::hypot(at.x - position.x, at.y - position.y);
        if (iMan* man = as<iMan>(object))
            man->setSortDistance(distance);
        keyed.emplace_back(distance, object);
    }
    // Equally distant objects keep their order, so that equal levels give
    // equal orders.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        return descending ? b.first < a.first : a.first < b.first;
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        objects[i] = keyed[i].second;
}

// ---- Path operations.

void cTacticMap::cancelRoadPlans()
{
    m_roadGesture.cancelPlan();
}
