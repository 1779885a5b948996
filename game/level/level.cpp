// The level's model: its searches, lookups, men and goals, apart from the
// screen that shows the level.
#include "game/level/level.h"

#include "engine/core/log.h"
#include "engine/ui/viewManager.h"
#include "game/common/random.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/shellSeam.h"
#include "game/level/upgradableUnit.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <map>
#include <vector>

namespace {

// Holds the level's points, objects, men and goals and answers questions about them. Objects
// register through keepLevelObject, in one list of everything and one per type, and lookups walk
// these by handle, so a destroyed object drops out by itself. Path searches are handed to
// m_pathSearch and leave parents and distances in the shared point records, so a length belongs to
// the latest search and is read before the next. Friend men are also listed by point: the lists
// are made at the first question, follow onManMoved, and are made again after a disagreement. The
// level's men are sorted into free and busy by whether they hold a goal.
cLevel*& activeLevelSlot()
{
    // One slot for the whole program, null from its first use until setActiveLevel fills it.
    static cLevel* level = nullptr;
    return level;
}

// Roads and fences have no direction: ends 3 and 7 match a question for 7 and 3. Here -1 is no
// wildcard and matches only a stored -1.
bool sameEnds(int32_t a1, int32_t a2, int32_t p1, int32_t p2)
{
    return (a1 == p1 && a2 == p2) || (a1 == p2 && a2 == p1);
}

// The road rule: the ends in either order, or -1 as p1 for a road whose
// second end is p2, or -1 as p2 for one whose first end is p1.
bool endsJoin(int32_t first, int32_t second, int32_t p1, int32_t p2)
{
    // For a road from 4 to 9, the questions (9, 4), (-1, 9) and (4, -1) are met, but (9, -1) is
    // not: an open end leaves the other tied to its own position.
    return sameEnds(first, second, p1, p2) || (p1 == -1 && second == p2) || (p2 == -1 && first == p1);
}

bool roadJoins(const iRoad& road, int32_t p1, int32_t p2)
{
    return endsJoin(road.getP1(), road.getP2(), p1, p2);
}

// A null object gives null, as does one without the interface, so what stands at an empty point
// can be passed straight in and a single check of the result is enough.
template <class tFace>
tFace* as(cLevelObject* object)
{
    return dynamic_cast<tFace*>(object);
}

// The first match in order of registration wins. Without withOpenEnds both ends must be named, in
// either order; with it -1 may stand for one end as endsJoin allows.
cLevelObject* findRoad(const cLevel& level, eLevelObjectType type, int32_t p1, int32_t p2, bool withOpenEnds)
{
    for (cLevelObject* object : level.getObjectsOfType(type)) {
        const iRoad* road = as<iRoad>(object);
        if (road && (withOpenEnds ? roadJoins(*road, p1, p2) : sameEnds(road->getP1(), road->getP2(), p1, p2)))
            return object;
    }
    return nullptr;
}

// Of the points, the one the mover reaches by the shortest path from
// `from`, fences respected; a later one wins only when strictly nearer.
int32_t nearestWorkPoint(cLevel& level, const iMan* mover, int32_t from, const std::vector<int32_t>& points,
                         bool friendSide)
{
    if (from < 0 || from >= level.getPointCount())
        return -1;
    int32_t best = -1;
    float bestLength = kNoPathDistance;
    for (const int32_t point : points) {
        std::vector<int32_t> path;
        // Points off the level, unreachable ones and those with an empty path are passed over, so
        // -1 comes back when none is left.
        if (point < 0 || point >= level.getPointCount()
            || !level.findPathFor(mover, from, point, path, friendSide, true, false) || path.empty())
            continue;
        // The length is read from the point records this search has just filled, so it must be
        // taken before the next turn of the loop searches again.
        const float length = level.getPathLength(path);
        // The test for -1 accepts the first reachable point whatever its length. With lengths 12,
        // 9 and 9 the second point wins, since the third is not strictly nearer.
        if (best == -1 || length < bestLength) {
            best = point;
            bestLength = length;
        }
    }
    return best;
}

// Called from assertions alone, so a build without them leaves it unused; the attribute keeps the
// compiler from warning.
[[maybe_unused]] bool isOneOf(const std::vector<iMan*>& men, const std::vector<iMan*>& enemies, const iMan* man)
{
    return std::find(men.begin(), men.end(), man) != men.end()
        || std::find(enemies.begin(), enemies.end(), man) != enemies.end();
}

} // namespace

cLevel* activeLevel()
{
    return activeLevelSlot();
}

// Stores the pointer and takes no ownership: it has to be replaced or set to null before that
// level is destroyed, or activeLevel hands out a dangling one.
void setActiveLevel(cLevel* level)
{
    activeLevelSlot() = level;
}

int32_t cLevel::addPoint(const Vector2& position, int32_t opt)
{
    sPointInfo& point = m_points.emplace_back();
    // The index is the position in m_points: the first point gets 0, the third 2. Lookups use the
    // index as a subscript directly, so the two must stay equal.
    point.index = static_cast<int32_t>(m_points.size()) - 1;
    point.position = position;
    point.opt = opt;
    // Grown in step with the points so that the new index has a way point slot too, empty for now.
    m_wayPoints.resize(m_points.size());
    return point.index;
}

