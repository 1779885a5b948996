// The way point on the real level screen: its look and arrangement circle
// by owner, its gates where a fence line passes, its visibility, what goes
// with it when it is destroyed, and the level that cannot carry its gates.
#include "engine/core/vectorMath.h"
#include "game/common/vector2.h"
#include "game/buildings/wayPoint.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/units/road.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using namespace rwtest;

// Pi radians; halved below it is the quarter turn between a gate line's angle and the yaw the
// gates must have.
constexpr float kHalfTurn = std::numbers::pi_v<float>;

// Each test builds a small level out of XML text and questions the real way points in it. The data
// files are written in SetUp() and the level is made later by build() or buildAt(), so a test that
// needs other data overwrites the file before it builds.
class WayPointTest : public TacticMapTest {
protected:
    void SetUp() override
    {
        // The base goes first: the files below are written under dataDir(), which belongs to the
        // fixture's own set-up.
        TacticMapTest::SetUp();
        installLevelMakers();
        writeFile(dataDir() / "GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
        writeFile(dataDir() / "GameLogic/Road.xml", R"(<Road><TileTemplate size="20,10"/></Road>)");
        // The numbers are picked so that the tests can recognise them: radius 15, gate distance 7
        // and a centre 4 above the point. There is no wp_enemy state here although the tests
        // expect that name, so updateOwnerState() must give the look by owner and not by what the
        // data lists.
        writeFile(dataDir() / "GameLogic/WayPoint.xml",
                  R"(<WayPoint arrangement_radius="15" distance_to_gates="7" center_offset="0,-4"><States>)"
                  R"(<State id="wp_neutral" size="10,10"/><State id="wp_player" size="11,11"/>)"
                  R"(<State id="wp_border" size="12,12"/><State id="wp_hidden" size="1,1"/>)"
                  R"(<State id="wp_neutral_base" size="30,10"/></States>)"
                  R"(<Back size="20,10"/><Gates size="40,20" anim_length="1"/><EnemyGates size="40,20"/></WayPoint>)");
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<cWayPoint, 0>(parent);
        });
        setLevelObjectMaker(eLevelObjectType::Road, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<cRoad, 0>(parent);
        });
    }

    // Lays the points on one horizontal line, 100 apart: point 0 at 100,200, point 1 at 200,200
    // and, with the default five, point 4 at 500,200. The arcs may only name points below the
    // given count. On such a straight line a fence has no bend; buildAt() is for those that need
    // one.
    void build(const std::string& arcs, int32_t points = 5)
    {
        std::string text = "<Points>";
        for (int32_t i = 0; i < points; ++i)
            text += R"(<Point Pos=")" + std::to_string(100 + 100 * i) + R"(,200"/>)";
        text += "</Points><Arcs>" + arcs + "</Arcs>";
        buildLevel(levelFile(text));
    }

    // Points at the given places, "x,y" each.
    void buildAt(const std::vector<std::string>& places, const std::string& arcs)
    {
        std::string text = "<Points>";
        for (const std::string& place : places)
            text += R"(<Point Pos=")" + place + R"("/>)";
        text += "</Points><Arcs>" + arcs + "</Arcs>";
        buildLevel(levelFile(text));
    }

    // The reference is to an object of the level last built, so the tests that loop over cases ask
    // for it again after every build.
    cWayPoint& wayPoint(int32_t point)
    {
        auto* found = dynamic_cast<cWayPoint*>(level().getWayPointObject(point));
        EXPECT_NE(found, nullptr);
        return *found;
    }
};

