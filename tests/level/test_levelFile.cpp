// A level built from the level file: points and arcs, a way point per point
// with the "Opt" bits, the objects of every arc kind, buildings, the ground,
// clearing the level, and every bad index refused with the file, the level
// and the element named and nothing of the level left.
#include "engine/core/profileManager.h"
#include "engine/ui/picture.h"
#include "game/common/profileVariables.h"
#include "game/common/levelBackgroundObject.h"
#include "game/common/vector2.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/testFiles.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using enum eLevelObjectType;
using rwtest::LevelModelTest;
using rwtest::TacticMapTest;
using rwtest::TestFence;
using rwtest::TestLevelObject;
using rwtest::TestRoad;
using rwtest::TestWayPoint;

using rwtest::thrownText;

// Points along a line, 100 apart: "Pos" x = 100 * id.
std::string points(int count, const std::string& opt = "0")
{
    // points(3) gives x 0, 100 and 200 at height 50, all with the same Opt, so the length of an
    // arc is 100 times the difference of its ids.
    std::string text = "<Points>";
    for (int i = 0; i < count; ++i)
        text += R"(<Point Pos=")" + std::to_string(100 * i) + R"(,50" Opt=")" + opt + R"("/>)";
    return text + "</Points>";
}

// The text in more goes in as it stands, so the caller writes whole attributes such as Wood="4".
// The ends keep the order given, which lets a test name either one first.
std::string arc(int p1, int p2, int type, const std::string& more = "")
{
    return R"(<Arc p1=")" + std::to_string(p1) + R"(" p2=")" + std::to_string(p2) + R"(" Type=")"
        + std::to_string(type) + R"(" )" + more + "/>";
}

// The level reads its element of the level file alone.
class LevelFileTest : public LevelModelTest {};

// The level screen reads the level of the profile from its file, names
// the file and the level in every error, and puts the ground under it.
class LevelFileOnScreenTest : public TacticMapTest {
protected:
    // Everything a level leaves in the registries of the test classes.
    size_t registeredObjects()
    {
        // Way points, roads, fences and bridges are summed, so one object left behind in these
        // registries makes the result non-zero. Buildings are not among them; expectNoLevel sees
        // those through the level's own list.
        return registered<TestWayPoint>().size() + registered<TestRoad<Road>>().size()
            + registered<TestRoad<RoadEnemy>>().size() + registered<TestRoad<DamagedRoad>>().size()
            + registered<TestFence<PlayerFence>>().size() + registered<TestFence<EnemyFence>>().size()
            + registered<TestFence<PlayerBridgeRoad>>().size() + registered<TestFence<EnemyBridgeRoad>>().size();
    }

    size_t liveScrolledViews()
    {
        size_t count = 0;
        // A pointer in the list may outlast its view, so the serial is read only after isAlive has
        // said yes. The serial then tells whether it is still the same view and not a later one at
        // the same address.
        for (const auto& [serial, view] : screen().getScrolledViews())
            count += Engine::cView::isAlive(view) && view->getSerial() == serial;
        return count;
    }

    // Nothing of a level: no point, no object, no ground, once the tick ends.
    void expectNoLevel()
    {
        // Objects and pictures leave memory only when the tick ends, so counting before this call
        // could still find them.
        endTick();
        EXPECT_EQ(level().getPointCount(), 0);
        EXPECT_EQ(level().getLevelObjects().size(), 0u);
        EXPECT_EQ(registeredObjects(), 0u);
        EXPECT_EQ(liveScrolledViews(), 0u);
        EXPECT_TRUE(screen().getAnimatedBackground().empty());
        EXPECT_TRUE(screen().getFadingBackground().empty());
        EXPECT_EQ(level().getStartPoint(), nullptr);
        EXPECT_EQ(level().getWayPointObject(0), nullptr);
        EXPECT_TRUE(screen().isOutOfPlay());
        EXPECT_TRUE(screen().isPaused());
    }
};

