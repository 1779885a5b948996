// The level's searches, its connection map, and the queries and lookups
// over what stands on the level, on small authored levels: the
// searches give the graph library's answers with the level's objects; the
// floods stop at fences and the bunker; buildings join their points; the
// room for waiting men follows the counts; objects are found by their ends.
#include "engine/core/arch.h"
#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/graph/pathSearch.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelQueries.h"
#include "game/level/storage.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/screen/tacticMap.h"
#include "tests/support/levelFixture.h"
#include "tests/support/manMoves.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using enum eLevelObjectType;
using rwtest::LevelModelTest;
using rwtest::TacticMapTest;
using rwtest::TestFence;
using rwtest::TestFieldObject;
using rwtest::TestLevelObject;
using rwtest::TestRoad;
using rwtest::TestWayPoint;

using rwtest::thrownText;

int32_t readInt(const Engine::iXmlNode& node, const wchar_t* name)
{
    std::wstring text;
    int32_t value = -1;
    Engine::parseInt(value, node.getAttribute(text, name));
    return value;
}

// A building that stands on the points its element lists, the first one
// named as its point, as the buildings above the level do.
template <eLevelObjectType Type>
class TestBuilding : public TestFieldObject<Type>, public iBuilding {
public:
    explicit TestBuilding(Engine::cView* parent) : TestFieldObject<Type>(parent) {}

    void loadLevelNode(const Engine::iXmlNode& node) override
    {
        Engine::iXmlNode* list = nullptr;
        if (node.getChild("Points", list))
            for (uint32_t i = 0; i < list->getChildCount(); ++i) {
                Engine::iXmlNode* entry = nullptr;
                if (list->getChildAt(i, entry))
                    attachToPoint(readInt(*entry, L"index"));
            }
        m_number = readInt(node, L"BridgeNumber");
    }
    bool attachToPoint(int32_t point) override
    {
        if (m_first == -1)
            m_first = point;
        activeLevel()->getPoint(point).object = this;
        return true;
    }
    int32_t getPoint() const override { return m_first; }
    cLevelObject* getWayPoint() const override { return nullptr; }
    void setFloatProperty(float) override {}

protected:
    int32_t m_first = -1;
    int32_t m_number = -1;
};

class TestBridge : public TestBuilding<Bridge>, public iExitBridge {
public:
    explicit TestBridge(Engine::cView* parent) : TestBuilding<Bridge>(parent) {}
    int32_t getFlag(bool) const override { return 0; }
    int32_t getBridgeNumber() const override { return m_number; }
    void finishUpgradeNow() override {}
    void showBridge(bool) override {}
};

// A way point that can hold an idol, and plan an idol or a catapult.
class PlanningWayPoint : public TestWayPoint {
public:
    explicit PlanningWayPoint(Engine::cView* parent) : TestWayPoint(parent) {}
    cLevelObject* getIdol() const override { return idol; }
    cLevelObject* getCatapult() const override { return catapult; }
    bool isIdolPlanned() const override { return idolPlanned; }
    bool isCatapultPlanned() const override { return catapultPlanned; }
    void cancelRoadPlan() override { ++cancelledPlans; }

    cLevelObject* idol = nullptr;
    cLevelObject* catapult = nullptr;
    bool idolPlanned = false;
    bool catapultPlanned = false;
    int cancelledPlans = 0;
};

// A way point that places its waiting men around it.
class ArrangedWayPoint : public PlanningWayPoint, public cArrangementUnit {
public:
    explicit ArrangedWayPoint(Engine::cView* parent) : PlanningWayPoint(parent) {}
};

// An idol with its upgrade part, at the level the test gives it.
class LevelledIdol : public TestFieldObject<Idol>, public cUpgradableUnit {
public:
    explicit LevelledIdol(Engine::cView* parent) : TestFieldObject<Idol>(parent) {}
    int32_t getPoint() override { return -1; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
};

// A line men work on from the points given.
class WorkLine : public TestLevelObject<PlayerFence>, public iWorkLine {
public:
    explicit WorkLine(Engine::cView* parent) : TestLevelObject<PlayerFence>(parent) {}
    std::vector<int32_t> getWorkPoints() override { return points; }
    std::vector<int32_t> points;
};

template <eLevelObjectType Type>
class TestMan : public TestLevelObject<Type>, public iMan {
public:
    static constexpr eLevelObjectType kType = Type;
    explicit TestMan(Engine::cView* parent) : TestLevelObject<Type>(parent) {}
    uint64_t getSerial() const override { return TestLevelObject<Type>::getSerial(); }
    Vector2 getPosition() const override { return TestLevelObject<Type>::getPosition(); }
    iManWalkTask* getWalkTask() override { return nullptr; }
    bool canCollide() const override { return false; }
    void showIAmFree() override {}
    void deliveryTo(int32_t, iGoal*) override {}
    void startUpgradeTask(cUpgradableUnit*) override {}
    void walkByEllipse(float) override {}
    bool isFriend() const override { return Type == FriendMan; }
    bool isIdle() const override { return idle; }
    bool isWalking() const override { return walking; }
    int32_t getPointIndex() const override { return point; }
    void setPointIndex(int32_t value) override
    {
        point = value;
        rwtest::tellMoved(*this);
    }
    int32_t getWaitPoint() const override { return waitPoint; }
    // Where he waits from now on, told as a man tells it.
    void waitAt(int32_t value)
    {
        waitPoint = value;
        rwtest::tellMoved(*this);
    }
    float getCrossCountrySpeed() const override { return speed; }
    float getSortDistance() const override { return sortDistance; }
    void setSortDistance(float value) override { sortDistance = value; }
    iGoal* getGlobalGoal() const override { return nullptr; }
    void setGlobalGoal(iGoal*) override {}
    sResources& getCargo() override { return cargo; }
    void setAngleRadians(float) override {}
    bool canReach(int32_t) const override { return true; }
    void waitTask(bool) override {}
    void fall(float) override {}
    void exchangeGoals(iMan*, bool) override {}
    void recalcWalkPath() override { ++recalcs; }
    void deleteGoal() override {}
    void removeFromLevel() override {}
    void updateView(bool hide) override
    {
        views.push_back(hide);
        TestLevelObject<Type>::updateView(hide);
    }

