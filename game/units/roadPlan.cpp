/*
 * Turns a planned chain of map points into road segments, checks that the level can pay for them,
 * and orders their delivery and building. A cRoadPlan makes one cTransRoad per open pair of
 * points. createBuildGoals then drops the segments that need no order, marks the arcs of the rest
 * as under construction, queues goals for them and links them from the end of the plan to its
 * start. When a worker arrives, a segment puts a real road in its place, hands the first-segment
 * mark on and leaves the map. The arc types of the level's points are the state that plans and
 * segments share, and the goal makers must be set before an order goes through.
 */
#include "game/units/roadPlan.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/ui/viewManager.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/progressFloatExt.h"
#include "game/level/transactionManager.h"
#include "game/level/unitsSeam.h"
#include "game/widgets/flyingNumber.h"
#include "game/level/dataNumbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Both makers start null and are set together by setRoadGoalMakers; an order with segments to
// build throws while either is missing.
tRoadDeliveryGoalMaker roadDeliveryMaker = nullptr;
tBuildRoadGoalMaker buildRoadMaker = nullptr;

constexpr int32_t kUnderConstruction = static_cast<int32_t>(eArcType::RoadInConstruction);
constexpr int32_t kPlayerRoad = static_cast<int32_t>(eArcType::PlayerRoad);

// Reads only the arc stored at a and leading to b. The answer is -1 for a point out of range, such
// as the -1 of a segment whose points are not set yet, and also when a has no arc to b.
int32_t arcType(const cLevel& level, int32_t a, int32_t b)
{
    if (a < 0 || b < 0 || a >= level.getPointCount() || b >= level.getPointCount())
        return -1;
    const sArcInfo* arc = level.getPoints()[static_cast<std::size_t>(a)].findArc(b);
    return arc ? arc->type : -1;
}

// Writes the type at both ends, because arcType reads one direction only and the two must agree.
void setArc(cLevel& level, int32_t a, int32_t b, int32_t type)
{
    if (a < 0 || b < 0 || a >= level.getPointCount() || b >= level.getPointCount())
        return;
    level.getPoint(a).setArcType(b, type);
    level.getPoint(b).setArcType(a, type);
}

// Sums only what is lacking: a negative amount counts as 0, so a surplus for one segment cannot
// hide another's shortage. Amounts of 5 and then -3 leave 5.
void add(sResources& to, const sResources& more)
{
    for (std::size_t k = 0; k < to.amounts.size(); ++k)
        to.amounts[k] += std::max(0, more.amounts[k]);
}

// What the order takes for the segment flies up from its middle, kind by
// kind, the numbers spread to either side: 1, -51, 101, -151, 201.
void showSpent(cTransRoad& segment)
{
    if (!Engine::getResourceManager())
        return;
    const Vector2 middle = segment.getTargetPosition(true);
    float offset = 1.0f;
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        const int32_t need = segment.getNeededAmount(kind);
        if (need <= 0)
            continue;
        new cFlyingNumber(&segment, Vector2{middle.x + offset, middle.y}, -need, kind, false);
        offset = -(std::fabs(offset) + 50.0f) * (offset < 0.0f ? -1.0f : 1.0f);
    }
}

} // namespace

void setRoadGoalMakers(tRoadDeliveryGoalMaker delivery, tBuildRoadGoalMaker build)
{
    roadDeliveryMaker = delivery;
    buildRoadMaker = build;
}

bool hasRoadGoalMakers()
{
    return roadDeliveryMaker && buildRoadMaker;
}

// ---- The segment ----

cTransRoad::cTransRoad(Engine::cView* parent) : cRoad(parent)
{
    // The bar has to exist before load, which reads its settings and takes its position as the
    // offset from point 2.
    createProgressBar(parent);
}

cTransRoad::~cTransRoad() = default;

void cTransRoad::load(const Engine::iXmlNode& node)
{
    cRoad::load(node);
    loadProgress(node);
    // Taken once, straight after the bar's settings are read, because showProgress later
    // overwrites the bar's position with a screen position.
    if (const cProgressFloatExt* bar = getProgressBar())
        m_barOffset = bar->getPosition();
    dataNumbers::readNumber(node, L"alfa_param", m_alfaParam);
    std::wstring text;
    node.getAttribute(text, L"disabled_color");
    if (!text.empty())
        Engine::parseColor(m_disabledColor, text);
}

void cTransRoad::getColor(DXColor& color)
{
    cRoad::getColor(color);
    const cLevel* level = activeLevel();
    // The level's lack of means matters only until the order: once the arc is under construction
    // the tiles keep the road's own colour, even if m_affordable is still false.
    if (!m_affordable && !(level && arcType(*level, getP1(), getP2()) == kUnderConstruction))
        color = m_disabledColor;
    color.a = std::clamp(m_alfaParam, 0.0f, 1.0f);
}