TEST_F(LevelFileTest, PointsAndArcsMakeTheGraphWithLengthsAndPrices)
{
    // The flag acts while the level is being built, so it has to be set first.
    startLevel().level().setGraphOnly(true);
    // Three kinds of price: type 1 has none, type 5 takes all three goods, and type 9 is given
    // Wood that must be ignored. The second arc names the larger id first, which must make no
    // difference to either end.
    buildLevel(levelFile(points(3, "3") + "<Arcs>" + arc(0, 1, 1) + arc(2, 1, 5, R"(Wood="4" Stone="2" Money="1")")
                             + arc(0, 2, 9, R"(Wood="7")") + "</Arcs>",
                         "1600,600"));
    ASSERT_EQ(level().getPointCount(), 3);
    EXPECT_EQ(level().getSize(), (Vector2{1600, 600}));
    EXPECT_EQ(level().getPoint(2).position, (Vector2{200, 50}));
    EXPECT_EQ(level().getPoint(2).opt, 3);
    EXPECT_EQ(level().getPoint(2).index, 2);
    EXPECT_EQ(level().getPoint(0).reserved, 0);
    // Both ends hold the arc.
    for (auto [a, b] : {std::pair{1, 2}, std::pair{2, 1}}) {
        const sArcInfo* fence = level().getPoint(a).findArc(b);
        ASSERT_NE(fence, nullptr);
        EXPECT_EQ(fence->type, 5);
        EXPECT_FLOAT_EQ(fence->length, 100.0f);
        EXPECT_EQ(fence->price.get(eCargoType::Wood), 4);
        EXPECT_EQ(fence->price.get(eCargoType::Stone), 2);
        EXPECT_EQ(fence->price.get(eCargoType::Money), 1);
    }
    // A kind without a price takes none, whatever the element says.
    EXPECT_EQ(level().getPoint(0).findArc(2)->price, sResources{});
    EXPECT_FLOAT_EQ(level().getPoint(0).findArc(2)->length, 200.0f);
    // Point 2 is an end of the type 9 arc, while point 1 has only arcs of types 1 and 5.
    EXPECT_TRUE(level().getPoint(2).hasWaterRoute());
    EXPECT_FALSE(level().getPoint(1).hasWaterRoute());
    // Graph only: no objects at all.
    EXPECT_EQ(level().getLevelObjects().size(), 0u);
    EXPECT_EQ(level().getWayPointObject(0), nullptr);
}

