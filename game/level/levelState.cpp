// The level state: the level saved as a flat little-endian record when the
// player leaves it, and rebuilt from that record when the player comes back.
//
// In order: completed (uint16), the bridges' flags (int32 count, int32
// each), the start point's previous level (int32), the size (2 float32),
// the points (int32 count; each: id, x, y, opt, reserved, int32 arc count,
// then per arc: other id (uint32), type (int32), length (float32) and, for
// the priced kinds, the five int32 amounts of the price), the buildings
// (int32 count; each: its type id, then its own record), the friend men
// (uint32 count; each man's own record) and the 36 bytes of statistics.
// Every arc stands at both of its ends.
//
// The record comes from the player's save file, so it is outside data: the
// graph part is read whole into plain records and checked against itself
// (counts against the bytes left, ids against the point count, both ends
// of every arc alike, kinds and numbers within their ranges) before the
// level is touched, and against the level it is continued on, so that a
// record of another level is not played under this one's ground. The
// objects' own records can only be read by the objects; from there on a
// failure clears what was rebuilt, so the level is either the record's or
// none. The completed word counts as set when it is not 0; the bridges'
// flags and the previous level before the objects are read past: the
// bridges and the start point restore their own from their records. The
// reader stops where the state ends: a record may be longer than its
// state, when a longer state was written over it before.
//
// A level's goals are not part of its state: the goods the storages had
// locked for deliveries are saved as locked, and given back to the storages
// when the level is continued, since no delivery will collect them. So are
// the goods already on their way, which no record gives back (the men's
// loads, what was delivered to a road, fence or bridge road still being
// built, a catapult's charge, the goods brought to a shop or port for a
// trade not yet carried out): the start point's record holds them as
// locked, and they come back to it. A building's record keeps the goods
// delivered for its next level, but not that the raise was under way: a
// continued building is idle, and its next raise starts with nothing
// delivered. Those goods, in the records of every build, go back to the
// start point as the level is continued.
//
// The buildings are all of the level's: those of the level file and those
// the player built during play (idols and catapults), each after its type
// id. The bridge flags come in the order of the bridges' numbers, as the
// strategic map reads them.
#include "game/level/level.h"

#include "engine/core/arch.h"
#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/ui/viewManager.h"
#include "game/common/profileVariables.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/savedRecord.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The smallest records, for the counts' bounds.
constexpr uint32_t kArcRecordBytes = 12;
constexpr uint32_t kPointRecordBytes = 24;
constexpr uint32_t kBuildingRecordBytes = 4;
constexpr uint32_t kStatisticsBytes = 36;
// A man's own record is never empty: he always stands somewhere.
constexpr uint32_t kManRecordBytes = 1;

struct sSavedArc {
    uint32_t other = 0;
    sArcInfo arc;
};

struct sSavedPoint {
    int32_t index = 0;
    Vector2 position{0.0f, 0.0f};
    int32_t opt = 0;
    int32_t reserved = 0;
    std::vector<sSavedArc> arcs;
};

// The part of the state before the objects.
struct sSavedGraph {
    uint16_t completed = 0;
    std::vector<int32_t> bridgeFlags;
    int32_t prevLevel = -1;
    Vector2 size{0.0f, 0.0f};
    std::vector<sSavedPoint> points;
};

std::string atByte(const Engine::iArch& arch)
{
    return " at byte " + std::to_string(arch.getPosition());
}

uint32_t bytesLeft(const Engine::iArch& arch)
{
    const int32_t left = arch.getSize() - arch.getPosition();
    return left > 0 ? static_cast<uint32_t>(left) : 0u;
}

// A count and then its elements; a count read that the bytes left cannot
// hold at the smallest element size is refused before anything is sized.
template <class tCount, class tElement, class tTransfer>
void transferList(Engine::iArch& arch, std::vector<tElement>& list, uint32_t minBytes, const char* what,
                  tTransfer each)
{
    tCount count = static_cast<tCount>(list.size());
    arch & count;
    if (arch.isReading()) {
        if (!savedRecord::countFits(arch, static_cast<int64_t>(count), minBytes))
            throw std::string("a count of ") + std::to_string(count) + " " + what + " cannot fit in the "
                + std::to_string(bytesLeft(arch)) + " bytes left" + atByte(arch);
        list.assign(static_cast<std::size_t>(count), tElement{});
    }
    for (tElement& element : list)
        each(arch, element);
}