TEST_F(WayPointTest, ItStandsOnItsPointAndArrangesOnACircleOnlyWhileNoOneHoldsIt)
{
    build(R"(<Arc p1="0" p2="1" Type="0"/>)");
    cWayPoint& point = wayPoint(1);
    EXPECT_EQ(point.getPointIndex(), 1);
    EXPECT_FLOAT_EQ(point.getPosition().x, 200.0f);
    // The point lies at y 200 and center_offset adds -4, which gives 196.
    EXPECT_FLOAT_EQ(point.getPosition().y, 196.0f);
    EXPECT_FLOAT_EQ(point.getDistanceToGates(), 7.0f);

    struct Case {
        bool player;
        bool enemy;
        const char* name;
        bool circle;
    };
    // All four pairs of the two connection flags. Only the first, with neither side connected,
    // gives the circle.
    const Case cases[] = {
        {false, false, "wp_neutral", true},
        {false, true, "wp_enemy", false},
        {true, false, "wp_player", false},
        {true, true, "wp_border", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        level().getPoint(1).setPlayerConnected(c.player);
        level().getPoint(1).setEnemyConnected(c.enemy);
        // The flags were set on the level's point, so the way point is told to take them up before
        // its look and places are read.
        point.updateConnection();
        EXPECT_EQ(point.updateOwnerState(), c.name);
        // Angle 0 lies straight along x, so the radius shows in x alone: 200 + 15 = 215 while
        // neutral, and 200 at the centre otherwise.
        const Vector2 at = point.getPositionAt(0.0f);
        EXPECT_FLOAT_EQ(at.x, point.getPosition().x + (c.circle ? 15.0f : 0.0f));
    }
    // A road built at a neutral way point makes it the player's: its men
    // stand at its centre.
    level().getPoint(1).setPlayerConnected(false);
    level().getPoint(1).setEnemyConnected(false);
    point.updateConnection();
    point.setRoadBuilding(true);
    EXPECT_TRUE(point.isRoadBuilding());
    EXPECT_EQ(point.updateOwnerState(), "wp_player");
    EXPECT_FLOAT_EQ(point.getPositionAt(0.0f).x, point.getPosition().x);
    point.setRoadBuilding(false);
    EXPECT_FALSE(point.isRoadBuilding());
    // Both connection flags are still off, so the player's look came from the road building alone
    // and ends with it.
    EXPECT_EQ(point.updateOwnerState(), "wp_neutral");
}

TEST_F(WayPointTest, GatesStandWhereAFenceLinePassesAndMenOpenThem)
{
    struct Case {
        const char* what;
        std::string arcs;
        int32_t count;
        bool playerGates;
        bool enemyGates;
        bool shown;
        const char* look;
    };
    // The count is not simply the number of fence arcs: two planned enemy fences give 1 and two
    // planned player fences give 0. The first two rows differ by one player road, which leaves the
    // gates as they are but turns the look from wp_hidden to wp_player.
    const Case cases[] = {
        {"two built player fences", R"(<Arc p1="0" p2="1" Type="3"/><Arc p1="1" p2="2" Type="3"/>)", 2, true, false, true,
         "wp_hidden"},
        {"two built player fences and a road", R"(<Arc p1="0" p2="1" Type="3"/><Arc p1="1" p2="2" Type="3"/>)"
                                               R"(<Arc p1="1" p2="3" Type="1"/>)",
         2, true, false, true, "wp_player"},
        {"one built enemy fence", R"(<Arc p1="0" p2="1" Type="4"/>)", 1, false, true, false, "wp_enemy"},
        {"two planned enemy fences", R"(<Arc p1="0" p2="1" Type="6"/><Arc p1="1" p2="2" Type="6"/>)", 1, false, true,
         false, "wp_enemy"},
        {"two planned player fences", R"(<Arc p1="0" p2="1" Type="5"/><Arc p1="1" p2="2" Type="5"/>)", 0, false, false,
         true, "wp_neutral"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.arcs);
        cWayPoint& point = wayPoint(1);
        // The fence count, gates and visibility are read only after this call, which lays the
        // gates out from the arcs.
        point.updateView(false);
        EXPECT_EQ(point.getFenceArcCount(), c.count);
        EXPECT_EQ(point.hasGates(), c.playerGates);
        EXPECT_EQ(point.hasEnemyGates(), c.enemyGates);
        EXPECT_EQ(point.isVisible(), c.shown);
        EXPECT_EQ(point.updateOwnerState(), c.look);
        // false asks for the player's gates and true for the enemy's. The player's gates show only
        // where two arcs are counted, so the rows with a count of 1 or 0 must leave them hidden.
        EXPECT_EQ(point.getGatesView(false)->isVisible(), c.count == 2 && c.playerGates);
        // Clears the level and ends the tick so that the next row starts without objects of this
        // one.
        screen().clearLevel();
        endTick();
    }
}

// The end of a fence line still to buy takes the player's look, reached by
// his roads or not: a way point's looks are those of its owners, and data
// with a look of another name does not change that.
TEST_F(WayPointTest, AnEndOfAPlannedFenceLooksThePlayersReachedOrNot)
{
    // Replaces the file from SetUp() and so must come before build(). It adds a wp_planned look,
    // which must not be chosen.
    writeFile(dataDir() / "GameLogic/WayPoint.xml",
              R"(<WayPoint arrangement_radius="15" distance_to_gates="7"><States>)"
              R"(<State id="wp_neutral" size="10,10"/><State id="wp_player" size="11,11"/>)"
              R"(<State id="wp_planned" size="13,13"/><State id="wp_hidden" size="1,1"/></States>)"
              R"(<Back size="20,10"/><Gates size="40,20" anim_length="1"/><EnemyGates size="40,20"/></WayPoint>)");
    // Point 0 is the end of the line: its only arc is the planned fence, and no road reaches it
    // until the flag is set below.
    build(R"(<Arc p1="0" p2="1" Type="5"/><Arc p1="1" p2="2" Type="0"/>)");
    cWayPoint& end = wayPoint(0);
    end.updateView(false);
    EXPECT_EQ(end.updateOwnerState(), "wp_player");
    level().getPoint(0).setPlayerConnected(true);
    end.updateConnection();
    EXPECT_EQ(end.updateOwnerState(), "wp_player");
}

// While a fence is built through a way point its gates rise with the
// build-fence effect over them; the fence done, the effect goes.
TEST_F(WayPointTest, TheBuildFenceEffectShowsWhileAFenceIsBuiltThroughTheWayPoint)
{
    // Written before the level is built, so that the way point's effect can take its size from it.
    writeFile(dataDir() / "Effects/BuildFenceEffect.xml", R"(<BuildFenceEffect Visible="1" size="24,24"/>)");
    build(R"(<Arc p1="0" p2="1" Type="5"/><Arc p1="1" p2="2" Type="5"/>)");
    cWayPoint& point = wayPoint(1);
    auto* effect = dynamic_cast<Engine::cControl*>(point.getBuildFenceEffect());
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->getSize(), (Vector2{24.0f, 24.0f})) << "the effect file's picture";
    EXPECT_EQ(effect->getParent(), &point);
    point.updateView(false);
    EXPECT_FALSE(effect->isVisible()) << "no fence is being built";

    // The arcs are still only planned (type 5), which by themselves give no gates; it is the fence
    // being built that brings them up at the next updateView().
    point.setFenced(true);
    EXPECT_TRUE(point.isFenced());
    point.updateView(false);
    EXPECT_TRUE(point.getGatesView(false)->isVisible());
    EXPECT_TRUE(effect->isVisible());
    EXPECT_EQ(effect->getPosition(), point.getPosition());

    // Built: the places are fences now and the building is over.
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 2}, std::pair{2, 1}})
        level().getPoint(a).setArcType(b, 3);
    // The arcs were turned into built fences first, at both ends of each. Had they stayed planned,
    // ending the building would leave nothing to hold the gates up.
    point.setFenced(false);
    point.updateView(false);
    EXPECT_TRUE(point.getGatesView(false)->isVisible());
    EXPECT_FALSE(effect->isVisible());
}

