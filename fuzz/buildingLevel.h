// What the fuzz targets that restore one object of a level share: the tiny
// level it stands on. Its data folder holds the level screen's layout and
// every object type's settings as an empty element of the type's name; the
// target writes its own object's settings over them before it opens the
// level. Way points and roads are the plainest objects, so that only the
// target's object reads anything of its own.
#pragma once

#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/fileSystemTarget.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelObjectType.h"
#include "game/level/unitsSeam.h"
#include "game/screen/tacticMap.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {
class cView;
}

namespace fuzzlevel {

// Three points, the last reached over water.
inline constexpr const char* kRoadAndWater =
    R"(<Levels><Level Size="1600,600"><Points><Point Pos="0,50"/>)"
    R"(<Point Pos="100,50"/><Point Pos="100,150"/></Points>)"
    R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="9"/></Arcs>)"
    R"(</Level></Levels>)";

template <class T>
cLevelObject* make(Engine::cView* parent)
{
    return new T(parent);
}

class cWayPointObject final : public cPlainWayPoint<cLevelObject> {
public:
    using cPlainWayPoint::cPlainWayPoint;
};

template <eLevelObjectType Type>
using cRoadObject = cPlainRoad<cPlainObject<Type>>;

// A fence or a bridge road that keeps its two ends and nothing more: what
// the loader gives it besides (its level, its price, its tiles) a level
// built for fuzzing never shows.
template <eLevelObjectType Type>
class cFenceObject final : public cPlainObject<Type>, public iFence {
public:
    using cPlainObject<Type>::cPlainObject;
    int32_t getPoint1() const override { return m_p1; }
    int32_t getPoint2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override
    {
        m_p1 = p1;
        m_p2 = p2;
    }
    void setUpgradeLevel(int32_t) override {}
    void onDelivered(sResources) override {}
    void setTilesBuilt(bool) override {}

private:
    int32_t m_p1 = -1;
    int32_t m_p2 = -1;
};

// A file of the data folder, by its path there.
inline void writeData(const std::filesystem::path& path, const std::string& text)
{
    fuzzfiles::cFolders::write(fuzzfiles::folders().data() / path, text);
}

// The level screen's layout, every object type's settings file and the
// effects the objects make.
inline void writeSettings()
{
    writeData(cTacticMap::kLayoutFile, "<TacticMap/>");
    for (int32_t id = 0; id < kLevelObjectTypeCount; ++id)
        if (const sLevelObjectTypeInfo* info = findLevelObjectType(id); info && info->settingsFile)
            writeData(info->settingsFile, std::string("<") + info->name + "/>");
    // The effects that objects make with themselves: the way point's fence
    // building and every upgradable unit's work.
    for (const char* effect : {"Effects/BuildFenceEffect.xml", "Effects/MakeUpgradeEffect.xml"})
        writeData(effect, "<Effect/>");
}

struct sLevel {
    fuzzfiles::sServices* services = nullptr;
    cTacticMap* screen = nullptr;
};

// The services over the data folder as it is now and a level screen on the
// level of levelFile; the target's own makers are set before. Way points and
// the roads of RoadType are plain, each road arc on a damaged road's bed.
// Both stay for the whole run, as the level of a game does.
template <eLevelObjectType RoadType = eLevelObjectType::Road>
sLevel* openLevel(const char* levelFile)
{
    auto* made = new sLevel;
    made->services = new fuzzfiles::sServices;
    setLevelObjectMaker(eLevelObjectType::WayPoint, make<cWayPointObject>);
    setLevelObjectMaker(RoadType, make<cRoadObject<RoadType>>);
    setLevelObjectMaker(eLevelObjectType::DamagedRoad, make<cRoadObject<eLevelObjectType::DamagedRoad>>);
    Engine::cXmlNode file;
    std::string error;
    file.parseText(levelFile, std::char_traits<char>::length(levelFile), error);
    made->screen = new cTacticMap(nullptr);
    made->screen->initializeFrom(file, 0, cTacticMap::kLevelFile);
    return made;
}

// The object restored from the bytes. A record it takes is its own: saved
// again, it gives the bytes it read, or the target stops. False when it
// refused them.
template <class tObject>
bool restoresAsSaved(tObject& object, const std::vector<uint8_t>& bytes)
{
    cBufferReader reader(bytes);
    bool restored = false;
    fuzzfiles::expectingEngineErrors([&] {
        object.restore(reader);
        restored = true;
    });
    if (!restored)
        return false;
    std::vector<uint8_t> again;
    cBufferWriter writer(again);
    object.save(writer);
    const auto used = static_cast<std::size_t>(reader.getPosition());
    if (again.size() != used || std::memcmp(again.data(), bytes.data(), used) != 0)
        __builtin_trap();
    return true;
}

// A building that refused a record stands on none of the level's points,
// at no level, holding nothing of it.
template <class tBuilding>
void expectNothingTaken(cTacticMap& screen, tBuilding& building)
{
    for (int32_t i = 0; i < screen.getLevelModel().getPointCount(); ++i)
        if (screen.getLevelModel().getPoint(i).getObject() == &building)
            __builtin_trap();
    if (building.getLevel() != 0 || building.getCargo().getTotal(true) != 0)
        __builtin_trap();
}

// The object goes, and the views queued with it.
template <class tBuilding>
void removeFromLevel(tBuilding& building)
{
    building.removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
}

} // namespace fuzzlevel
