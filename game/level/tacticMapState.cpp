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
// level is touched. The objects' own records can only be read by the
// objects; from there on a failure clears what was rebuilt, so the level is
// either the record's or none. A record that the level it makes would not
// save again byte for byte (trailing bytes, a bridge flag or previous level
// the restored objects do not have) is refused as well.
#include "game/level/tacticMap.h"

#include "engine/core/arch.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "game/common/profileVariables.h"
#include "game/level/bufferReader.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelRecord.h"
#include "game/level/shellSeam.h"
#include "game/level/transactionManager.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <string>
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
        if (count < 0 || static_cast<uint64_t>(count) * minBytes > bytesLeft(arch))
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

void transfer(Engine::iArch& arch, sSavedGraph& graph)
{
    arch & graph.completed;
    transferList<int32_t>(arch, graph.bridgeFlags, 4, "bridges", [](Engine::iArch& a, int32_t& flag) { a & flag; });
    arch & graph.prevLevel & graph.size;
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

// The graph part holds together; the errors name the point.
void checkGraph(const sSavedGraph& graph)
{
    if (graph.completed > 1)
        throw "the completed flag is " + std::to_string(graph.completed);
    for (const int32_t flag : graph.bridgeFlags)
        if (flag < 0 || flag > 3)
            throw "a bridge flag is " + std::to_string(flag);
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
            if (saved.other >= count || saved.other == i)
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

bool isBuildingType(int32_t type)
{
    return type >= static_cast<int32_t>(eLevelObjectType::StartPoint)
        && type <= static_cast<int32_t>(eLevelObjectType::Shop);
}

} // namespace

void cTacticMap::writeLevelState(Engine::iArch& arch)
{
    sSavedGraph graph;
    graph.completed = m_levelCompleted ? 1 : 0;
    std::vector<cLevelObject*> buildings;
    std::vector<cLevelObject*> men;
    for (cLevelObject* object : getLevelObjects()) {
        const auto type = static_cast<int32_t>(object->getTypeId());
        if (type == static_cast<int32_t>(eLevelObjectType::Bridge)) {
            const auto* bridge = dynamic_cast<const iExitBridge*>(object);
            graph.bridgeFlags.push_back(bridge ? bridge->getFlag(true) : 0);
        }
        if (isBuildingType(type))
            buildings.push_back(object);
        else if (type == static_cast<int32_t>(eLevelObjectType::FriendMan))
            men.push_back(object);
    }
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

    auto count = static_cast<int32_t>(buildings.size());
    arch & count;
    for (cLevelObject* building : buildings) {
        auto type = static_cast<int32_t>(building->getTypeId());
        arch & type;
        building->save(arch);
    }
    auto menCount = static_cast<uint32_t>(men.size());
    arch & menCount;
    for (cLevelObject* man : men)
        man->save(arch);
    m_statistics.transfer(arch);
}

void cTacticMap::saveLevelState()
{
    if (m_graphOnly)
        return;
    resetTransientState();
    iGame* game = iGame::get();
    if (!game)
        return;
    const int32_t level = Engine::cProfileManager::getInt(profileKey::currentLevel);
    sLevelRecord* record = game->getLevelRecord(level);
    if (!record)
        record = game->createLevelRecord(level);
    // Written aside and swapped in whole, so that a failing object cannot
    // leave the level's record half-written.
    sLevelRecord fresh;
    fresh.level = level;
    writeLevelState(*fresh.createWriter());
    record->bytes.swap(fresh.bytes);
}

void cTacticMap::loadLevelState()
{
    const int32_t level = Engine::cProfileManager::getInt(profileKey::currentLevel);
    iGame* game = iGame::get();
    const sLevelRecord* record = game ? game->getLevelRecord(level) : nullptr;
    if (!record)
        throw "cTacticMap::loadLevelState(): level " + std::to_string(level) + " has no saved state";
    try {
        readLevelState(record->bytes);
    } catch (const std::string& error) {
        throw "cTacticMap::loadLevelState(): the saved state of level " + std::to_string(level) + ": " + error;
    }
}

void cTacticMap::readLevelState(const std::vector<uint8_t>& bytes)
{
    cBufferReader reader(bytes);
    sSavedGraph graph;
    transfer(reader, graph);
    checkGraph(graph);

    try {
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
        if (buildings < 0 || static_cast<uint64_t>(buildings) * kBuildingRecordBytes > bytesLeft(reader))
            throw "a count of " + std::to_string(buildings) + " buildings cannot fit in the "
                + std::to_string(bytesLeft(reader)) + " bytes left" + atByte(reader);
        for (int32_t i = 0; i < buildings; ++i) {
            int32_t type = 0;
            reader & type;
            if (!isBuildingType(type))
                throw "building " + std::to_string(i) + " is of type " + std::to_string(type)
                    + ", which is no building" + atByte(reader);
            cLevelObject* object = makeObject(type);
            object->restore(reader);
            object->init();
        }
        createArcObjects();

        uint32_t men = 0;
        reader & men;
        if (static_cast<uint64_t>(men) * kManRecordBytes + kStatisticsBytes > bytesLeft(reader))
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
        if (!reader.isEnd())
            throw std::to_string(bytesLeft(reader)) + " bytes follow the state" + atByte(reader);

        // The flags and the previous level before the objects are the
        // objects' own: a record that says otherwise is not one we wrote.
        std::vector<int32_t> flags;
        for (cLevelObject* object : getLevelObjects())
            if (object->getTypeId() == eLevelObjectType::Bridge) {
                const auto* bridge = dynamic_cast<const iExitBridge*>(object);
                flags.push_back(bridge ? bridge->getFlag(true) : 0);
            }
        if (flags != graph.bridgeFlags)
            throw std::string("the bridge flags are not those of the level's bridges");
        const auto* start = dynamic_cast<const iStartPoint*>(getStartPoint());
        if ((start ? start->getPrevLevel() : -1) != graph.prevLevel)
            throw "the previous level " + std::to_string(graph.prevLevel) + " is not the start point's";
    } catch (const std::string& error) {
        clearLevel();
        throw error;
    } catch (const char* error) {
        clearLevel();
        throw std::string(error);
    } catch (const std::exception& error) {
        clearLevel();
        throw std::string(error.what());
    } catch (...) {
        clearLevel();
        throw;
    }
}

void cTacticMap::initializeFromRecord(const Engine::iXmlNode& levelFile, int32_t level,
                                      const std::vector<uint8_t>& bytes, const std::string& fileName)
{
    Engine::iXmlNode* levelNode = nullptr;
    if (level < 0 || !levelFile.getChildAt(static_cast<uint32_t>(level), levelNode))
        throw fileName + ", level " + std::to_string(level) + ", root: there is no such level (the file has "
            + std::to_string(levelFile.getChildCount()) + ")";
    setScrollOffset(0.0f);
    m_statistics.reset();
    m_cargoFlow.reset();
    m_globalResources.clear();
    // A level's goals are not part of its state: the level goes on with
    // none, but with the queue that every road, upgrade and trade ordered
    // from now on goes into.
    m_transactionManager = std::make_unique<cTransactionManager>();
    try {
        readLevelState(bytes);
    } catch (const std::string& error) {
        throw "the saved state of level " + std::to_string(level + 1) + ": " + error;
    }
    try {
        loadBackground(*levelNode);
    } catch (const std::string& error) {
        clearLevel();
        throw fileName + ", level " + std::to_string(level) + ", " + error;
    } catch (const char* error) {
        clearLevel();
        throw fileName + ", level " + std::to_string(level) + ", " + error;
    } catch (...) {
        clearLevel();
        throw;
    }
    finishInitialize();
}
