// A shop's record as it would come from a player's save file: the building,
// its trade tasks and its mode. A shop made on a tiny level restores itself
// from the bytes. A record it takes, saved again and read back, gives the
// same bytes a second time; no record crashes it, and its map holds one task
// of each id its order holds, the later of two alike.
#include "engine/ui/viewManager.h"
#include "fuzz/buildingLevel.h"
#include "game/buildings/shop.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelObjectFactory.h"
#include "game/screen/tacticMap.h"
#include "game/units/marketTask.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

fuzzlevel::sLevel& level()
{
    static fuzzlevel::sLevel* made = [] {
        fuzzlevel::writeSettings();
        fuzzlevel::writeData(cMarketTask::kSettingsFile, "<MarketTask/>");
        setLevelObjectMaker(eLevelObjectType::Shop, fuzzlevel::make<cShop>);
        return fuzzlevel::openLevel(fuzzlevel::kRoadAndWater);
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
    cTacticMap& screen = *level().screen;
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
        ids.insert(task->getId());
    if (ids.size() != shop->getTasks().size())
        __builtin_trap();
    for (const auto& entry : shop->getTasks()) {
        const auto& order = shop->getOrder();
        const auto last = std::find_if(order.rbegin(), order.rend(),
                                       [&](const cMarketTask* t) { return t->getId() == entry.first; });
        if (last == order.rend() || *last != entry.second)
            __builtin_trap();
    }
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