void transfer(Engine::iArch& arch, sResources& resources)
{
    for (int32_t& amount : resources.amounts)
        arch & amount;
}

void transfer(Engine::iArch& arch, sSavedArc& saved)
{
    arch & saved.other & saved.arc.type & saved.arc.length;
    const sArcTypeInfo* info = getArcTypeInfo(saved.arc.type);
    if (!info)
        throw "an arc of kind " + std::to_string(saved.arc.type) + atByte(arch);
    if (info->hasPrice)
        transfer(arch, saved.arc.price);
}

void transfer(Engine::iArch& arch, sSavedPoint& point)
{
    arch & point.index & point.position & point.opt & point.reserved;
    transferList<int32_t>(arch, point.arcs, kArcRecordBytes, "arcs",
                          [](Engine::iArch& a, sSavedArc& arc) { transfer(a, arc); });
}

// The head, which the strategic map reads alone.
void transferHead(Engine::iArch& arch, sSavedGraph& graph)
{
    arch & graph.completed;
    transferList<int32_t>(arch, graph.bridgeFlags, 4, "bridges", [](Engine::iArch& a, int32_t& flag) { a & flag; });
    arch & graph.prevLevel;
}

void transfer(Engine::iArch& arch, sSavedGraph& graph)
{
    transferHead(arch, graph);
    arch & graph.size;
    transferList<int32_t>(arch, graph.points, kPointRecordBytes, "points",
                          [](Engine::iArch& a, sSavedPoint& point) { transfer(a, point); });
}

