// A damaged record of a continued level is refused, whatever class reads
// it, and the object that read it is left as a fresh one of its type: it
// saves what a fresh one saves. The records are those the sample campaign's
// own objects save, with one field spoiled.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/buildings/bunker.h"
#include "game/buildings/shop.h"
#include "game/common/profileVariables.h"
#include "game/level/levelObjectFactory.h"
#include "game/units/enemyMan.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/memoryArch.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using rwtest::MemoryArch;
using rwtest::putAt;
using rwtest::SampleDataLevelTest;
using rwtest::thrownText;

std::string recordOf(cLevelObject& object)
{
    MemoryArch writer(false);
    object.save(writer);
    return writer.bytes();
}

// Where a building's own record ends and the next part begins: the count of
// points, the points, the storage and the place.
std::size_t afterBuilding(const std::string& record)
{
    int32_t points = 0;
    std::memcpy(&points, record.data(), sizeof points);
    return 4 + 4 * static_cast<std::size_t>(points) + 44 + 8;
}

class RecordChecksTest : public SampleDataLevelTest {
protected:
    // The first level of the campaign that holds an object of the type.
    cLevelObject* firstOf(eLevelObjectType type)
    {
        const Engine::iXmlNode* file = Engine::getResourceManager()->getXml("LevelMap.lvl");
        if (!file)
            return nullptr;
        for (uint32_t level = 0; level < file->getChildCount(); ++level) {
            screen().clearLevel();
            endTick();
            Engine::cProfileManager::setInt(profileKey::currentLevel, static_cast<int32_t>(level));
            screen().initialize(true);
            for (cLevelObject* object : this->level().getLevelObjects())
                if (object->getTypeId() == type)
                    return object;
        }
        return nullptr;
    }

    cLevelObject* fresh(eLevelObjectType type) { return createLevelObject(static_cast<int32_t>(type), &screen()); }
};

struct Case {
    const char* what;
    eLevelObjectType type;
    // Spoils the record of an object of the type.
    std::function<void(std::string&, cLevelObject&)> spoil;
    const char* error;
};

TEST_F(RecordChecksTest, ARecordWithABadFieldIsRefusedAndTheObjectStaysFresh)
{
    using enum eLevelObjectType;
    const Case cases[] = {
        {"a building on a point the level lacks", Warehouse,
         [](std::string& r, cLevelObject&) { putAt(r, 4, int32_t{999}); },
         "cBuilding::restore(): point 999 is not a point of the level"},
        // The locked amounts follow the cargo's five and come before the
        // capacity and the place.
        {"wood locked below nothing", Warehouse,
         [](std::string& r, cLevelObject&) { putAt(r, afterBuilding(r) - 8 - 4 - 20 + 2 * 4, int32_t{-3}); },
         "cBuilding::restore(): -3 goods of kind 2 are locked"},
        {"a level past the building's upgrade levels", Warehouse,
         [](std::string& r, cLevelObject&) { putAt(r, afterBuilding(r), int32_t{99}); },
         "cUpgradableUnit::restore(): level 99 of"},
        {"goods delivered below nothing", FoodMill,
         [](std::string& r, cLevelObject&) { putAt(r, afterBuilding(r) + 8, int32_t{-2}); },
         "cUpgradableUnit::restore(): -2 goods delivered"},
        {"an exit bridge held neither yes nor no", Bridge,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 14, int16_t{2}); },
         "cBridge::restore(): the captured flag is 2, not 0 or 1"},
        {"a raiders' catapult repeating neither yes nor no", EnemyCatapult,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 12, uint16_t{3}); },
         "cEnemyCatapult::restore(): the repeat and arc flags are 3 and"},
        {"a shop ordered neither yes nor no", Shop,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 4, int32_t{5}); },
         "cMarket::restore(): the ordered flag is 5, not 0 or 1"},
        {"a trade done neither yes nor no", Shop,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 6, int16_t{4}); },
         "has the repeat and done flags"},
        {"a trade that pays a negative amount", Shop,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 6 - 20 - 20, int32_t{-1}); },
         "has a negative amount or a total too large in its cargo"},
        // Bit 30 of the wood a trade brings: each piece is a man's errand.
        {"a trade that brings a billion goods", Shop,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 6 - 20 + 2 * 4, int32_t{8 | 0x40000000}); },
         "has a negative amount or a total too large in its cargo"},
        {"a bunker's raider going out neither yes nor no", Bunker,
         [](std::string& r, cLevelObject&) { putAt(r, r.size() - 2 - 4, int16_t{9}); },
         "cEnemyMan::restore(): the repeat and done flags are 9 and"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cLevelObject* object = firstOf(c.type);
        ASSERT_NE(object, nullptr);
        std::string record = recordOf(*object);
        c.spoil(record, *object);
        const std::string pristine = recordOf(*fresh(c.type));

        cLevelObject* reader = fresh(c.type);
        ASSERT_NE(reader, nullptr);
        MemoryArch in(true, record);
        const std::string error = thrownText([&] { reader->restore(in); });
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(recordOf(*reader), pristine);
        // No point of the level holds the refused object.
        for (int32_t point = 0; point < level().getPointCount(); ++point)
            EXPECT_NE(level().getPoint(point).getObject(), reader) << "point " << point;
    }
}

} // namespace