    bool idle = true;
    bool walking = false;
    float speed = 1.0f;
    float sortDistance = 0.0f;
    sResources cargo;
    int recalcs = 0;
    std::vector<bool> views;

private:
    // Changed through setPointIndex and waitAt alone, which tell of it.
    int32_t point = -1;
    int32_t waitPoint = -1;
};

// A warehouse with its cargo.
class PathStorage : public TestBuilding<Warehouse>, public cCargoStorage {
public:
    explicit PathStorage(Engine::cView* parent) : TestBuilding<Warehouse>(parent) {}
    void load(const Engine::iXmlNode& node) override { TestBuilding<Warehouse>::load(node); }
    void updateView(bool hide) override { TestBuilding<Warehouse>::updateView(hide); }
};

class ArrangedStorage : public PathStorage, public cArrangementUnit {
public:
    explicit ArrangedStorage(Engine::cView* parent) : PathStorage(parent) {}
};

using tFriend = Engine::cStorage<TestMan<FriendMan>, 0>;
using tEnemy = Engine::cStorage<TestMan<EnemyMan>, 0>;

template <class T>
cLevelObject* makePathObject(Engine::cView* parent)
{
    return new T(parent);
}

// Points along a line, 10 apart: "Pos" x = 10 * id.
std::string pathPoints(int count)
{
    std::string text = "<Points>";
    for (int i = 0; i < count; ++i)
        text += R"(<Point Pos=")" + std::to_string(10 * i) + R"(,0"/>)";
    return text + "</Points>";
}

std::string arcs(std::initializer_list<std::array<int, 3>> list)
{
    std::string text = "<Arcs>";
    for (const auto& [p1, p2, type] : list)
        text += R"(<Arc p1=")" + std::to_string(p1) + R"(" p2=")" + std::to_string(p2) + R"(" Type=")"
            + std::to_string(type) + R"("/>)";
    return text + "</Arcs>";
}

std::string building(int type, std::initializer_list<int> at, const std::string& more = "")
{
    std::string text = R"(<Building Type=")" + std::to_string(type) + R"(" )" + more + "><Points>";
    for (int p : at)
        text += R"(<P index=")" + std::to_string(p) + R"("/>)";
    return text + "</Points></Building>";
}

class LevelPathsTest : public LevelModelTest {
protected:
    // A level of its own: the one built before is cleared first, in the
    // same tick, so its objects are still alive while the new one is used.
    void build(const std::string& lines, const std::string& size = "800,600")
    {
        if (m_built)
            level().clear();
        else
            // The storages and the shop pulse when asked.
            for (const eLevelObjectType type : {StartPoint, Warehouse, Shop}) {
                const sLevelObjectTypeInfo* info = findLevelObjectType(static_cast<int32_t>(type));
                writeFile(dataDir() / info->settingsFile,
                          "<" + std::string(info->name)
                              + R"( osc_scale_min_value="1" osc_scale_max_value="2" osc_scale_period="1" osc_scale_time="1"/>)");
            }
        m_built = true;
        installLevelMakers();
        setLevelObjectMaker(WayPoint, makePathObject<Engine::cStorage<PlanningWayPoint, 0>>);
        setLevelObjectMaker(StartPoint, makePathObject<TestBuilding<StartPoint>>);
        setLevelObjectMaker(Bunker, makePathObject<TestBuilding<Bunker>>);
        setLevelObjectMaker(Warehouse, makePathObject<PathStorage>);
        setLevelObjectMaker(Shop, makePathObject<TestBuilding<Shop>>);
        setLevelObjectMaker(Port, makePathObject<TestBuilding<Port>>);
        setLevelObjectMaker(EnemyCatapult, makePathObject<TestBuilding<EnemyCatapult>>);
        setLevelObjectMaker(Bridge, makePathObject<TestBridge>);
        if (m_arranging) {
            setLevelObjectMaker(WayPoint, makePathObject<Engine::cStorage<ArrangedWayPoint, 0>>);
            setLevelObjectMaker(Warehouse, makePathObject<ArrangedStorage>);
        }
        buildLevel(levelFile(lines, size));
    }
    PlanningWayPoint& wayPoint(int point) { return *dynamic_cast<PlanningWayPoint*>(level().getWayPointObject(point)); }
    // A man on the level, made by it as the game makes its men, but not
    // among the men it was given (addMan).
    template <class T>
    T& man(int point, int waitPoint = -1)
    {
        T& made = rwtest::makeOnLevel<T>(level(), T::kType);
        made.setPointIndex(point);
        made.waitAt(waitPoint);
        return made;
    }
    bool m_built = false;
    // Way points and warehouses that place the men waiting at them.
    bool m_arranging = false;

    std::vector<int> playerFlags()
    {
        std::vector<int> flags;
        for (const sPointInfo& point : level().getPoints())
            flags.push_back(point.playerConnected);
        return flags;
    }
    std::vector<int> enemyFlags()
    {
        std::vector<int> flags;
        for (const sPointInfo& point : level().getPoints())
            flags.push_back(point.enemyConnected);
        return flags;
    }
};

using tPath = std::vector<int32_t>;

TEST_F(LevelPathsTest, TheSearchesGiveTheLibrarysAnswersWithTheLevelsObjects)
{
    // 0 -1- 1 -0- 2 -2- 3 -0- 4, and 1 -0- 5 -0- 3 (5 holds the bunker), 6 alone.
    build(pathPoints(7) + arcs({{0, 1, 1}, {1, 2, 0}, {2, 3, 2}, {3, 4, 0}, {1, 5, 0}, {5, 3, 0}})
          + "<Buildings>" + building(8, {0}) + building(15, {5}) + "</Buildings>");
    struct Case {
        int from, to;
        float speed;
        bool friendSide;
    };
    const Case cases[] = {{0, 4, 1.0f, true}, {0, 4, 1.0f, false}, {0, 4, 0.5f, false}, {5, 0, 1.0f, true},
                          {5, 0, 1.0f, false}, {0, 6, 1.0f, true}, {6, 6, 1.0f, true}, {4, 0, 0.0f, false}};
    cPathSearch library;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        std::vector<sPointInfo> copy = level().getPoints();
        tPath expected;
        const bool found = library.findPath(copy, level(), c.from, c.to, expected, c.speed, c.friendSide, true, true);
        tPath path{99};
        EXPECT_EQ(level().findPath(c.from, c.to, path, c.speed, c.friendSide, true, true), found);
        EXPECT_EQ(path, expected);
        if (found) {
            EXPECT_FLOAT_EQ(level().getPathLength(path), copy[size_t(c.to)].distance);
        }
    }
    // The friend side never walks the enemy road nor enters the bunker.
    tPath path;
    EXPECT_FALSE(level().findPath(0, 4, path, 1.0f, true, true, false));
    EXPECT_TRUE(path.empty());
    EXPECT_FLOAT_EQ(level().getPathLength(path), kNoPathDistance);
    EXPECT_TRUE(level().findPath(0, 4, path, 1.0f, false, true, false));
    EXPECT_EQ(path, (tPath{0, 1, 2, 3, 4}));
    EXPECT_FLOAT_EQ(level().getPathLength(path), 40.0f);
}

TEST_F(LevelPathsTest, AMoversCrossCountrySpeedDividesTheOffRoadCost)
{
    // 0 -0- 1 -1- 2: one off-road arc and one road, 10 each.
    build(pathPoints(3) + arcs({{0, 1, 0}, {1, 2, 1}}));
    auto& slow = man<tFriend>(0);
    slow.speed = 0.5f;
    struct Case {
        const iMan* mover;
        float length;
    };
    for (const Case& c : {Case{nullptr, 20.0f}, Case{&slow, 30.0f}}) {
        tPath path;
        ASSERT_TRUE(level().findPathFor(c.mover, 0, 2, path, true, true, false));
        EXPECT_FLOAT_EQ(level().getPathLength(path), c.length);
    }
    // Measured at road speed off-road arcs count; without, only roads do.
    EXPECT_FLOAT_EQ(cLevel::measurePath(0, 2, true), 20.0f);
    EXPECT_FLOAT_EQ(cLevel::measurePath(0, 2, false), kNoPathDistance);
    EXPECT_FLOAT_EQ(cLevel::measurePath(1, 2, false), 10.0f);
}

