// A level file as it would come from the data folder: the level screen
// builds a level of it, in graph-only mode and in full, as the first, the
// second and no level of the file, and clears it again. Every build either
// makes the level or raises an error; either way clearing leaves nothing
// behind, and the screen takes the next level.
//
// The program's object factory has no classes yet, so a full build ends at
// its first object with the factory's error: that exercises the clearing
// of a half-built level.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/fileSystemTarget.h"
#include "game/level/tacticMap.h"

#include <cstdint>
#include <string>

namespace {

const char* const kLayout =
    R"(<TacticMap land_base_dir="Land/" top_tile_prefix="top_" bottom_tile_prefix="bottom_">)"
    R"(<DeepWater size="40,30"/><BottomTile size="20,20"/><NearshoreWater size="20,20"/><TopTile size="20,20"/>)"
    R"(</TacticMap>)";

fuzzfiles::sServices& services()
{
    static fuzzfiles::sServices* made = [] {
        fuzzfiles::cFolders::write(fuzzfiles::folders().data() / cTacticMap::kLayoutFile, kLayout);
        return new fuzzfiles::sServices;
    }();
    return *made;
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
        screen->setGraphOnly(graphOnly);
        for (const int32_t level : {0, 1, -1}) {
            fuzzfiles::expectingEngineErrors(
                [&] { screen->initializeFrom(file, level, cTacticMap::kLevelFile); });
            screen->clearLevel();
            Engine::cViewManager::instance().destroyPendingViews();
        }
    }
    delete screen;
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