bool finite(const Vector2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

void checkHead(const sSavedGraph& graph)
{
    if (graph.completed > 1)
        throw "the completed flag is " + std::to_string(graph.completed);
    for (const int32_t flag : graph.bridgeFlags)
        if (flag < 0 || flag > 3)
            throw "a bridge flag is " + std::to_string(flag);
}

// The graph part holds together; the errors name the point.
void checkGraph(const sSavedGraph& graph)
{
    if (!finite(graph.size) || graph.size.x < 0.0f || graph.size.y < 0.0f)
        throw std::string("the level size is not a size");
    const auto count = static_cast<uint32_t>(graph.points.size());
    for (uint32_t i = 0; i < count; ++i) {
        const sSavedPoint& point = graph.points[i];
        const std::string where = "point " + std::to_string(i);
        if (point.index != static_cast<int32_t>(i))
            throw where + " is stored as point " + std::to_string(point.index);
        if (!finite(point.position))
            throw where + " has no position";
        int64_t previous = -1;
        for (const sSavedArc& saved : point.arcs) {
            const std::string arc = where + ", arc to " + std::to_string(saved.other);
            if (saved.other >= count)
                throw arc + ": no such other end (the level has " + std::to_string(count) + " points)";
            if (static_cast<int64_t>(saved.other) <= previous)
                throw arc + ": the arcs are not in ascending order of their other ends";
            previous = saved.other;
            // Roads under construction are never saved: they go back to road beds first.
            if (saved.arc.type == static_cast<int32_t>(eArcType::RoadInConstruction))
                throw arc + ": a road under construction";
            if (!std::isfinite(saved.arc.length) || saved.arc.length < 0.0f)
                throw arc + ": the length is not a length";
            for (const int32_t amount : saved.arc.price.amounts)
                if (amount < 0)
                    throw arc + ": a negative price";
            // The other end holds the same arc.
            const sSavedPoint& other = graph.points[saved.other];
            bool twin = false;
            for (const sSavedArc& back : other.arcs)
                if (back.other == i)
                    twin = back.arc.type == saved.arc.type && sameBits(back.arc.length, saved.arc.length)
                        && back.arc.price == saved.arc.price;
            if (!twin)
                throw arc + ": its other end does not hold the same arc";
        }
    }
}

std::string sizeText(const Vector2& size)
{
    char text[64];
    std::snprintf(text, sizeof text, "%gx%g", static_cast<double>(size.x), static_cast<double>(size.y));
    return text;
}

// What makes a record this level's and no other's: what play never changes
// (the size, the points with their places and options, which points the
// arcs join) and how many start points and exit bridges it has, which no
// play removes either.
struct sLevelIdentity {
    Vector2 size{0.0f, 0.0f};
    std::vector<std::pair<Vector2, int32_t>> points;
    std::set<std::pair<uint32_t, uint32_t>> arcs;
    int32_t startPoints = 0;
    int32_t bridges = 0;
};

// Read by the level's own reader of its file, as the level is built.
sLevelIdentity identityOf(const Engine::iXmlNode& levelNode)
{
    const cLevel::sFileGraph file = cLevel::readFileGraph(levelNode);
    sLevelIdentity identity;
    identity.size = file.size;
    for (const sPointInfo& point : file.points) {
        identity.points.emplace_back(point.position, point.opt);
        for (const auto& [other, arc] : point.arcs)
            identity.arcs.emplace(static_cast<uint32_t>(std::min(point.index, other)),
                                  static_cast<uint32_t>(std::max(point.index, other)));
    }
    for (const int32_t type : file.buildingTypes) {
        identity.startPoints += type == static_cast<int32_t>(eLevelObjectType::StartPoint) ? 1 : 0;
        identity.bridges += type == static_cast<int32_t>(eLevelObjectType::Bridge) ? 1 : 0;
    }
    return identity;
}

// A record written on another level (copied into this level's place) would
// put that level's map under this one's ground: refused before anything is
// built.
void checkGraphIsOfLevel(const sSavedGraph& graph, const sLevelIdentity& level)
{
    const std::string other = "it is the state of another level: ";
    if (!sameBits(graph.size.x, level.size.x) || !sameBits(graph.size.y, level.size.y))
        throw other + "its map is " + sizeText(graph.size) + ", the level's " + sizeText(level.size);
    if (graph.points.size() != level.points.size())
        throw other + "it has " + std::to_string(graph.points.size()) + " points, the level "
            + std::to_string(level.points.size());
    std::set<std::pair<uint32_t, uint32_t>> arcs;
    for (std::size_t i = 0; i < graph.points.size(); ++i) {
        const sSavedPoint& saved = graph.points[i];
        const auto& [position, opt] = level.points[i];
        if (!sameBits(saved.position.x, position.x) || !sameBits(saved.position.y, position.y) || saved.opt != opt)
            throw other + "its point " + std::to_string(i) + " is not the level's";
        for (const sSavedArc& arc : saved.arcs)
            arcs.emplace(std::min(static_cast<uint32_t>(i), arc.other), std::max(static_cast<uint32_t>(i), arc.other));
    }
    if (arcs != level.arcs)
        throw other + "its arcs do not join the level's points";
}

void checkObjectsAreOfLevel(int32_t startPoints, int32_t bridges, const sLevelIdentity& level)
{
    if (startPoints != level.startPoints || bridges != level.bridges)
        throw "it is the state of another level: it holds " + std::to_string(startPoints) + " start points and "
            + std::to_string(bridges) + " exit bridges, the level " + std::to_string(level.startPoints) + " and "
            + std::to_string(level.bridges);
}

// An idol or a player's catapult stands where the level lets one stand, and
// only one of a kind on a way point: what the way point holds is the last
// one restored there, so a second would stand on the map without it.
void checkPlaced(cLevel& level, cLevelObject* object, std::set<std::pair<int32_t, int32_t>>& placed)
{
    const eLevelObjectType type = object->getTypeId();
    if (type != eLevelObjectType::Idol && type != eLevelObjectType::PlayerCatapult)
        return;
    const bool idol = type == eLevelObjectType::Idol;
    const char* what = idol ? "an idol" : "a catapult";
    const auto* building = dynamic_cast<const iBuilding*>(object);
    const int32_t point = building ? building->getPoint() : -1;
    if (point < 0 || point >= level.getPointCount())
        throw std::string(what) + " stands on no point of the level";
    const int32_t allowed = idol ? sPointInfo::kOptIdol : sPointInfo::kOptCatapult;
    if ((level.getPoint(point).opt & allowed) == 0)
        throw std::string(what) + " stands on point " + std::to_string(point) + ", which takes none";
    if (!placed.emplace(point, static_cast<int32_t>(type)).second)
        throw std::string("a second ") + (idol ? "idol" : "catapult") + " stands on point " + std::to_string(point);
}

// A building that belongs in the state: everything on the level but an idol
// the raiders carry off, which has left its way point and the level with
// them.
bool isKept(cLevelObject* building)
{
    if (building->getTypeId() != eLevelObjectType::Idol)
        return true;
    const auto* placed = dynamic_cast<const iBuilding*>(building);
    const auto* wayPoint = placed ? dynamic_cast<const iWayPoint*>(placed->getWayPoint()) : nullptr;
    return wayPoint && wayPoint->getIdol() == building;
}

// More goods in a sum, as far as an amount can count them.
void addGoods(sResources& goods, const sResources& more)
{
    for (std::size_t kind = 0; kind < goods.amounts.size(); ++kind) {
        int32_t& total = goods.amounts[kind];
        if (more.amounts[kind] > 0 && total <= std::numeric_limits<int32_t>::max() - more.amounts[kind])
            total += more.amounts[kind];
    }
}

// Goods back in a storage's stock whatever its room, as a cancelled
// delivery gives them back: the player paid for them.
void giveBack(cCargoStorage* storage, const sResources& goods)
{
    if (!storage || goods == sResources{})
        return;
    addGoods(storage->getCargo(), goods);
    storage->updateProgress();
}

// The player's work on an arc whose object the state does not keep: made
// again from the arc's kind, it starts with nothing delivered.
constexpr eLevelObjectType kArcWork[] = {eLevelObjectType::TransRoad, eLevelObjectType::PlayerFence,
                                         eLevelObjectType::PlayerBridgeRoad};

// What was taken from the stores for work the state does not keep: the
// loads the men carry (a man's record is his point), the goods delivered
// to the stretches of a road, a fence or a bridge road still being built
// (their objects are made again from the arcs, with nothing delivered), the
// charges in the player's catapults (a catapult comes back empty) and the
// goods brought to a shop or port for a trade or plan not yet carried out
// (its order goes with the level). Nothing paid for is lost with them: they
// are saved as goods the start point has locked, which a continued level
// gives back to it, as it gives back what the storages locked for
// deliveries that never came.
sResources goodsOutsideTheStores(const cLevel& level, const std::vector<cLevelObject*>& buildings)
{
    sResources goods;
    const auto add = [&goods](const sResources& more) { addGoods(goods, more); };
    for (iMan* man : level.getLevelMen(true))
        add(man->getCargo());
    for (const eLevelObjectType type : kArcWork)
        for (cLevelObject* object : level.getObjectsOfType(type))
            if (const auto* segment = dynamic_cast<const cUpgradableUnit*>(object))
                add(segment->getDeliveredCargo());
    for (cLevelObject* building : buildings)
        if (building->getTypeId() == eLevelObjectType::PlayerCatapult)
            if (const auto* catapult = dynamic_cast<const iCatapult*>(building))
                add(catapult->getChargeHeld());
    // A trade's order is not kept either: the trade (or the plan) is on
    // offer again, and what was brought to the shop or port for it is the
    // player's again.
    for (cLevelObject* building : buildings)
        if (const auto* orders = dynamic_cast<const iBuilding*>(building))
            add(orders->getGoodsDeliveredForOrders());
    return goods;
}

} // namespace

