// The building base on a level built from a level file: its points (a
// point with a water route refuses it), its position and goods, the
// arrangement ellipse, its looks, and its saved record, byte for byte.
#include "game/common/vector2.h"
#include "engine/ui/picture.h"
#include "tests/buildings/buildingFixture.h"
#include "tests/support/memoryArch.h"
#include "tests/support/testFiles.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using rwtest::BuildingTest;
using rwtest::goods;
using rwtest::MemoryArch;
using rwtest::TestUpgradable;
using rwtest::thrownText;

// Little-endian fields of a saved record.
struct Bytes {
    // The fields stand in the order of the calls, four bytes each, with no padding or separators
    // between them.
    std::string bytes;
    // Copies the value's bytes as they lie in memory, which is little-endian on a little-endian
    // machine. Returning the object lets a whole record be written as one chain of calls.
    Bytes& i32(int32_t value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
    // Appends the bits of the float itself, not a rounded whole number.
    Bytes& f32(float value)
    {
        bytes.append(reinterpret_cast<const char*>(&value), 4);
        return *this;
    }
};

// Adds nothing to BuildingTest. It gives the tests below a suite name of their own.
class BuildingBaseTest : public BuildingTest {};

TEST_F(BuildingBaseTest, AWaterRoutePointIsMarkedButIsNotOneOfTheBuildingsPoints)
{
    // The water route point comes first in the list, so getPoint() giving 0 shows that it was
    // passed over and not merely placed last.
    build(R"(ellipse_a="30" ellipse_b="15")", kThreeLevels, R"(Position="200,300" Stone="2" Food="1")",
          R"(<Point index="4"/><Point index="0"/>)");
    EXPECT_EQ(m_building->getPoints(), std::vector<int32_t>{0});
    EXPECT_EQ(m_building->getPoint(), 0);
    // Both points name the building as their object, though only point 0 is in its list.
    EXPECT_EQ(level().getPoint(0).getObject(), m_building);
    EXPECT_EQ(level().getPoint(4).getObject(), m_building);
    // The result tells whether the point became one of the building's: no for the water route
    // point 4, yes for the ordinary point 2.
    EXPECT_FALSE(m_building->attachToPoint(4));
    EXPECT_TRUE(m_building->attachToPoint(2));
    // The way point under the building hides; the others stay.
    EXPECT_FALSE(level().getWayPointObject(0)->isVisible());
    EXPECT_EQ(m_building->getWayPoint(), level().getWayPointObject(0));

    EXPECT_EQ(m_building->getLevelPosition().x, 200.0f);
    EXPECT_EQ(m_building->getLevelPosition().y, 300.0f);
    // Food is the second amount of goods() and stone the fourth, and goods the settings leave out
    // are 0.
    EXPECT_EQ(m_building->getCargo(), goods(0, 1, 0, 2, 0));
    EXPECT_EQ(m_building->getTypeId(), eLevelObjectType::Idol);
    EXPECT_EQ(cBuilding::getAllBuildings().count(m_building->getSerial()), 1u);
}

TEST_F(BuildingBaseTest, TheBuildingLeavesItsPointsAndTheSetOfBuildings)
{
    build("", kThreeLevels, R"(Position="200,300")");
    // The way point is hidden by hand first, so that finding it visible below is the work of
    // removeFromLevel().
    level().getWayPointObject(0)->hide();
    const uint64_t serial = m_building->getSerial();
    m_building->removeFromLevel();
    EXPECT_EQ(level().getPoint(0).getObject(), nullptr);
    EXPECT_TRUE(level().getWayPointObject(0)->isVisible());
    EXPECT_EQ(cBuilding::getAllBuildings().count(serial), 0u);
    EXPECT_FALSE(m_building->isVisible());
    // The building is read for the last time before the tick ends, and the fixture's pointer to it
    // is dropped right after.
    endTick();
    m_building = nullptr;
}

TEST_F(BuildingBaseTest, TheEllipseAndTheEntranceAngleComeFromTheTypeSettings)
{
    // The entrance angle is written in degrees and kept in radians, so 90 becomes about 1.5708.
    // The arrangement delta of 0.5 is taken as it is.
    build(R"(ellipse_a="30" ellipse_b="15" entrance_angle="90" arrangement_delta="0.5")", kThreeLevels,
          R"(Position="200,300")");
    Vector2 centre{200.0f, 300.0f};
    // The conversion changes the point in place. getPositionAt() answers in map coordinates, so
    // the centre must be brought there before the two are compared.
    screen().toMapPoint(centre);
    const Vector2 right = m_building->getPositionAt(0.0f);
    EXPECT_FLOAT_EQ(right.x, centre.x + 30.0f);
    EXPECT_FLOAT_EQ(right.y, centre.y);
    // A quarter turn leads down, because y grows downwards: 15 is added to y. The cosine of this
    // float is not exactly 0, hence the tolerance on x.
    const Vector2 down = m_building->getPositionAt(1.5707964f);
    EXPECT_NEAR(down.x, centre.x, 1e-4);
    EXPECT_FLOAT_EQ(down.y, centre.y + 15.0f);
    // The radius is the ellipse's horizontal half axis, 30, and not the vertical 15.
    EXPECT_EQ(m_building->getRadius(), 30.0f);
    EXPECT_TRUE(m_building->hasEntranceAngle());
    EXPECT_FLOAT_EQ(m_building->getEntranceAngle(), 90.0f * 0.017453292f);
    EXPECT_FLOAT_EQ(m_building->getDeltaAngle(), 0.5f);

    // The setter takes the value as it will be read back, with no conversion from degrees as there
    // is for the setting.
    m_building->setEntranceAngle(0.25f);
    EXPECT_FLOAT_EQ(m_building->getEntranceAngle(), 0.25f);
    // The path length the level's storage search writes into it.
    m_building->setFloatProperty(12.5f);
    EXPECT_FLOAT_EQ(m_building->getFloatProperty(), 12.5f);
}

// Where the attack icon stands over a building: its own
// "attack_icon_offset" when it has one, else the icon's place in the
// target file.
TEST_F(BuildingBaseTest, TheAttackIconStandsAtTheBuildingsOwnOffset)
{
    // The target file's offset differs from the building's own, so the result shows which of the
    // two was used. The settings are filled in before build().
    m_targetSettings = R"(<Target><TargetButton/><AttackIcon position="0,-30"/></Target>)";
    build(R"(attack_icon_offset="6,-52")", kThreeLevels, R"(Position="200,300")");
    EXPECT_EQ(m_building->getAttackIconOffset(), (Vector2{6.0f, -52.0f}));
}

TEST_F(BuildingBaseTest, WithoutItsOwnOffsetTheAttackIconStandsWhereTheTargetFilePutsIt)
{
    m_targetSettings = R"(<Target><TargetButton/><AttackIcon position="0,-30"/></Target>)";
    build("", kThreeLevels, R"(Position="200,300")");
    EXPECT_EQ(m_building->getAttackIconOffset(), (Vector2{0.0f, -30.0f}));
}

TEST_F(BuildingBaseTest, WithoutAnEntranceAngleTheBuildingHasNone)
{
    build("", kThreeLevels, R"(Position="200,300")");
    EXPECT_FALSE(m_building->hasEntranceAngle());
    // An angle of 0 is also what a building without one gives, so callers that must tell the two
    // apart need hasEntranceAngle().
    EXPECT_EQ(m_building->getEntranceAngle(), 0.0f);
    // 12 is the arrangement delta of a type whose settings name none.
    EXPECT_FLOAT_EQ(m_building->getDeltaAngle(), 12.0f);
    // Base and shadow hidden until its first view update.
    EXPECT_FALSE(m_building->getBasePicture()->isVisible());
    EXPECT_FALSE(m_building->getShadowPicture()->isVisible());
    m_building->updateView(false);
    EXPECT_TRUE(m_building->getBasePicture()->isVisible());
    EXPECT_TRUE(m_building->getShadowPicture()->isVisible());
    // The flag decides about the base picture: false showed it above, true hides it again.
    m_building->updateView(true);
    EXPECT_FALSE(m_building->getBasePicture()->isVisible());
}

// The looks the building shows at its level, with and without the base
// pictures that may go with them.
TEST_F(BuildingBaseTest, TheBasePictureIsTheLevelsOwnOrElseTheCommonOne)
{
    // The picture files must exist before build(), which already loads the look of level 1. That
    // level has a base of its own, level 0 has only its look, and level 2 has neither.
    for (const char* name : {"common", "one", "zero", "onebase"})
        writeFile(dataDir() / ("Level/" + std::string(name) + ".png"),
                  rwtest::pngOf(2, 2, {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u}));
    build("", std::string(kThreeLevels) + R"(<States>)"
                  R"(<State id="common_base" Picture="Level/common.png"/>)"
                  R"(<State id="wait_state_upgrade_0" Picture="Level/zero.png"/>)"
                  R"(<State id="wait_state_upgrade_1" Picture="Level/one.png"/>)"
                  R"(<State id="wait_state_upgrade_1_base" Picture="Level/onebase.png"/>)"
                  R"(</States>)",
          R"(Position="200,300" Level="1")");
    EXPECT_EQ(m_building->getStateImageName(), "wait_state_upgrade_1");
    EXPECT_NE(m_building->getPictureName().find("one.png"), std::string::npos);
    // The level's own base picture goes before the common one, although both are in the settings.
    EXPECT_NE(m_building->getBasePicture()->getPictureName().find("onebase.png"), std::string::npos);

    // The change of level is followed by updateStateImage(), which picks the look and its base
    // anew. Level 0 has no base of its own and falls back to the common one.
    m_building->setLevel(0);
    m_building->updateStateImage();
    EXPECT_EQ(m_building->getStateImageName(), "wait_state_upgrade_0");
    EXPECT_NE(m_building->getPictureName().find("zero.png"), std::string::npos);
    EXPECT_NE(m_building->getBasePicture()->getPictureName().find("common.png"), std::string::npos);

    // A level without a look of its own changes nothing.
    m_building->setLevel(2);
    // Level 2 has no state in the settings, so the picture of level 0 from the step before stays.
    // The result depends on that order of steps.
    m_building->updateStateImage();
    EXPECT_NE(m_building->getPictureName().find("zero.png"), std::string::npos);
}

TEST_F(BuildingBaseTest, WithoutBaseLooksTheBasePictureIsUntouched)
{
    // The settings hold neither a common base nor one for level 1, so the look is set while the
    // base picture keeps its empty name.
    writeFile(dataDir() / "Level/one.png", rwtest::pngOf(1, 1, {0xff000000u}));
    build("", std::string(kThreeLevels) + R"(<States><State id="wait_state_upgrade_1" Picture="Level/one.png"/></States>)",
          R"(Position="200,300" Level="1")");
    EXPECT_NE(m_building->getPictureName().find("one.png"), std::string::npos);
    EXPECT_EQ(m_building->getBasePicture()->getPictureName(), "");
}

TEST_F(BuildingBaseTest, TheSavedRecordIsPointsCargoPositionThenTheUpgradePart)
{
    // The amounts, the locked goods, the capacity and the position get values that differ, so that
    // most fields written in the wrong place would show up in the bytes.
    build("", kThreeLevels, R"(Position="200,300" Stone="2" Level="1" MinLevel="1")");
    // Locks 3 of the second kind of goods, which is why the second of the five locked amounts is 3
    // in the record.
    m_building->lockCargo(1, 3);
    m_building->setCapacity(50);
    m_building->getDeliveredStorage().setCargo(0, 0, 4, 0, 0);
    MemoryArch writer(false);
    m_building->save(writer);

    Bytes expected;
    // The count of points comes first, then the index of each: one point, number 0. All the fields
    // together make 22, or 88 bytes.
    expected.i32(1).i32(0);                                       // the points
    expected.i32(0).i32(0).i32(0).i32(2).i32(0);                  // the cargo
    expected.i32(0).i32(3).i32(0).i32(0).i32(0).i32(50);          // locked, capacity
    expected.f32(200.0f).f32(300.0f);                             // the position
    expected.i32(1).i32(1).i32(0).i32(0).i32(4).i32(0).i32(0);    // level, minimum, delivered
    EXPECT_EQ(writer.bytes(), expected.bytes);

    // Restored into a new building of the type, it stands on its points
    // again with the same goods, position and level.
    cLevelObject* object = createLevelObject(static_cast<int32_t>(eLevelObjectType::Idol), &screen());
    // The new building is made while the old one still stands on point 0. After the restore the
    // point names the new one.
    auto* restored = dynamic_cast<TestUpgradable*>(object);
    ASSERT_NE(restored, nullptr);
    MemoryArch reader(true, writer.bytes());
    restored->restore(reader);
    // Nothing may be left over: a restore that read fewer fields than were saved would stop short
    // of the end.
    EXPECT_TRUE(reader.isEnd());
    EXPECT_EQ(restored->getPoints(), std::vector<int32_t>{0});
    EXPECT_EQ(level().getPoint(0).getObject(), restored);
    EXPECT_EQ(restored->getCargo(), m_building->getCargo());
    EXPECT_EQ(restored->getLocked(), m_building->getLocked());
    EXPECT_EQ(restored->getCapacity(), 50);
    EXPECT_EQ(restored->getLevelPosition().x, 200.0f);
    EXPECT_EQ(restored->getPosition().y, 300.0f);
    EXPECT_EQ(restored->getLevel(), 1);
    EXPECT_EQ(restored->getMinLevel(), 1);
    EXPECT_EQ(restored->getDeliveredCargo(), goods(0, 0, 4, 0, 0));
    // Saving the restored building again compares the whole record at once, including fields that
    // have no check of their own above.
    MemoryArch again(false);
    restored->save(again);
    EXPECT_EQ(again.bytes(), writer.bytes());
}

TEST_F(BuildingBaseTest, ABuildingWithoutPointsSavesACountOfZero)
{
    build("", kThreeLevels, R"(Position="10,20")", "");
    MemoryArch writer(false);
    m_building->save(writer);
    // The count takes 4 bytes, the cargo, locked goods and capacity 11 fields or 44, the position
    // 8, and the level, minimum and delivered goods 7 fields or 28.
    EXPECT_EQ(writer.bytes().size(), 4u + 44u + 8u + 28u);
    EXPECT_EQ(writer.bytes().substr(0, 4), std::string(4, '\0'));
    // -1 stands for no point, since 0 is a real index.
    EXPECT_EQ(m_building->getPoint(), -1);
}

// A record from outside (a save file) is checked whole before the
// building changes.
TEST_F(BuildingBaseTest, ABadRecordIsRefusedBeforeTheBuildingChanges)
{
    // The good record is 88 bytes long. Once the count is read 84 are left, the number the
    // messages below give.
    build("", kThreeLevels, R"(Position="200,300" Stone="2" Level="1")");
    MemoryArch writer(false);
    m_building->save(writer);
    const std::string good = writer.bytes();

    struct Case {
        const char* what;
        std::string bytes;
        const char* error;
    };
    // 1 << 28 points of four bytes each would need a gigabyte. The count is the first field, so it
    // is written over the first four bytes.
    std::string huge = good;
    const int32_t count = 1 << 28;
    std::memcpy(huge.data(), &count, 4);
    std::string negative = good;
    const int32_t minus = -1;
    std::memcpy(negative.data(), &minus, 4);
    // Offset 4 holds the index of the first point, so here the count is still right and the index
    // alone is bad.
    std::string outside = good;
    const int32_t point = 5;
    std::memcpy(outside.data() + 4, &point, 4);
    // The last case loses one byte at the very end, yet the error names the points. One index and
    // the 80 fixed bytes after it need 84 and only 83 are left, so the record is refused at the
    // count.
    const Case cases[] = {
        {"a count past the end", huge,
         "cBuilding::restore(): a count of 268435456 points cannot fit in the 84 bytes left"},
        {"a negative count", negative, "cBuilding::restore(): a count of -1 points cannot fit in the 84 bytes left"},
        {"a point the level has not", outside, "cBuilding::restore(): point 5 is not a point of the level"},
        {"an upgrade part cut short", good.substr(0, good.size() - 1),
         "cBuilding::restore(): a count of 1 points cannot fit in the 83 bytes left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cLevelObject* object = createLevelObject(static_cast<int32_t>(eLevelObjectType::Idol), &screen());
        auto* fresh = dynamic_cast<TestUpgradable*>(object);
        // Seven units of the first goods serve as a mark: a restore that failed half way would
        // have written the record's cargo over them.
        fresh->setCargo(7, 0, 0, 0, 0);
        MemoryArch reader(true, c.bytes);
        EXPECT_EQ(thrownText([&] { fresh->restore(reader); }), c.error);
        EXPECT_TRUE(fresh->getPoints().empty());
        EXPECT_EQ(fresh->getCargo(), goods(7, 0, 0, 0, 0));
        EXPECT_EQ(fresh->getLevel(), 0);
        // The point must still name the building that stood there before, so the refused one may
        // not have taken it.
        EXPECT_EQ(level().getPoint(0).getObject(), m_building);
    }
}

TEST_F(BuildingBaseTest, ItsPanelShowsNoPriceWhileNoRoadIsPlanned)
{
    build("", kThreeLevels, R"(Position="200,300" Level="1")");
    // The fields start out filled, so that finding them empty shows getPriceInfo() resets them and
    // does not just leave them alone.
    sTipInfo info;
    info.m_extraAmount = 5;
    info.m_compareWithLevel = true;
    m_building->setPlayerConnected(false);
    m_building->getPriceInfo(info);
    EXPECT_EQ(info.m_amounts, goods(0, 0, 0, 0, 0));
    EXPECT_EQ(info.m_extraAmount, 0);
    EXPECT_FALSE(info.m_compareWithLevel);
    // The text is a single space and not an empty string, and the planned road's text is later
    // told apart from it.
    EXPECT_EQ(info.m_text, L" ");
    EXPECT_FALSE(m_building->isAvailable());
    // Being available follows the player's connection alone here, as nothing else changes between
    // the two checks.
    m_building->setPlayerConnected(true);
    EXPECT_TRUE(m_building->isAvailable());
}

} // namespace

namespace {

using rwtest::goalJournal;
using rwtest::RecordingWayPoint;
using rwtest::tJournal;

// The pointer on a building passes to the way point at its point, so that
// a road can be planned by pointing at the building.
TEST_F(BuildingBaseTest, ThePointerPlansARoadToABuildingOffThePlayersRoads)
{
    // The cast must succeed for the rest to mean anything: the recording way point writes the
    // calls it gets into the journal compared below.
    build("", kThreeLevels, R"(Position="200,300" Level="1")");
    auto* wayPoint = dynamic_cast<RecordingWayPoint*>(m_building->getWayPoint());
    ASSERT_NE(wayPoint, nullptr);
    struct Step {
        const char* what;
        bool connected;
        bool aiming;
        // A pointer to a member function lets each row name the handler it calls, so one loop
        // serves all three.
        void (cBuilding::*act)();
        tJournal journal;
    };
    // The calls reach the way point only off the player's roads and with no catapult aiming.
    // Either condition alone keeps the journal empty, as the last four rows show.
    const Step steps[] = {
        {"enter, off the roads", false, false, &cBuilding::onMouseEnter, {"0.plan -1", "0.cursor"}},
        {"press, off the roads", false, false, &cBuilding::onMouseDown, {"0.build"}},
        {"leave", false, false, &cBuilding::onMouseLeave, {"0.cancel"}},
        {"enter, on the roads", true, false, &cBuilding::onMouseEnter, {}},
        {"press, on the roads", true, false, &cBuilding::onMouseDown, {}},
        {"enter while a catapult aims", false, true, &cBuilding::onMouseEnter, {}},
        {"leave while a catapult aims", false, true, &cBuilding::onMouseLeave, {}},
    };
    for (const Step& step : steps) {
        m_building->setPlayerConnected(step.connected);
        screen().setCatapultAiming(step.aiming);
        // The journal is cleared after the state is set and right before the handler runs, so it
        // holds what that handler did and nothing from the setup.
        goalJournal().clear();
        (m_building->*step.act)();
        EXPECT_EQ(goalJournal(), step.journal) << step.what;
    }
    // The last step left the aiming on, and it is switched off before the panel is asked for its
    // price.
    screen().setCatapultAiming(false);

    // Its panel shows the planned road's price while it is off the roads.
    m_building->setPlayerConnected(false);
    // The plan is set on the way point by hand, so the price the panel shows must have been read
    // from there.
    wayPoint->planned = true;
    wayPoint->plannedPrice = goods(20, 0, 0, 0, 0);
    sTipInfo info;
    m_building->getPriceInfo(info);
    EXPECT_EQ(info.m_amounts, goods(20, 0, 0, 0, 0));
    EXPECT_TRUE(info.m_compareWithLevel);
    const std::wstring roadText = info.m_text;
    EXPECT_NE(roadText, L" ");

    // A plan whose every road is ordered already costs nothing, and the
    // panel still names the road.
    wayPoint->plannedPrice = goods(0, 0, 0, 0, 0);
    // A new tip starts from its defaults, so nothing the first call wrote can pass for an answer
    // of the second.
    info = sTipInfo{};
    m_building->getPriceInfo(info);
    EXPECT_EQ(info.m_amounts, goods(0, 0, 0, 0, 0));
    EXPECT_TRUE(info.m_compareWithLevel);
    // A plan that costs nothing is not the same as no plan: the planned flag decides the text, not
    // the amounts.
    EXPECT_EQ(info.m_text, roadText);

    // Shown again, the building refreshes the plans of its points.
    goalJournal().clear();
    // The building stands on one point, so showing it leaves a single refresh in the journal.
    m_building->updateView(false);
    EXPECT_EQ(goalJournal(), (tJournal{"0.refresh"}));
}

} // namespace