// An index off the level and a point with nothing on it give the same answer, kNoPointObject, so
// callers cannot tell them apart by it.
int32_t cLevel::getObjectType(int32_t point) const
{
    if (point < 0 || point >= getPointCount())
        return kNoPointObject;
    const cLevelObject* object = m_points[static_cast<std::size_t>(point)].getObject();
    return object ? static_cast<int32_t>(object->getTypeId()) : kNoPointObject;
}

// Asks just whether the way point holds an idol, not whether that idol is planned or built. No way
// point, or a bad index, means false.
bool cLevel::hasIdol(int32_t point) const
{
    const auto* wayPoint = dynamic_cast<const iWayPoint*>(getWayPointObject(point));
    return wayPoint && wayPoint->getIdol();
}

bool cLevel::findPath(int32_t from, int32_t to, std::vector<int32_t>& path, float speedFactor, bool friendSide,
                      bool fenceCheck, bool idolCheck)
{
    return m_pathSearch.findPath(m_points, *this, from, to, path, speedFactor, friendSide, fenceCheck, idolCheck);
}

bool cLevel::findPathFor(const iMan* mover, int32_t from, int32_t to, std::vector<int32_t>& path,
                         bool friendSide, bool fenceCheck, bool idolCheck)
{
    // Without a man the search runs at factor 1.0, so a null mover is a valid question.
    const float speed = mover ? mover->getCrossCountrySpeed() : 1.0f;
    return findPath(from, to, path, speed, friendSide, fenceCheck, idolCheck);
}

bool cLevel::findRoadPath(int32_t from, int32_t to, std::vector<int32_t>& path)
{
    return m_pathSearch.findRoadPath(m_points, *this, from, to, path);
}

bool cLevel::findRoadPathToConnected(int32_t from, std::vector<int32_t>& path)
{
    return m_pathSearch.findRoadPathToConnected(m_points, *this, from, path);
}

int32_t cLevel::breadthSearch(int32_t start, iBreadthSearchVisitor& visitor)
{
    // A start off the level ends here with -1, before the visitor is asked anything.
    if (start < 0 || start >= getPointCount())
        return -1;
    return m_pathSearch.breadthSearch(m_points, start, visitor);
}

int32_t cLevel::getNearestFreePoint(int32_t from)
{
    // Every friend man the level has, however many the totals claim, by
    // the lists of those waiting at each point the search visits.
    listMenByPoint();
    // Compares the lists with a walk over the men, in builds with assertions only. A man whose
    // wait point changed without a call of onManMoved is caught here.
    assert(waitingMenAgreeWithWalk() && "the men listed as waiting at a point are the men waiting there");
    // Lets the search ask for the waiting men point by point, so they are counted just for the
    // points it comes to.
    struct sListedWaiting final : iWaitingMen {
        explicit sListedWaiting(const cLevel& level) : level(level) {}
        int32_t countAt(int32_t point) override { return level.countWaitingMen(point); }
        const cLevel& level;
    } waiting(*this);
    return m_pathSearch.getNearestFreePoint(m_points, *this, m_connections, from, waiting);
}

int32_t cLevel::getNearestConnectedPoint(int32_t from)
{
    if (from < 0 || from >= getPointCount())
        return -1;
    return m_pathSearch.getNearestConnectedPoint(m_points, *this, from);
}

// The leading :: picks the free function of the same name; without it the name would find this
// member, which takes other arguments.
void cLevel::floodPlayerConnection(int32_t point)
{
    ::floodPlayerConnection(m_points, *this, point);
}

void cLevel::floodEnemyConnection(int32_t point)
{
    ::floodEnemyConnection(m_points, point);
}

void cLevel::keepLevelObject(cLevelObject* object)
{
    // The objects gone over a long level (men bought and lost, road plans
    // shown and dropped, raiders) leave their entries behind: a list drops
    // them whenever it is full, and then keeps room for as many again as
    // are left, so that the next such pass comes only after as many new
    // entries as this one kept.
    const auto append = [](auto& list, auto&& entry, auto isGone) {
        // With 8 entries in room for 8 and none gone, room is made for 16. If 5 are gone, 3 stay
        // and the request for 6 changes nothing, as reserve does not shrink. An empty list starts
        // with room for 4.
        if (list.size() == list.capacity()) {
            std::erase_if(list, isGone);
            list.reserve(std::max<std::size_t>(list.size() * 2, 4));
        }
        list.push_back(std::forward<decltype(entry)>(entry));
    };
    // Dropping the gone entries keeps the rest in order, which getBuildings relies on for its
    // creation order.
    append(m_levelObjects, cViewHandle<cLevelObject>(object),
           [](const cViewHandle<cLevelObject>& handle) { return !handle.get(); });
    const auto type = static_cast<int32_t>(object->getTypeId());
    // A type outside the table is kept in the general list alone; getObjectsOfType searches that
    // list for such types.
    if (type < 0 || type >= kLevelObjectTypeCount)
        return;
    // The cast to iMan is made once and kept, so the object must already be constructed as a man
    // when it is registered. The plain man pointer may be followed only while the handle beside it
    // still gives an object.
    const sTypedObject entry{object, dynamic_cast<iMan*>(object)};
    append(m_objectsByType[static_cast<std::size_t>(type)], entry,
           [](const sTypedObject& kept) { return !kept.object.get(); });
    // Before the lists are made nothing is needed here: listMenByPoint will find him in the type's
    // list, where he has just been put.
    if (entry.man && m_menByPoint.made && object->getTypeId() == eLevelObjectType::FriendMan)
        listMan(entry);
}