// A second arc between the same points, either way round, takes the
// first's place, kind and price at both ends, and only one set of objects
// stands on the pair. Two points in one place and an arc from a point to
// itself make arcs of no length, and a level all the same.
TEST_F(LevelFileOnScreenTest, ASecondArcBetweenTheSamePointsReplacesTheFirst)
{
    installLevelMakers();
    startScreen();
    struct Case {
        std::string second;
        int32_t type;
        int32_t wood;
        size_t roads, fences;
    };
    // The second arc comes last in the file. As type 1 it leaves roads on 0-1 and 1-2 and no
    // fence; as type 5 it leaves the road on 1-2 alone and one fence, at the new price of 4
    // instead of 9.
    const Case cases[] = {
        {arc(1, 0, 1), 1, 0, 2, 0},
        {arc(0, 1, 5, R"(Wood="4")"), 5, 4, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        buildLevel(levelFile(points(3) + "<Arcs>" + arc(0, 1, 5, R"(Wood="9")") + arc(1, 2, 1) + c.second + "</Arcs>"));
        for (const auto& [a, b] : {std::pair{0, 1}, {1, 0}}) {
            const sArcInfo* joined = level().getPoint(a).findArc(b);
            ASSERT_NE(joined, nullptr);
            EXPECT_EQ(joined->type, c.type);
            EXPECT_EQ(joined->price.get(eCargoType::Wood), c.wood);
        }
        EXPECT_EQ(registered<TestRoad<Road>>().size(), c.roads);
        EXPECT_EQ(registered<TestFence<PlayerFence>>().size(), c.fences);
        // A type 1 arc brings a damaged road along with its road and a fence arc brings neither,
        // so both counts agree.
        EXPECT_EQ(registered<TestRoad<DamagedRoad>>().size(), c.roads);
        // The registries must be empty before the next case, whose counts would otherwise include
        // these objects.
        screen().clearLevel();
        expectNoLevel();
    }

    // Points 0 and 2 share one place, so the arc between them has length 0, as has the arc from
    // point 1 to itself. The arc 0-1 is an ordinary one, 100 long.
    buildLevel(levelFile(R"(<Points><Point Pos="0,50"/><Point Pos="100,50"/><Point Pos="0,50"/></Points><Arcs>)"
                         + arc(0, 2, 1) + arc(1, 1, 1) + arc(0, 1, 1) + "</Arcs>"));
    EXPECT_EQ(level().getPointCount(), 3);
    ASSERT_NE(level().getPoint(0).findArc(2), nullptr);
    EXPECT_EQ(level().getPoint(0).findArc(2)->length, 0.0f);
    ASSERT_NE(level().getPoint(1).findArc(1), nullptr);
    EXPECT_EQ(level().getPoint(1).findArc(1)->length, 0.0f);
    EXPECT_EQ(registered<TestRoad<Road>>().size(), 3u) << "one road for each pair";
}

TEST_F(LevelFileTest, EachPointGetsAWayPointThatTakesItsOptBits)
{
    installLevelMakers();
    struct Case {
        int opt;
        bool idol;
        bool catapult;
    };
    // In Opt the value 1 allows a catapult and 2 allows an idol, so 3 allows both and 0 neither.
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}};
    std::string list = "<Points>";
    for (const Case& c : cases)
        list += R"(<Point Pos=")" + std::to_string(100 * c.opt) + R"(,0" Opt=")" + std::to_string(c.opt) + R"("/>)";
    buildLevel(levelFile(list + "</Points>"));
    // The registry lists the way points in the order they were made, which must be the order of
    // the points in the file.
    const std::vector<TestWayPoint*> wayPoints = registered<TestWayPoint>();
    ASSERT_EQ(wayPoints.size(), std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].opt);
        EXPECT_EQ(level().getWayPointObject(i), wayPoints[size_t(i)]);
        EXPECT_EQ(wayPoints[size_t(i)]->getPointIndex(), i);
        EXPECT_EQ(wayPoints[size_t(i)]->inits(), 1);
        EXPECT_EQ(wayPoints[size_t(i)]->isIdolAllowed(), cases[i].idol);
        EXPECT_EQ(wayPoints[size_t(i)]->isCatapultAllowed(), cases[i].catapult);
    }
}

