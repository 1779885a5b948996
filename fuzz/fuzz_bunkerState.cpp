// The bunker's record as it would come from a player's save file: a bunker
// is made on a tiny level and restores itself, its enemy templates with it,
// from the bytes. A record it takes, saved and restored once more, saves to
// the same bytes again.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "fuzz/fileSystemTarget.h"
#include "game/buildings/bunker.h"
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/tacticMap.h"
#include "game/units/enemyMan.h"
#include "tests/support/plainObjects.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kLayout = R"(<TacticMap/>)";
const char* const kLevelFile = R"(<Levels><Level Size="1600,600"><Points><Point Pos="0,50"/>)"
                               R"(<Point Pos="100,50"/></Points><Arcs><Arc p1="0" p2="1" Type="2"/></Arcs>)"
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
        const auto data = fuzzfiles::folders().data();
        fuzzfiles::cFolders::write(data / cTacticMap::kLayoutFile, kLayout);
        for (int32_t id = 0; id < kLevelObjectTypeCount; ++id)
            if (const sLevelObjectTypeInfo* info = findLevelObjectType(id); info && info->settingsFile)
                fuzzfiles::cFolders::write(data / info->settingsFile, std::string("<") + info->name + "/>");
        for (const char* effect : {"Effects/BuildRoadEffect.xml", "Effects/DestroyRoadEffect.xml"})
            fuzzfiles::cFolders::write(data / effect, "<Effect/>");
        fuzzfiles::cFolders::write(data / "GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
        made->services = new fuzzfiles::sServices;
        setLevelObjectMaker(eLevelObjectType::WayPoint, make<cWayPointObject>);
        setLevelObjectMaker(eLevelObjectType::RoadEnemy, make<cRoadObject<eLevelObjectType::RoadEnemy>>);
        setLevelObjectMaker(eLevelObjectType::DamagedRoad, make<cRoadObject<eLevelObjectType::DamagedRoad>>);
        setLevelObjectMaker(eLevelObjectType::Bunker, make<cBunker>);
        setLevelObjectMaker(eLevelObjectType::EnemyMan, make<cEnemyMan>);
        Engine::cXmlNode file;
        std::string error;
        file.parseText(kLevelFile, std::char_traits<char>::length(kLevelFile), error);
        made->screen = new cTacticMap(nullptr);
        made->screen->initializeFrom(file, 0, cTacticMap::kLevelFile);
        return made;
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
