// The start point's bridge: its tiles laid as the exit bridge's, the
// caravan waiting on the last one, and the way back to the previous level
// through the yes/no question.
#include "game/buildings/buildingMakers.h"
#include "game/buildings/startPoint.h"
#include "game/level/shellSeam.h"
#include "tests/buildings/buildingFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::RecordingWayPoint;
using rwtest::TacticMapTest;

// The questions asked, answered by the test.
class RecordingQuestions final : public iLevelQuestions {
public:
    void ask(Engine::cView*, const char* key, tAnswer yesAnswer, tAnswer noAnswer) override
    {
        asked.push_back(key);
        yes = yesAnswer;
        no = noAnswer;
    }
    std::vector<std::string> asked;
    tAnswer yes = nullptr;
    tAnswer no = nullptr;
};

class StartPointBridgeTest : public TacticMapTest {
protected:
    void TearDown() override
    {
        if (m_start)
            map().clearLevel();
        m_start = nullptr;
        TacticMapTest::TearDown();
    }

    cStartPoint& build(const std::string& prevLevel)
    {
        writeFile(dataDir() / "Effects/NewProductEffect.xml", "<NewProductEffect/>");
        writeFile(dataDir() / "GameLogic/StartPoint.xml",
                  R"(<StartPoint speed="50" screen_margin="40"><Caravan size="64,40"/><BridgeTile size="40,22"/>)"
                  R"(<BridgeRight size="40,22"/><BridgeBase size="40,22"/></StartPoint>)");
        installLevelMakers();
        registerBuildingMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new RecordingWayPoint(parent);
        });
        std::string text = "<Points>";
        for (int i = 0; i < 3; ++i)
            text += R"(<Point Pos=")" + std::to_string(100 * (i + 1)) + R"(,50" Opt="0"/>)";
        text += R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
                R"(<Building Type="8" Position="100,50" Angle="180" MenAmount="0" )"
              + prevLevel + R"(><Points><Point index="0"/></Points></Building></Buildings>)";
        buildLevel(levelFile(text));
        m_start = dynamic_cast<cStartPoint*>(map().getStartPoint());
        return *m_start;
    }

    cStartPoint* m_start = nullptr;
};

TEST_F(StartPointBridgeTest, TheTilesRunFromTheBackTileOverTheEdgeAndTheCaravanWaitsOnTheLast)
{
    cStartPoint& start = build(R"(PrevLevel="2")");
    const auto& tiles = start.getBridgeTiles();
    // Back tile at x 100, copies at 60, 20 and -20; -60 is beyond the margin.
    ASSERT_EQ(tiles.size(), 4u);
    const float expected[] = {100.0f, 60.0f, 20.0f, -20.0f};
    for (std::size_t i = 0; i < tiles.size(); ++i)
        EXPECT_FLOAT_EQ(tiles[i]->getPosition().x, expected[i]) << i;
    EXPECT_FLOAT_EQ(start.getCaravan()->getPosition().x, -20.0f);
    EXPECT_FLOAT_EQ(start.getCaravanTimeLeft(), 120.0f / 50.0f);
    for (auto* tile : tiles)
        EXPECT_TRUE(tile->getFlag()) << "a previous level makes every tile usable";
}

TEST_F(StartPointBridgeTest, WithoutAPreviousLevelTheTilesAreDarkAndNothingIsAsked)
{
    RecordingQuestions questions;
    cStartPoint& start = build(R"(PrevLevel="-1")");
    for (auto* tile : start.getBridgeTiles())
        EXPECT_FALSE(tile->getFlag());
    map().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    EXPECT_TRUE(questions.asked.empty());
}

TEST_F(StartPointBridgeTest, TheQuestionPausesTheLevelAndYesGoesBackWithNothingCarried)
{
    RecordingQuestions questions;
    build(R"(PrevLevel="2")");
    map().resume();
    ASSERT_FALSE(map().isPaused());
    map().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    ASSERT_EQ(questions.asked, std::vector<std::string>{"go_back"});
    EXPECT_TRUE(map().isPaused());
    questions.no();
    EXPECT_FALSE(map().isPaused());
    EXPECT_NE(map().getPendingLevel(), 2);

    map().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    ASSERT_EQ(questions.asked.size(), 2u);
    questions.yes();
    EXPECT_EQ(map().getPendingLevel(), 2);
    EXPECT_EQ(map().getCarriedResources().getTotal(true), 0);
    EXPECT_FALSE(map().isLevelCompleted()) << "going back completes nothing";
}

TEST_F(StartPointBridgeTest, ALevelShownAsABareGraphDoesNotAsk)
{
    RecordingQuestions questions;
    build(R"(PrevLevel="2")");
    map().setGraphOnly(true);
    map().askGoBack(cStartPoint::onGoBackYes, cStartPoint::onGoBackNo);
    EXPECT_TRUE(questions.asked.empty());
    map().setGraphOnly(false);
}

} // namespace
