// A level's saved state as it would come from a player's save file: the
// level screen continues a tiny level from it, then clears the level. Every
// record either restores a level or is refused; either way clearing leaves
// nothing behind and the screen takes the next record.
//
// The level layer has no classes of its own for the objects; the makers here
// take the place of the layers that build them, with records of their own (a
// building's point and value, a man's point) that check what they read as the
// real ones do.
#include "engine/core/arch.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/buildingLevel.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelRecord.h"
#include "game/level/unitsSeam.h"
#include "game/screen/tacticMap.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// The level the records belong to: three points on a road and a fence
// plan, the ground of the file.
const char* const kLevelFile = R"(<Levels><Level Size="1600,600"><Points><Point Pos="0,50"/>)"
                               R"(<Point Pos="100,50"/><Point Pos="100,150"/></Points></Level></Levels>)";

template <eLevelObjectType Type>
using cObject = cPlainObject<Type>;

class cWayPointObject final : public cPlainWayPoint<cObject<eLevelObjectType::WayPoint>> {
public:
    using cPlainWayPoint::cPlainWayPoint;
};

template <eLevelObjectType Type>
using cRoadObject = cPlainRoad<cObject<Type>>;

// A record that refuses a point the level does not have.
void transferPoint(Engine::iArch& arch, int32_t& point)
{
    arch & point;
    if (arch.isReading() && (point < 0 || point >= getTacticMap()->getLevelModel().getPointCount()))
        throw std::string("no point ") + std::to_string(point);
}

template <eLevelObjectType Type>
class cSavedObject final : public cObject<Type> {
public:
    explicit cSavedObject(Engine::cView* parent) : cObject<Type>(parent) {}
    void save(Engine::iArch& arch) override { transfer(arch); }
    void restore(Engine::iArch& arch) override { transfer(arch); }

private:
    void transfer(Engine::iArch& arch)
    {
        transferPoint(arch, m_point);
        arch & m_value;
    }
    int32_t m_point = 0;
    int32_t m_value = 0;
};

struct sLevel {
    fuzzfiles::sServices* services = nullptr;
    Engine::cXmlNode file;
};

sLevel& level()
{
    static sLevel* made = [] {
        auto* made = new sLevel;
        fuzzlevel::writeSettings();
        made->services = new fuzzfiles::sServices;
        std::string error;
        made->file.parseText(kLevelFile, std::char_traits<char>::length(kLevelFile), error);

        using enum eLevelObjectType;
        using fuzzlevel::make;
        setLevelObjectMaker(WayPoint, make<cWayPointObject>);
        setLevelObjectMaker(Road, make<cRoadObject<Road>>);
        setLevelObjectMaker(RoadEnemy, make<cRoadObject<RoadEnemy>>);
        setLevelObjectMaker(DamagedRoad, make<cRoadObject<DamagedRoad>>);
        setLevelObjectMaker(PlayerFence, make<fuzzlevel::cFenceObject<PlayerFence>>);
        setLevelObjectMaker(EnemyFence, make<fuzzlevel::cFenceObject<EnemyFence>>);
        setLevelObjectMaker(PlayerBridgeRoad, make<fuzzlevel::cFenceObject<PlayerBridgeRoad>>);
        setLevelObjectMaker(EnemyBridgeRoad, make<fuzzlevel::cFenceObject<EnemyBridgeRoad>>);
        // Two buildings and the men; the other building types stay unknown
        // to the factory, as in the program today.
        setLevelObjectMaker(Warehouse, make<cSavedObject<Warehouse>>);
        setLevelObjectMaker(WoodMill, make<cSavedObject<WoodMill>>);
        setLevelObjectMaker(FriendMan, make<cSavedObject<FriendMan>>);
        return made;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sLevel& fixture = level();
    const std::vector<uint8_t> bytes(data, data + size);
    auto* screen = new cTacticMap(nullptr);
    bool restored = false;
    fuzzfiles::expectingEngineErrors([&] {
        screen->initializeFromRecord(fixture.file, 0, bytes, cTacticMap::kLevelFile);
        restored = true;
    });
    // A record that restores is the level it makes: saved again, the same bytes.
    if (restored) {
        if (screen->getLevelModel().writeState() != bytes)
            __builtin_trap();
    } else if (screen->getLevelModel().getPointCount() != 0 || !screen->getLevelModel().getLevelObjects().empty()) {
        __builtin_trap();
    }
    screen->clearLevel();
    Engine::cViewManager::instance().destroyPendingViews();
    delete screen;
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