namespace {

// One that is on its way out (a cleared level's) is no longer on the level.
bool isOnLevel(const cLevelObject* object, eLevelObjectType type)
{
    // The type is asked again because the entry was filed by the type the object had when it
    // registered.
    return object->getTypeId() == type && !Engine::cViewManager::isQueuedForDestroy(object);
}

// A man who has gone (or is going) never comes back.
bool isGone(const cLevelObject* object)
{
    // Unlike isOnLevel this leaves the type out: an entry is dropped for good on this answer,
    // while one of another type is merely not counted.
    return !object || Engine::cViewManager::isQueuedForDestroy(object);
}

} // namespace

// The result is a copy of its own, so callers may register objects while walking it. The pointers
// in it are plain and hold nothing alive.
std::vector<cLevelObject*> cLevel::getObjectsOfType(eLevelObjectType type) const
{
    std::vector<cLevelObject*> objects;
    const auto index = static_cast<int32_t>(type);
    if (index >= 0 && index < kLevelObjectTypeCount) {
        for (const sTypedObject& entry : m_objectsByType[static_cast<std::size_t>(index)])
            if (cLevelObject* object = entry.object.get(); object && isOnLevel(object, type))
                objects.push_back(object);
    } else {
        for (const cViewHandle<cLevelObject>& handle : m_levelObjects)
            if (cLevelObject* object = handle.get(); object && isOnLevel(object, type))
                objects.push_back(object);
    }
    return objects;
}

// Visits the men without building a vector. The visitor runs inside the walk over the type's list,
// so it must not register objects of that type: the list could be moved under the loop.
template <class tVisit>
void cLevel::visitLevelMen(bool friends, tVisit&& visit) const
{
    const eLevelObjectType type = friends ? eLevelObjectType::FriendMan : eLevelObjectType::EnemyMan;
    for (const sTypedObject& entry : m_objectsByType[static_cast<std::size_t>(type)])
        if (const cLevelObject* object = entry.object.get(); entry.man && object && isOnLevel(object, type))
            visit(entry.man);
}

std::vector<cLevelObject*> cLevel::getBuildings() const
{
    // The level's objects are in the order made: those of the building
    // types among them are the buildings in creation order.
    std::vector<cLevelObject*> buildings;
    for (const cViewHandle<cLevelObject>& handle : m_levelObjects)
        if (cLevelObject* object = handle.get(); object && isBuildingType(object->getTypeId())
            && !Engine::cViewManager::isQueuedForDestroy(object))
            buildings.push_back(object);
    return buildings;
}

std::vector<int32_t> cLevel::getBuildingPoints(const cLevelObject* building) const
{
    std::vector<int32_t> points;
    // A building may cover several points, and each gives its index. The test for null matters:
    // without it a null building would match the points with nothing on them.
    for (int32_t i = 0; i < getPointCount(); ++i)
        if (building && m_points[static_cast<std::size_t>(i)].getObject() == building)
            points.push_back(i);
    return points;
}

// Draws on the registered objects, not on m_men and m_enemies, so it depends on keepLevelObject
// and not on addMan or addEnemy.
std::vector<iMan*> cLevel::getLevelMen(bool friends) const
{
    std::vector<iMan*> men;
    for (cLevelObject* object : getObjectsOfType(friends ? eLevelObjectType::FriendMan : eLevelObjectType::EnemyMan))
        if (auto* man = dynamic_cast<iMan*>(object))
            men.push_back(man);
    return men;
}

int32_t cLevel::getPointCapacity(int32_t point) const
{
    if (point < 0 || point >= getPointCount())
        return 0;
    // The capacity follows from the type of what stands there; an empty point is asked about as
    // kNoPointObject.
    return m_connections.getPointCapacity(getObjectType(point));
}

// The plain count, without the lists: getMenCountAtPoint checks its answer against it and uses it
// for points the lists do not cover.
int32_t cLevel::countIdleMenByWalk(int32_t point) const
{
    int32_t count = 0;
    visitLevelMen(true, [&](const iMan* man) {
        if (man->getPointIndex() == point && man->isIdle())
            ++count;
    });
    return count;
}

void cLevel::listMenByPoint() const
{
    sMenByPoint& lists = m_menByPoint;
    if (lists.made)
        return;
    constexpr auto kFriendMan = static_cast<std::size_t>(eLevelObjectType::FriendMan);
    lists = sMenByPoint{};
    lists.made = true;
    // Men queued for destruction but not yet gone are still listed; countListedAt takes them out
    // when it meets them.
    for (const sTypedObject& entry : m_objectsByType[kFriendMan])
        if (entry.man && entry.object.get())
            listMan(entry);
}

void cLevel::listMan(const sTypedObject& entry) const
{
    sMenByPoint& lists = m_menByPoint;
    // A gone man is known by his view's serial alone, the one his reports
    // name (iMan::getSerial).
    assert(entry.man->getSerial() == entry.object.getSerial() && "a man's serial is his view's");
    // Both places start at -1, so the two moves below find nothing to take out and just file him.
    // A serial listed before keeps its record, so a man is not counted twice.
    const auto [listed, added] = lists.listedAt.try_emplace(entry.man->getSerial(), sMenByPoint::sListed{-1, -1, entry});
    if (!added)
        return;
    // The recorded place is passed by reference and updated by the move, which keeps the record
    // and the list he stands in together.
    moveListedEntry(lists.at, listed->second.point, entry.man->getPointIndex(), entry);
    moveListedEntry(lists.waitingAt, listed->second.waitPoint, entry.man->getWaitPoint(), entry);
}