int32_t cTransRoad::getNeededAmount(int32_t kind)
{
    return cUpgradableUnit::getNeededAmount(kind);
}

// The place is worked out afresh from the point and the loaded offset on each call, so the bar
// follows the scrolled map and the offset never adds up. With no bar, no level or a point out of
// range only the base's part runs.
void cTransRoad::showProgress(float value, float maximum)
{
    const cLevel* level = activeLevel();
    cProgressFloatExt* bar = getProgressBar();
    const int32_t point = getP2();
    if (bar && level && point >= 0 && point < level->getPointCount()) {
        const Vector2& at = level->getPoints()[static_cast<std::size_t>(point)].getPosition();
        Vector2 place{at.x + m_barOffset.x, at.y + m_barOffset.y};
        mapPointOnScreen(place);
        bar->setPosition(place);
    }
    cUpgradableUnit::showProgress(value, maximum);
}

iGoal* cTransRoad::createDeliveryGoal()
{
    if (!roadDeliveryMaker)
        throw std::string("cTransRoad::createDeliveryGoal(): the game has no road delivery goal");
    iGoal* goal = roadDeliveryMaker(this);
    // Source and cargo stay at -1 until the order fills them in; only the destination, point 2, is
    // known here.
    goal->setSrcPoint(-1);
    goal->setDstPoint(getP2());
    goal->setCargoType(-1);
    return goal;
}

// Does not touch the arc types, unlike the built road's own removal: a segment that was merely
// shown may lie over an arc that another road or order holds. Clearing the arc of an unfinished
// segment is finishUpgrade's work.
void cTransRoad::removeFromLevel()
{
    releaseBullet();
    hide();
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(this);
    // Whoever links to it forgets it, so that no link outlives it.
    if (m_previous && m_previous->m_next == this)
        m_previous->m_next = nullptr;
    if (m_next && m_next->m_previous == this)
        m_next->m_previous = nullptr;
    m_previous = nullptr;
    m_next = nullptr;
    hideProgress();
    // Destruction is queued, not immediate, so finishUpgrade and onWorkerArrived can still return
    // through this object after the call.
    Engine::cViewManager::queueDestroy(this, "");
}

// Swaps the segment for a built road. The road object, the connected marks and the arc type are
// all set before finishUpgrade, which clears any arc that is not yet a player road.
void cTransRoad::onWorkerArrived()
{
    // getMenNeeded answers 1, so the first arrival already completes the segment.
    if (++m_arrived < getMenNeeded(getUpgradeGoalType()))
        return;
    // The previous segment is the one nearer the plan's start, ordered after this one. It becomes
    // the one served, and its link here is cut because this segment is about to go.
    if (m_previous) {
        m_previous->setFirstSegment(true);
        m_previous->m_next = nullptr;
    }
    cLevel* level = activeLevel();
    if (level) {
        const int32_t a = getP1();
        const int32_t b = getP2();
        if (auto* road = dynamic_cast<iRoad*>(level->makeObject(static_cast<int32_t>(eLevelObjectType::Road)))) {
            road->setPoints(a, b);
            if (auto* object = dynamic_cast<cLevelObject*>(road))
                object->updateView(false);
        }
        if (a >= 0 && a < level->getPointCount()) {
            sPointInfo& start = level->getPoint(a);
            // A building can take up several map points, so reaching one of them connects each
            // point that holds the same object. Without a building only the start point itself is
            // marked.
            if (auto* building = dynamic_cast<iBuilding*>(start.getObject()); building && start.getObject())
                for (int32_t i = 0; i < level->getPointCount(); ++i) {
                    if (level->getPoint(i).getObject() == start.getObject())
                        level->getPoint(i).setPlayerConnected(true);
                }
            else
                start.setPlayerConnected(true);
            if (auto* planner = dynamic_cast<iRoadPlanner*>(level->getWayPointObject(a)))
                planner->hideRoadCursor();
        }
        if (b >= 0 && b < level->getPointCount())
            level->getPoint(b).setPlayerConnected(true);
        // Must come before finishUpgrade, which would otherwise take the segment for an unbuilt
        // one and set the arc back to 0.
        setArc(*level, a, b, kPlayerRoad);
    }
    finishUpgrade();
}

