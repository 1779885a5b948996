// A level file as it would come from the data folder: the level screen
// builds a level of it, in graph-only mode and in full, as the first, the
// second and no level of the file, and clears it again. Every build either
// makes the level or raises an error; either way clearing leaves nothing
// behind, and the screen takes the next level.
//
// The full build goes through the whole loader: every type the file can
// name has a class, the plainest that the loader can give what it gives
// (a way point its point, a road or a fence its ends, its upgrade level and
// its price), so that the buildings and the objects of the arcs are made
// and a refusal among them clears a level made that far. A level that is
// made holds each arc once, at both of its ends.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/buildingLevel.h"
#include "fuzz/fileSystemTarget.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelObjectType.h"
#include "game/level/unitsSeam.h"
#include "game/screen/tacticMap.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <string>
#include <utility>

namespace {

using enum eLevelObjectType;

template <eLevelObjectType Type>
void plain()
{
    setLevelObjectMaker(Type, fuzzlevel::make<cPlainObject<Type>>);
}

fuzzfiles::sServices& services()
{
    static fuzzfiles::sServices* made = [] {
        fuzzlevel::writeSettings();
        fuzzlevel::writeData(cTacticMap::kLayoutFile,
                             R"(<TacticMap land_base_dir="Land/" top_tile_prefix="top_" bottom_tile_prefix="bottom_">)"
                             R"(<DeepWater size="40,30"/><BottomTile size="20,20"/><NearshoreWater size="20,20"/>)"
                             R"(<TopTile size="20,20"/></TacticMap>)");
        setLevelObjectMaker(WayPoint, fuzzlevel::make<fuzzlevel::cWayPointObject>);
        setLevelObjectMaker(Road, fuzzlevel::make<fuzzlevel::cRoadObject<Road>>);
        setLevelObjectMaker(RoadEnemy, fuzzlevel::make<fuzzlevel::cRoadObject<RoadEnemy>>);
        setLevelObjectMaker(DamagedRoad, fuzzlevel::make<fuzzlevel::cRoadObject<DamagedRoad>>);
        setLevelObjectMaker(PlayerFence, fuzzlevel::make<fuzzlevel::cFenceObject<PlayerFence>>);
        setLevelObjectMaker(EnemyFence, fuzzlevel::make<fuzzlevel::cFenceObject<EnemyFence>>);
        setLevelObjectMaker(PlayerBridgeRoad, fuzzlevel::make<fuzzlevel::cFenceObject<PlayerBridgeRoad>>);
        setLevelObjectMaker(EnemyBridgeRoad, fuzzlevel::make<fuzzlevel::cFenceObject<EnemyBridgeRoad>>);
        plain<Idol>();
        plain<PlayerCatapult>();
        plain<EnemyCatapult>();
        plain<StartPoint>();
        plain<Warehouse>();
        plain<IronMill>();
        plain<StoneMill>();
        plain<WoodMill>();
        plain<FoodMill>();
        plain<Bridge>();
        plain<Bunker>();
        plain<Port>();
        plain<Shop>();
        plain<FriendMan>();
        plain<EnemyMan>();
        plain<TransRoad>();
        plain<DraggedRoad>();
        return new fuzzfiles::sServices;
    }();
    return *made;
}

// What a level that was made must hold: each arc once, at both of its
// ends, between points of the level (a later arc of a pair took the
// earlier one's place at both).
void checkMadeLevel(cTacticMap& screen)
{
    for (int32_t i = 0; i < screen.getLevelModel().getPointCount(); ++i) {
        const sPointInfo& point = screen.getLevelModel().getPoint(i);
        for (const auto& [other, arc] : point.arcs) {
            if (other < 0 || other >= screen.getLevelModel().getPointCount())
                __builtin_trap();
            const sArcInfo* back = screen.getLevelModel().getPoint(other).findArc(i);
            if (!back || back->type != arc.type)
                __builtin_trap();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    services();
    Engine::cXmlNode file;
    std::string error;
    if (!file.parseText(reinterpret_cast<const char*>(data), size, error))
        return 0;

    auto* screen = new cTacticMap(nullptr);
    for (const bool graphOnly : {true, false}) {
        screen->getLevelModel().setGraphOnly(graphOnly);
        for (const int32_t level : {0, 1, -1}) {
            bool made = false;
            fuzzfiles::expectingEngineErrors([&] {
                screen->initializeFrom(file, level, cTacticMap::kLevelFile);
                made = true;
            });
            if (made)
                checkMadeLevel(*screen);
            screen->clearLevel();
            Engine::cViewManager::instance().destroyPendingViews();
            if (screen->getLevelModel().getPointCount() != 0 || !screen->getLevelModel().getLevelObjects().empty())
                __builtin_trap();
        }
    }
    delete screen;
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
