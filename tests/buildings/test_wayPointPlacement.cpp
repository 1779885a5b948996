// The idol and the player's catapult placed on way points: the placement
// rules as a table, the planned previews the placement modes make and take
// away, and the start of their building, which takes the other building
// off the way point.
#include "game/buildings/upgradableBuilding.h"
#include "game/level/buildingsSeam.h"
#include "game/level/target.h"
#include "tests/buildings/wayPointLevel.h"
#include "tests/support/thrownText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace rwtest;

tJournal& placementJournal()
{
    static tJournal lines;
    return lines;
}

// The idol or a catapult as the way point sees it: an upgradable building
// (which is a target), which notes its orders and its destruction.
template <eLevelObjectType Type>
class PreviewUnit : public cUpgradableBuilding, public iPlacedBuilding {
public:
    explicit PreviewUnit(Engine::cView* parent) : cUpgradableBuilding(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }
    int32_t getUpgradePlanId(int32_t) override { return -1; }
    void updateView(bool hide) override
    {
        ++viewUpdates;
        cUpgradableBuilding::updateView(hide);
    }
    bool canUpgrade() override { return true; }
    bool createUpgradeGoals() override
    {
        // As the real building refuses an order its storages cannot bring
        // in, whatever the level's totals promised: nothing taken.
        if (refuseOrders)
            throw std::string(kNotEnoughResources);
        placementJournal().push_back(name().append(" ordered"));
        setDelivering();
        return true;
    }
    bool canBuild() override { return true; }
    bool isHostile() const override { return Type == eLevelObjectType::EnemyCatapult; }
    // A hit, as on the real building: it costs a level.
    void destroy() override
    {
        placementJournal().push_back(name().append(" hit"));
        cUpgradableBuilding::destroy();
    }
    void removeFromLevel() override
    {
        placementJournal().push_back(name().append(" removed"));
        cUpgradableBuilding::removeFromLevel();
    }

    static inline bool refuseOrders = false;
    static inline int viewUpdates = 0;

private:
    static std::string name() { return Type == eLevelObjectType::Idol ? "idol" : "catapult"; }
};

using TestIdol = PreviewUnit<eLevelObjectType::Idol>;
using TestCatapult = PreviewUnit<eLevelObjectType::PlayerCatapult>;

class PlacementTest : public WayPointLevelTest {
protected:
    void SetUp() override
    {
        WayPointLevelTest::SetUp();
        setLevelObjectMaker(eLevelObjectType::Idol, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<TestIdol, 0>(parent);
        });
        setLevelObjectMaker(eLevelObjectType::PlayerCatapult, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<TestCatapult, 0>(parent);
        });
        placementJournal().clear();
    }

    static cUpgradableUnit& unit(cLevelObject* object) { return *dynamic_cast<cUpgradableUnit*>(object); }
};

