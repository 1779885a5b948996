// Roads: how tiles cover a road, where a circle crosses it, and what a road
// does when it leaves the map, on the level alone.
#include "engine/core/arch.h"
#include "engine/ui/progressFloat.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/units/road.h"
#include "tests/support/levelFixture.h"
#include "tests/support/recordingTutorial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using namespace rwtest;

// The count is the length over the tile width, rounded up, and the last tile is filled with the
// rest: 250 over 100 gives 3 tiles with 100, 100 and 50. A road of 200 gets exactly 2, with no
// empty third.
TEST(RoadTiles, TheLayoutCountsFillsTurnsAndGrowsAsTheRoadRuns)
{
    struct Case {
        const char* what;
        Vector2 from;
        Vector2 to;
        float width;
        int32_t count;
        std::vector<float> fills;
        float angle;
        int32_t side;
    };
    // The angle is the road's direction in degrees, with up the screen as positive, plus 180 for a
    // road that runs to the left, where side is 0. Straight left is 180 + 180 = 360; down and left
    // is -135 + 180 = 45. Straight down stays at -90 with side 1.
    const Case cases[] = {
        {"250 long, tiles of 100", {0, 0}, {250, 0}, 100, 3, {100, 100, 50}, 0.0f, 1},
        {"exactly two tiles", {0, 0}, {200, 0}, 100, 2, {100, 100}, 0.0f, 1},
        {"to the left: turned by a half turn, growing from the other side", {300, 0}, {50, 0}, 100, 3, {100, 100, 50},
         360.0f, 0},
        {"up the screen", {0, 100}, {0, 40}, 100, 1, {60}, 90.0f, 1},
        {"down the screen", {0, 0}, {0, 60}, 100, 1, {60}, -90.0f, 1},
        {"down and left", {100, 0}, {0, 100}, 200, 1, {std::sqrt(20000.0f)}, 45.0f, 0},
        {"shorter than the shortest road", {5, 5}, {5.00005f, 5}, 100, 0, {}, 0.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const sRoadTileLayout layout = layoutRoadTiles(c.from, c.to, c.width);
        EXPECT_EQ(layout.count, c.count);
        ASSERT_EQ(layout.fills.size(), c.fills.size());
        for (std::size_t i = 0; i < c.fills.size(); ++i)
            EXPECT_NEAR(layout.fills[i], c.fills[i], 0.01f);
        // Without tiles, angle and side have no meaning and aren't compared.
        if (c.count > 0) {
            EXPECT_NEAR(layout.angle, c.angle, 0.01f);
            EXPECT_EQ(layout.side, c.side);
        }
    }
}

TEST(RoadTiles, TheFirstTileStandsHalfATileFromTheStartAndTheOthersATileApart)
{
    // Tiles are placed by their full width, whatever their fill: from x = 10 the centres are 10 +
    // 50 = 60, then 160 and 260. The third is half filled, so its centre falls on the road's end.
    const sRoadTileLayout layout = layoutRoadTiles({10, 20}, {260, 20}, 100);
    ASSERT_EQ(layout.centres.size(), 3u);
    EXPECT_FLOAT_EQ(layout.centres[0].x, 60.0f);
    EXPECT_FLOAT_EQ(layout.centres[1].x, 160.0f);
    EXPECT_FLOAT_EQ(layout.centres[2].x, 260.0f);
    EXPECT_FLOAT_EQ(layout.centres[2].y, 20.0f);
}

TEST(SegmentCircleHit, TheCrossingIsTheMiddleOfTwoOrTheOneOnTheSegment)
{
    struct Case {
        const char* what;
        Vector2 centre;
        float radius;
        Vector2 a;
        Vector2 b;
        bool hit;
        Vector2 at;
    };
    // A crossing counts when it lies on the segment. With the circle at 50 and radius 10 they are
    // 40 and 60, so the answer is 50; with the centre at 0, the one at -10 drops out and 10 is
    // left. A segment wholly inside has none and is a miss.
    const Case cases[] = {
        {"through the circle: the middle of both crossings", {50, 0}, 10, {0, 0}, {100, 0}, true, {50, 0}},
        {"from inside out: the one crossing", {0, 0}, 10, {0, 0}, {100, 0}, true, {10, 0}},
        {"from outside in: the one crossing", {100, 0}, 10, {0, 0}, {100, 0}, true, {90, 0}},
        {"touching", {50, 10}, 10, {0, 0}, {100, 0}, true, {50, 0}},
        {"passing by", {50, 20}, 10, {0, 0}, {100, 0}, false, {0, 0}},
        {"wholly inside: no crossing", {50, 0}, 200, {0, 0}, {100, 0}, false, {0, 0}},
        {"short of the circle", {200, 0}, 10, {0, 0}, {100, 0}, false, {0, 0}},
        {"a segment of no length", {0, 0}, 10, {5, 0}, {5, 0}, false, {0, 0}},
        {"a point on the rim, of no length", {0, 0}, 10, {10, 0}, {10, 0}, false, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The start value is finite, so the check below covers the misses too: a segment of no
        // length must not bring a division by zero into the result.
        Vector2 at{-1.0f, -1.0f};
        EXPECT_EQ(segmentCircleHit(c.centre, c.radius, c.a, c.b, at), c.hit);
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
        if (c.hit) {
            EXPECT_NEAR(at.x, c.at.x, 0.01f);
            EXPECT_NEAR(at.y, c.at.y, 0.01f);
        }
    }
}

class RecordingBullet final : public iBullet {
public:
    // A null target is kept as an entry of its own, so letting go of the bullet shows up as one
    // null in the list.
    void setTarget(aTarget* target) override { targets.push_back(target); }
    std::vector<aTarget*> targets;
};

class MemoryArch final : public Engine::iArch {
public:
    explicit MemoryArch(bool writing) { m_mode = writing ? ModeWrite : ModeRead; }
    // Both directions go through this one call: writing appends, reading copies from at and moves
    // it on. So restore has to ask for the same sizes in the order save wrote them.
    void transfer(void* data, uint32_t size) override
    {
        auto* bytes = static_cast<uint8_t*>(data);
        if (isWriting())
            buffer.insert(buffer.end(), bytes, bytes + size);
        else {
            std::memcpy(bytes, buffer.data() + at, size);
            at += size;
        }
    }
    std::vector<uint8_t> buffer;
    std::size_t at = 0;
};

class RoadTest : public LevelModelTest {
protected:
    void SetUp() override
    {
        LevelModelTest::SetUp();
        installLevelMakers();
        // Files and makers must be ready before buildLevel, which makes the road named in the XML.
        // The road's maker is set after installLevelMakers, so that the level gets a real cRoad.
        writeFile(dataDir() / "GameLogic/Target.xml",
                  R"(<Target><TargetButton size="40,40"/><AttackIcon size="24,24"/></Target>)");
        writeFile(dataDir() / "GameLogic/Road.xml",
                  R"(<Road attack_icon_offset="3,-7"><TileTemplate size="100,10" ProgressMaxValue="100"/></Road>)");
        setLevelObjectMaker(eLevelObjectType::Road, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<cRoad, 0>(parent);
        });
        // Points 0 - 1 joined by the player's road, 250 long; 2 alone.
        try {
            buildLevel(levelFile(R"(<Points><Point Pos="0,100"/><Point Pos="250,100"/><Point Pos="400,100"/></Points>)"
                                 R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs>)"));
        } catch (const std::string& error) {
            FAIL() << error;
        }
        for (cLevelObject* object : level().getObjectsOfType(eLevelObjectType::Road))
            road = dynamic_cast<cRoad*>(object);
        ASSERT_NE(road, nullptr);
    }

    cRoad* road = nullptr;
};

TEST_F(RoadTest, ARoadOfTheLevelIsLaidInTilesAtItsFirstVisibleRefresh)
{
    EXPECT_FLOAT_EQ(road->getLength(), 250.0f);
    EXPECT_FLOAT_EQ(road->getAttackIconOffset().x, 3.0f);
    // The tiles are laid here and not when the level is built. The template is 100 wide, so 250
    // gives three tiles and the last one holds 50.
    road->updateView(false);
    ASSERT_EQ(road->getTiles().size(), 3u);
    EXPECT_FLOAT_EQ(road->getTiles()[2]->getValue(), 50.0f);
    EXPECT_TRUE(road->isVisible());
    // Later refreshes keep the tiles.
    road->updateView(false);
    EXPECT_EQ(road->getTiles().size(), 3u);
    // relayTiles covers a part of the length: half of 250 is 125, one full tile and one with 25.
    road->relayTiles(0.5f);
    EXPECT_EQ(road->getTiles().size(), 2u);
    EXPECT_FLOAT_EQ(road->getTiles()[1]->getValue(), 25.0f);
}

TEST_F(RoadTest, ARoadWithoutTwoDistinctEndsStaysHidden)
{
    // Both ends at one point leave a length of 0 and no direction to lay tiles in, so the refresh
    // must hide the road.
    road->setPoints(1, 1);
    road->updateView(false);
    EXPECT_FALSE(road->isVisible());
    EXPECT_TRUE(road->getTiles().empty());
    EXPECT_FLOAT_EQ(road->getLength(), 0.0f);
}

TEST_F(RoadTest, ARestoredRoadHasTheLengthOfItsRestoredEnds)
{
    MemoryArch out(true);
    road->save(out);
    // Eight bytes are the two ends. The length isn't among them, so restore has to work it out
    // from the level's points, here at x = 0 and 250.
    ASSERT_EQ(out.buffer.size(), 8u);
    cRoad* other = dynamic_cast<cRoad*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Road), &root()));
    ASSERT_NE(other, nullptr);
    MemoryArch in(false);
    in.buffer = out.buffer;
    other->restore(in);
    EXPECT_EQ(other->getP1(), road->getP1());
    EXPECT_EQ(other->getP2(), road->getP2());
    // Work along it divides by its length.
    EXPECT_FLOAT_EQ(other->getLength(), 250.0f);
    other->removeFromLevel();
    endTick();
}