void cLevel::dropMomentaryState()
{
    // The stretches of roads being built are made during play, not by the
    // level file: the level made them as the player ordered them.
    for (cLevelObject* object : getObjectsOfType(eLevelObjectType::TransRoad)) {
        if (auto* road = dynamic_cast<iRoad*>(object))
            road->clearTiles();
        object->hide();
    }

    // Roads under construction go back to road beds, at both ends.
    for (sPointInfo& point : m_points) {
        std::vector<int32_t> building;
        for (const auto& [other, arc] : point.arcs)
            if (arc.type == static_cast<int32_t>(eArcType::RoadInConstruction))
                building.push_back(other);
        for (const int32_t other : building)
            point.setArcType(other, static_cast<int32_t>(eArcType::DamagedRoad));
    }

    // Idols and catapults only planned, not yet built, are taken away, and
    // what was delivered to them is the player's again. The goods on their
    // way to them and those locked for them come back as the state's own do.
    sResources delivered;
    const auto takeAway = [&delivered](cLevelObject* placed) {
        if (const auto* unit = dynamic_cast<const cUpgradableUnit*>(placed))
            addGoods(delivered, unit->getDeliveredCargo());
    };
    for (int32_t i = 0; i < getPointCount(); ++i) {
        auto* wayPoint = dynamic_cast<iWayPoint*>(getWayPointObject(i));
        if (!wayPoint)
            continue;
        if (wayPoint->isIdolAllowed() && wayPoint->getIdol() && wayPoint->isIdolPlanned()) {
            takeAway(wayPoint->getIdol());
            wayPoint->removeIdol(false, true);
        }
        if (wayPoint->isCatapultAllowed() && wayPoint->getCatapult() && wayPoint->isCatapultPlanned()) {
            takeAway(wayPoint->getCatapult());
            wayPoint->removeCatapult(false, true);
        }
    }
    giveBack(dynamic_cast<cCargoStorage*>(getStartPoint()), delivered);

    // The raiders in the field are not part of the level's state.
    removeAllEnemies();
}

