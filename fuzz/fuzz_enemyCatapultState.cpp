// The enemy catapult's record as it would come from a player's save file:
// the catapult is made on a tiny level, restores itself from the bytes and
// works its schedule out again. A record it takes is its own: saved again,
// the same bytes, and the countdown it resumes is a number within its
// interval. A record it refuses leaves it off the level's points, with no
// level and no goods of the record.
#include "fuzz/buildingLevel.h"
#include "game/buildings/enemyCatapult.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/target.h"
#include "game/screen/tacticMap.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kCatapult = R"(<EnemyCatapult><Upgrades><Upgrade/><Upgrade/></Upgrades></EnemyCatapult>)";

fuzzlevel::sLevel& level()
{
    static fuzzlevel::sLevel* made = [] {
        fuzzlevel::writeSettings();
        fuzzlevel::writeData("GameLogic/EnemyCatapult.xml", kCatapult);
        // Upgradable buildings are catapult targets.
        fuzzlevel::writeData(aTarget::kSettingsFile, "<Target/>");
        setLevelObjectMaker(eLevelObjectType::EnemyCatapult, fuzzlevel::make<cEnemyCatapult>);
        return fuzzlevel::openLevel(fuzzlevel::kRoadAndWater);
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cTacticMap& screen = *level().screen;
    const std::vector<uint8_t> bytes(data, data + size);
    cLevelObject* object = createLevelObject(static_cast<int32_t>(eLevelObjectType::EnemyCatapult), &screen);
    auto* building = dynamic_cast<cEnemyCatapult*>(object);
    if (!building)
        __builtin_trap();
    if (fuzzlevel::restoresAsSaved(*building, bytes)) {
        building->init();
        const float countdown = building->getCountdown();
        if (building->isActive() && std::isfinite(building->getStartTime()) && std::isfinite(building->getDelay())
            && std::isfinite(building->getClock()) && building->getStartTime() < building->getClock()
            && building->getDelay() > 0.0f && !(countdown >= 0.0f && countdown <= building->getDelay()))
            __builtin_trap();
    } else {
        fuzzlevel::expectNothingTaken(screen, *building);
        if (!building->getPoints().empty())
            __builtin_trap();
    }
    fuzzlevel::removeFromLevel(*building);
    return 0;
}
