// Road plans on the level alone: a planned road cut into priced
// segments, its price ordered from the storages and the segments built one
// after the other; an order the level cannot pay changes nothing.
#include "engine/ui/textLine.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/progressFloatExt.h"
#include "game/level/storage.h"
#include "game/level/transactionManager.h"
#include "game/screen/tacticMap.h"
#include "game/units/roadPlan.h"
#include "game/units/unitMakers.h"
#include "game/widgets/flyingNumber.h"
#include "tests/support/levelFixture.h"
#include "tests/support/quietControlPanel.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"
#include "tests/support/testStorage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest;

tJournal& planJournal()
{
    static tJournal lines;
    return lines;
}

iGoal* makePlanDelivery(cTransRoad* segment)
{
    return new RecordingGoal(planJournal(), "d" + std::to_string(segment->getP1()), -1, 2);
}

iGoal* makePlanBuild(int32_t point, cTransRoad*)
{
    return new RecordingGoal(planJournal(), "b" + std::to_string(point), -1, 1);
}

class PlanLackPanel final : public rwtest::QuietControlPanel {
public:
    void showLack(const sResources& price, int32_t) override { lacks.push_back(price); }
    std::vector<sResources> lacks;
};

class RoadPlanTest : public LevelModelTest {
protected:
    void SetUp() override
    {
        LevelModelTest::SetUp();
        installLevelMakers();
        installStorageMakers();
        writeFile(dataDir() / "GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
        writeFile(dataDir() / "Effects/FlyingNumber.xml", "<FlyingNumber/>");
        writeFile(dataDir() / "GameLogic/Road.xml",
                  R"(<Road alfa_param="0.5" disabled_color="FF0000FF"><TileTemplate size="20,10"/>)"
                  R"(<Progress position="0,-30" size="40,6"/></Road>)");
        setLevelObjectMaker(eLevelObjectType::Road, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<cRoad, 0>(parent);
        });
        setLevelObjectMaker(eLevelObjectType::TransRoad, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<cTransRoad, 0>(parent);
        });
        setRoadGoalMakers(makePlanDelivery, makePlanBuild);
        planJournal().clear();
        // 0 - 1 a road; 1 - 2 - 3 - 4 road beds; the start point on 0.
        std::string text = "<Points>";
        for (int i = 0; i < 5; ++i)
            text += R"(<Point Pos=")" + std::to_string(100 + 100 * i) + R"(,200"/>)";
        text += R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="0"/>)"
                R"(<Arc p1="2" p2="3" Type="0"/><Arc p1="3" p2="4" Type="0"/></Arcs>)"
                R"(<Buildings><Building Type="8"><Points><Point index="0"/></Points></Building></Buildings>)";
        try {
            buildLevel(levelFile(text));
        } catch (const std::string& error) {
            FAIL() << error;
        }
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<TestStartPoint*>(object))
                start = found;
        ASSERT_NE(start, nullptr);
        start->place(0, true, goods(100, 0, 0, 0, 0));
        level().getPoint(0).object = start;
        level().updateConnections(false);
    }

    void TearDown() override
    {
        clearLevel();
        m_men.clear();
        m_goals.clear();
        setRoadGoalMakers(nullptr, nullptr);
        setRoadPlanMaker(nullptr);
        LevelModelTest::TearDown();
    }

    int32_t arc(int32_t a, int32_t b) { return level().getPoint(a).findArc(b)->type; }
    std::size_t queued() { return level().getTransactionManager()->getGoals().size(); }

    // A man on his way home from a mill with the goods.
    RecordingMan& loadingMan(const std::string& name, const sResources& cargo)
    {
        m_men.push_back(std::make_unique<RecordingMan>(planJournal(), name, m_men.size() + 1, true, &level()));
        RecordingMan& man = *m_men.back();
        level().addMan(&man);
        man.cargo = cargo;
        m_goals.push_back(std::make_unique<RecordingGoal>(planJournal(), name + "load", -1, 9));
        m_goals.back()->setGoingToSrc(false);
        man.setGlobalGoal(m_goals.back().get());
        return man;
    }

    // The numbers flying up from the segment: value, and place beside its
    // middle.
    static std::vector<std::pair<std::wstring, float>> spent(const cTransRoad& segment)
    {
        std::vector<std::pair<std::wstring, float>> out;
        const Vector2 middle = const_cast<cTransRoad&>(segment).getTargetPosition(true);
        for (const auto& [serial, child] : segment.getChildren())
            if (auto* number = dynamic_cast<cFlyingNumber*>(child))
                out.emplace_back(number->getText().getString(), number->getPosition().x - middle.x);
        return out;
    }

    TestStartPoint* start = nullptr;
    std::vector<std::unique_ptr<RecordingMan>> m_men;
    std::vector<std::unique_ptr<RecordingGoal>> m_goals;
};