// Takes the entry out of the list `from` names, puts it into that of `to` and writes the new place
// back into `from`. The result is false when the entry was not where the record said; the move is
// still carried out.
bool cLevel::moveListedEntry(std::vector<std::vector<sTypedObject>>& table, int32_t& from, int32_t to,
                             const sTypedObject& entry)
{
    // With no old place there is nothing to miss, so a first filing counts as held.
    bool held = true;
    if (from >= 0) {
        held = false;
        if (static_cast<std::size_t>(from) < table.size()) {
            std::vector<sTypedObject>& list = table[static_cast<std::size_t>(from)];
            // By serial: a gone man's place in memory may hold a new man.
            const uint64_t serial = entry.object.getSerial();
            const auto found = std::find_if(
                list.begin(), list.end(), [&](const sTypedObject& kept) { return kept.object.getSerial() == serial; });
            if (found != list.end()) {
                *found = list.back();
                // The last entry takes the freed place, which avoids shifting but not keeping
                // order: A, B, C without A becomes C, B.
                list.pop_back();
                held = true;
            }
        }
    }
    // Any negative point is recorded as -1, in no list.
    from = to < 0 ? -1 : to;
    if (to < 0)
        return held;
    // The table grows to the highest point filed so far: point 7 in a table of 3 makes it 8 long.
    // Readers must therefore treat an index past the end as an empty list.
    if (static_cast<std::size_t>(to) >= table.size())
        table.resize(static_cast<std::size_t>(to) + 1);
    table[static_cast<std::size_t>(to)].push_back(entry);
    return held;
}

void cLevel::dropListedMan(uint64_t serial) const
{
    sMenByPoint& lists = m_menByPoint;
    const auto listed = lists.listedAt.find(serial);
    if (listed == lists.listedAt.end()) {
        reportMenListsDisagree(serial);
        return;
    }
    sMenByPoint::sListed& man = listed->second;
    // Moving to -1 only takes out and does not resize the table, so the list countListedAt is
    // walking stays where it is. Both moves run before the results are looked at, so a miss in one
    // does not leave him in the other.
    const bool heldAt = moveListedEntry(lists.at, man.point, -1, man.entry);
    const bool heldWaiting = moveListedEntry(lists.waitingAt, man.waitPoint, -1, man.entry);
    // Erased last: `man` and the entry passed to the moves live inside this record.
    lists.listedAt.erase(listed);
    if (!heldAt || !heldWaiting)
        reportMenListsDisagree(serial);
}

// Marks the lists as not made but leaves their contents in place, so a walk under way in
// countListedAt can finish before they are rebuilt. This happens whether or not there is a log to
// write to.
void cLevel::reportMenListsDisagree(uint64_t serial) const
{
    if (Engine::cLogManager* logs = Engine::getLogManager())
        logs->getLog(L"diagnostic", true)
            .write("cLevel: the men listed by point disagree on man %llu; the lists are made again", serial);
    // Dropped, not mended in place: what else they hold is in doubt. The
    // next question makes them again from the level's men.
    m_menByPoint.made = false;
}

// To be called after the man's point or wait point has changed, since the new places are read from
// him and the old ones from his record. A man going from point 2 to 5 is taken out of list 2 and
// filed in list 5.
void cLevel::onManMoved(const iMan& man)
{
    // Lists not yet made need no update: they will be built from where the men are by then.
    if (!m_menByPoint.made)
        return;
    // Enemies and men not registered have no record here, so their moves pass without a report.
    const auto found = m_menByPoint.listedAt.find(man.getSerial());
    if (found == m_menByPoint.listedAt.end())
        return;
    sMenByPoint::sListed& listed = found->second;
    bool held = true;
    if (listed.point != man.getPointIndex())
        held = moveListedEntry(m_menByPoint.at, listed.point, man.getPointIndex(), listed.entry);
    // The move stands before `&& held` so that it runs even when the first one failed; the other
    // way round it would be skipped.
    if (const int32_t waitPoint = man.getWaitPoint(); listed.waitPoint != waitPoint)
        held = moveListedEntry(m_menByPoint.waitingAt, listed.waitPoint, waitPoint, listed.entry) && held;
    if (!held)
        reportMenListsDisagree(man.getSerial());
}

// Counts the entries at a point that `counts` accepts, clearing out the gone men on the way. The
// table must be one of m_menByPoint's own, as dropListedMan works on those.
template <class tCounts>
int32_t cLevel::countListedAt(std::vector<std::vector<sTypedObject>>& table, int32_t point, tCounts&& counts) const
{
    const auto walk = [&] {
        // Past the end of the table no man has been filed, so the count is 0.
        if (point < 0 || static_cast<std::size_t>(point) >= table.size())
            return 0;
        std::vector<sTypedObject>& here = table[static_cast<std::size_t>(point)];
        int32_t count = 0;
        // The index advances only past an entry that stays: after a removal the former last entry
        // stands at i and has yet to be looked at.
        for (std::size_t i = 0; i < here.size();) {
            if (isGone(here[i].object.get())) {
                // Out of every list: the next entry takes his place.
                const std::size_t before = here.size();
                // Read before the removal, which puts another entry at this place.
                const uint64_t serial = here[i].object.getSerial();
                dropListedMan(serial);
                // An unchanged size means nothing left this list. Without the removal below the
                // loop would meet the same gone man for ever.
                if (here.size() == before) {
                    // His listing did not name this list: out of it all
                    // the same, so that the walk goes on.
                    reportMenListsDisagree(serial);
                    here[i] = here.back();
                    here.pop_back();
                }
                continue;
            }
            // Reached only by entries whose man still exists, so `counts` may follow the man
            // pointer.
            count += counts(here[i]) ? 1 : 0;
            ++i;
        }
        return count;
    };
    listMenByPoint();
    const int32_t count = walk();
    // Still made means no disagreement was reported during the walk, and the count stands.
    if (m_menByPoint.made)
        return count;
    // They disagreed on the way: counted again on lists made afresh (the
    // table is theirs, and stays where it is).
    listMenByPoint();
    // Counted a second time at most: this result is returned even if the lists disagree again.
    return walk();
}