std::vector<uint8_t> cLevel::writeState()
{
    std::vector<uint8_t> bytes;
    cBufferWriter arch(bytes);
    sSavedGraph graph;
    graph.completed = m_levelCompleted ? 1 : 0;
    // In the order the strategic map reads them: by bridge number.
    for (cLevelObject* object : getBridgesByNumber()) {
        const auto* bridge = dynamic_cast<const iExitBridge*>(object);
        graph.bridgeFlags.push_back(bridge ? bridge->getFlag(true) : 0);
    }
    // The level's buildings, the idols and catapults the player placed
    // among them: in the order they were made.
    std::vector<cLevelObject*> buildings;
    for (cLevelObject* building : getBuildings())
        if (isKept(building))
            buildings.push_back(building);
    const std::vector<cLevelObject*> men = getObjectsOfType(eLevelObjectType::FriendMan);
    const auto* start = dynamic_cast<const iStartPoint*>(getStartPoint());
    graph.prevLevel = start ? start->getPrevLevel() : -1;
    graph.size = m_size;
    graph.points.reserve(m_points.size());
    for (const sPointInfo& point : m_points) {
        sSavedPoint& saved = graph.points.emplace_back();
        saved.index = point.index;
        saved.position = point.position;
        saved.opt = point.opt;
        saved.reserved = point.reserved;
        for (const auto& [other, arc] : point.arcs)
            saved.arcs.push_back({static_cast<uint32_t>(other), arc});
    }
    transfer(arch, graph);

    // Locked in the start point's record only, while it is written: the
    // level in play keeps its goods where they are.
    const sResources unsaved = goodsOutsideTheStores(*this, buildings);
    auto* keeper = dynamic_cast<cCargoStorage*>(getStartPoint());
    const auto lockUnsaved = [&](bool lock) {
        if (!keeper)
            return;
        for (int32_t kind = 0; kind < static_cast<int32_t>(unsaved.amounts.size()); ++kind) {
            const int32_t amount = unsaved.amounts[static_cast<std::size_t>(kind)];
            if (lock)
                keeper->lockCargo(kind, amount);
            else
                keeper->unlockCargo(kind, amount);
        }
    };
    auto count = static_cast<int32_t>(buildings.size());
    arch & count;
    lockUnsaved(true);
    try {
        for (cLevelObject* building : buildings) {
            auto type = static_cast<int32_t>(building->getTypeId());
            arch & type;
            building->save(arch);
        }
    } catch (...) {
        lockUnsaved(false);
        throw;
    }
    lockUnsaved(false);
    auto menCount = static_cast<uint32_t>(men.size());
    arch & menCount;
    for (cLevelObject* man : men)
        man->save(arch);
    m_statistics.transfer(arch);
    return bytes;
}

cLevel::sStateHead cLevel::readStateHead(const std::vector<uint8_t>& bytes)
{
    cBufferReader reader(bytes);
    sSavedGraph graph;
    transferHead(reader, graph);
    checkHead(graph);
    return {graph.completed, std::move(graph.bridgeFlags), graph.prevLevel};
}