// On a bent fence line the gates stand off the way point across the bend,
// by half a gate as the screen shows it across the line; the half gate
// time is that of the gates shown, the player's or the enemy's.
TEST_F(WayPointTest, GatesOnABentLineStandOffByHalfAGateAsTheScreenShowsIt)
{
    // The pitch makes lengths on the screen differ by direction. The two anim_length values differ
    // so that the gate time tells which gates were used: half of 1 is 0.5, half of 3 is 1.5.
    writeFile(dataDir() / "GameLogic/WayPoint.xml",
              R"(<WayPoint><Gates size="40,20" pitch="30" anim_length="1"/>)"
              R"(<EnemyGates size="40,20" pitch="30" anim_length="3"/></WayPoint>)");
    for (const int32_t fence : {3, 4}) {
        SCOPED_TRACE(fence);
        const std::string type = std::to_string(fence);
        // From point 1 one arm runs by -100,0 and the other by 60,-80, about 127 degrees apart, so
        // the line bends there.
        buildAt({"100,200", "200,200", "260,120"},
                R"(<Arc p1="0" p2="1" Type=")" + type + R"("/><Arc p1="1" p2="2" Type=")" + type + R"("/>)");
        cWayPoint& point = wayPoint(1);
        point.updateView(false);
        Engine::cControl* gates = point.getGatesView(fence == 4);
        ASSERT_TRUE(gates->isVisible());
        float half = 0.0f;
        float angle = 0.0f;
        // Returns the number of arcs and fills in the half angle and the direction, from which the
        // expected place is worked out below.
        ASSERT_EQ(point.getFencesInfo(fence, half, angle), 2);
        // 20 is half the gate width of 40, taken along the gates' own yaw, a quarter turn from the
        // angle.
        const float len = Engine::projectLength(20.0f, angle + kHalfTurn * 0.5f, gates->getPitch(), 1.0f);
        // Guards the test itself: were the projected length still near 20, the position checks
        // could not tell a projected half gate from a plain one.
        ASSERT_GT(std::fabs(len - 20.0f), 1.0f) << "a line across which half a gate looks shorter";
        const Vector2 at = point.getPosition();
        // The sharper the bend, the larger the shift. On a straight line the half angle is a
        // quarter turn, whose tangent is so large that the shift is practically zero.
        const float shift = len / std::tan(half);
        EXPECT_NEAR(gates->getPosition().x, at.x + std::cos(angle) * shift, 0.01f);
        EXPECT_NEAR(gates->getPosition().y, at.y + std::sin(angle) * shift, 0.01f);
        EXPECT_FLOAT_EQ(gates->getYaw(), angle + kHalfTurn * 0.5f);
        EXPECT_FLOAT_EQ(point.getGateTime(), fence == 4 ? 1.5f : 0.5f);
        screen().clearLevel();
        endTick();
    }
}