TEST_F(LevelFileTest, EveryArcKindMakesItsObjectsWithTheLargerPointFirst)
{
    installLevelMakers();
    struct Case {
        int type;
        size_t damaged, roads, enemyRoads;
        int playerFence, enemyFence, playerBridge, enemyBridge;  // level, -2 none
        // Whether the arc's Iron price reaches the object; where this is false the object must
        // show an empty price although the file gives one.
        bool priced;
    };
    constexpr int no = -2;
    // The first number is the arc type. Type 5, for example, makes one player fence of level 0
    // with the price and no road, type 1 makes a road and a damaged road, and types 7, 8 and 9
    // make no object at all.
    const Case cases[] = {
        {0, 1, 0, 0, no, no, no, no, false}, {1, 1, 1, 0, no, no, no, no, false},
        {2, 1, 0, 1, no, no, no, no, false}, {3, 0, 0, 0, 1, no, no, no, true},
        {4, 0, 0, 0, no, 1, no, no, false},  {5, 0, 0, 0, 0, no, no, no, true},
        {6, 0, 0, 0, no, 0, no, no, false},  {7, 0, 0, 0, no, no, no, no, false},
        {8, 0, 0, 0, no, no, no, no, false}, {9, 0, 0, 0, no, no, no, no, false},
        {10, 0, 0, 0, no, no, 0, no, true},  {11, 0, 0, 0, no, no, 1, no, true},
        {12, 0, 0, 0, no, no, no, 0, false}, {13, 0, 0, 0, no, no, no, 1, false},
    };
    sResources price;
    price.set(eCargoType::Iron, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The arc between 3 and 12, given with the smaller id first.
        buildLevel(levelFile(points(13) + "<Arcs>" + arc(3, 12, c.type, R"(Iron="3")") + "</Arcs>"));
        EXPECT_EQ(registered<TestRoad<DamagedRoad>>().size(), c.damaged);
        EXPECT_EQ(registered<TestRoad<Road>>().size(), c.roads);
        EXPECT_EQ(registered<TestRoad<RoadEnemy>>().size(), c.enemyRoads);
        // The file names point 3 first, yet the road must hold 12 first, as the fences must below.
        for (TestRoad<DamagedRoad>* road : registered<TestRoad<DamagedRoad>>())
            EXPECT_EQ((std::pair{road->getP1(), road->getP2()}), (std::pair{12, 3}));
        for (TestRoad<Road>* road : registered<TestRoad<Road>>())
            EXPECT_EQ((std::pair{road->getP1(), road->getP2()}), (std::pair{12, 3}));

        // Called once for each fence and bridge registry. A failed ASSERT leaves only this lambda,
        // so the other registries are still checked and the level is still cleared for the next
        // type.
        auto check = [&](auto fences, int level) {
            if (level == no) {
                EXPECT_TRUE(fences.empty());
                return;
            }
            ASSERT_EQ(fences.size(), 1u);
            EXPECT_EQ((std::pair{fences[0]->getPoint1(), fences[0]->getPoint2()}), (std::pair{12, 3}));
            EXPECT_EQ(fences[0]->upgradeLevel(), level);
            EXPECT_EQ(fences[0]->price(), c.priced ? price : sResources{});
            EXPECT_EQ(fences[0]->inits(), 1);
        };
        check(registered<TestFence<PlayerFence>>(), c.playerFence);
        check(registered<TestFence<EnemyFence>>(), c.enemyFence);
        check(registered<TestFence<PlayerBridgeRoad>>(), c.playerBridge);
        check(registered<TestFence<EnemyBridgeRoad>>(), c.enemyBridge);
        // Every kind is part of the graph.
        EXPECT_EQ(level().getPoint(12).findArc(3)->type, c.type);
        // The objects leave the registries at the tick's end, so without both steps the next type
        // would count this type's objects too.
        level().clear();
        endTick();
    }
}

TEST_F(LevelFileTest, BuildingsAreMadeByTheFactoryOnTheLevel)
{
    installLevelMakers();
    buildLevel(levelFile(points(2) + R"(<Buildings><Building Type="8"><Points><P index="1"/></Points></Building>)"
                         + R"(<Building Type="9"/></Buildings>)"));
    const std::vector<cLevelObject*> objects = level().getLevelObjects();
    // Two way points first, then the two buildings.
    ASSERT_EQ(objects.size(), 4u);
    EXPECT_EQ(objects[2]->getTypeId(), StartPoint);
    EXPECT_EQ(objects[3]->getTypeId(), Warehouse);
    // The level keeps the type 8 building as its start point, and it is the very object that
    // stands in the list.
    EXPECT_EQ(level().getStartPoint(), objects[2]);
    EXPECT_EQ(objects[3]->getParent(), &root());
}

class GroundTest : public LevelFileOnScreenTest {
protected:
    void SetUp() override
    {
        LevelFileOnScreenTest::SetUp();
        // Which files exist makes the cases: tile a has a bottom and a top, tile b has a bottom
        // and a plain picture but no top, and tile c has a top but no bottom.
        for (const char* name : {"ground/deep.tga", "ground/near.tga", "land/bottom_a.tga", "land/top_a.tga",
                                 "land/bottom_b.tga", "land/b.tga", "land/top_c.tga", "deco/tree.tga",
                                 "deco/plain.tga"})
            writeFile(dataDir() / name, rwtest::solidTga(0xFF808080));
        // A tile's pictures are found by land folder, prefix and tile name, so land/a.tga leads to
        // land/bottom_a.tga and land/top_a.tga.
        writeLayout(R"(land_base_dir="land/" top_tile_prefix="top_" bottom_tile_prefix="bottom_")",
                    R"(<DeepWater Picture="ground/deep.tga" size="40,30" deep="1"/>)"
                    R"(<BottomTile size="20,20" deep="2"/><NearshoreWater Picture="ground/near.tga" size="20,20"/>)"
                    R"(<TopTile size="20,20" deep="4"/>)");
    }