void cLevel::readState(const std::vector<uint8_t>& bytes, const Engine::iXmlNode* levelNode)
{
    cBufferReader reader(bytes);
    sSavedGraph graph;
    transfer(reader, graph);
    checkGraph(graph);
    sLevelIdentity identity;
    if (levelNode) {
        identity = identityOf(*levelNode);
        checkGraphIsOfLevel(graph, identity);
    }
    if (!m_host)
        throw std::string("the level has no view to make its objects on");

    // Whatever was rebuilt goes again, from the screen as well as from the
    // level.
    const auto clearAll = [this] { m_host->clearLevel(); };
    try {
        // Checked whole: from here on the level is the record's.
        reset();
        m_levelCompleted = graph.completed != 0;
        m_size = graph.size;
        m_points.assign(graph.points.size(), sPointInfo{});
        m_wayPoints.assign(m_points.size(), {});
        for (std::size_t i = 0; i < graph.points.size(); ++i) {
            const sSavedPoint& saved = graph.points[i];
            sPointInfo& point = m_points[i];
            point.index = saved.index;
            point.position = saved.position;
            point.opt = saved.opt;
            point.reserved = saved.reserved;
            for (const sSavedArc& arc : saved.arcs)
                point.addArc(static_cast<int32_t>(arc.other), arc.arc.type, arc.arc.length, arc.arc.price);
        }
        createWayPoints();

        int32_t buildings = 0;
        reader & buildings;
        if (!savedRecord::countFits(reader, buildings, kBuildingRecordBytes))
            throw "a count of " + std::to_string(buildings) + " buildings cannot fit in the "
                + std::to_string(bytesLeft(reader)) + " bytes left" + atByte(reader);
        std::set<std::pair<int32_t, int32_t>> placed;
        int32_t startPoints = 0;
        int32_t bridges = 0;
        sResources deliveredForRaises;
        for (int32_t i = 0; i < buildings; ++i) {
            int32_t type = 0;
            reader & type;
            if (!isBuildingType(type))
                throw "building " + std::to_string(i) + " is of type " + std::to_string(type)
                    + ", which is no building" + atByte(reader);
            // The idols and catapults the player placed are the level's, as
            // his placing made them, and found by their type as he left them.
            const bool placedByPlayer = type == static_cast<int32_t>(eLevelObjectType::Idol)
                || type == static_cast<int32_t>(eLevelObjectType::PlayerCatapult);
            cLevelObject* object = makeObject(type);
            object->restore(reader);
            // A raise under way is not continued: the next one would start
            // by emptying what was delivered for it.
            if (auto* unit = dynamic_cast<cUpgradableUnit*>(object)) {
                addGoods(deliveredForRaises, unit->getDeliveredCargo());
                unit->clearDelivered();
            }
            object->init();
            checkPlaced(*this, object, placed);
            // Nothing of the level's own refreshes what the player placed:
            // shown and taking clicks again as his placing left it, or it
            // would stand on its way point unseen, the way point hidden
            // under it.
            if (placedByPlayer) {
                object->updateView(false);
                object->enable();
                object->show();
            }
            startPoints += type == static_cast<int32_t>(eLevelObjectType::StartPoint) ? 1 : 0;
            bridges += type == static_cast<int32_t>(eLevelObjectType::Bridge) ? 1 : 0;
        }
        if (levelNode)
            checkObjectsAreOfLevel(startPoints, bridges, identity);
        giveBack(dynamic_cast<cCargoStorage*>(getStartPoint()), deliveredForRaises);
        createArcObjects();

        uint32_t men = 0;
        reader & men;
        if (!savedRecord::countFits(reader, men, kManRecordBytes, kStatisticsBytes))
            throw "a count of " + std::to_string(men) + " men cannot fit in the " + std::to_string(bytesLeft(reader))
                + " bytes left" + atByte(reader);
        for (uint32_t i = 0; i < men; ++i) {
            cLevelObject* man = makeObject(static_cast<int32_t>(eLevelObjectType::FriendMan));
            man->restore(reader);
            // One of the level's men again, before he stands at his point.
            if (auto* restored = dynamic_cast<iMan*>(man))
                addMan(restored);
            man->init();
        }
        m_statistics.transfer(reader);
        releaseLockedGoods();
    } catch (const std::string& error) {
        clearAll();
        throw error;
    } catch (const char* error) {
        clearAll();
        throw std::string(error);
    } catch (const std::exception& error) {
        clearAll();
        throw std::string(error.what());
    } catch (...) {
        clearAll();
        throw;
    }
}

void cLevel::releaseLockedGoods()
{
    // What a storage had locked waited for a delivery, and the level goes on
    // without its goals: nobody would ever collect it. It is the storage's
    // own again, as a cancelled delivery gives it back, whatever its room.
    for (cLevelObject* object : getLevelObjects()) {
        auto* storage = dynamic_cast<cCargoStorage*>(object);
        if (!storage)
            continue;
        bool released = false;
        for (int32_t kind = 0; kind < static_cast<int32_t>(sResources{}.amounts.size()); ++kind) {
            const auto index = static_cast<std::size_t>(kind);
            const int32_t locked = storage->getLocked().amounts[index];
            int32_t& held = storage->getCargo().amounts[index];
            // Only what a record of ours can hold: more than an amount can
            // count stays where it is.
            if (locked <= 0 || static_cast<int64_t>(held) + locked > std::numeric_limits<int32_t>::max())
                continue;
            held += storage->unlockCargo(kind, locked);
            released = true;
        }
        if (released)
            storage->updateProgress();
    }
}