TEST_F(LevelPathsTest, AnEnemyKeepsOffAnIdolsPointOnlyWithTheIdolCheck)
{
    // 0 -2- 1 -2- 2 and 0 -0- 3 -0- 2 (longer); the idol stands on 1's way point.
    build(R"(<Points><Point Pos="0,0"/><Point Pos="10,0"/><Point Pos="20,0"/><Point Pos="10,30"/></Points>)"
          + arcs({{0, 1, 2}, {1, 2, 2}, {0, 3, 0}, {3, 2, 0}}));
    auto* idol = new TestFieldObject<Idol>(&root());
    wayPoint(1).idol = idol;
    EXPECT_TRUE(level().hasIdol(1));
    EXPECT_FALSE(level().hasIdol(0));
    tPath path;
    ASSERT_TRUE(level().findPath(0, 2, path, 1.0f, false, false, false));
    EXPECT_EQ(path, (tPath{0, 1, 2}));
    ASSERT_TRUE(level().findPath(0, 2, path, 1.0f, false, false, true));
    EXPECT_EQ(path, (tPath{0, 3, 2}));
    wayPoint(1).idol = nullptr;
    Engine::cViewManager::queueDestroy(idol);
}

TEST_F(LevelPathsTest, RoadPlansAvoidTheBunkerAndReachTheConnectedLand)
{
    // Start point on 0; 0 -1- 1; 1 -0- 2 -0- 3; 2 -0- 4 (bunker).
    build(pathPoints(5) + arcs({{0, 1, 1}, {1, 2, 0}, {2, 3, 0}, {2, 4, 0}}) + "<Buildings>" + building(8, {0})
          + building(15, {4}) + "</Buildings>");
    level().generateConnectionMap();
    tPath path;
    ASSERT_TRUE(level().findRoadPathToConnected(3, path));
    EXPECT_EQ(path, (tPath{3, 2, 1}));
    ASSERT_TRUE(level().findRoadPathToConnected(1, path));
    EXPECT_EQ(path, (tPath{1}));
    EXPECT_FALSE(level().findRoadPath(3, 4, path));
    EXPECT_FALSE(level().findRoadPathToConnected(4, path));
    ASSERT_TRUE(level().findRoadPath(3, 0, path));
    EXPECT_EQ(path, (tPath{3, 2, 1, 0}));
}

// The plans the maker was asked for: the level knows no plan class, so
// the maker here makes none and only keeps what it was given.
struct sPlanRequest {
    std::vector<int32_t> points;
    sResources price;
    float buildingSpeed = 0.0f;
};

std::vector<sPlanRequest>& planRequests()
{
    static std::vector<sPlanRequest> requests;
    return requests;
}

iRoadPlan* recordPlanRequest(const std::vector<int32_t>& points, const sResources& price, float buildingSpeed)
{
    planRequests().push_back({points, price, buildingSpeed});
    return nullptr;
}

TEST_F(LevelPathsTest, ARoadPlanIsMadeByTheMakerOverTheShortestLineWithTheLevelsPriceAndSpeed)
{
    // Start point on 0; 0 -1- 1; 1 -0- 2 -0- 3; 2 -0- 4 (bunker); 5 alone.
    build(pathPoints(6) + arcs({{0, 1, 1}, {1, 2, 0}, {2, 3, 0}, {2, 4, 0}}) + "<Buildings>" + building(8, {0})
          + building(15, {4}) + "</Buildings>");
    // The tuning the screen's layout gives the level.
    level().setRoadBuildingSpeed(40.0f);
    level().getRoadCostRef().set(eCargoType::Wood, 2);
    level().getRoadCostRef().set(eCargoType::Money, 5);
    level().generateConnectionMap();
    const tRoadPlanMaker before = getRoadPlanMaker();

    // A program without road plans says so, whatever the two points.
    setRoadPlanMaker(nullptr);
    for (const std::pair<int, int>& ends : {std::pair{3, 0}, {3, -1}, {3, 3}})
        EXPECT_EQ(thrownText([&] { level().createRoadPlan(ends.first, ends.second); }),
                  "cLevel::createRoadPlan(): this program has no road plans (no road plan maker is set)");

    setRoadPlanMaker(recordPlanRequest);
    struct Case {
        int from, to;
        tPath asked;  // empty: the maker is not asked
    };
    const Case cases[] = {
        {3, 0, {3, 2, 1, 0}},  // to a point
        {3, -1, {3, 2, 1}},    // to the player's network
        {3, 3, {}},            // a road from a point to itself
        {1, -1, {}},           // already connected: one point
        {3, 4, {}},            // into the bunker
        {3, 5, {}},            // no line at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to));
        planRequests().clear();
        EXPECT_EQ(level().createRoadPlan(c.from, c.to), nullptr);
        if (c.asked.empty()) {
            EXPECT_TRUE(planRequests().empty());
            continue;
        }
        ASSERT_EQ(planRequests().size(), 1u);
        EXPECT_EQ(planRequests()[0].points, c.asked);
        EXPECT_EQ(planRequests()[0].price, level().getRoadCost());
        EXPECT_FLOAT_EQ(planRequests()[0].buildingSpeed, 40.0f);
    }
    EXPECT_EQ(level().getRoadCost().getTotal(true), 7);
    setRoadPlanMaker(before);
}