    static std::vector<std::string> names(const std::vector<Engine::cPicture*>& pictures)
    {
        std::vector<std::string> out;
        for (const Engine::cPicture* picture : pictures)
            out.push_back(picture->getPictureName());
        return out;
    }

    // Keeps the order of the scrolled views, which the tests need when they compare whole lists or
    // take an entry by its index. Views that are gone are left out by the same check as in
    // liveScrolledViews.
    std::vector<Engine::cPicture*> scrolledPictures()
    {
        std::vector<Engine::cPicture*> out;
        for (const auto& [serial, view] : screen().getScrolledViews())
            if (Engine::cView::isAlive(view) && view->getSerial() == serial)
                out.push_back(dynamic_cast<Engine::cPicture*>(view));
        return out;
    }

    // Type 2 becomes deep water, type 0 a land tile with water near the shore between its bottom
    // and its top, type 3 a decoration, and type 7 a picture that is placed but hidden.
    static constexpr const char* kGround =
        R"(<BackGround>)"
        R"(<Item Type="2" position="100,100"/>)"
        R"(<Item Type="0" position="200,200" Picture="land/a.tga"/>)"
        R"(<Item Type="0" position="300,200" Picture="land/b.tga"/>)"
        R"(<Item Type="0" position="400,200" Picture="land/c.tga"/>)"
        R"(<Item Type="3" position="50,300" Picture="deco/tree.tga"/>)"
        R"(<Item Type="7" position="60,60" Picture="deco/plain.tga"/>)"
        R"(</BackGround>)";
};

TEST_F(GroundTest, EachGroundTypeIsStampedPlacedAndListed)
{
    startScreen();
    // A graph only level gets no decoration, so the flag is put to false before the build.
    level().setGraphOnly(false);
    buildLevel(levelFile(kGround));
    std::vector<std::string> shown;
    std::vector<Vector2> where;
    for (Engine::cPicture* picture : scrolledPictures()) {
        shown.push_back(picture->getPictureName() + (picture->isVisible() ? "" : " hidden"));
        where.push_back(picture->getPosition());
    }
    // In the order made: the tile without a top is a plain picture of its
    // own, the one without a bottom has none.
    EXPECT_EQ(shown, (std::vector<std::string>{"ground/deep.tga", "land/bottom_a.tga", "ground/near.tga",
                                               "land/top_a.tga", "land/bottom_b.tga", "ground/near.tga",
                                               "land/b.tga hidden", "ground/near.tga", "land/top_c.tga",
                                               "deco/tree.tga", "deco/plain.tga hidden"}));
    // Entry 0 is the deep water, 3 the top of tile a and 8 the top of tile c, each at the position
    // its own item gives.
    EXPECT_EQ(where[0], (Vector2{100, 100}));
    EXPECT_EQ(where[3], (Vector2{200, 200}));
    EXPECT_EQ(where[8], (Vector2{400, 200}));
    // The waters, the plain picture of tile b and the type 3 item are listed here, but no bottom
    // or top of a tile. The type 7 item is in neither list.
    EXPECT_EQ(names(screen().getAnimatedBackground()),
              (std::vector<std::string>{"ground/deep.tga", "ground/near.tga", "ground/near.tga", "land/b.tga",
                                        "ground/near.tga", "deco/tree.tga"}));
    // The waters and the tile bottoms are listed here; tops, the plain picture of tile b and the
    // decoration are not. Tile c has no bottom, so two shore waters follow each other at the end.
    EXPECT_EQ(names(screen().getFadingBackground()),
              (std::vector<std::string>{"ground/deep.tga", "land/bottom_a.tga", "ground/near.tga",
                                        "land/bottom_b.tga", "ground/near.tga", "ground/near.tga"}));
    // A decoration lower on the map is drawn in front.
    EXPECT_FLOAT_EQ(screen().getAnimatedBackground().back()->getDeep(), 300.0f);
    // The prototypes themselves stay hidden and out of the scrolled views.
    EXPECT_FALSE(screen().getDeepWater()->isVisible());
}

