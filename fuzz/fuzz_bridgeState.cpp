// An exit bridge's record as it would come from a player's save file: the
// bridge is made on a tiny level and restores itself from the bytes. A
// record it takes is its own: saved again, the same bytes. A record it
// refuses leaves it off the level's points, with no level and no goods of
// the record.
#include "fuzz/buildingLevel.h"
#include "game/buildings/bridge.h"
#include "game/buildings/upgrade.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/target.h"
#include "game/screen/tacticMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

fuzzlevel::sLevel& level()
{
    static fuzzlevel::sLevel* made = [] {
        fuzzlevel::writeSettings();
        // Upgradable buildings are catapult targets.
        fuzzlevel::writeData(aTarget::kSettingsFile, "<Target/>");
        setLevelObjectMaker(eLevelObjectType::Bridge, fuzzlevel::make<cBridge>);
        return fuzzlevel::openLevel(fuzzlevel::kRoadAndWater);
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cTacticMap& screen = *level().screen;
    const std::vector<uint8_t> bytes(data, data + size);
    cLevelObject* object = createLevelObject(static_cast<int32_t>(eLevelObjectType::Bridge), &screen);
    auto* building = dynamic_cast<cBridge*>(object);
    if (!building)
        __builtin_trap();
    if (!fuzzlevel::restoresAsSaved(*building, bytes)) {
        fuzzlevel::expectNothingTaken(screen, *building);
    }
    fuzzlevel::removeFromLevel(*building);
    return 0;
}