TEST_F(LevelPathsTest, TheFloodsStopAtFencesAndTheBunkerAndBuildingsJoinTheirPoints)
{
    struct Case {
        const char* name;
        std::string lines;
        std::vector<int> player, enemy;
    };
    const Case cases[] = {
        {"no bunker: no enemy flag", pathPoints(4) + arcs({{0, 1, 1}, {1, 2, 2}, {2, 3, 7}}) + "<Buildings>"
                                         + building(8, {0}) + "</Buildings>",
         {1, 1, 0, 0}, {0, 0, 0, 0}},
        // The enemy fence between 2 and 4 ends at 2: 2 is reached, 3 beyond it is not.
        {"an enemy fence stops the player", pathPoints(5) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {2, 4, 4}})
                                                + "<Buildings>" + building(8, {0}) + "</Buildings>",
         {1, 1, 1, 0, 0}, {0, 0, 0, 0, 0}},
        {"a player fence stops the enemy", pathPoints(5) + arcs({{0, 1, 2}, {1, 2, 2}, {2, 3, 2}, {2, 4, 3}})
                                               + "<Buildings>" + building(8, {4}) + building(15, {0}) + "</Buildings>",
         {0, 0, 0, 0, 1}, {1, 1, 1, 0, 0}},
        {"the bunker stops the player", pathPoints(4) + arcs({{0, 1, 7}, {1, 2, 7}, {2, 3, 1}}) + "<Buildings>"
                                            + building(8, {0}) + building(15, {2}) + "</Buildings>",
         {1, 1, 1, 0}, {1, 1, 1, 0}},
        // A damaged road inside the start point joins 0 and 2 all the same.
        {"a building joins its points", pathPoints(4) + arcs({{0, 2, 0}, {2, 3, 1}, {0, 1, 0}}) + "<Buildings>"
                                            + building(8, {0, 2}) + "</Buildings>",
         {1, 0, 1, 1}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build(c.lines);
        ASSERT_EQ(thrownText([&] { level().generateConnectionMap(); }), "(nothing thrown)");
        EXPECT_EQ(playerFlags(), c.player);
        EXPECT_EQ(enemyFlags(), c.enemy);
        // The way points copy their points' flags.
        for (int i = 0; i < level().getPointCount(); ++i) {
            EXPECT_EQ(level().getWayPointObject(i)->isPlayerConnected(), bool(c.player[size_t(i)]));
            EXPECT_EQ(level().getWayPointObject(i)->isEnemyConnected(), bool(c.enemy[size_t(i)]));
        }
    }
    // The arc inside the building became the shared path on both sides,
    // the arc leaving it did not.
    EXPECT_EQ(level().getPoint(0).findArc(2)->type, 7);
    EXPECT_EQ(level().getPoint(2).findArc(0)->type, 7);
    EXPECT_EQ(level().getPoint(0).findArc(1)->type, 0);
    // The building takes the flag of its points.
    EXPECT_TRUE(level().getStartPoint() == nullptr || level().getStartPoint()->isPlayerConnected());
    EXPECT_TRUE(level().getPoint(0).getObject()->isPlayerConnected());
}

TEST_F(LevelPathsTest, AStartPointOrBunkerWithoutPointsThrowsWithTheFlagsCleared)
{
    struct Case {
        std::string buildings;
        std::string error;
    };
    const Case cases[] = {
        {R"(<Building Type="8"/>)", "cTacticMap::generateConnectionMap(): there is no point under StartPoint"},
        {building(8, {0}) + R"(<Building Type="15"/>)",
         "cTacticMap::generateConnectionMap(): there is no point under Bunker"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        build(pathPoints(2) + arcs({{0, 1, 1}}) + "<Buildings>" + c.buildings + "</Buildings>");
        level().getPoint(1).setPlayerConnected(true);
        level().getPoint(1).setEnemyConnected(true);
        EXPECT_EQ(thrownText([&] { level().generateConnectionMap(); }), c.error);
        EXPECT_FALSE(level().getPoint(1).enemyConnected);
    }
}

TEST_F(LevelPathsTest, TheCountsGiveTheRoomForWaitingMen)
{
    // Six connected points, two of them free: the start point stands on
    // 0 and 1, a warehouse on 2, the port on 3; 6 and 7 are not connected.
    build(pathPoints(8) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {4, 5, 1}, {5, 6, 0}, {6, 7, 1}})
          + "<Buildings>" + building(8, {0, 1}) + building(9, {2}) + building(16, {3}) + "</Buildings>");
    // Before the first computation.
    EXPECT_EQ(level().getPointCapacity(4), 1);
    EXPECT_EQ(level().getPointCapacity(2), 2);
    level().generateConnectionMap();
    const sConnectionMap& counts = level().getConnectionMap();
    EXPECT_EQ(counts.m_connectedPointCount, 6);
    EXPECT_EQ(counts.m_freePointCount, 2);
    // The level has no men yet: no room anywhere.
    for (int point : {0, 2, 3, 4, 6})
        EXPECT_EQ(level().getPointCapacity(point), 0) << point;
    EXPECT_EQ(level().getPointCapacity(-1), 0);
    EXPECT_EQ(level().getPointCapacity(8), 0);

    // The worked examples, with these counts' kind of level.
    struct Case {
        int men, free, connected;
        float freeRatio, objectRatio;
        int freeRoom, objectRoom;
    };
    const Case cases[] = {{5, 3, 6, 5.0f / 9.0f, 5.0f / 9.0f, 1, 1}, {12, 2, 4, 1.0f, 3.5f, 1, 4}, {0, 0, 0, 0, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.men);
        sConnectionMap room = counts;
        room.m_freePointCount = c.free;
        room.m_connectedPointCount = c.connected;
        room.computeRatios(c.men);
        EXPECT_FLOAT_EQ(room.m_freePointRatio, c.freeRatio);
        EXPECT_FLOAT_EQ(room.m_objectPointRatio, c.objectRatio);
        EXPECT_EQ(room.getPointCapacity(kNoPointObject), c.freeRoom);
        EXPECT_EQ(room.getPointCapacity(static_cast<int32_t>(Warehouse)), c.objectRoom);
        EXPECT_EQ(room.getPointCapacity(static_cast<int32_t>(Port)), 0);
    }
    struct Holds {
        eLevelObjectType type;
        bool holds;
    };
    for (const Holds& h : {Holds{Port, false}, Holds{PlayerCatapult, false}, Holds{Idol, false},
                           Holds{PlayerFence, false}, Holds{Warehouse, true}, Holds{StartPoint, true},
                           Holds{Bunker, true}, Holds{WayPoint, true}})
        EXPECT_EQ(cLevel::canHoldMen(static_cast<int32_t>(h.type)), h.holds) << int(h.type);
}

TEST_F(LevelPathsTest, TheNearestFreePointCountsEveryManTheLevelHas)
{
    // 0 -1- 1 -1- 2 -1- 3, a warehouse on 3; free points hold one man,
    // the warehouse two (before the first computation).
    build(pathPoints(4) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}) + "<Buildings>" + building(9, {3}) + "</Buildings>");
    EXPECT_EQ(level().getMenCount(), 0);  // the totals know of no man, the level has them
    EXPECT_EQ(level().getNearestFreePoint(0), 0);
    man<tFriend>(0, 0);
    EXPECT_EQ(level().getNearestFreePoint(0), 1);
    // A walking man counts at his route's end, a busy one nowhere.
    man<tFriend>(0, 1);
    man<tFriend>(2, -1);
    EXPECT_EQ(level().getNearestFreePoint(0), 2);
    man<tFriend>(2, 2);
    EXPECT_EQ(level().getNearestFreePoint(0), 3);
    man<tFriend>(3, 3);
    man<tFriend>(3, 3);
    EXPECT_EQ(level().getNearestFreePoint(0), -1);
    // Enemies do not count.
    man<tEnemy>(0, 0);
    EXPECT_EQ(level().getNearestFreePoint(3), -1);
    EXPECT_EQ(level().getMenCountAtPoint(3), 2);
    EXPECT_EQ(level().getMenCountAtPoint(0), 2);
    std::vector<iMan*> atZero;
    level().getMenAtPoint(atZero, 0);
    EXPECT_EQ(atZero.size(), 3u);
}