void cTransRoad::finishUpgrade()
{
    if (m_next && m_next->m_previous == this)
        m_next->m_previous = nullptr;
    cUpgradableUnit::finishUpgrade();
    hideProgress();
    cLevel* level = activeLevel();
    // Tells a built segment from an abandoned one: only when both directions already read as
    // player road is the arc kept. Otherwise it drops to 0, so the stretch no longer counts as
    // under construction and can be planned and priced again.
    if (level
        && !(arcType(*level, getP1(), getP2()) == kPlayerRoad && arcType(*level, getP2(), getP1()) == kPlayerRoad))
        setArc(*level, getP1(), getP2(), 0);
    // The level pointer was fetched earlier, and the connections are worked out last, when the arc
    // types are final and the segment has left the map.
    removeFromLevel();
    if (level)
        level->updateConnections(false);
}

// ---- The plan ----

cRoadPlan::cRoadPlan(const std::vector<int32_t>& points, const sResources& price, float buildingSpeed) : m_price(price)
{
    cLevel* level = activeLevel();
    if (!level)
        return;
    // Writing the test as i + 1 < size keeps an empty list from wrapping round below zero; a list
    // of no points or one point gives an empty plan.
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const int32_t a = points[i];
        const int32_t b = points[i + 1];
        if (level->isRoadBetween(a, b, false) || level->isFenceBetween(a, b, false))
            continue;
        const int32_t arc = arcType(*level, a, b);
        if (arc == static_cast<int32_t>(eArcType::PlayerBridgePlan) || arc == static_cast<int32_t>(eArcType::PlayerBridge)
            || arc == static_cast<int32_t>(eArcType::EnemyBridgeOpen) || arc == static_cast<int32_t>(eArcType::EnemyBridge))
            continue;
        auto* segment = dynamic_cast<cTransRoad*>(level->makeObject(static_cast<int32_t>(eLevelObjectType::TransRoad)));
        if (!segment)
            throw std::string("cRoadPlan::cRoadPlan(): the class made for a planned road is no road segment");
        segment->setPoints(a, b);
        segment->setBuildingSpeed(buildingSpeed);
        // Here this only stores the price. Each segment gets the full price whatever its length,
        // which is why the total is price times count.
        segment->onDelivered(price);
        m_segments.push_back(segment);
    }
}

void cRoadPlan::show()
{
    for (cTransRoad* segment : m_segments) {
        segment->enable();
        segment->updateView(false);
    }
}

void cRoadPlan::destroyRoads()
{
    for (cTransRoad* segment : m_segments)
        segment->removeFromLevel();
    // The segments are queued for destruction by now, so the plan must not keep pointers to them.
    m_segments.clear();
}

void cRoadPlan::getTotalPrice(sResources& total) const
{
    // A stretch already ordered (by an earlier click or another plan) is
    // paid for and the order drops it: asking its price again would show,
    // and check, more than the click takes.
    const cLevel* level = activeLevel();
    int32_t count = 0;
    for (const cTransRoad* segment : m_segments)
        if (!level || arcType(*level, segment->getP1(), segment->getP2()) != kUnderConstruction)
            ++count;
    // Overwrites total instead of adding to it. With a price of 10 of some kind and three
    // segments, one of them already under construction, it gives 20.
    for (int32_t k = 0; k < kCargoTypeCount; ++k)
        total.amounts[static_cast<std::size_t>(k)] = m_price.amounts[static_cast<std::size_t>(k)] * count;
}

bool cRoadPlan::isAffordable() const
{
    const cLevel* level = activeLevel();
    if (!level)
        return false;
    sResources total;
    getTotalPrice(total);
    return level->getGlobalResources() >= total;
}

void cRoadPlan::setAffordable(bool affordable)
{
    for (cTransRoad* segment : m_segments) {
        segment->setAffordable(affordable);
        // The view is refreshed because the tile colour depends on the flag just set.
        segment->updateView(false);
    }
}