TEST_F(GroundTest, ALandPictureLosesAsManyLettersAsTheLandFolderHasWhateverItsFolder)
{
    // Written into the data folder itself, so that the plain picture of the second item has a file
    // to load.
    writeFile(dataDir() / "la.tga", rwtest::solidTga(0xFF808080));
    startScreen();
    level().setGraphOnly(false);
    // "wood/a.tga" less five letters is the tile "a.tga" of the land folder;
    // "la.tga" is no longer than "land/" and leaves no tile: neither of its
    // pictures is found, and the entry is a plain picture of its own.
    buildLevel(levelFile(R"(<BackGround>)"
                         R"(<Item Type="0" position="200,200" Picture="wood/a.tga"/>)"
                         R"(<Item Type="0" position="300,200" Picture="la.tga"/>)"
                         R"(</BackGround>)"));
    std::vector<std::string> shown;
    for (Engine::cPicture* picture : scrolledPictures())
        shown.push_back(picture->getPictureName() + (picture->isVisible() ? "" : " hidden"));
    // The first item gives the three layers of tile a, although no folder named wood was written:
    // only the number of letters counts. The second still gets its water near the shore, without a
    // bottom or a top.
    EXPECT_EQ(shown, (std::vector<std::string>{"land/bottom_a.tga", "ground/near.tga", "land/top_a.tga",
                                               "ground/near.tga", "la.tga hidden"}));
}

TEST_F(GroundTest, GraphOnlyLevelsHaveNoDecorations)
{
    startScreen();
    level().setGraphOnly(true);
    buildLevel(levelFile(kGround));
    for (Engine::cPicture* picture : scrolledPictures())
        EXPECT_NE(picture->getPictureName(), "deco/tree.tga");
    // The list now ends with the water of tile c, so the tiles are still laid and only the type 3
    // item that came after them is missing.
    EXPECT_EQ(names(screen().getAnimatedBackground()).back(), "ground/near.tga");
}

TEST_F(GroundTest, ClearingTheLevelLeavesNothingBehind)
{
    installLevelMakers();
    startScreen();
    // Way points with both bits, a road, a fence, a start point and the whole ground list, so that
    // the registries, the level's list and the screen's picture lists all have something to lose.
    buildLevel(levelFile(points(3, "3") + "<Arcs>" + arc(0, 1, 1) + arc(1, 2, 3) + "</Arcs>"
                         + R"(<Buildings><Building Type="8"/></Buildings>)" + kGround));
    // Without this the checks below would also pass on a level that had made no objects.
    ASSERT_GT(registeredObjects(), 0u);
    screen().clearLevel();
    // Gone from the screen at once, from memory at the tick's end.
    for (Engine::cPicture* picture : scrolledPictures())
        EXPECT_FALSE(picture->isVisible());
    expectNoLevel();
    // The screen takes the next level as the first.
    buildLevel(levelFile(points(2)));
    EXPECT_EQ(level().getPointCount(), 2);
    EXPECT_EQ(registered<TestWayPoint>().size(), 2u);
}

// The start point standing on point 0, as the program's levels have it.
const std::string kStartPoint = R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building></Buildings>)";

