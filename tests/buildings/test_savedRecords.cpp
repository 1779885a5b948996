// The saved records of the start point and the exit bridge, as a continued
// level reads them back from the player's save file: a round trip gives the
// same object and the same bytes again; a damaged record is refused whole,
// and what refused it does not stand on the level's points.
#include "game/buildings/bridge.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/startPoint.h"
#include "game/level/levelObjectFactory.h"
#include "tests/buildings/bridgeFixture.h"
#include "tests/buildings/startPointFixture.h"
#include "tests/support/memoryArch.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using rwtest::MemoryArch;
using rwtest::putAt;
using rwtest::thrownText;

class StartPointRecordTest : public rwtest::StartPointModelTest {
protected:
    cStartPoint& build()
    {
        return buildStartPoint(R"(MenAmount="3" MaxAmount="9" PrevLevel="2" Capacity="30" Money="4" Wood="6")",
                               R"(<ManCost Money="5" Food="1"/>)");
    }

    cStartPoint* freshStartPoint()
    {
        return dynamic_cast<cStartPoint*>(
            createLevelObject(static_cast<int32_t>(eLevelObjectType::StartPoint), &root()));
    }
};

TEST_F(StartPointRecordTest, TheRecordRestoresTheSameStartPointAndSavesTheSameBytes)
{
    cStartPoint& start = build();
    MemoryArch writer(false);
    start.save(writer);
    // The building's part, then 44 bytes of its own.
    MemoryArch building(false);
    start.cBuilding::save(building);
    EXPECT_EQ(writer.bytes().size(), building.bytes().size() + 44u);

    cStartPoint* restored = freshStartPoint();
    ASSERT_NE(restored, nullptr);
    MemoryArch reader(true, writer.bytes());
    restored->restore(reader);
    EXPECT_EQ(reader.getPosition(), reader.getSize());
    EXPECT_EQ(restored->getPoints(), std::vector<int32_t>{0});
    EXPECT_EQ(level().getPoint(0).getObject(), restored);
    EXPECT_EQ(restored->getPrevLevel(), 2);
    EXPECT_EQ(restored->getMenAmount(), 3);
    EXPECT_EQ(restored->getMaxAmount(), 9);
    EXPECT_EQ(restored->getManCost(), start.getManCost());
    EXPECT_EQ(restored->getManCost().get(eCargoType::Money), 5);
    EXPECT_EQ(restored->getCargo(), start.getCargo());
    EXPECT_EQ(restored->getCapacity(), 30);
    EXPECT_FALSE(restored->areMenCreated());
    MemoryArch again(false);
    restored->save(again);
    EXPECT_EQ(again.bytes(), writer.bytes());
}

TEST_F(StartPointRecordTest, ADamagedRecordIsRefusedAndTheStartPointStandsNowhere)
{
    cStartPoint& start = build();
    MemoryArch writer(false);
    start.save(writer);
    const std::string good = writer.bytes();
    // Its own part after the building's: previous level, men amount, max
    // amount, init count, angle, the man's cost (Money, Food, Wood, Stone,
    // Iron), men created.
    const std::size_t own = good.size() - 44;
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    std::string cheapMan = good;
    putAt(cheapMan, own + 24, int32_t{-1});
    std::string menCreated = good;
    putAt(menCreated, own + 40, int32_t{7});
    std::string noAngle = good;
    putAt(noAngle, own + 16, std::numeric_limits<float>::quiet_NaN());
    std::string noMen = good;
    putAt(noMen, own + 4, int32_t{-3});
    // Bit 30 of the men amount flipped: the caravan would make a billion men.
    std::string millions = good;
    putAt(millions, own + 4, int32_t{3 | 0x40000000});
    std::string noLimit = good;
    putAt(noLimit, own + 8, static_cast<int32_t>(9u | 0x80000000u));
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() - 1), "cBuilding::restore(): a count of 1 points cannot fit"},
        {"a man who pays the player", cheapMan, "cStartPoint::restore(): a man costs -1"},
        {"men created neither yes nor no", menCreated,
         "cStartPoint::restore(): the men created flag is 7, not 0 or 1"},
        {"a caravan from no direction", noAngle, "cStartPoint::restore(): the caravan's angle is not a number"},
        {"a caravan of fewer than no men", noMen, "cStartPoint::restore(): the caravan brings -3 men"},
        {"a caravan of more men than the level allows", millions,
         "cStartPoint::restore(): the caravan brings 1073741827 men, more than the 9 the level allows"},
        {"a level that allows fewer than no men", noLimit, "cStartPoint::restore(): the level allows -2147483639 men"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cStartPoint* fresh = freshStartPoint();
        ASSERT_NE(fresh, nullptr);
        MemoryArch reader(true, c.bytes);
        const std::string error = thrownText([&] { fresh->restore(reader); });
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(fresh->getPoints().empty());
        EXPECT_NE(level().getPoint(0).getObject(), fresh);
        EXPECT_EQ(fresh->getPrevLevel(), 0);
        EXPECT_EQ(fresh->getManCost(), sResources{});
    }
}

using rwtest::BridgeModelTest;

// Leaving reads the bridge's second record: a restored bridge with fewer
// than three could never be left (the click that leaves the level read past
// its records), so its record is refused as the level file's node is.
TEST_F(BridgeModelTest, ARestoredBridgeWithFewerThanThreeUpgradeRecordsIsRefused)
{
    cBridge& bridge = buildBridge(R"(GoldTime="100" SilverTime="50" BridgeNumber="2" NextLevel="3")");
    MemoryArch writer(false);
    bridge.save(writer);
    const std::string good = writer.bytes();
    MemoryArch building(false);
    bridge.cUpgradableBuilding::save(building);
    const std::size_t own = building.bytes().size();
    const std::size_t records = own + 8;

    // Its own part: bridge number, record count, the records (36 bytes
    // each), then 22 bytes.
    std::string twoRecords = good;
    twoRecords.erase(records + 2 * cUpgrade::kRecordSize, cUpgrade::kRecordSize);
    putAt(twoRecords, own + 4, int32_t{2});
    std::string noRecords = good;
    noRecords.erase(records, 3 * cUpgrade::kRecordSize);
    putAt(noRecords, own + 4, int32_t{0});
    std::string pastTheRecords = good;
    putAt(pastTheRecords, own - 28, int32_t{3});  // the unit's level
    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    const Case cases[] = {
        {"two records", twoRecords, "cBridge::restore(): an exit bridge needs three upgrade records, it has 2"},
        {"no records", noRecords, "cBridge::restore(): an exit bridge needs three upgrade records, it has 0"},
        {"a level past the records", pastTheRecords,
         "cBridge::restore(): the bridge stands at level 3 of 3 upgrade records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* fresh =
            dynamic_cast<cBridge*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Bridge), &root()));
        ASSERT_NE(fresh, nullptr);
        MemoryArch reader(true, c.bytes);
        EXPECT_EQ(thrownText([&] { fresh->restore(reader); }), c.error);
        EXPECT_TRUE(fresh->getLevels().empty());
        EXPECT_TRUE(fresh->getPoints().empty());
        EXPECT_NE(level().getPoint(0).getObject(), fresh);
    }

    // The whole record restores.
    auto* restored =
        dynamic_cast<cBridge*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Bridge), &root()));
    MemoryArch reader(true, good);
    restored->restore(reader);
    EXPECT_EQ(restored->getLevels().size(), 3u);
    MemoryArch again(false);
    restored->save(again);
    EXPECT_EQ(again.bytes(), good);
}

} // namespace