// Works in two passes, first checking and then committing, so that a shortage returns false with
// the plan and the level as they were. False also comes back when no segment was left to order,
// but by then the segments left out have been removed.
bool cRoadPlan::createBuildGoals()
{
    cLevel* level = activeLevel();
    if (!level || m_segments.empty())
        return false;

    // The check, before anything changes: which segments will be ordered,
    // and whether the storages each reaches and the loading men who can
    // bring their goods to it cover its price, counted out segment by
    // segment as the order takes them.
    std::vector<cTransRoad*> ordered;
    // Runs index for index with ordered: sources[s] holds the storages that serve ordered[s].
    std::vector<std::vector<cLevelObject*>> sources;
    // Goes from the end of the plan to its start, which fixes the building order. For points 1, 2,
    // 3 the segment 2-3 comes first and 1-2 second.
    for (auto it = m_segments.rbegin(); it != m_segments.rend(); ++it) {
        cTransRoad* segment = *it;
        const int32_t a = segment->getP1();
        const int32_t b = segment->getP2();
        if (level->isRoadBetween(a, b, true) || arcType(*level, a, b) == kUnderConstruction)
            continue;
        std::vector<cLevelObject*> storages;
        level->getStoragesByDistance(storages, b);
        if (storages.empty())
            continue;
        ordered.push_back(segment);
        sources.push_back(std::move(storages));
    }
    if (!ordered.empty() && !hasRoadGoalMakers())
        throw std::string("cRoadPlan::createBuildGoals(): the game has no road goals");
    // One check serves the whole order, in the same sequence as the commit, so goods counted for
    // one segment are not counted again for the next.
    cSupplyCheck check;
    sResources lack;
    for (std::size_t s = 0; s < ordered.size(); ++s)
        add(lack, check.take(ordered[s]->getPrice(), sources[s], ordered[s]->getPoint()));
    if (lack.getTotal(true) > 0) {
        if (iControlPanel* panel = getControlPanel())
            panel->showLack(lack, 0);
        return false;
    }

    // The commit.
    for (cTransRoad* segment : m_segments)
        if (std::find(ordered.begin(), ordered.end(), segment) == ordered.end())
            segment->removeFromLevel();
    bool made = false;
    cTransRoad* previous = nullptr;
    cTransactionManager& queue = *level->getTransactionManager();
    for (std::size_t s = 0; s < ordered.size(); ++s) {
        cTransRoad* segment = ordered[s];
        const int32_t a = segment->getP1();
        const int32_t b = segment->getP2();
        // Clears what was counted as delivered before, so that the needed amounts read below,
        // first by showSpent, start from the full price.
        segment->clearDelivered();
        segment->resetDeliveryCapacity();
        setArc(*level, a, b, kUnderConstruction);
        // The deliveries and the build goal of one segment share this number, which ties them
        // together as one transaction.
        const int32_t transaction = nextTransactionId();
        // Gives the mark to the first segment ordered and to no other. While made is false the
        // segment takes it; further calls for that segment keep it through isFirstSegment, and
        // later segments, reset to false below, find made already true.
        const auto markFirst = [&] {
            segment->setFirstSegment(segment->isFirstSegment() || !made);
            made = true;
        };
        segment->setFirstSegment(false);
        // A plan may be ordered by the very click that made it, before any
        // hover showed it: the segment is then still hidden and at rest, and
        // the numbers flying up from it would stand frozen, their text never
        // laid out, as soon as the work shows it. Ordered, it is a road
        // being built, shown and alive like one shown first.
        segment->enable();
        segment->updateView(false);
        showSpent(*segment);
        bool delivered = false;
        for (int32_t k = 0; k < kCargoTypeCount; ++k) {
            int32_t need = segment->getNeededAmount(k);
            // Draws on the storages in the order found until the need is met. For a need of 30, a
            // first storage giving 20 leaves 10 for the next one, and whatever remains after the
            // last goes to the loading men.
            for (cLevelObject* storage : sources[s]) {
                if (need <= 0)
                    break;
                const auto* cargo = dynamic_cast<const cCargoStorage*>(storage);
                if (!cargo || cargo->getCargo().amounts[static_cast<std::size_t>(k)] <= 0)
                    continue;
                const int32_t given = segment->createDeliveryGoalForBuilding(storage, k, need, transaction);
                if (given > 0) {
                    markFirst();
                    delivered = true;
                }
                need -= given;
            }
            if (need > 0) {
                // Returns what is still uncovered, so a result below need means that some men took
                // on a delivery.
                const int32_t left = segment->createDeliveryGoalsForLoadingMen(k, transaction, need);
                if (left < need) {
                    markFirst();
                    delivered = true;
                }
            }
        }
        // A segment that costs nothing has nothing to wait for.
        if (delivered)
            segment->setDelivering();
        else
            segment->setUpgrading();
        segment->resetDeliveryCapacity();
        iGoal* build = buildRoadMaker(b, segment);
        build->setDstPoint(b);
        build->setTransactionId(transaction);
        queue.addGoal(build);
        markFirst();
        if (iLevelScreen* screen = getLevelScreen())
            screen->addScrolledView(segment);
        // Links against the order of work: the segment ordered just before is next, and this one
        // becomes its previous, the one that inherits the first-segment mark. With points 1, 2, 3,
        // finishing 2-3 hands the mark to 1-2.
        if (previous) {
            previous->setPrevious(segment);
            segment->setNext(previous);
        }
        previous = segment;
    }
    // The plan keeps just the ordered segments, now listed from its end to its start; the others
    // were removed above and must not stay in the list.
    m_segments = ordered;
    if (made)
        m_started = true;
    level->updateGlobalResources(true);
    return made;
}