TEST_F(LevelFileOnScreenTest, TheLevelIsTheProfilesCurrentLevelOfTheLevelFile)
{
    installLevelMakers();
    // The two levels differ in point count and in width, so the checks tell which of them was
    // read.
    writeFile(dataDir() / "LevelMap.lvl", "<Levels><Level Size=\"800,600\">" + points(1) + kStartPoint
                                              + "</Level><Level Size=\"1200,600\">" + points(4) + kStartPoint
                                              + "</Level></Levels>");
    startScreen();
    // The profile counts levels from 0, so 1 is the second Level element, with 4 points and a
    // width of 1200.
    Engine::cProfileManager::setInt(profileKey::currentLevel, 1);
    screen().initialize(true);
    EXPECT_EQ(level().getPointCount(), 4);
    EXPECT_EQ(level().getNumber(), 1);
    EXPECT_EQ(screen().getMapWidth(), 1200.0f);
    EXPECT_TRUE(screen().isScrollable());
    EXPECT_TRUE(screen().isVisible());
    EXPECT_FALSE(screen().isEnabled());
    screen().clearLevel();
    // Lets the objects of the cleared level go before the next level is read.
    endTick();
    Engine::cProfileManager::setInt(profileKey::currentLevel, 0);
    screen().initialize(false);
    EXPECT_EQ(level().getPointCount(), 1);
    EXPECT_EQ(level().getNumber(), 0);
    // At a width of 800 the map does not scroll, while the one 1200 wide did; the setting must not
    // stay over from the level before.
    EXPECT_FALSE(screen().isScrollable());
}

// In the first test that uses it, file is a complete level file; in the second it is the inside of
// one Level element. The level counts from 0, while the error texts count from 1.
struct BadCase {
    const char* what;
    std::string file;
    int32_t level;
    std::string error;
};

TEST_F(LevelFileOnScreenTest, EveryBadIndexIsRefusedNamingFileLevelAndElementAndNothingIsLeft)
{
    installLevelMakers();
    writeLayout(R"(land_base_dir="land/")");
    // A sound set of points and arcs, so a case built on it can be refused only for what it adds
    // or for the level number it asks for.
    const std::string good = points(3) + "<Arcs>" + arc(0, 1, 1) + arc(1, 2, 0) + "</Arcs>";
    // Messages count levels from 1 but elements from 0, so level -1 reads as level 0 and the
    // second arc as Arc 1. An element goes by its own name in the path, so one named B gives
    // Buildings/B 0. A missing p2 reads as -1 and is refused like any index outside the points.
    // With 2 points the valid ends are 0 and 1.
    const BadCase cases[] = {
        {"arc end beyond the points", levelFile(points(2) + "<Arcs>" + arc(0, 1, 1) + arc(1, 5, 1) + "</Arcs>"), 0,
         "LevelMap.lvl, level 1, Arcs/Arc 1: Wrong arc index 5 (the level has 2 points)"},
        {"negative arc end", levelFile(points(2) + "<Arcs>" + arc(-1, 1, 1) + "</Arcs>"), 0,
         "LevelMap.lvl, level 1, Arcs/Arc 0: Wrong arc index -1 (the level has 2 points)"},
        {"arc without an end", levelFile(points(2) + R"(<Arcs><Arc p1="1" Type="1"/></Arcs>)"), 0,
         "LevelMap.lvl, level 1, Arcs/Arc 0: Wrong arc index -1 (the level has 2 points)"},
        {"arcs without points", levelFile("<Arcs>" + arc(0, 1, 1) + "</Arcs>"), 0,
         "LevelMap.lvl, level 1, Arcs/Arc 0: Wrong arc index 0 (the level has 0 points)"},
        {"arc kind beyond the kinds", levelFile(points(2) + "<Arcs>" + arc(0, 1, 14) + "</Arcs>"), 0,
         "LevelMap.lvl, level 1, Arcs/Arc 0: Wrong arc type 14"},
        {"negative arc kind", levelFile(points(2) + "<Arcs>" + arc(0, 1, -3) + "</Arcs>"), 0,
         "LevelMap.lvl, level 1, Arcs/Arc 0: Wrong arc type -3"},
        {"level beyond the file", levelFile(good), 1,
         "LevelMap.lvl, level 2, root: there is no such level (the file has 1)"},
        {"negative level", levelFile(good), -1,
         "LevelMap.lvl, level 0, root: there is no such level (the file has 1)"},
        {"building of no type", levelFile(good + R"(<Buildings><Building Type="9"/><Building Type="18"/></Buildings>)"),
         0, "LevelMap.lvl, level 1, Buildings/Building 1: undefined object type"},
        {"building without a type", levelFile(good + R"(<Buildings><Building/></Buildings>)"), 0,
         "LevelMap.lvl, level 1, Buildings/Building 0: undefined object type"},
        {"building on a point beyond the points",
         levelFile(good + R"(<Buildings><B Type="9"><Points><P index="2"/><P index="3"/></Points></B></Buildings>)"),
         0, "LevelMap.lvl, level 1, Buildings/B 0/Points/P 1: Wrong point index 3 (the level has 3 points)"},
    };
    startScreen();
    // The cases share one screen, so anything a refused level left behind could also spoil the
    // next build; hence the check after each.
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(thrownText([&] { buildLevel(c.file, c.level); }), c.error);
        expectNoLevel();
    }
    // And a good level builds after them all.
    buildLevel(levelFile(good));
    EXPECT_EQ(level().getPointCount(), 3);
}