TEST_F(RoadTest, TheDamageAreaIsTheCrossingOrTheMidpoint)
{
    // With a radius of 500 the rim crosses the road nowhere, so a test by crossings alone would
    // miss a road that lies wholly inside.
    EXPECT_TRUE(road->isInDamageArea({125, 100}, 500));  // the whole road inside
    EXPECT_TRUE(road->isInDamageArea({0, 105}, 10));      // touching one end
    EXPECT_FALSE(road->isInDamageArea({125, 200}, 50));   // beside it
    const Vector2 place = road->getTargetPoint({0, 100}, 60, false);
    EXPECT_NEAR(place.x, 60.0f, 0.01f);
    const Vector2 middle = road->getTargetPoint({125, 100}, 60, false);
    EXPECT_NEAR(middle.x, 125.0f, 0.01f);
}

TEST_F(RoadTest, ARoadThatLeavesTheMapLetsGoOfTheBulletAtItAndClearsItsArcs)
{
    RecordingBullet bullet;
    road->setIncomingBullet(&bullet);
    road->removeFromLevel();
    ASSERT_EQ(bullet.targets.size(), 1u);
    EXPECT_EQ(bullet.targets[0], nullptr);
    EXPECT_EQ(road->getIncomingBullet(), nullptr);
    // The arc can still be found from both ends, with its type back to 0: leaving the map clears
    // the type and keeps the arc.
    EXPECT_EQ(level().getPoint(0).findArc(1)->type, 0);
    EXPECT_EQ(level().getPoint(1).findArc(0)->type, 0);
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::Road).empty());
    endTick();
    // The bullet was let go once, not again by the road's end.
    EXPECT_EQ(bullet.targets.size(), 1u);
}