// The gates' layout shows or hides the build-fence effect only where it
// lays gates; where the line goes from under a fence being built, the
// effect stays as it is.
TEST_F(WayPointTest, TheBuildFenceEffectIsLeftAsItIsWhereNoGatesAreLaidOut)
{
    writeFile(dataDir() / "Effects/BuildFenceEffect.xml", R"(<BuildFenceEffect Visible="1" size="24,24"/>)");
    build(R"(<Arc p1="0" p2="1" Type="5"/><Arc p1="1" p2="2" Type="5"/>)");
    cWayPoint& point = wayPoint(1);
    Engine::cView* effect = point.getBuildFenceEffect();
    point.setFenced(true);
    point.updateView(false);
    ASSERT_TRUE(effect->getOwnVisible());
    // Only the arc between 0 and 1 goes, cleared at both of its ends; the planned fence from 1 to
    // 2 stays.
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}})
        level().getPoint(a).setArcType(b, 0);
    point.setFenced(false);
    point.updateView(false);
    // One arc is too few for gates to be laid, so updateView() must not touch the effect, even
    // though the building has ended.
    EXPECT_EQ(point.getFenceArcCount(), 1);
    EXPECT_TRUE(effect->getOwnVisible());
}

// A fence line that goes takes its gates along: nothing of the old line
// stays for the men walking through to open.
TEST_F(WayPointTest, GatesGoWhenTheirFenceLineGoes)
{
    for (const int32_t fence : {3, 4}) {
        SCOPED_TRACE(fence);
        const std::string type = std::to_string(fence);
        build(R"(<Arc p1="0" p2="1" Type=")" + type + R"("/><Arc p1="1" p2="2" Type=")" + type + R"("/>)");
        cWayPoint& point = wayPoint(1);
        point.updateView(false);
        // Either kind will do, as the loop runs once with the player's fence and once with the
        // enemy's.
        EXPECT_TRUE(point.hasGates() || point.hasEnemyGates());
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 2}, std::pair{2, 1}})
            level().getPoint(a).setArcType(b, 0);
        // The gates are laid out anew from the changed arcs; this is where the old ones must be
        // dropped.
        point.updateView(false);
        EXPECT_FALSE(point.hasGates());
        EXPECT_FALSE(point.hasEnemyGates());
        EXPECT_EQ(point.getFenceArcCount(), 0);
        EXPECT_FALSE(point.getGatesView(false)->isVisible());
        EXPECT_FALSE(point.getGatesView(true)->isVisible());
        screen().clearLevel();
        endTick();
    }
}

TEST_F(WayPointTest, TheGatesOpenCloseAndReopenFromWhereTheyAre)
{
    build(R"(<Arc p1="0" p2="1" Type="3"/><Arc p1="1" p2="2" Type="3"/>)");
    cWayPoint& point = wayPoint(1);
    // Sets the length of one movement by hand, so the sums below do not depend on the data or on a
    // layout.
    point.setGateTime(0.5f);
    point.closeGates();
    EXPECT_EQ(point.getGateState(), eGateState::Closed);
    point.openGates();
    EXPECT_EQ(point.getGateState(), eGateState::Opening);
    // The whole 0.5 is used up, so opening ends and closing begins at once, with no open state
    // between them.
    point.updateGateAnimation(0.5f);
    EXPECT_EQ(point.getGateState(), eGateState::Closing);
    point.updateGateAnimation(0.3f);
    // The timer holds what is left of the movement: 0.5 - 0.3 = 0.2.
    EXPECT_NEAR(point.getGateTimer(), 0.2f, 1e-5f);
    point.openGates();
    EXPECT_EQ(point.getGateState(), eGateState::Opening);
    // Reopening turns the remainder round: 0.5 - 0.2 = 0.3, just the time spent closing, so the
    // gates do not jump.
    EXPECT_NEAR(point.getGateTimer(), 0.3f, 1e-5f);
    point.updateGateAnimation(0.3f);
    // The step before ended the opening, so this full 0.5 takes the gates through the whole
    // closing.
    point.updateGateAnimation(0.5f);
    EXPECT_EQ(point.getGateState(), eGateState::Closed);
}