int32_t cLevel::getMenCountAtPoint(int32_t point) const
{
    // The lists hold no men for negative points, so a question such as -1, for men at no point, is
    // answered by the walk.
    if (point < 0 || point >= getPointCount())
        return countIdleMenByWalk(point);
    // As getLevelMen: the level's own men.
    const auto counts = [&](const sTypedObject& entry) {
        const cLevelObject* object = entry.object.get();
        // The lists say where a man stands, not whether he is idle. That is asked at each count,
        // so a change of idleness needs no report.
        return object && isOnLevel(object, eLevelObjectType::FriendMan) && entry.man->getPointIndex() == point
            && entry.man->isIdle();
    };
    const int32_t count = countListedAt(m_menByPoint.at, point, counts);
    assert(count == countIdleMenByWalk(point) && "the men listed by point are the men standing there");
    return count;
}

int32_t cLevel::countWaitingMen(int32_t point) const
{
    // Those listed there wait there.
    return countListedAt(m_menByPoint.waitingAt, point, [](const sTypedObject&) { return true; });
}

bool cLevel::waitingMenAgreeWithWalk() const
{
    // One walk over the men fills a count for each point, which is then held against the lists.
    // Men waiting nowhere, or off the level, are left out.
    std::vector<int32_t> walked(static_cast<std::size_t>(getPointCount()), 0);
    visitLevelMen(true, [&](const iMan* man) {
        if (const int32_t point = man->getWaitPoint(); point >= 0 && point < getPointCount())
            ++walked[static_cast<std::size_t>(point)];
    });
    for (int32_t point = 0; point < getPointCount(); ++point)
        if (countWaitingMen(point) != walked[static_cast<std::size_t>(point)])
            return false;
    return true;
}

void cLevel::setManFree(iMan* man)
{
    // The assignment pass hands goals to the free men only: a man free with
    // a goal would be handed a second one, dropping the first uncancelled.
    assert(!man->getGlobalGoal() && "a free man holds no goal");
    // A stranger in the sets would be handed goals and counted in the
    // totals, yet never saved nor cleared with the level.
    assert(isOneOf(m_men, m_enemies, man) && "only the level's own men are set free or busy");
    // Out of one set before into the other, so that a man is not in both. His goal has to be taken
    // from him before this call.
    m_busyMen.erase(man);
    m_freeMen.insert(man);
}

// The mirror of setManFree: the goal is given first, then he is marked busy. The searches for
// goals look through the busy men, so a goal held by a man outside this set would be missed.
void cLevel::setManBusy(iMan* man)
{
    // The totals count the loads of the busy men through their goals.
    assert(man->getGlobalGoal() && "a busy man holds a goal");
    assert(isOneOf(m_men, m_enemies, man) && "only the level's own men are set free or busy");
    m_freeMen.erase(man);
    m_busyMen.insert(man);
}

void cLevel::addMan(iMan* man)
{
    // Twice in the list, a man would be saved twice and come back as two.
    assert(!isOneOf(m_men, m_enemies, man) && "a man joins the level once");
    m_men.push_back(man);
}

void cLevel::addEnemy(iMan* man)
{
    m_enemies.push_back(man);
}

// Takes him out of both lists and both sets whatever his side or state; where he is not found
// nothing happens. It deletes nothing.
void cLevel::removeMan(iMan* man)
{
    std::erase(m_men, man);
    std::erase(m_enemies, man);
    m_freeMen.erase(man);
    m_busyMen.erase(man);
}

void cLevel::removeAllEnemies()
{
    // A copy is walked, so the loops hold even if a man's leaving takes him out of m_enemies.
    const std::vector<iMan*> enemies = m_enemies;
    // An idol counts the raiders praying at it among its men: none may
    // stay counted once he is gone.
    for (cLevelObject* building : getBuildings())
        if (auto* unit = dynamic_cast<cUpgradableUnit*>(building))
            for (iMan* man : enemies)
                unit->removeMan(man);
    // After the buildings have let go of them, while the pointers given to removeMan were still
    // good.
    for (iMan* man : enemies)
        man->removeFromLevel();
    m_enemies.clear();
}

iMan* cLevel::drawFreeMan() const
{
    const auto count = static_cast<int32_t>(m_freeMen.size());
    if (count == 0)
        return nullptr;
    // The set has no subscript, so the iterator is stepped on by the number drawn. The man stays
    // in the set until setManBusy or removeMan takes him out.
    auto it = m_freeMen.begin();
    std::advance(it, randInt(0, count, 0));
    return *it;
}

// A copy, so the caller can set men busy while walking it without disturbing the loop.
std::vector<iMan*> cLevel::getFreeMen() const
{
    return {m_freeMen.begin(), m_freeMen.end()};
}

