// One upgradable building's record as it would come from a player's save
// file: a building of the idol's type is made on a tiny level and restores
// itself from the bytes. A record it takes is its own: saved again, the
// same bytes. A record it refuses leaves it off the level's points, with
// no level and no goods of the record.
#include "engine/core/xmlNode.h"
#include "fuzz/buildingLevel.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/upgrade.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/target.h"
#include "game/screen/tacticMap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kIdol = R"(<Idol ellipse_a="30" ellipse_b="20"><Upgrades><Upgrade MenAmount="1" Money="5"/>)"
                          R"(<Upgrade MenAmount="2" Stone="3"/><Upgrade/></Upgrades></Idol>)";

class cFuzzBuilding final : public cUpgradableBuilding {
public:
    explicit cFuzzBuilding(Engine::cView* parent) : cUpgradableBuilding(parent) {}
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Idol; }
    int32_t getUpgradePlanId(int32_t) override { return -1; }
    void load(const Engine::iXmlNode& node) override
    {
        cUpgradableBuilding::load(node);
        loadUpgrades<cUpgrade>(node, getLevels());
    }
};

fuzzlevel::sLevel& level()
{
    static fuzzlevel::sLevel* made = [] {
        fuzzlevel::writeSettings();
        fuzzlevel::writeData("GameLogic/Idol.xml", kIdol);
        // Upgradable buildings are catapult targets.
        fuzzlevel::writeData(aTarget::kSettingsFile, "<Target/>");
        setLevelObjectMaker(eLevelObjectType::Idol, fuzzlevel::make<cFuzzBuilding>);
        return fuzzlevel::openLevel(fuzzlevel::kRoadAndWater);
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cTacticMap& screen = *level().screen;
    const std::vector<uint8_t> bytes(data, data + size);
    cLevelObject* object = createLevelObject(static_cast<int32_t>(eLevelObjectType::Idol), &screen);
    auto* building = dynamic_cast<cFuzzBuilding*>(object);
    if (!building)
        __builtin_trap();
    if (!fuzzlevel::restoresAsSaved(*building, bytes)) {
        fuzzlevel::expectNothingTaken(screen, *building);
        if (!building->getPoints().empty())
            __builtin_trap();
    }
    fuzzlevel::removeFromLevel(*building);
    return 0;
}