TEST_F(WayPointTest, AWayPointStandingInAPlainFieldIsShownAndAWaterRouteHidesIt)
{
    // Type 1 is the player's road and type 9 the water route, on separate points so that neither
    // affects the other.
    build(R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="2" p2="3" Type="9"/>)");
    level().updateConnections(false);
    EXPECT_TRUE(wayPoint(0).isVisible());
    EXPECT_TRUE(wayPoint(0).getBackPicture()->isVisible());
    EXPECT_FALSE(wayPoint(2).isVisible());
    // With true the same call hides the way points, even the one just shown.
    level().updateConnections(true);
    EXPECT_FALSE(wayPoint(0).isVisible());
}

TEST_F(WayPointTest, DestroyedItTakesThePlayersRoadsAtItsPointAlong)
{
    // Player roads run 0-1-2-3 and an enemy road joins 1 and 4. Point 1 touches two of the
    // player's roads; 2-3 lies beyond it and must survive.
    build(R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/><Arc p1="2" p2="3" Type="1"/>)"
          R"(<Arc p1="1" p2="4" Type="2"/>)");
    level().updateConnections(false);
    wayPoint(1).destroy();
    EXPECT_FALSE(level().isRoadBetween(0, 1, true));
    EXPECT_FALSE(level().isRoadBetween(1, 2, true));
    EXPECT_TRUE(level().isRoadBetween(2, 3, true));
    // An arc is recorded at both of its points, so the type is checked from point 1 for one road
    // and from the far end for the other.
    EXPECT_EQ(level().getPoint(1).findArc(0)->type, 0);
    EXPECT_EQ(level().getPoint(2).findArc(1)->type, 0);
    // The enemy's road is not the player's to lose.
    EXPECT_EQ(level().getPoint(1).findArc(4)->type, 2);
    // Of the three player roads only 2-3 keeps its object; the enemy's arc adds none to this
    // count.
    EXPECT_EQ(level().getObjectsOfType(eLevelObjectType::Road).size(), 1u);
    endTick();
}

// The limit holds for each fence line by itself: three arcs of type 3 or of type 11 are refused,
// but two of type 3 with one of type 4 pass, as do three plain roads. In every row the three arcs
// meet at point 1.
TEST_F(WayPointTest, ALevelWithMoreThanTwoArcsOfOneFenceLineAtAPointIsRefused)
{
    const struct {
        const char* arcs;
        bool refused;
    } cases[] = {
        {R"(<Arc p1="0" p2="1" Type="3"/><Arc p1="1" p2="2" Type="3"/><Arc p1="1" p2="3" Type="3"/>)", true},
        {R"(<Arc p1="0" p2="1" Type="11"/><Arc p1="1" p2="2" Type="11"/><Arc p1="1" p2="3" Type="11"/>)", true},
        {R"(<Arc p1="0" p2="1" Type="3"/><Arc p1="1" p2="2" Type="3"/><Arc p1="1" p2="3" Type="4"/>)", false},
        {R"(<Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/><Arc p1="1" p2="3" Type="1"/>)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arcs);
        std::string error;
        // The refusal comes out of the level building as a thrown std::string; it is kept so that
        // the text can be checked and the loop can go on.
        try {
            build(c.arcs);
        } catch (const std::string& text) {
            error = text;
        }
        if (c.refused) {
            // Matched letter for letter, wording included, so a change to the message must be made
            // here too. It has to name the point at fault.
            EXPECT_NE(error.find("Points/Point 1: error in level design: there are more then two fence arcs in way point"),
                      std::string::npos)
                << error;
            // A refused level must not leave behind the way points made before the error was met.
            EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::WayPoint).empty());
        } else {
            EXPECT_EQ(error, "");
        }
        // Needed after a refusal as well, so that the next row starts from an empty level.
        screen().clearLevel();
        endTick();
    }
}

} // namespace