std::vector<iMan*> cLevel::getBusyMen() const
{
    return {m_busyMen.begin(), m_busyMen.end()};
}

// Friend side, fences checked, idols not; without a man at the speed of
// no one in particular (1.0).
float cLevel::getManPathLength(const iMan* man, int32_t from, int32_t to)
{
    const int32_t count = getPointCount();
    if (from < 0 || to < 0 || from >= count || to >= count)
        return kNoPathDistance;
    // The path goes into the shared m_path, whose earlier contents are lost; what is wanted is the
    // distance the search leaves at the destination.
    if (!findPathFor(man, from, to, m_path, true, true, false))
        return kNoPathDistance;
    return m_points[static_cast<std::size_t>(to)].distance;
}

void cLevel::clearMenAndGoals()
{
    // Goes first: with no manager, hasGoalOfType and hasUpgradeGoalFor answer false at once if
    // asked while the men are leaving.
    m_transactionManager.reset();
    // Copies again, since removeFromLevel may change the level's own lists while the men are being
    // walked.
    const std::vector<iMan*> men = m_men;
    const std::vector<iMan*> enemies = m_enemies;
    for (iMan* man : men)
        man->removeFromLevel();
    for (iMan* man : enemies)
        man->removeFromLevel();
    m_men.clear();
    m_enemies.clear();
    m_freeMen.clear();
    m_busyMen.clear();
    m_currentUpgradeTransaction = -1;
    // The map holds plain pointers, so clearing it deletes no task.
    m_marketTasks.clear();
}

bool cLevel::hasGoalOfType(int32_t type) const
{
    if (!m_transactionManager)
        return false;
    for (const iGoal* goal : m_transactionManager->getGoals())
        if (goal->getType() == type)
            return true;
    // A goal handed out is found with its man and one still waiting with the manager, so both
    // places are searched.
    for (const iMan* man : m_busyMen)
        if (const iGoal* goal = man->getGlobalGoal(); goal && goal->getType() == type)
            return true;
    return false;
}

// Matches the goal's destination as well as its type: an upgrade ordered for point 4 does not
// count for point 5.
bool cLevel::hasUpgradeGoalFor(int32_t point) const
{
    if (!m_transactionManager)
        return false;
    auto matches = [point](const iGoal* goal) {
        return goal && goal->getType() == kUpgradeGoalType && goal->getDstPoint() == point;
    };
    for (const iGoal* goal : m_transactionManager->getGoals())
        if (matches(goal))
            return true;
    for (const iMan* man : m_busyMen)
        if (matches(man->getGlobalGoal()))
            return true;
    return false;
}

void cLevel::cancelGoalsOfTransaction(int32_t id)
{
    // Cancelling may set a man free and so change m_busyMen, which would break a loop over the set
    // itself. Goals still with the manager are not touched here.
    const std::vector<iMan*> busy(m_busyMen.begin(), m_busyMen.end());
    for (iMan* man : busy)
        if (iGoal* goal = man->getGlobalGoal(); goal && goal->getTransactionId() == id)
            goal->cancel();
}

// Includes objects already queued for destruction, which getObjectsOfType and getBuildings leave
// out.
std::vector<cLevelObject*> cLevel::getLevelObjects() const
{
    std::vector<cLevelObject*> objects;
    for (const cViewHandle<cLevelObject>& handle : m_levelObjects)
        if (cLevelObject* object = handle.get())
            objects.push_back(object);
    return objects;
}

cLevelObject* cLevel::getWayPointObject(int32_t id) const
{
    // Null for an index outside the slots, for a point without a way point and for a way point
    // that has been destroyed.
    return id >= 0 && static_cast<std::size_t>(id) < m_wayPoints.size() ? m_wayPoints[static_cast<std::size_t>(id)].get()
                                                                         : nullptr;
}

iMarketTask* cLevel::getMarketTaskByProduct(int32_t id) const
{
    // Looked up with find, as the subscript operator would add an empty entry for an unknown
    // product.
    const auto it = m_marketTasks.find(id);
    return it == m_marketTasks.end() ? nullptr : it->second;
}

// ---- Objects at points and between them.

cLevelObject* cLevel::getPointObjects(int32_t point, cLevelObject*& wayPoint) const
{
    // Set before the range check, so the caller's pointer is written on every path, with null for
    // a bad index.
    wayPoint = getWayPointObject(point);
    if (point < 0 || point >= getPointCount())
        return nullptr;
    return m_points[static_cast<std::size_t>(point)].getObject();
}

// What stands on the point goes before anything planned there; the way point's plans are asked
// only when the point is empty.
cLevelObject* cLevel::getObjectAt(int32_t point) const
{
    cLevelObject* wayPointObject = nullptr;
    if (cLevelObject* object = getPointObjects(point, wayPointObject))
        return object;
    const iWayPoint* wayPoint = as<iWayPoint>(wayPointObject);
    if (!wayPoint)
        return nullptr;
    // A planned catapult goes before a planned idol.
    if (wayPoint->isCatapultPlanned())
        return wayPoint->getCatapult();
    if (wayPoint->isIdolPlanned())
        return wayPoint->getIdol();
    return nullptr;
}