// A friend man whose record is his point and where he waits.
class WaitingSavedMan : public TestMan<FriendMan> {
public:
    explicit WaitingSavedMan(Engine::cView* parent) : TestMan<FriendMan>(parent) {}
    void save(Engine::iArch& arch) override
    {
        int32_t at = getPointIndex();
        int32_t waiting = getWaitPoint();
        arch & at & waiting;
    }
    void restore(Engine::iArch& arch) override
    {
        int32_t at = -1;
        int32_t waiting = -1;
        arch & at & waiting;
        setPointIndex(at);
        waitAt(waiting);
    }
};

// The men counted at a point and around it are those the level has now:
// those it made (bought, restored, made workers by an idol), whether it
// was given them as its men or not; not one who has left it, nor a cleared
// level's.
TEST_F(LevelPathsTest, TheMenCountedAreThoseTheLevelHasNow)
{
    // 0 -1- 1 -1- 2 -1- 3, a warehouse on 3: free points hold one man, the
    // warehouse two.
    const std::string lines =
        pathPoints(4) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}) + "<Buildings>" + building(9, {3}) + "</Buildings>";
    build(lines);
    setLevelObjectMaker(FriendMan, makePathObject<TestMan<FriendMan>>);
    setLevelObjectMaker(EnemyMan, makePathObject<TestMan<EnemyMan>>);
    cLevel& level = this->level();
    auto made = [&](int point) {
        auto* man = dynamic_cast<TestMan<FriendMan>*>(level.createMan(point));
        man->waitAt(point);
        return man;
    };
    TestMan<FriendMan>* first = made(0);
    TestMan<FriendMan>* second = made(1);
    tFriend& unlisted = man<tFriend>(2, 2);
    auto* enemy = dynamic_cast<TestMan<EnemyMan>*>(level.makeObject(static_cast<int32_t>(EnemyMan)));
    ASSERT_NE(enemy, nullptr);
    enemy->setPointIndex(1);
    EXPECT_EQ(level.getLevelMen(true), (std::vector<iMan*>{first, second, &unlisted}));
    EXPECT_EQ(level.getLevelMen(false), (std::vector<iMan*>{enemy}));
    EXPECT_EQ(level.getMenCountAtPoint(1), 1);
    EXPECT_EQ(level.getNearestFreePoint(0), 3);

    // He leaves the level as a man does: out of its men, his view on its way out.
    level.removeMan(second);
    Engine::cViewManager::queueDestroy(second);
    EXPECT_EQ(level.getLevelMen(true), (std::vector<iMan*>{first, &unlisted}));
    EXPECT_EQ(level.getMenCountAtPoint(1), 0);
    EXPECT_EQ(level.getNearestFreePoint(0), 1);
    endTick();
    EXPECT_EQ(level.getMenCountAtPoint(1), 0) << "gone";
    EXPECT_EQ(level.getNearestFreePoint(0), 1);

    // Men bought one after another, many more than the level's lists first
    // held, and most leaving again: the count follows.
    std::vector<TestMan<FriendMan>*> bought;
    for (int i = 0; i < 40; ++i)
        bought.push_back(made(1));
    for (int i = 0; i < 39; ++i) {
        level.removeMan(bought[static_cast<std::size_t>(i)]);
        Engine::cViewManager::queueDestroy(bought[static_cast<std::size_t>(i)]);
        endTick();
    }
    EXPECT_EQ(level.getMenCountAtPoint(1), 1);
    EXPECT_EQ(level.getLevelMen(true), (std::vector<iMan*>{first, &unlisted, bought.back()}));

    // The level built again: the men of the one before are not its own.
    build(lines);
    EXPECT_TRUE(this->level().getLevelMen(true).empty());
    EXPECT_TRUE(this->level().getLevelMen(false).empty());
    EXPECT_EQ(this->level().getMenCountAtPoint(0), 0);
    EXPECT_EQ(this->level().getMenCountAtPoint(1), 0);
    EXPECT_EQ(this->level().getNearestFreePoint(0), 0);
}

// A level continued from its record counts the men it restored.
TEST_F(LevelPathsTest, TheMenOfAContinuedLevelAreCounted)
{
    const std::string lines =
        pathPoints(4) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}) + "<Buildings>" + building(8, {0}) + "</Buildings>";
    build(lines);
    setLevelObjectMaker(FriendMan, makePathObject<WaitingSavedMan>);
    for (const int point : {1, 1, 2})
        dynamic_cast<WaitingSavedMan*>(level().createMan(point))->waitAt(point);
    const std::vector<uint8_t> record = level().writeState();

    level().clear();
    endTick();
    restoreLevel(record, levelFile(lines));
    cLevel& level = this->level();
    ASSERT_EQ(level.getLevelMen(true).size(), 3u);
    EXPECT_EQ(level.getMenCountAtPoint(1), 2);
    EXPECT_EQ(level.getMenCountAtPoint(2), 1);
    EXPECT_EQ(level.getMenCountAtPoint(0), 0);
}

// A man tells the level of each move as he makes it, and it counts him where
// he went from then on: idle at his point, filling the room where he waits.
// The level looks at no man to learn where he is, so a move left untold
// would leave him counted where he was.
TEST_F(LevelPathsTest, AMansToldMovesAreCountedWhereHeWent)
{
    // 0 -1- 1 -1- 2 -1- 3, a warehouse on 3.
    build(pathPoints(4) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}) + "<Buildings>" + building(9, {3}) + "</Buildings>");
    setLevelObjectMaker(FriendMan, makePathObject<TestMan<FriendMan>>);
    cLevel& level = this->level();
    auto made = [&](int point) {
        auto* man = dynamic_cast<TestMan<FriendMan>*>(level.createMan(point));
        man->waitAt(point);
        return man;
    };
    TestMan<FriendMan>& a = *made(0);
    made(1);
    ASSERT_EQ(level.getPointCapacity(2), 1);
    ASSERT_EQ(level.getPointCapacity(3), 2);
    // The idle men at each point, and whether a man who stops there finds
    // room (fewer wait there than it holds).
    const auto expectCounts = [&](const std::array<int, 4>& idleAt, const std::array<bool, 4>& roomAt) {
        for (int32_t point = 0; point < 4; ++point) {
            EXPECT_EQ(level.getMenCountAtPoint(point), idleAt[static_cast<std::size_t>(point)]) << "idle at " << point;
            EXPECT_EQ(level.getNearestFreePoint(point) == point, roomAt[static_cast<std::size_t>(point)])
                << "room at " << point;
        }
    };
    expectCounts({1, 1, 0, 0}, {false, false, true, true});

    struct Move {
        const char* what;
        int32_t point, waitPoint;
        bool idle;
        std::array<int, 4> idleAt;
        std::array<bool, 4> roomAt;
    };
    const Move moves[] = {
        {"a sets off for 2", 0, 2, false, {0, 1, 0, 0}, {true, false, false, true}},
        {"a passes 1", 1, 2, false, {0, 1, 0, 0}, {true, false, false, true}},
        {"a walks on to 3", 1, 3, false, {0, 1, 0, 0}, {true, false, true, true}},
        {"a stops at 2", 2, 2, true, {0, 1, 1, 0}, {true, false, false, true}},
        {"a leaves the points", -1, -1, true, {0, 1, 0, 0}, {true, false, true, true}},
        {"a stands at 3", 3, 3, true, {0, 1, 0, 1}, {true, false, true, true}},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.what);
        // Only what changes, each change told on its own: where he waits,
        // then his point, so that neither report covers for the other.
        a.idle = move.idle;
        if (move.waitPoint != a.getWaitPoint())
            a.waitAt(move.waitPoint);
        if (move.point != a.getPointIndex())
            a.setPointIndex(move.point);
        expectCounts(move.idleAt, move.roomAt);
    }
    // One more, made while the lists are kept, counts at his point as well.
    made(3);
    expectCounts({0, 1, 0, 2}, {true, false, true, false});
}

