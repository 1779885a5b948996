// A shop's record as it would come from a player's save file: the building,
// its trade tasks and its mode. A shop made on a tiny level restores itself
// from the bytes. A record it takes, saved again and read back, gives the
// same bytes a second time; no record crashes it or leaves two tasks of one
// id.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/fileSystemTarget.h"
#include "game/buildings/shop.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tacticMap.h"
#include "game/units/marketTask.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kLayout = R"(<TacticMap/>)";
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
        fuzzfiles::cFolders::write(fuzzfiles::folders().data() / cMarketTask::kSettingsFile, "<MarketTask/>");
        made->services = new fuzzfiles::sServices;
        setLevelObjectMaker(eLevelObjectType::WayPoint, make<cWayPointObject>);
        setLevelObjectMaker(eLevelObjectType::Road, make<cRoadObject<eLevelObjectType::Road>>);
        setLevelObjectMaker(eLevelObjectType::DamagedRoad, make<cRoadObject<eLevelObjectType::DamagedRoad>>);
        setLevelObjectMaker(eLevelObjectType::Shop, make<cShop>);
        Engine::cXmlNode file;
        std::string error;
        file.parseText(kLevelFile, std::char_traits<char>::length(kLevelFile), error);
        made->screen = new cTacticMap(nullptr);
        made->screen->initializeFrom(file, 0, cTacticMap::kLevelFile);
        return made;
    }();
    return *made;
}

std::vector<uint8_t> saved(cShop& shop)
{
    std::vector<uint8_t> bytes;
    cBufferWriter writer(bytes);
    shop.save(writer);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sLevel& fixture = level();
    cTacticMap& screen = *fixture.screen;
    const std::vector<uint8_t> bytes(data, data + size);
    auto* shop = dynamic_cast<cShop*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Shop), &screen));
    if (!shop)
        __builtin_trap();
    cBufferReader reader(bytes);
    bool restored = false;
    fuzzfiles::expectingEngineErrors([&] {
        shop->restore(reader);
        restored = true;
    });
    std::set<std::string> ids;
    for (cMarketTask* task : shop->getOrder())
        if (!ids.insert(task->getId()).second)
            __builtin_trap();
    if (ids.size() != shop->getTasks().size())
        __builtin_trap();
    if (restored) {
        const std::vector<uint8_t> first = saved(*shop);
        cBufferReader again(first);
        shop->restore(again);
        if (saved(*shop) != first)
            __builtin_trap();
    }
    shop->removeFromLevel();
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