// The tutorial's tip on a road closes as the road leaves the map; a tip on
// anything else stays.
TEST_F(RoadTest, ARoadThatLeavesTheMapClosesOnlyTheTutorialsTipOnIt)
{
    rwtest::RecordingTutorial tutorial;
    Engine::cView other(&root());
    tutorial.tipTarget = &other;
    road->removeFromLevel();
    EXPECT_EQ(tutorial.closed, 0);
    EXPECT_EQ(tutorial.tipTarget, &other);
    endTick();

    // The first road has left the map, so a second one is needed. It comes from the factory with
    // no ends set, and its removal still has to close the tip on it.
    cRoad* next = dynamic_cast<cRoad*>(createLevelObject(static_cast<int32_t>(eLevelObjectType::Road), &root()));
    ASSERT_NE(next, nullptr);
    tutorial.tipTarget = next;
    next->removeFromLevel();
    EXPECT_EQ(tutorial.closed, 1);
    EXPECT_EQ(tutorial.tipTarget, nullptr);
    endTick();
}

TEST_F(RoadTest, ADestroyedRoadLeavesTheMapAndTheConnectionsFollow)
{
    // The connections are worked out first, so that destroy has something to bring up to date; the
    // test asks for no update after it.
    level().updateConnections(false);
    road->destroy();
    EXPECT_EQ(level().getPoint(0).findArc(1)->type, 0);
    EXPECT_FALSE(level().isRoadBetween(0, 1, true));
    endTick();
}

TEST_F(RoadTest, TheLevelDestroysTheRoadOfASideByItsEndsAndTheBulletAtItIsLetGo)
{
    RecordingBullet bullet;
    road->setIncomingBullet(&bullet);
    level().updateConnections(false);
    // No enemy road joins them, and 2 is no end of the road.
    level().destroyRoad(0, 1, true, true);
    level().destroyRoad(2, -1, false, true);
    // Neither call matches a road, so the road, its arc and the bullet must be untouched. The
    // third argument picks the side, true for the enemy's.
    EXPECT_TRUE(level().isRoadBetween(0, 1, true));
    EXPECT_TRUE(bullet.targets.empty());
    EXPECT_EQ(level().getPoint(0).findArc(1)->type, 1);

    level().destroyRoad(0, 1, false, false);
    EXPECT_EQ(bullet.targets, std::vector<aTarget*>{nullptr});
    EXPECT_EQ(level().getPoint(0).findArc(1)->type, 0);
    EXPECT_EQ(level().getPoint(1).findArc(0)->type, 0);
    EXPECT_FALSE(level().isRoadBetween(0, 1, false));
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::Road).empty());
    endTick();
}

} // namespace