TEST_F(LevelPathsTest, TheNearestConnectedPointIsOneWhereMenMayStand)
{
    // Start on 0; 0 -1- 1 -1- 2 (port); 3 -0- 2 and 3 -0- 4 -8- 1.
    build(pathPoints(5) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 0}, {3, 4, 0}, {4, 1, 8}}) + "<Buildings>"
          + building(8, {0}) + building(16, {2}) + "</Buildings>");
    level().generateConnectionMap();
    EXPECT_TRUE(level().getPoint(2).playerConnected);
    EXPECT_EQ(level().getNearestConnectedPoint(3), 1);
    EXPECT_EQ(level().getNearestConnectedPoint(1), 1);
    EXPECT_EQ(level().getNearestConnectedPoint(-1), -1);
}

TEST_F(LevelPathsTest, RoadsAndFencesAreFoundByTheirEnds)
{
    // The roads are stored with the larger point first: 1 -> (1, 0), 3 -> (3, 2).
    build(pathPoints(6) + arcs({{0, 1, 1}, {2, 3, 2}, {3, 4, 5}, {4, 5, 4}, {1, 2, 0}}) + "<Buildings>"
          + building(9, {4, 5}) + "</Buildings>");
    struct Case {
        int p1, p2;
        bool playerOnly;
        bool road;
    };
    const Case roads[] = {
        {0, 1, true, true},   {1, 0, true, true},   {-1, 0, true, true}, {-1, 1, true, false},
        {1, -1, true, true},  {0, -1, true, false}, {2, 3, true, false}, {2, 3, false, true},
        {-1, 2, false, true}, {4, 5, true, true},   {3, 4, false, false}, {1, 2, false, false},
    };
    for (const Case& c : roads)
        EXPECT_EQ(level().isRoadBetween(c.p1, c.p2, c.playerOnly), c.road) << c.p1 << "," << c.p2;

    EXPECT_NE(level().getRoadBetween(0, 1, false), nullptr);
    EXPECT_EQ(level().getRoadBetween(0, 1, true), nullptr);
    EXPECT_EQ(level().getRoadBetween(-1, 0, false), nullptr);
    EXPECT_NE(level().getRoadBetween(3, 2, true), nullptr);
    EXPECT_NE(level().getDamagedRoadBetween(2, 1), nullptr);
    EXPECT_EQ(level().getDamagedRoadBetween(3, 4), nullptr);

    EXPECT_TRUE(level().isFenceBetween(3, 4, true));
    EXPECT_FALSE(level().isFenceBetween(4, 5, true));
    EXPECT_TRUE(level().isFenceBetween(5, 4, false));
    cLevelObject* plan = level().getFenceBetween(4, 3, false);
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(plan->getTypeId(), PlayerFence);
    EXPECT_EQ(level().getFenceBetween(3, -1, false), plan);
    EXPECT_EQ(level().getFenceBetween(4, -1, false), plan);
    EXPECT_EQ(level().getFenceBetween(5, -1, true), nullptr);
    EXPECT_EQ(level().getFenceBetween(5, 4, true)->getTypeId(), EnemyFence);

    EXPECT_TRUE(isPlayerRoadArc(1, 0));
    EXPECT_FALSE(isPlayerRoadArc(2, 3));
    EXPECT_FALSE(isPlayerRoadArc(0, 5));
    EXPECT_TRUE(isEnemyRoadArc(3, 2));
    EXPECT_FALSE(isOffRoadArc(1, 2));
    level().getPoint(1).setArcType(2, 8);
    EXPECT_TRUE(isOffRoadArc(2, 1));
}

TEST_F(LevelPathsTest, ARemovedFenceLeavesARoadBedAndTheConnectionsFollow)
{
    // Start on 0; 0 -1- 1 -1- 3, the enemy fence 1 -4- 2 stored as (2, 1)
    // stops the player at 1; the player's fence 3 -5- 4 stored as (4, 3).
    const std::string lines = pathPoints(5) + arcs({{0, 1, 1}, {1, 2, 4}, {1, 3, 1}, {3, 4, 5}}) + "<Buildings>"
        + building(8, {0}) + "</Buildings>";
    struct Case {
        int p1, p2;
        bool enemy;
        int removedFrom, removedTo;  // the arc now a road bed; -1 none
        std::vector<int> player;
    };
    const Case cases[] = {
        {1, 2, false, -1, -1, {1, 1, 0, 0, 0}}, {2, 1, true, 1, 2, {1, 1, 0, 1, 0}},
        {-1, 1, true, 1, 2, {1, 1, 0, 1, 0}},   {1, -1, true, -1, -1, {1, 1, 0, 0, 0}},
        {4, -1, false, 3, 4, {1, 1, 0, 0, 0}},  {-1, 4, false, -1, -1, {1, 1, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.p1) + "," + std::to_string(c.p2));
        build(lines);
        level().generateConnectionMap();
        level().removeFence(c.p1, c.p2, c.enemy);
        EXPECT_EQ(playerFlags(), c.player);
        if (c.removedFrom != -1) {
            EXPECT_EQ(level().getPoint(c.removedFrom).findArc(c.removedTo)->type, 0);
            EXPECT_EQ(level().getPoint(c.removedTo).findArc(c.removedFrom)->type, 0);
            EXPECT_FALSE(level().isFenceBetween(c.removedFrom, c.removedTo, false));
        }
        EXPECT_EQ(level().isFenceBetween(1, 2, false), c.removedFrom != 1);
        EXPECT_EQ(level().isFenceBetween(3, 4, true), c.removedFrom != 3);
    }
}

