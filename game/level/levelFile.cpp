// The level from its element of the level file: points, arcs, a way point
// per point, the buildings, then the objects of the arcs. Every index is
// checked before it is used; an error names the element as a path from the
// level element ("Arcs/Arc 4"), child positions counted in the order the
// list is walked.
#include "game/level/level.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "game/level/buildingsSeam.h"
#include "game/level/dataNumbers.h"
#include "game/level/levelObject.h"
#include "game/level/unitsSeam.h"

#include <array>
#include <string>
#include <utility>

namespace {

std::string elementPath(const std::string& list, const std::string& name, uint32_t index)
{
    return list + "/" + name + " " + std::to_string(index);
}

int32_t readInt(const Engine::iXmlNode& node, const wchar_t* name, int32_t fallback)
{
    std::wstring text;
    int32_t value = fallback;
    Engine::parseInt(value, node.getAttribute(text, name));
    return value;
}

std::string pointRange(int32_t count)
{
    return "(the level has " + std::to_string(count) + " points)";
}

} // namespace

void cLevel::reset()
{
    m_statistics.reset();
    m_cargoFlow.reset();
    m_levelCompleted = false;
    m_globalResources.clear();
    startTransactions();
}

cLevel::sFileGraph cLevel::readFileGraph(const Engine::iXmlNode& levelNode)
{
    sFileGraph file;
    std::wstring text;
    Engine::parseVector2(file.size, levelNode.getAttribute(text, L"Size"));

    Engine::iXmlNode* list = nullptr;
    if (levelNode.getChild("Points", list)) {
        file.points.assign(list->getChildCount(), sPointInfo{});
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            if (!list->getChildAt(i, child))
                continue;
            sPointInfo& point = file.points[i];
            Engine::parseVector2(point.position, child->getAttribute(text, L"Pos"));
            Engine::parseInt(point.opt, child->getAttribute(text, L"Opt"));
            point.index = static_cast<int32_t>(i);
        }
    }

    const auto count = static_cast<int32_t>(file.points.size());
    if (levelNode.getChild("Arcs", list)) {
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            std::string name;
            if (!list->getChildAt(i, child, &name))
                continue;
            const std::string where = elementPath("Arcs", name, i);
            const dataNumbers::cNumberSource source(dataNumbers::currentSource() + ", " + where);
            // A missing index or kind is as wrong as a bad one.
            const int32_t p1 = readInt(*child, L"p1", -1);
            const int32_t p2 = readInt(*child, L"p2", -1);
            const int32_t type = readInt(*child, L"Type", -1);
            for (const int32_t p : {p1, p2})
                if (p < 0 || p >= count)
                    throw where + ": Wrong arc index " + std::to_string(p) + " " + pointRange(count);
            const sArcTypeInfo* info = getArcTypeInfo(type);
            if (!info)
                throw where + ": Wrong arc type " + std::to_string(type);
            sPointInfo& first = file.points[static_cast<std::size_t>(p1)];
            sPointInfo& second = file.points[static_cast<std::size_t>(p2)];
            // A second arc between the same points takes the first's place
            // at both ends.
            sResources price;
            if (info->hasPrice)
                dataNumbers::readAmounts(*child, price);
            const float length = getArcLength(first.position, second.position);
            first.addArc(p2, type, length, price);
            second.addArc(p1, type, length, price);
        }
    }

    if (levelNode.getChild("Buildings", list)) {
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            if (list->getChildAt(i, child) && child)
                file.buildingTypes.push_back(readInt(*child, L"Type", -1));
        }
    }
    return file;
}

void cLevel::readFile(const Engine::iXmlNode& levelNode)
{
    reset();
    sFileGraph file = readFileGraph(levelNode);
    m_size = file.size;
    m_points = std::move(file.points);
    m_wayPoints.assign(m_points.size(), {});

    refuseCrowdedGatePoints();

    if (m_graphOnly)
        return;
    createWayPoints();

    const int32_t count = getPointCount();
    Engine::iXmlNode* list = nullptr;
    if (levelNode.getChild("Buildings", list)) {
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            std::string name;
            if (!list->getChildAt(i, child, &name))
                continue;
            const std::string where = elementPath("Buildings", name, i);
            const dataNumbers::cNumberSource source(dataNumbers::currentSource() + ", " + where);
            // The points a building stands on are the level's.
            Engine::iXmlNode* points = nullptr;
            if (child->getChild("Points", points)) {
                for (uint32_t k = 0; k < points->getChildCount(); ++k) {
                    Engine::iXmlNode* entry = nullptr;
                    std::string entryName;
                    if (!points->getChildAt(k, entry, &entryName))
                        continue;
                    const int32_t index = readInt(*entry, L"index", -1);
                    if (index < 0 || index >= count)
                        throw where + "/" + elementPath("Points", entryName, k) + ": Wrong point index "
                            + std::to_string(index) + " " + pointRange(count);
                }
            }
            try {
                cLevelObject* object = makeObject(readInt(*child, L"Type", -1));
                object->loadLevelNode(*child);
                object->init();
            } catch (const std::string& error) {
                throw where + ": " + error;
            } catch (const char* error) {
                throw where + ": " + error;
            }
        }
    }
    // What one building needs on another's point: the file may give that
    // one later, so it is asked once every building stands.
    for (cLevelObject* object : getBuildings())
        if (const auto* building = dynamic_cast<const iBuilding*>(object))
            building->checkLevelDesign();

    createArcObjects();
}

void cLevel::refuseUnplayable(const Engine::iXmlNode& levelNode)
{
    // The men come in at the start point and every road grows from it.
    Engine::iXmlNode* list = nullptr;
    if (levelNode.getChild("Buildings", list) && list) {
        for (uint32_t i = 0; i < list->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            std::string name;
            if (!list->getChildAt(i, child, &name) || !child
                || readInt(*child, L"Type", -1) != static_cast<int32_t>(eLevelObjectType::StartPoint))
                continue;
            Engine::iXmlNode* points = nullptr;
            if (!child->getChild("Points", points) || !points || points->getChildCount() == 0)
                throw elementPath("Buildings", name, i) + ": the start point stands on no point (its \"Points\" list is "
                    + (points ? "empty" : "missing") + ")";
            return;
        }
    }
    throw std::string("Buildings: the level has no start point (no building of \"Type\" 8)");
}

void cLevel::refuseCrowdedGatePoints() const
{
    // A way point carries the gates of at most one line of fences (or bridge
    // roads) of each kind, which passes through it with two arcs.
    constexpr std::array kLineArcs{eArcType::PlayerFence,      eArcType::EnemyFence,   eArcType::PlayerFencePlan,
                                   eArcType::EnemyFenceOpen,   eArcType::PlayerBridgePlan, eArcType::PlayerBridge,
                                   eArcType::EnemyBridgeOpen,  eArcType::EnemyBridge};
    for (int32_t i = 0; i < getPointCount(); ++i) {
        for (const eArcType kind : kLineArcs) {
            int32_t count = 0;
            for (const auto& [other, arc] : m_points[static_cast<std::size_t>(i)].arcs)
                if (arc.type == static_cast<int32_t>(kind))
                    ++count;
            if (count > 2)
                throw elementPath("Points", "Point", static_cast<uint32_t>(i))
                    + ": error in level design: there are more then two fence arcs in way point (" + std::to_string(count)
                    + " arcs of type " + std::to_string(static_cast<int32_t>(kind)) + ")";
        }
    }
}