// Point 2 of the level, with its placement bits, its arcs and what stands
// on it, against each rule.
TEST_F(PlacementTest, EachPlacementRuleMustHold)
{
    enum class eHere { Nothing, IdleIdol, BusyIdol, IdleCatapult, BusyCatapult, Building };
    struct Case {
        const char* what;
        int32_t opt;  // bit 1 the idol, bit 0 the catapult
        std::string arcs;
        bool connected;
        eHere here;
        bool idol;
        bool catapult;
    };
    const Case cases[] = {
        {"both allowed on a free connected point", 3, "", true, eHere::Nothing, true, true},
        {"only the idol allowed", 2, "", true, eHere::Nothing, true, false},
        {"only the catapult allowed", 1, "", true, eHere::Nothing, false, true},
        {"off the player's network", 3, "", false, eHere::Nothing, false, false},
        {"player fence gates", 3, R"(<Arc p1="2" p2="4" Type="3"/>)", true, eHere::Nothing, false, false},
        {"enemy fence gates", 3, R"(<Arc p1="2" p2="4" Type="6"/>)", true, eHere::Nothing, false, false},
        {"a player bridge road", 3, R"(<Arc p1="2" p2="4" Type="10"/>)", true, eHere::Nothing, false, false},
        {"an enemy bridge road", 3, R"(<Arc p1="2" p2="4" Type="13"/>)", true, eHere::Nothing, false, false},
        {"a building on the point", 3, "", true, eHere::Building, false, false},
        {"an idle idol here", 3, "", true, eHere::IdleIdol, false, true},
        {"an idol being built here", 3, "", true, eHere::BusyIdol, false, false},
        {"an idle catapult here", 3, "", true, eHere::IdleCatapult, true, false},
        {"a catapult being built here", 3, "", true, eHere::BusyCatapult, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildWayPointLevel(goods(0, 0, 0, 0, 0), c.opt, c.arcs, true);
        cWayPoint& point = wayPoint(2);
        level().getPoint(2).setPlayerConnected(c.connected);
        point.updateConnection();
        point.updateView(false);
        cUpgradableBuilding* building = nullptr;
        switch (c.here) {
        case eHere::IdleIdol:
        case eHere::BusyIdol:
            point.placeIdol();
            ASSERT_NE(point.getIdol(), nullptr);
            if (c.here == eHere::BusyIdol)
                unit(point.getIdol()).setDelivering();
            break;
        case eHere::IdleCatapult:
        case eHere::BusyCatapult:
            point.placeCatapult();
            ASSERT_NE(point.getCatapult(), nullptr);
            if (c.here == eHere::BusyCatapult)
                unit(point.getCatapult()).setDelivering();
            break;
        case eHere::Building:
            building = new TestIdol(&screen());
            level().getPoint(2).object = building;
            break;
        case eHere::Nothing:
            break;
        }
        EXPECT_EQ(point.canPlaceIdol(), c.idol);
        EXPECT_EQ(point.canPlaceCatapult(), c.catapult);
        // Placing does just what the rules allow.
        const bool hadIdol = point.getIdol() != nullptr;
        point.placeIdol();
        EXPECT_EQ(point.getIdol() != nullptr, hadIdol || c.idol);
        if (building) {
            level().getPoint(2).object = nullptr;
            building->removeFromLevel();
        }
        screen().clearLevel();
        endTick();
    }
}

TEST_F(PlacementTest, APlannedIdolStandsOnItsWayPointWhereTheMapShowsIt)
{
    buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
    screen().scroll(-150);
    level().updateConnections(false);
    cWayPoint& point = wayPoint(2);
    point.placeIdol();
    auto* idol = dynamic_cast<TestIdol*>(point.getIdol());
    ASSERT_NE(idol, nullptr);
    EXPECT_TRUE(point.isIdolPlanned());
    EXPECT_EQ(idol->getPoints(), std::vector<int32_t>{2});
    EXPECT_FLOAT_EQ(idol->getLevelPosition().x, point.getPosition().x + 150.0f);
    EXPECT_TRUE(idol->isVisible());
    EXPECT_FALSE(point.isVisible()) << "the way point hides under the idol";
    EXPECT_EQ(level().getPoint(2).getObject(), nullptr) << "the point itself stays free";

    unit(idol).setLevel(1);
    EXPECT_FALSE(point.isIdolPlanned()) << "built from the first level on";
}

// The level refreshes its buildings when goods or plans change (a plan
// bought lights the upgrade arrow); an idol or a catapult the player
// placed while playing is refreshed with them, built or planned.
TEST_F(PlacementTest, ABuildingPlacedInPlayIsRefreshedWhenTheGoodsOrPlansChange)
{
    for (const bool idol : {true, false}) {
        SCOPED_TRACE(idol ? "idol" : "catapult");
        buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
        level().updateConnections(false);
        cWayPoint& point = wayPoint(2);
        idol ? point.placeIdol() : point.placeCatapult();
        cLevelObject* placed = idol ? point.getIdol() : point.getCatapult();
        ASSERT_NE(placed, nullptr);
        for (const int32_t level : {0, 1}) {
            unit(placed).setLevel(level);
            TestIdol::viewUpdates = 0;
            TestCatapult::viewUpdates = 0;
            this->level().addProduct(27, 1);
            this->level().updateGlobalResources(true);
            EXPECT_EQ(idol ? TestIdol::viewUpdates : TestCatapult::viewUpdates, 1) << "at level " << level;
        }
        screen().clearLevel();
        endTick();
    }
}

TEST_F(PlacementTest, TheModesEndTakingOnlyIdlePlannedPreviews)
{
    struct Case {
        const char* what;
        int32_t level;
        bool busy;
        bool removed;
    };
    const Case cases[] = {
        {"planned and idle", 0, false, true},
        {"planned, its building started", 0, true, false},
        {"built", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
        cWayPoint& point = wayPoint(2);
        screen().setIdolPlacementMode(true);
        ASSERT_NE(point.getIdol(), nullptr);
        EXPECT_EQ(wayPoint(1).getIdol(), nullptr) << "point 1 allows no idol";
        unit(point.getIdol()).setLevel(c.level);
        if (c.busy)
            unit(point.getIdol()).setDelivering();
        screen().setIdolPlacementMode(false);
        EXPECT_EQ(point.getIdol() == nullptr, c.removed);
        EXPECT_EQ(point.removeIdol(false, true), !c.removed) << "forced, it goes in every case";
        EXPECT_EQ(point.getIdol(), nullptr);
        screen().clearLevel();
        endTick();
    }
}

TEST_F(PlacementTest, BuildingAnIdolOverAnIdleCatapultDestroysTheCatapult)
{
    buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
    cWayPoint& point = wayPoint(2);
    point.placeCatapult();
    ASSERT_NE(point.getCatapult(), nullptr);
    unit(point.getCatapult()).setLevel(1);
    point.placeIdol();
    ASSERT_NE(point.getIdol(), nullptr) << "an idle built catapult takes an idol preview";
    EXPECT_TRUE(point.buildIdol());
    EXPECT_EQ(point.getCatapult(), nullptr);
    // Ordered first: an order the storages refuse leaves the catapult.
    EXPECT_EQ(placementJournal(), (tJournal{"idol ordered", "catapult removed"}));
    EXPECT_FALSE(point.isVisible());
    EXPECT_FALSE(point.removeIdol(false, false)) << "its building is under way";
    EXPECT_FALSE(point.removeCatapult(false, true)) << "none is left";
}

// Destroyed on its way point (the raiders' catapult a player's stone hit,
// a catapult or idol under a new fence's end), a building of any level
// leaves the level instead of losing a level and standing on.
TEST_F(PlacementTest, ABuildingDestroyedOnItsWayPointLeavesTheLevel)
{
    for (const bool idol : {false, true}) {
        SCOPED_TRACE(idol ? "idol" : "catapult");
        buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
        cWayPoint& point = wayPoint(2);
        idol ? point.placeIdol() : point.placeCatapult();
        cLevelObject* standing = idol ? point.getIdol() : point.getCatapult();
        ASSERT_NE(standing, nullptr);
        unit(standing).setLevel(2);
        const auto serial = dynamic_cast<cBuilding*>(standing)->getSerial();
        placementJournal().clear();
        EXPECT_TRUE(idol ? point.removeIdol(true, true) : point.removeCatapult(true, true));
        EXPECT_EQ(placementJournal(), tJournal{std::string(idol ? "idol" : "catapult") + " removed"});
        EXPECT_EQ(cBuilding::getAllBuildings().count(serial), 0u) << "it is no building of the level any more";
        EXPECT_FALSE(standing->isVisible());
        screen().clearLevel();
        endTick();
    }
}

// A way point the raiders destroy takes the player's roads at it away one
// at a time, as the level destroys a road: the placement previews follow
// the network, and a way point it no longer reaches loses its preview.
TEST_F(PlacementTest, ADestroyedWayPointsRoadsGoAsTheLevelDestroysRoadsAndThePreviewsFollow)
{
    for (const bool idol : {false, true}) {
        SCOPED_TRACE(idol ? "idol" : "catapult");
        buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
        idol ? screen().setIdolPlacementMode(true) : screen().setCatapultPlacementMode(true);
        cWayPoint& point = wayPoint(2);
        ASSERT_NE(idol ? point.getIdol() : point.getCatapult(), nullptr);
        wayPoint(1).destroy();
        EXPECT_FALSE(level().isRoadBetween(0, 1, true));
        EXPECT_FALSE(level().isRoadBetween(1, 2, true));
        EXPECT_FALSE(point.isPlayerConnected());
        EXPECT_EQ(idol ? point.getIdol() : point.getCatapult(), nullptr);
        idol ? screen().setIdolPlacementMode(false) : screen().setCatapultPlacementMode(false);
        screen().clearLevel();
        endTick();
    }
}

TEST_F(PlacementTest, APickedPreviewIsBuiltThroughTheLevelsInput)
{
    buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
    startPlaying();
    screen().setCatapultPlacementMode(true);
    cWayPoint& point = wayPoint(2);
    ASSERT_TRUE(point.isCatapultPlanned());
    click(onScreen(2));
    EXPECT_EQ(placementJournal(), tJournal{"catapult ordered"});
    EXPECT_NE(point.getCatapult(), nullptr) << "a preview whose building started stays when the mode ends";
}

// The level's totals may promise a catapult's price that its storages
// cannot bring in: the pick then shows what is lacking and the game goes
// on, with nothing ordered and the idol beside it untouched.
TEST_F(PlacementTest, APickedCatapultTheStoragesCannotPayShowsTheLackAndTheGameGoesOn)
{
    buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
    LackRecordingPanel panel;
    startPlaying();
    cWayPoint& point = wayPoint(2);
    screen().setCatapultPlacementMode(true);
    ASSERT_TRUE(point.isCatapultPlanned());
    TestCatapult::refuseOrders = true;
    EXPECT_EQ(thrownText([&] { click(onScreen(2)); }), "(nothing thrown)");
    TestCatapult::refuseOrders = false;
    // The press ended the placement mode, which takes the idle preview.
    EXPECT_EQ(placementJournal(), tJournal{"catapult removed"}) << "nothing ordered";
    ASSERT_EQ(panel.lacks.size(), 1u);

    // Building it straight from the way point keeps the idol standing by.
    screen().setCatapultPlacementMode(true);
    ASSERT_TRUE(point.isCatapultPlanned());
    point.placeIdol();
    ASSERT_NE(point.getIdol(), nullptr);
    TestCatapult::refuseOrders = true;
    EXPECT_EQ(thrownText([&] { point.buildCatapult(); }), "(nothing thrown)");
    TestCatapult::refuseOrders = false;
    EXPECT_NE(point.getIdol(), nullptr);
    EXPECT_EQ(panel.lacks.size(), 2u);
}

// The idol is built by the same road: an order its storages refuse shows
// the lack and leaves the idol planned and the catapult beside it standing.
TEST_F(PlacementTest, AnIdolTheStoragesCannotPayShowsTheLackAndLeavesTheCatapult)
{
    buildWayPointLevel(goods(0, 0, 0, 0, 0), 3, "", true);
    LackRecordingPanel panel;
    cWayPoint& point = wayPoint(2);
    point.placeCatapult();
    ASSERT_NE(point.getCatapult(), nullptr);
    unit(point.getCatapult()).setLevel(1);
    point.placeIdol();
    ASSERT_TRUE(point.isIdolPlanned());
    placementJournal().clear();
    TestIdol::refuseOrders = true;
    bool built = true;
    EXPECT_EQ(thrownText([&] { built = point.buildIdol(); }), "(nothing thrown)");
    TestIdol::refuseOrders = false;
    EXPECT_FALSE(built);
    EXPECT_TRUE(placementJournal().empty()) << "nothing ordered, nothing removed";
    EXPECT_NE(point.getCatapult(), nullptr);
    EXPECT_TRUE(point.isIdolPlanned());
    EXPECT_EQ(panel.lacks.size(), 1u);
}

} // namespace