TEST_F(LevelPathsTest, ObjectsAtPointsAndPlannedPlacements)
{
    build(pathPoints(3) + arcs({{0, 1, 1}}) + "<Buildings>" + building(9, {0}) + building(14, {2}, R"(BridgeNumber="2")")
          + building(14, {1}, R"(BridgeNumber="1")") + building(14, {1}, R"(BridgeNumber="2")") + "</Buildings>");
    cLevelObject* wayPointOut = nullptr;
    cLevelObject* warehouse = level().getPointObjects(0, wayPointOut);
    ASSERT_NE(warehouse, nullptr);
    EXPECT_EQ(warehouse->getTypeId(), Warehouse);
    EXPECT_EQ(wayPointOut, level().getWayPointObject(0));
    EXPECT_EQ(level().getObjectAt(0), warehouse);
    EXPECT_EQ(level().getObjectType(0), int32_t(Warehouse));
    // The next level's lookups do not see this one's objects on their way out.
    wayPoint(0).setIdolAllowed(true);
    EXPECT_TRUE(level().hasIdolPlace());

    // A way point of a point without a building: nothing, a planned idol,
    // and a planned catapult that goes before it.
    build(pathPoints(2));
    auto* idol = new TestFieldObject<Idol>(&root());
    auto* catapult = new TestFieldObject<PlayerCatapult>(&root());
    PlanningWayPoint& at = wayPoint(1);
    at.idol = idol;
    at.catapult = catapult;
    EXPECT_EQ(level().getObjectAt(1), nullptr);
    at.idolPlanned = true;
    EXPECT_EQ(level().getObjectAt(1), idol);
    at.catapultPlanned = true;
    EXPECT_EQ(level().getObjectAt(1), catapult);
    EXPECT_EQ(level().getObjectType(1), kNoPointObject);
    at.idol = at.catapult = nullptr;
    Engine::cViewManager::queueDestroy(idol);
    Engine::cViewManager::queueDestroy(catapult);

    cancelAllRoadPlans();
    EXPECT_EQ(wayPoint(0).cancelledPlans, 1);
    EXPECT_EQ(wayPoint(1).cancelledPlans, 1);
    EXPECT_FALSE(level().hasIdolPlace());
    wayPoint(1).setIdolAllowed(true);
    EXPECT_TRUE(level().hasIdolPlace());
    EXPECT_FALSE(level().hasCatapultPlace());
}

TEST_F(LevelPathsTest, BridgesComeByNumberAndTheFirstOfANumberWins)
{
    build(pathPoints(3) + "<Buildings>" + building(14, {2}, R"(BridgeNumber="2")")
          + building(14, {1}, R"(BridgeNumber="1")") + building(14, {0}, R"(BridgeNumber="2")") + "</Buildings>");
    const std::vector<cLevelObject*> bridges = getLevelBridges();
    ASSERT_EQ(bridges.size(), 2u);
    EXPECT_EQ(bridges[0], level().getPoint(1).getObject());
    EXPECT_EQ(bridges[1], level().getPoint(2).getObject());
    EXPECT_EQ(level().findBridge(), level().getPoint(2).getObject());
}

TEST_F(LevelPathsTest, TheShipFollowsTheWaterRouteToItsEnd)
{
    build(pathPoints(5) + arcs({{0, 1, 9}, {1, 2, 9}, {2, 0, 9}, {2, 3, 1}, {4, 3, 0}}));
    struct Case {
        int start;
        std::vector<int32_t> route;
        int last;
    };
    const Case cases[] = {{0, {0, 1, 2}, 2}, {2, {2, 0, 1}, 1}, {4, {4}, 4}, {7, {}, -1}};
    for (const Case& c : cases) {
        std::vector<int32_t> route;
        EXPECT_EQ(level().getShipRoute(c.start, route), c.last) << c.start;
        EXPECT_EQ(route, c.route) << c.start;
    }
}

TEST_F(LevelPathsTest, EveryPointIsListedAndAParentSetByHandIsFollowedAsASearchsOwn)
{
    build(pathPoints(4) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}));
    std::vector<sPointInfo*> points{nullptr};
    level().getAllPoints(points);
    ASSERT_EQ(points.size(), 4u);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(points[size_t(i)], &level().getPoint(i)) << i;

    // From 0, point 3 is reached through 2 alone, as set by hand; 1 was
    // given no parent, so no path leads to it.
    level().resetPathSearch(0);
    sPointInfo& set = level().setPointParent(2, 0);
    EXPECT_EQ(&set, &level().getPoint(2));
    EXPECT_EQ(set.parent, 0);
    level().setPointParent(3, 2);
    tPath path;
    EXPECT_TRUE(level().buildPath(0, level().getPoint(3), path));
    EXPECT_EQ(path, (tPath{0, 2, 3}));
    EXPECT_FALSE(level().buildPath(0, level().getPoint(1), path));
}

