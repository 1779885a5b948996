/*
 * Walks the planned arcs outward from one fence and handles the segments found as one order. The
 * constructor gathers segments, price and points once; later calls ask getSegments for the live
 * ones, so a removed fence drops out between calls. build places the order, startBuilding and
 * updateBuilding pass time to the segments, and finishBuilding turns their arcs into built ones.
 * The fenced flag of the points is raised at the start and lowered at the finish.
 */
#include "game/units/fencePlan.h"

#include "game/level/buildingsSeam.h"
#include "game/level/fenceGates.h"
#include "game/level/level.h"
#include "game/units/playerFence.h"

#include <algorithm>

namespace {

// The flag is set before the view update, so the refresh can already see it. A way point without
// gates still gets the update.
void markFenced(int32_t point, bool fenced)
{
    cLevel* level = activeLevel();
    cLevelObject* wayPoint = level ? level->getWayPointObject(point) : nullptr;
    if (!wayPoint)
        return;
    if (auto* gates = dynamic_cast<iFenceGates*>(wayPoint))
        gates->setFenced(fenced);
    wayPoint->updateView(false);
}

} // namespace

cFencePlan::cFencePlan(cPlayerFence& fence)
{
    collectSegments(fence.getPoint1());
    m_price = fence.getUpgradePrice();
    for (cPlayerFence* segment : getSegments()) {
        m_points.insert(segment->getPoint1());
        m_points.insert(segment->getPoint2());
    }
}

// The smaller point goes first: (7, 4) and (4, 7) both give "key_4_7", so a segment met from
// either end is one entry.
std::string cFencePlan::makeKey(int32_t p1, int32_t p2)
{
    return "key_" + std::to_string(std::min(p1, p2)) + "_" + std::to_string(std::max(p1, p2));
}

void cFencePlan::collectSegments(int32_t point)
{
    const cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return;
    // A copy: the walk goes on while deeper calls look at other points.
    const cArcList arcs = level->getPoints()[static_cast<std::size_t>(point)].arcs;
    for (const auto& [other, arc] : arcs) {
        if (arc.type != static_cast<int32_t>(eArcType::PlayerFencePlan))
            continue;
        const std::string key = makeKey(point, other);
        if (m_segments.contains(key))
            continue;
        // The entry is made before the walk goes deeper. From 4 to 7 it stores "key_4_7"; at 7 the
        // arc back to 4 finds that key and is skipped, which also ends loops. If no player fence
        // is found the handle is empty, but the key still marks the arc as visited.
        m_segments[key].reset(dynamic_cast<cPlayerFence*>(level->getFenceBetween(point, other, false)));
        collectSegments(other);
    }
}

std::vector<cPlayerFence*> cFencePlan::getSegments() const
{
    std::vector<cPlayerFence*> segments;
    for (const auto& [key, segment] : m_segments)
        if (cPlayerFence* fence = segment.get())
            segments.push_back(fence);
    return segments;
}

std::vector<std::string> cFencePlan::getKeys() const
{
    std::vector<std::string> keys;
    for (const auto& [key, segment] : m_segments)
        if (segment.get())
            keys.push_back(key);
    return keys;
}

bool cFencePlan::isPlayerConnected() const
{
    const std::vector<cPlayerFence*> segments = getSegments();
    // The qualified call bypasses virtual dispatch, so each segment answers for its own ends and
    // not through an override.
    return std::any_of(segments.begin(), segments.end(),
                       [](const cPlayerFence* segment) { return segment->cFence::isPlayerConnected(); });
}

bool cFencePlan::build()
{
    const std::vector<cPlayerFence*> segments = getSegments();
    if (segments.empty())
        return false;
    // All segments are checked before the first one orders, so a busy segment further along cannot
    // leave half a line ordered.
    for (const cPlayerFence* segment : segments)
        if (!segment->isIdle())
            return false;
    // Only an order that was placed holds the other segments: a refused
    // one leaves the whole line orderable.
    if (!segments.front()->createUpgradeGoals())
        return false;
    for (std::size_t i = 1; i < segments.size(); ++i)
        segments[i]->setUpgrading();
    return true;
}

void cFencePlan::startBuilding(float time)
{
    for (const int32_t point : m_points)
        markFenced(point, true);
    for (cPlayerFence* segment : getSegments())
        segment->startBuilding(time);
}

void cFencePlan::updateBuilding(float dt)
{
    for (cPlayerFence* segment : getSegments())
        segment->updateBuilding(dt);
}

void cFencePlan::finishBuilding()
{
    for (const int32_t point : m_points)
        markFenced(point, false);
    cLevel* level = activeLevel();
    const std::vector<cPlayerFence*> segments = getSegments();
    for (cPlayerFence* segment : segments) {
        if (level) {
            const int32_t a = segment->getPoint1();
            const int32_t b = segment->getPoint2();
            const int32_t built = static_cast<int32_t>(eArcType::PlayerFence);
            if (a >= 0 && b >= 0 && a < level->getPointCount() && b < level->getPointCount()) {
                // An arc is stored at both of its points, so both directions must change together.
                level->getPoint(a).setArcType(b, built);
                level->getPoint(b).setArcType(a, built);
            }
        }
        segment->setLevel(segment->getLevel() + 1);
        for (const int32_t point : {segment->getPoint1(), segment->getPoint2()}) {
            if (iWayPoint* wayPoint = cFence::wayPointAt(point)) {
                wayPoint->removeIdol(true, true);
                wayPoint->removeCatapult(true, true);
            }
        }
    }
    // The list is fetched again, so a segment whose handle emptied during the loop above is left
    // out.
    for (cPlayerFence* segment : getSegments())
        segment->finishUpgrade();
    // Runs once, after all the arc types and segment levels have been written.
    if (level)
        level->generateConnectionMap();
}

void cFencePlan::refreshViews()
{
    for (cPlayerFence* segment : getSegments())
        segment->updateView(false);
}

void cFencePlan::setTilesState(int32_t state)
{
    for (cPlayerFence* segment : getSegments())
        segment->setTilesState(state);
}
