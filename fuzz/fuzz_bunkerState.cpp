// The bunker's record as it would come from a player's save file: a bunker
// is made on a tiny level and restores itself, its enemy templates with it,
// from the bytes. A record it takes, saved and restored once more, saves to
// the same bytes again.
#include "engine/ui/viewManager.h"
#include "fuzz/buildingLevel.h"
#include "game/buildings/bunker.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/units/enemyMan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Two points on an enemy road.
const char* const kLevelFile = R"(<Levels><Level Size="1600,600"><Points><Point Pos="0,50"/>)"
                               R"(<Point Pos="100,50"/></Points><Arcs><Arc p1="0" p2="1" Type="2"/></Arcs>)"
                               R"(</Level></Levels>)";

fuzzlevel::sLevel& level()
{
    static fuzzlevel::sLevel* made = [] {
        fuzzlevel::writeSettings();
        for (const char* effect : {"Effects/BuildRoadEffect.xml", "Effects/DestroyRoadEffect.xml"})
            fuzzlevel::writeData(effect, "<Effect/>");
        fuzzlevel::writeData("GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
        setLevelObjectMaker(eLevelObjectType::Bunker, fuzzlevel::make<cBunker>);
        setLevelObjectMaker(eLevelObjectType::EnemyMan, fuzzlevel::make<cEnemyMan>);
        return fuzzlevel::openLevel<eLevelObjectType::RoadEnemy>(kLevelFile);
    }();
    return *made;
}

// The bunker restored from the bytes, or null when it refuses them.
cBunker* restoreBunker(cTacticMap& screen, const std::vector<uint8_t>& bytes, std::vector<cBunker*>& made)
{
    auto* bunker = dynamic_cast<cBunker*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Bunker), &screen));
    if (!bunker)
        __builtin_trap();
    made.push_back(bunker);
    cBufferReader reader(bytes);
    bool restored = false;
    fuzzfiles::expectingEngineErrors([&] {
        bunker->restore(reader);
        restored = true;
    });
    return restored ? bunker : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cTacticMap& screen = *level().screen;
    std::vector<cBunker*> made;
    if (cBunker* first = restoreBunker(screen, std::vector<uint8_t>(data, data + size), made)) {
        std::vector<uint8_t> once;
        cBufferWriter writer(once);
        first->save(writer);
        cBunker* second = restoreBunker(screen, once, made);
        if (!second)
            __builtin_trap();
        std::vector<uint8_t> twice;
        cBufferWriter again(twice);
        second->save(again);
        if (once != twice)
            __builtin_trap();
    }
    for (cBunker* bunker : made)
        bunker->removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