TEST_F(LevelPathsTest, TheCloserPointIsTheOneOfTheShorterPath)
{
    // 0 -1- 1 -1- 2 -1- 3; 4 alone.
    build(pathPoints(5) + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}}));
    auto& walker = man<tFriend>(1);
    struct Case {
        int p1, p2, closer;
    };
    const Case cases[] = {{4, 4, -1}, {4, 3, 3}, {3, 4, 3}, {3, 0, 0}, {0, 3, 0}, {0, 2, 0}, {2, 0, 2}, {1, 3, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(getCloserPoint(&walker, c.p1, c.p2), c.closer) << c.p1 << "," << c.p2;
    EXPECT_EQ(getCloserPoint(nullptr, 0, 1), -1);
}

TEST_F(LevelPathsTest, UpdatingTheConnectionsRefreshesTheViewsAndBarriersReRouteWalkingMen)
{
    build(pathPoints(3) + arcs({{0, 1, 1}, {1, 2, 4}}) + "<Buildings>" + building(8, {0}) + "</Buildings>");
    auto& idle = man<tFriend>(0);
    auto& walking = man<tFriend>(1);
    walking.walking = true;
    auto& enemy = man<tEnemy>(2);
    enemy.walking = true;

    level().updateConnections(true);
    EXPECT_TRUE(level().getPoint(1).playerConnected);
    EXPECT_FALSE(level().getWayPointObject(0)->isVisible());
    for (auto* road : registered<TestRoad<Road>>())
        EXPECT_FALSE(road->isVisible());
    for (auto* fence : registered<TestFence<EnemyFence>>())
        EXPECT_FALSE(fence->isVisible());
    EXPECT_EQ(idle.views, std::vector<bool>{true});
    EXPECT_TRUE(enemy.views.empty());
    level().updateConnections(false);
    EXPECT_TRUE(level().getWayPointObject(0)->isVisible());
    for (auto* road : registered<TestRoad<Road>>())
        EXPECT_TRUE(road->isVisible());

    level().onBarriersChanged();
    EXPECT_EQ(idle.recalcs, 0);
    EXPECT_EQ(walking.recalcs, 1);
    EXPECT_EQ(enemy.recalcs, 1);
}

TEST_F(LevelPathsTest, TheBuildingsViewsAloneAreRefreshedWithTheFlag)
{
    build(pathPoints(3) + arcs({{0, 1, 1}, {1, 2, 1}}) + "<Buildings>" + building(8, {0}) + building(9, {2})
          + "</Buildings>");
    const std::vector<cLevelObject*> buildings = level().getBuildings();
    ASSERT_EQ(buildings.size(), 2u);
    cLevelObject* wayPoint = level().getWayPointObject(1);
    ASSERT_NE(wayPoint, nullptr);

    wayPoint->show();
    level().updateBuildingViews(true);
    for (cLevelObject* building : buildings)
        EXPECT_FALSE(building->isVisible()) << int(building->getTypeId());
    EXPECT_TRUE(wayPoint->isVisible());

    wayPoint->hide();
    level().updateBuildingViews(false);
    for (cLevelObject* building : buildings)
        EXPECT_TRUE(building->isVisible()) << int(building->getTypeId());
    EXPECT_FALSE(wayPoint->isVisible());
}

TEST_F(LevelPathsTest, StoragesWithRoomCountOnlyWhenTheRoadsReachThem)
{
    // Start on 0, a warehouse on 1 by road, another on 3 without one.
    build(pathPoints(4) + arcs({{0, 1, 1}, {2, 3, 0}}) + "<Buildings>" + building(8, {0}) + building(9, {1})
          + building(9, {3}) + "</Buildings>");
    level().generateConnectionMap();
    auto& near = dynamic_cast<PathStorage&>(*level().getPoint(1).getObject());
    auto& far = dynamic_cast<PathStorage&>(*level().getPoint(3).getObject());
    EXPECT_FALSE(hasFreeStorage(nullptr));
    far.setCapacity(5);
    EXPECT_FALSE(hasFreeStorage(nullptr));
    near.setCapacity(5);
    EXPECT_TRUE(hasFreeStorage(nullptr));
    EXPECT_FALSE(hasFreeStorage(&near));

    pulseShops();
    EXPECT_FALSE(near.isOscillating());
    pulseStorages();
    EXPECT_TRUE(near.isOscillating());
    EXPECT_TRUE(far.isOscillating());
    EXPECT_TRUE(dynamic_cast<TestBuilding<StartPoint>&>(*level().getPoint(0).getObject()).isOscillating());
}

// The screen's part of the queries: distances on the map it scrolls.
class LevelPathsOnScreenTest : public TacticMapTest {
protected:
    // A friend man at the point, on the level screen.
    tFriend& man(int point)
    {
        auto* made = new tFriend(&screen());
        made->setPointIndex(point);
        return *made;
    }
};

TEST_F(LevelPathsOnScreenTest, ObjectsAreSortedByTheirDistanceWithTheScrollOffset)
{
    installLevelMakers();
    buildLevel(levelFile(pathPoints(1), "4000,600"));
    screen().scroll(-100);
    ASSERT_FLOAT_EQ(screen().getScrollOffset(), 100.0f);
    auto& a = man(0);
    auto& b = man(0);
    auto& c = man(0);
    a.setPosition({-70.0f, 0.0f});  // 30 away once scrolled
    b.setPosition({-100.0f, 40.0f});  // 40
    c.setPosition({-90.0f, 0.0f});  // 10
    std::vector<cLevelObject*> objects{&a, &b, &c};
    screen().sortByDistance(objects, {0.0f, 0.0f}, false);
    EXPECT_EQ(objects, (std::vector<cLevelObject*>{&c, &a, &b}));
    EXPECT_FLOAT_EQ(a.getSortDistance(), 30.0f);
    EXPECT_FLOAT_EQ(b.getSortDistance(), 40.0f);
    screen().sortByDistance(objects, {0.0f, 0.0f}, true);
    EXPECT_EQ(objects, (std::vector<cLevelObject*>{&b, &a, &c}));
}

TEST_F(LevelPathsTest, MenWaitAroundThePointsObjectElseAroundItsWayPoint)
{
    // A warehouse that arranges on 0, a port that does not on 1, nothing on 2.
    const std::string lines = pathPoints(3) + "<Buildings>" + building(9, {0}) + building(16, {1}) + "</Buildings>";
    m_arranging = true;
    build(lines);
    auto* storage = dynamic_cast<ArrangedStorage*>(level().getPoint(0).getObject());
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(level().getArrangementUnit(0), static_cast<cArrangementUnit*>(storage));
    for (int point : {1, 2})
        EXPECT_EQ(level().getArrangementUnit(point),
                  static_cast<cArrangementUnit*>(dynamic_cast<ArrangedWayPoint*>(level().getWayPointObject(point))))
            << point;
    for (int point : {-1, 3})
        EXPECT_EQ(level().getArrangementUnit(point), nullptr) << point;
    // Neither the objects nor the way points arrange.
    m_arranging = false;
    build(lines);
    for (int point : {0, 1, 2})
        EXPECT_EQ(level().getArrangementUnit(point), nullptr) << point;
}

TEST_F(LevelPathsTest, AnIdolAboveLevelZeroOnARoutesWayPointIsFound)
{
    build(pathPoints(4));
    auto* idol = new LevelledIdol(&root());
    wayPoint(2).idol = idol;
    struct Case {
        int32_t level;
        std::vector<int32_t> points;
        bool found;
    };
    const Case cases[] = {
        {1, {0, 1, 2, 3}, true}, {1, {2}, true}, {3, {3, 2}, true}, {0, {0, 1, 2, 3}, false},
        {1, {0, 1, 3}, false},   {1, {}, false},  {1, {-1, 7}, false},
    };
    for (const Case& c : cases) {
        idol->getLevel() = c.level;
        EXPECT_EQ(hasUpgradedBuildingAt(c.points), c.found) << c.level << " over " << c.points.size();
    }
    wayPoint(2).idol = nullptr;
    EXPECT_FALSE(hasUpgradedBuildingAt({2}));
    Engine::cViewManager::queueDestroy(idol);
}

TEST_F(LevelPathsTest, MenWorkAtTheLinesPointTheyReachByTheShortestPath)
{
    // 0 -1- 1 -1- 2 -1- 3 -1- 4; the player's built fence 3 -3- 6, and
    // 6 -1- 4; the enemy's built fence 5 -4- 7, and 2 -1- 7; 5 is reached
    // over the fence only, which nobody walks.
    build(pathPoints(8)
          + arcs({{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 4, 1}, {3, 6, 3}, {6, 4, 1}, {5, 7, 4}, {2, 7, 1}}));
    auto& walker = man<tFriend>(0);
    auto* line = new WorkLine(&root());
    struct Case {
        const char* what;
        std::vector<int32_t> points;
        int32_t from;
        bool friendSide;
        int32_t fence, bridge;
    };
    const Case cases[] = {
        {"the nearer", {4, 1}, 0, true, 1, 1},
        {"a tie: the first", {1, 3}, 2, true, 1, 1},
        {"a tie the other way round", {3, 1}, 2, true, 3, 3},
        {"only one reached", {5, 4}, 0, true, 4, 4},
        {"none reached", {5}, 0, true, -1, -1},
        {"none at all", {}, 0, true, -1, -1},
        {"points off the level are passed over", {-1, 9, 2}, 0, true, 2, 2},
        {"from off the level", {1}, -1, true, -1, -1},
        {"from where the man stands", {0}, 0, true, 0, 0},
        // The enemy's fence ends at 7: the friend side keeps out, the enemy
        // walks in; the bridge road is always the friend side's.
        {"a fence of the other side", {7}, 0, true, -1, -1},
        {"a fence of one's own side", {7}, 0, false, 7, -1},
        {"the player's fence keeps the enemy out of 6", {6}, 0, false, -1, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        line->points = c.points;
        EXPECT_EQ(level().getNearestFencePoint(&walker, c.from, *line, c.friendSide), c.fence);
        EXPECT_EQ(level().getNearestBridgeRoadPoint(&walker, c.from, *line), c.bridge);
    }
    Engine::cViewManager::queueDestroy(line);
}

} // namespace
