// An exit bridge's record as it would come from a player's save file: the
// bridge is made on a tiny level and restores itself from the bytes. A
// record it takes is its own: saved again, the same bytes. A record it
// refuses leaves it off the level's points, with no level and no goods of
// the record.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/fileSystemTarget.h"
#include "game/buildings/bridge.h"
#include "game/buildings/upgrade.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tacticMap.h"
#include "game/level/target.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kLayout = R"(<TacticMap/>)";
// Three points, the last reached over water.
const char* const kLevelFile = R"(<Levels><Level Size="1600,600"><Points><Point Pos="0,50"/>)"
                               R"(<Point Pos="100,50"/><Point Pos="100,150"/></Points>)"
                               R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="9"/></Arcs>)"
                               R"(</Level></Levels>)";
class cWayPointObject final : public cPlainWayPoint<cLevelObject> {
public:
    using cPlainWayPoint::cPlainWayPoint;
};

template <eLevelObjectType Type>
using cRoadObject = cPlainRoad<cPlainObject<Type>>;

template <class T>
cLevelObject* make(Engine::cView* parent)
{
    return new T(parent);
}

struct sLevel {
    fuzzfiles::sServices* services = nullptr;
    cTacticMap* screen = nullptr;
};

sLevel& level()
{
    static sLevel* made = [] {
        auto* made = new sLevel;
        fuzzfiles::cFolders::write(fuzzfiles::folders().data() / cTacticMap::kLayoutFile, kLayout);
        for (int32_t id = 0; id < kLevelObjectTypeCount; ++id)
            if (const sLevelObjectTypeInfo* info = findLevelObjectType(id); info && info->settingsFile)
                fuzzfiles::cFolders::write(fuzzfiles::folders().data() / info->settingsFile,
                                           std::string("<") + info->name + "/>");
        // Upgradable buildings are catapult targets.
        fuzzfiles::cFolders::write(fuzzfiles::folders().data() / aTarget::kSettingsFile, "<Target/>");
        made->services = new fuzzfiles::sServices;
        setLevelObjectMaker(eLevelObjectType::WayPoint, make<cWayPointObject>);
        // Every road arc lies on a damaged road's bed.
        setLevelObjectMaker(eLevelObjectType::Road, make<cRoadObject<eLevelObjectType::Road>>);
        setLevelObjectMaker(eLevelObjectType::DamagedRoad, make<cRoadObject<eLevelObjectType::DamagedRoad>>);
        setLevelObjectMaker(eLevelObjectType::Bridge, make<cBridge>);
        Engine::cXmlNode file;
        std::string error;
        file.parseText(kLevelFile, std::char_traits<char>::length(kLevelFile), error);
        made->screen = new cTacticMap(nullptr);
        made->screen->initializeFrom(file, 0, cTacticMap::kLevelFile);
        return made;
    }();
    return *made;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sLevel& fixture = level();
    cTacticMap& screen = *fixture.screen;
    const std::vector<uint8_t> bytes(data, data + size);
    cLevelObject* object = createLevelObject(static_cast<int32_t>(eLevelObjectType::Bridge), &screen);
    auto* building = dynamic_cast<cBridge*>(object);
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
        if (building->getLevel() != 0 || building->getCargo().getTotal(true) != 0)
            __builtin_trap();
    }
    building->removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