TEST_F(RoadPlanTest, APlanHasASegmentForEachPairNotYetJoinedAndItsPriceForEach)
{
    cRoadPlan plan({0, 1, 2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    ASSERT_EQ(plan.getSegments().size(), 3u);
    EXPECT_EQ(plan.getSegments()[0]->getP1(), 1);
    EXPECT_EQ(plan.getSegments()[2]->getP2(), 4);
    EXPECT_FLOAT_EQ(plan.getSegments()[1]->getBuildingSpeed(), 40.0f);
    sResources total;
    plan.getTotalPrice(total);
    EXPECT_EQ(total, goods(30, 0, 0, 0, 0));
    plan.destroyRoads();
    endTick();
}

// A segment's progress bar stands over its second point, at the bar's own
// position from there, however often it is shown.
TEST_F(RoadPlanTest, ASegmentsProgressBarStandsOverItsSecondPoint)
{
    cRoadPlan plan({1, 2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    ASSERT_EQ(plan.getSegments().size(), 3u);
    cTransRoad* segment = plan.getSegments()[0];
    ASSERT_EQ(segment->getP2(), 2);
    cProgressFloatExt* bar = segment->getProgressBar();
    ASSERT_NE(bar, nullptr);
    for (int shown = 0; shown < 2; ++shown) {
        segment->showProgress(0.0f, 1.0f);
        EXPECT_TRUE(bar->isVisible());
        EXPECT_FLOAT_EQ(bar->getPosition().x, 300.0f) << "over point 2, shown " << shown + 1;
        EXPECT_FLOAT_EQ(bar->getPosition().y, 170.0f);
    }
    plan.destroyRoads();
    endTick();
}

TEST_F(RoadPlanTest, TheOrderTakesThePriceAndTheSegmentsAreBuiltFromTheEndBack)
{
    cRoadPlan plan({1, 2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    ASSERT_TRUE(plan.createBuildGoals());
    EXPECT_TRUE(plan.isStarted());
    const std::vector<cTransRoad*> segments = plan.getSegments();
    ASSERT_EQ(segments.size(), 3u);
    // Processed from the end of the plan: 3-4 first, then 2-3, then 1-2.
    EXPECT_EQ(segments[0]->getP1(), 3);
    EXPECT_TRUE(segments[0]->isFirstSegment());
    EXPECT_FALSE(segments[1]->isFirstSegment());
    EXPECT_FALSE(segments[2]->isFirstSegment());
    EXPECT_EQ(segments[0]->getPrevious(), segments[1]);
    EXPECT_EQ(segments[1]->getPrevious(), segments[2]);
    EXPECT_EQ(segments[2]->getNext(), segments[1]);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}})
        EXPECT_EQ(arc(a, b), 8);
    EXPECT_EQ(start->getCargo(), goods(70, 0, 0, 0, 0));
    EXPECT_EQ(start->getLocked(), goods(30, 0, 0, 0, 0));
    // A money delivery and a build goal per segment.
    EXPECT_EQ(queued(), 6u);
    EXPECT_TRUE(segments[0]->isDelivering());

    // The price arrives and the worker builds 3 - 4: it is a road, and 2 - 3
    // is served next.
    segments[0]->addDelivered(0, 10);
    segments[0]->onWorkerArrived();
    EXPECT_EQ(arc(3, 4), 1);
    EXPECT_TRUE(level().isRoadBetween(3, 4, true));
    EXPECT_TRUE(segments[1]->isFirstSegment());
    EXPECT_EQ(segments[1]->getNext(), nullptr);
    segments[1]->onWorkerArrived();
    EXPECT_TRUE(segments[2]->isFirstSegment());
    segments[2]->onWorkerArrived();
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}})
        EXPECT_EQ(arc(a, b), 1);
    EXPECT_EQ(level().getObjectsOfType(eLevelObjectType::Road).size(), 4u);
    EXPECT_TRUE(level().getObjectsOfType(eLevelObjectType::TransRoad).empty());
    endTick();
}