cLevelObject* cLevel::getWayPointAt(int32_t point) const
{
    if (point < 0 || point >= getPointCount())
        return nullptr;
    if (cLevelObject* wayPoint = getWayPointObject(point))
        return wayPoint;
    // A point without a way point of its own can still have one through the building on it.
    if (const iBuilding* building = as<iBuilding>(m_points[static_cast<std::size_t>(point)].getObject()))
        return building->getWayPoint();
    return nullptr;
}

ePlacedOrder cLevel::orderPlaced(int32_t point)
{
    // Points the player is not connected to answer as if nothing were planned, not with a refusal.
    if (point < 0 || point >= getPointCount() || !m_points[static_cast<std::size_t>(point)].playerConnected)
        return ePlacedOrder::NonePlanned;
    iWayPoint* wayPoint = as<iWayPoint>(getWayPointAt(point));
    if (!wayPoint)
        return ePlacedOrder::NonePlanned;
    // With both planned, the idol is the one ordered here.
    const bool idol = wayPoint->isIdolPlanned();
    if (!idol && !wayPoint->isCatapultPlanned())
        return ePlacedOrder::NonePlanned;
    cLevelObject* planned = idol ? wayPoint->getIdol() : wayPoint->getCatapult();
    const auto* unit = dynamic_cast<const cUpgradableUnit*>(planned);
    auto* building = as<iPlacedBuilding>(planned);
    // The plan is there but cannot be started now: it is missing or of an unfit class, already at
    // work, or not allowed to build. A null plan fails the casts and ends here too.
    if (!unit || !building || !unit->isIdle() || !building->canBuild())
        return ePlacedOrder::Refused;
    const bool ordered = idol ? wayPoint->buildIdol() : wayPoint->buildCatapult();
    return ordered ? ePlacedOrder::Ordered : ePlacedOrder::Refused;
}

cArrangementUnit* cLevel::getArrangementUnit(int32_t point) const
{
    cLevelObject* wayPoint = nullptr;
    // May come before the range check below: getPointObjects checks the index itself.
    cLevelObject* object = getPointObjects(point, wayPoint);
    if (point < 0 || point >= getPointCount())
        return nullptr;
    if (auto* unit = dynamic_cast<cArrangementUnit*>(object))
        return unit;
    // The object on the point is preferred; its way point serves just when that object is no
    // arrangement unit.
    return dynamic_cast<cArrangementUnit*>(wayPoint);
}

// The first registered of the bridges still on the level, whatever its number.
cLevelObject* cLevel::findBridge() const
{
    const std::vector<cLevelObject*> bridges = getObjectsOfType(eLevelObjectType::Bridge);
    return bridges.empty() ? nullptr : bridges.front();
}

std::vector<cLevelObject*> cLevel::getBridgesByNumber() const
{
    // The map sorts by number, and emplace keeps the first bridge registered under one: numbers 3,
    // 1, 3 give two bridges, 1 and then 3.
    std::map<int32_t, cLevelObject*> byNumber;
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::Bridge))
        if (const iExitBridge* bridge = as<iExitBridge>(object))
            byNumber.emplace(bridge->getBridgeNumber(), object);
    std::vector<cLevelObject*> bridges;
    for (const auto& [number, bridge] : byNumber)
        bridges.push_back(bridge);
    return bridges;
}

// Adds to the vector without clearing it, friends before enemies. Idle or not, a man counts by his
// point alone.
void cLevel::getMenAtPoint(std::vector<iMan*>& men, int32_t point) const
{
    for (const bool friends : {true, false})
        for (iMan* man : getLevelMen(friends))
            if (man->getPointIndex() == point)
                men.push_back(man);
}

bool cLevel::isRoadBetween(int32_t p1, int32_t p2, bool playerOnly) const
{
    // Two points under one and the same object count as joined without a road. The range check
    // comes first because -1 is allowed here as an open end.
    if (p1 >= 0 && p2 >= 0 && p1 < getPointCount() && p2 < getPointCount()) {
        const cLevelObject* object = m_points[static_cast<std::size_t>(p1)].getObject();
        if (object && object == m_points[static_cast<std::size_t>(p2)].getObject())
            return true;
    }
    if (findRoad(*this, eLevelObjectType::Road, p1, p2, true))
        return true;
    // Enemy roads are searched only when the player's gave nothing and the caller accepts them.
    return !playerOnly && findRoad(*this, eLevelObjectType::RoadEnemy, p1, p2, true);
}

bool cLevel::isFenceBetween(int32_t p1, int32_t p2, bool playerOnly) const
{
    for (const eLevelObjectType type : {eLevelObjectType::PlayerFence, eLevelObjectType::EnemyFence}) {
        // The enemy type comes last in the list, so leaving the loop here skips nothing else.
        if (playerOnly && type == eLevelObjectType::EnemyFence)
            break;
        for (cLevelObject* object : getObjectsOfType(type))
            if (const iFence* fence = as<iFence>(object); fence && sameEnds(fence->getPoint1(), fence->getPoint2(), p1, p2))
                return true;
    }
    return false;
}

// Needs both ends, unlike findRoadJoining, where -1 may leave one open.
cLevelObject* cLevel::getRoadBetween(int32_t p1, int32_t p2, bool enemy) const
{
    return findRoad(*this, enemy ? eLevelObjectType::RoadEnemy : eLevelObjectType::Road, p1, p2, false);
}

cLevelObject* cLevel::getDamagedRoadBetween(int32_t p1, int32_t p2) const
{
    return findRoad(*this, eLevelObjectType::DamagedRoad, p1, p2, false);
}