TEST_F(LevelFileOnScreenTest, ALevelWithoutAStartPointToPlayFromIsRefusedWhenItOpens)
{
    installLevelMakers();
    // One level of the file for each case, the good one last.
    const BadCase cases[] = {
        {"no buildings", points(2), 0,
         "LevelMap.lvl, level 1, Buildings: the level has no start point (no building of \"Type\" 8)"},
        {"buildings but no start point", points(2) + R"(<Buildings><Building Type="9"/></Buildings>)", 1,
         "LevelMap.lvl, level 2, Buildings: the level has no start point (no building of \"Type\" 8)"},
        {"a start point without its points",
         points(2) + R"(<Buildings><Building Type="9"/><Start Type="8" Position="5,5"/></Buildings>)", 2,
         "LevelMap.lvl, level 3, Buildings/Start 1: the start point stands on no point (its \"Points\" list is "
         "missing)"},
        {"a start point on an empty list of points", points(2) + R"(<Buildings><B Type="8"><Points/></B></Buildings>)",
         3, "LevelMap.lvl, level 4, Buildings/B 0: the start point stands on no point (its \"Points\" list is "
            "empty)"},
    };
    std::string file = "<Levels>";
    for (const BadCase& c : cases)
        file += R"(<Level Size="800,600">)" + c.file + "</Level>";
    // The fifth level, number 4 for the profile, is the good one.
    file += R"(<Level Size="800,600">)" + points(2) + kStartPoint + "</Level></Levels>";
    writeFile(dataDir() / "LevelMap.lvl", file);
    startScreen();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // initialize takes the level number from the profile, so it has to be set before the call.
        Engine::cProfileManager::setInt(profileKey::currentLevel, c.level);
        EXPECT_EQ(thrownText([&] { screen().initialize(true); }), c.error);
        expectNoLevel();
        // The refusal must come with no opening effect left running, unlike the good level below,
        // whose effect has started when initialize returns.
        EXPECT_FALSE(screen().isShowEffectRunning());
    }
    // The level with its start point opens, the start point's point joined
    // to the roads from the start.
    Engine::cProfileManager::setInt(profileKey::currentLevel, 4);
    screen().initialize(true);
    EXPECT_EQ(level().getPointCount(), 2);
    EXPECT_TRUE(screen().isShowEffectRunning());
    // This level has no arcs, so the point can be joined only through the start point standing on
    // it, not through a road.
    EXPECT_TRUE(level().getPoint(0).playerConnected);
    screen().clearLevel();
}

TEST_F(LevelFileOnScreenTest, ATypeWhoseClassIsNotInTheProgramIsRefused)
{
    // The program's own table: no maker for any type yet.
    startScreen();
    // No makers are installed in this test. One point is enough, because it needs a way point, and
    // that is the first object asked for.
    EXPECT_EQ(thrownText([&] { buildLevel(levelFile(points(1))); }),
              "LevelMap.lvl, level 1, createLevelObject(): the object type WayPoint (0) has no class in this program");
    expectNoLevel();
}

} // namespace
