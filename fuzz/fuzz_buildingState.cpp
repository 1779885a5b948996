// One upgradable building's record as it would come from a player's save
// file: a building of the idol's type is made on a tiny level and restores
// itself from the bytes. A record it takes is its own: saved again, the
// same bytes. A record it refuses leaves it off the level's points, with
// no level and no goods of the record.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/buildingLevel.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/upgrade.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tacticMap.h"
#include "game/level/target.h"

#include <cstdint>
#include <cstring>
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
    cBufferReader reader(bytes);
    bool restored = false;
    fuzzfiles::expectingEngineErrors([&] {
        building->restore(reader);
        restored = true;
    });
    if (restored) {
        std::vector<uint8_t> again;
        cBufferWriter writer(again);
        building->save(writer);
        const auto used = static_cast<std::size_t>(reader.getPosition());
        if (again.size() != used || std::memcmp(again.data(), bytes.data(), used) != 0)
            __builtin_trap();
    } else {
        for (int32_t i = 0; i < screen.getPointCount(); ++i)
            if (screen.getPoint(i).getObject() == building)
                __builtin_trap();
        if (!building->getPoints().empty() || building->getLevel() != 0 || building->getCargo().getTotal(true) != 0)
            __builtin_trap();
    }
    building->removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