cLevelObject* cLevel::getFenceBetween(int32_t p1, int32_t p2, bool enemy) const
{
    for (cLevelObject* object : getObjectsOfType(enemy ? eLevelObjectType::EnemyFence : eLevelObjectType::PlayerFence)) {
        const iFence* fence = as<iFence>(object);
        if (!fence)
            continue;
        if (sameEnds(fence->getPoint1(), fence->getPoint2(), p1, p2))
            return object;
        // With p2 as -1 a player's fence is found by either end: one from 4 to 9 answers to 4 and
        // to 9. In findFenceJoining (9, -1) would not find it, as there the first end must match.
        if (!enemy && p2 == -1 && (fence->getPoint1() == p1 || fence->getPoint2() == p1))
            return object;
    }
    return nullptr;
}

// Gives pointers to the level's own records, so a change through them changes the level.
void cLevel::getAllPoints(std::vector<sPointInfo*>& points)
{
    points.clear();
    for (sPointInfo& point : m_points)
        points.push_back(&point);
}

void cLevel::resetPathSearch(int32_t start)
{
    cPathSearch::resetPathSearch(m_points, start);
}

sPointInfo& cLevel::setPointParent(int32_t point, int32_t parent)
{
    sPointInfo& record = getPoint(point);
    record.parent = parent;
    return record;
}

bool cLevel::buildPath(int32_t start, const sPointInfo& end, std::vector<int32_t>& path) const
{
    return cPathSearch::buildPath(m_points, start, end.index, path);
}

// Reads the distance at the path's last point and does not add up the steps: for 2, 5, 8 it is the
// one at 8. It fits the path only while no later search or reset has used the records.
float cLevel::getPathLength(const std::vector<int32_t>& path) const
{
    if (path.empty() || path.back() < 0 || path.back() >= getPointCount())
        return kNoPathDistance;
    return m_points[static_cast<std::size_t>(path.back())].distance;
}

int32_t cLevel::getShipRoute(int32_t start, std::vector<int32_t>& route)
{
    if (start < 0 || start >= getPointCount())
        return -1;
    // Clears the marks of earlier searches, since a parent of -1 is what tells an unvisited point
    // below. Distances from an earlier search must have been read by now.
    resetPathSearch(start);
    int32_t at = start;
    for (;;) {
        // The route is added to what the vector holds already, beginning with the start.
        route.push_back(at);
        int32_t next = -1;
        for (const auto& [other, arc] : getPoint(at).arcs) {
            // At a fork the first unvisited water arc is followed and the others are not tried
            // later: this traces one line, not the shortest way.
            if (arc.type == static_cast<int32_t>(eArcType::WaterRoute) && other >= 0 && other < getPointCount()
                && getPoint(other).parent == -1) {
                next = other;
                break;
            }
        }
        // The end of the line. A start with no water route gives itself back, with a route of one
        // point.
        if (next == -1)
            return at;
        // Marks the point as visited before moving on. Each turn uses up one unmarked point, so
        // the loop ends even on a ring.
        getPoint(next).parent = at;
        at = next;
    }
}

int32_t cLevel::getNearestFencePoint(const iMan* mover, int32_t from, iWorkLine& fence, bool friendSide)
{
    return nearestWorkPoint(*this, mover, from, fence.getWorkPoints(), friendSide);
}

// Measured from the friend side whoever the mover is, where getNearestFencePoint leaves the side
// to the caller.
int32_t cLevel::getNearestBridgeRoadPoint(const iMan* mover, int32_t from, iWorkLine& bridgeRoad)
{
    return nearestWorkPoint(*this, mover, from, bridgeRoad.getWorkPoints(), true);
}

// True as soon as one way point allows an idol; it does not say which.
bool cLevel::hasIdolPlace() const
{
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::WayPoint))
        if (const iWayPoint* wayPoint = as<iWayPoint>(object); wayPoint && wayPoint->isIdolAllowed())
            return true;
    return false;
}

bool cLevel::hasCatapultPlace() const
{
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::WayPoint))
        if (const iWayPoint* wayPoint = as<iWayPoint>(object); wayPoint && wayPoint->isCatapultAllowed())
            return true;
    return false;
}

cLevelObject* cLevel::findRoadJoining(int32_t p1, int32_t p2, bool enemy) const
{
    return findRoad(*this, enemy ? eLevelObjectType::RoadEnemy : eLevelObjectType::Road, p1, p2, true);
}

// Takes -1 for an open end by the road rule of endsJoin, so the order of p1 and p2 matters once
// one of them is -1.
cLevelObject* cLevel::findFenceJoining(int32_t p1, int32_t p2, bool enemy) const
{
    for (cLevelObject* object : getObjectsOfType(enemy ? eLevelObjectType::EnemyFence : eLevelObjectType::PlayerFence))
        if (const iFence* fence = as<iFence>(object); fence && endsJoin(fence->getPoint1(), fence->getPoint2(), p1, p2))
            return object;
    return nullptr;
}

float cLevel::measurePath(int32_t from, int32_t to, bool roadSpeed)
{
    // Measures on the active level, not on the one it is called through; with none active there is
    // no path.
    cLevel* level = activeLevel();
    if (!level)
        return kNoPathDistance;
    std::vector<int32_t> path;
    if (!level->findPath(from, to, path, roadSpeed ? 1.0f : 0.0f, true, true, false))
        return kNoPathDistance;
    // Read right after the search, while the records still hold its distances.
    return level->getPathLength(path);
}