// A road partly ordered already (its first stretches are being paid and
// built) and planned again to its end: the price shown and checked is that
// of the stretches still to order, which is what the click then takes.
TEST_F(RoadPlanTest, AStretchAlreadyOrderedIsNotPricedAgain)
{
    cRoadPlan first({2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    ASSERT_TRUE(first.createBuildGoals());
    EXPECT_EQ(start->getLocked(), goods(20, 0, 0, 0, 0));
    cRoadPlan second({1, 2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    sResources total;
    second.getTotalPrice(total);
    EXPECT_EQ(total, goods(10, 0, 0, 0, 0));
    ASSERT_TRUE(second.createBuildGoals());
    EXPECT_EQ(start->getLocked(), goods(30, 0, 0, 0, 0));
    endTick();
}

TEST_F(RoadPlanTest, AnOrderTheLevelCannotPayChangesNothingAndShowsTheLack)
{
    start->place(0, true, goods(25, 0, 0, 0, 0));
    PlanLackPanel panel;
    cRoadPlan plan({1, 2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    EXPECT_FALSE(plan.createBuildGoals());
    EXPECT_FALSE(plan.isStarted());
    plan.setStarted(true);
    EXPECT_TRUE(plan.isStarted());
    plan.setStarted(false);
    for (const auto& [a, b] : {std::pair{1, 2}, {2, 3}, {3, 4}})
        EXPECT_EQ(arc(a, b), 0);
    EXPECT_EQ(start->getCargo(), goods(25, 0, 0, 0, 0));
    EXPECT_EQ(start->getLocked(), goods(0, 0, 0, 0, 0));
    EXPECT_EQ(queued(), 0u);
    ASSERT_EQ(panel.lacks.size(), 1u);
    EXPECT_EQ(panel.lacks[0], goods(5, 0, 0, 0, 0));
    EXPECT_EQ(plan.getSegments().size(), 3u);
    plan.destroyRoads();
    endTick();
}

// A man who carries a single item home counts for a road only when he can
// bring it there: one who cannot leaves the road unpaid, and the order is
// refused with what is lacking instead of waiting for that item for ever.
TEST_F(RoadPlanTest, AnItemCarriedByAManWhoCannotReachTheRoadDoesNotPayForIt)
{
    for (const bool reaches : {false, true}) {
        SCOPED_TRACE(reaches ? "he can reach it" : "he cannot reach it");
        start->place(0, true, goods(100, 0, 0, 0, 0));
        PlanLackPanel panel;
        RecordingMan& carrier = loadingMan(reaches ? "near" : "far", goods(0, 0, 1, 0, 0));
        carrier.reaches = reaches;
        planJournal().clear();
        cRoadPlan plan({3, 4}, goods(10, 0, 1, 0, 0), 40.0f);
        EXPECT_EQ(plan.createBuildGoals(), reaches);
        if (reaches) {
            EXPECT_TRUE(panel.lacks.empty());
            EXPECT_EQ(arc(3, 4), 8);
            EXPECT_EQ(planJournal(), (tJournal{"near.deliveryTo 4"}));
            // The money from the start point, and the worker.
            EXPECT_EQ(queued(), 2u);
            EXPECT_TRUE(plan.getSegments().at(0)->isDelivering());
        } else {
            ASSERT_EQ(panel.lacks.size(), 1u);
            EXPECT_EQ(panel.lacks[0], goods(0, 0, 1, 0, 0));
            EXPECT_EQ(arc(3, 4), 0);
            EXPECT_EQ(start->getCargo(), goods(100, 0, 0, 0, 0));
            EXPECT_EQ(start->getLocked(), goods(0, 0, 0, 0, 0));
            EXPECT_EQ(carrier.cargo, goods(0, 0, 1, 0, 0));
            EXPECT_EQ(queued(), 0u);
            EXPECT_TRUE(planJournal().empty());
            plan.destroyRoads();
        }
        level().getTransactionManager()->deleteAll();
        carrier.reaches = false;
        carrier.cargo = sResources{};
        carrier.setGlobalGoal(nullptr);
        endTick();
    }
}

// Each segment of an order shows what it takes as numbers flying up from
// its middle, kind by kind, spread to either side of it.
TEST_F(RoadPlanTest, EachOrderedSegmentShowsWhatItTakes)
{
    start->place(0, true, goods(100, 0, 10, 0, 10));
    cRoadPlan plan({2, 3, 4}, goods(10, 0, 2, 0, 1), 40.0f);
    ASSERT_TRUE(plan.createBuildGoals());
    ASSERT_EQ(plan.getSegments().size(), 2u);
    for (const cTransRoad* segment : plan.getSegments()) {
        SCOPED_TRACE(segment->getP1());
        const std::vector<std::pair<std::wstring, float>> expected{{L"-10", 1.0f}, {L"-2", -51.0f}, {L"-1", 101.0f}};
        EXPECT_EQ(spent(*segment), expected);
    }
    endTick();
}

TEST_F(RoadPlanTest, ASegmentThatCostsNothingIsBuiltWithoutWaitingForDeliveries)
{
    cRoadPlan plan({3, 4}, goods(0, 0, 0, 0, 0), 40.0f);
    ASSERT_TRUE(plan.createBuildGoals());
    cTransRoad* segment = plan.getSegments().at(0);
    EXPECT_TRUE(segment->isUpgrading());
    EXPECT_TRUE(segment->isFirstSegment());
    EXPECT_EQ(queued(), 1u);
    endTick();
}

TEST_F(RoadPlanTest, ACancelledSegmentGivesItsArcBackAndNoLinkPointsAtIt)
{
    cRoadPlan plan({2, 3, 4}, goods(10, 0, 0, 0, 0), 40.0f);
    ASSERT_TRUE(plan.createBuildGoals());
    cTransRoad* last = plan.getSegments().at(0);
    cTransRoad* before = plan.getSegments().at(1);
    before->finishUpgrade();
    EXPECT_EQ(arc(2, 3), 0);
    EXPECT_EQ(last->getPrevious(), nullptr);
    endTick();
}

TEST_F(RoadPlanTest, TheLevelPlansRoadsWithTheMakerTheRoadsLayerSets)
{
    setRoadPlanMaker(nullptr);
    registerUnitMakers();
    ASSERT_NE(getRoadPlanMaker(), nullptr);
    struct Case {
        int32_t to;
        std::vector<std::pair<int32_t, int32_t>> segments;
    };
    // From 4 to the network (1 is joined to the start point by the road)
    // and to the start point itself, where 0 - 1 needs no segment.
    const Case cases[] = {{-1, {{4, 3}, {3, 2}, {2, 1}}}, {0, {{4, 3}, {3, 2}, {2, 1}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const std::unique_ptr<iRoadPlan> owned(level().createRoadPlan(4, c.to));
        auto* plan = dynamic_cast<cRoadPlan*>(owned.get());
        ASSERT_NE(plan, nullptr);
        std::vector<std::pair<int32_t, int32_t>> made;
        for (const cTransRoad* segment : plan->getSegments()) {
            made.emplace_back(segment->getP1(), segment->getP2());
            EXPECT_EQ(segment->getPrice(), level().getRoadCost());
            EXPECT_FLOAT_EQ(segment->getBuildingSpeed(), level().getRoadBuildingSpeed());
        }
        EXPECT_EQ(made, c.segments);
        plan->destroyRoads();
    }
    EXPECT_EQ(level().createRoadPlan(1, -1), nullptr);
    endTick();
}

} // namespace
