// Levels for the men's tests, built from a few lines of level file over the
// whole engine, with real friend men made by the object factory and way
// points that arrange men on a circle and keep a journal of their gates:
// on the real level screen (UnitsTest), or on the level alone where a suite
// needs nothing of the screen (UnitsModelTest: the test runs the goal pass
// each frame, and nothing keeps men who meet apart). Time moves only when
// the test ticks, 20 ms a frame.
#pragma once

#include "game/level/arrangementUnit.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/levelScreen.h"
#include "game/level/storage.h"
#include "game/screen/tacticMap.h"
#include "game/units/friendMan.h"
#include "game/units/manWalkTask.h"
#include "game/units/unitMakers.h"
#include "tests/support/levelFixture.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace rwtest {

// A way point with a circle of men around its point, and gates that write
// when they are asked to open or close.
class CircleWayPoint : public TestWayPoint, public cArrangementUnit {
public:
    explicit CircleWayPoint(Engine::cView* parent) : TestWayPoint(parent) {}

    Vector2 getCenter() override { return activeLevel()->getPoint(getPointIndex()).position; }
    float getRadius() override { return radius; }
    // As the game's way point: where the map shows the circle now.
    Vector2 getPositionAt(float angle) override
    {
        Vector2 c = getCenter();
        mapPointOnScreen(c);
        return {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
    }
    int32_t getFenceArcCount() const override { return gates ? 2 : 0; }
    float getDistanceToGates() const override { return 21.0f; }
    bool hasGates() const override { return gates; }
    bool hasFenceArc(bool player, bool enemy) const override
    {
        return activeLevel()->getPoint(getPointIndex()).hasBuiltFenceArc(player, enemy);
    }
    void openGates() override { journal.push_back("open " + std::to_string(*frame)); }
    void closeGates() override { journal.push_back("close " + std::to_string(*frame)); }

    static inline float radius = 10.0f;
    bool gates = false;
    std::vector<std::string> journal;
    // The test's frame counter, which the journal names.
    static inline const int* frame = nullptr;
};

inline cLevelObject* makeCircle(Engine::cView* parent)
{
    return new Engine::cStorage<CircleWayPoint, 0>(parent);
}

inline constexpr const char* kFriendManSettings =
    R"(<FriendMan speed_by_road="100" cross_country_speed="0.5" speed_with_cargo="0.8" kick_delta="40" )"
    R"(default_capacity="1" turn_distance="10"><States>)"
    R"(<State id="walk_no_cargo"/><State id="wait_no_cargo" anim_length="2"/><State id="walk_with_money"/>)"
    R"(<State id="walk_with_wood"/><State id="walk_with_wood_tool"/><State id="collision"/></States>)"
    R"(</FriendMan>)";

// The friend man's settings and the files the units' makers read, by their
// place in the data folder.
struct sUnitDataFile {
    const char* path;
    const char* text;
};
inline constexpr sUnitDataFile kUnitDataFiles[] = {
    {"GameLogic/FriendMan.xml", kFriendManSettings},
    {"Effects/BuildRoadEffect.xml", "<BuildRoadEffect/>"},
    // The roads of the units' makers are targets.
    {"GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>"},
};

// The lines of a level file: points at the positions, with arcs
// "p1-p2:type", and `more` after them.
inline std::string unitsLevelLines(const std::vector<Vector2>& points, const std::vector<std::array<int, 3>>& arcs,
                                   const std::string& more)
{
    std::string text = "<Points>";
    for (const Vector2& p : points)
        text += R"(<Point Pos=")" + std::to_string(p.x) + "," + std::to_string(p.y) + R"(" Opt="0"/>)";
    text += "</Points><Arcs>";
    for (const auto& [a, b, type] : arcs)
        text += R"(<Arc p1=")" + std::to_string(a) + R"(" p2=")" + std::to_string(b) + R"(" Type=")"
              + std::to_string(type) + R"("/>)";
    return text + "</Arcs>" + more;
}

// The makers of the men and their way points, as both units fixtures start
// them after the level's own; the way points' circles count the fixture's
// frames.
inline void installUnitMakers(int& frame)
{
    setLevelObjectMaker(eLevelObjectType::WayPoint, makeCircle);
    registerUnitMakers();
    CircleWayPoint::frame = &frame;
}

class UnitsTest : public TacticMapTest {
protected:
    static constexpr const char* kManSettings = kFriendManSettings;

    void SetUp() override
    {
        TacticMapTest::SetUp();
        for (const sUnitDataFile& file : kUnitDataFiles)
            writeFile(dataDir() / file.path, file.text);
        installLevelMakers();
        installUnitMakers(m_frame);
    }

    void TearDown() override
    {
        if (m_builtScreen)
            screen().clearLevel();
        TacticMapTest::TearDown();
    }

    // In place of SetUp: the game's own makers and settings files (the
    // sample data), on a level of one point.
    void setUpOnSampleData()
    {
        TacticMapTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        startScreen({RW_GAME_DATA, {}});
        build({{100, 100}}, {});
    }

    // Points at the positions, with arcs "p1-p2:type", and the play begun.
    void build(const std::vector<Vector2>& points, const std::vector<std::array<int, 3>>& arcs,
               const std::string& more = "", const std::string& size = "800,600")
    {
        buildLevel(levelFile(unitsLevelLines(points, arcs, more), size));
        m_builtScreen = &screen();
        // Away from the edges, where the cursor would scroll the map.
        moveMouse(400, 300);
        screen().startPlay();
    }

    cFriendMan& man(int32_t point)
    {
        auto* made = dynamic_cast<cFriendMan*>(level().createMan(point));
        EXPECT_NE(made, nullptr);
        return *made;
    }

    CircleWayPoint* wayPoint(int32_t point) const
    {
        return dynamic_cast<CircleWayPoint*>(level().getWayPointObject(point));
    }

    // The level point as the map shows it now.
    Vector2 onScreen(Vector2 level) const
    {
        m_builtScreen->toMapPoint(level);
        return level;
    }

    void frame()
    {
        ++m_frame;
        tick(kFrameMs);
    }

    int m_frame = 0;
    cTacticMap* m_builtScreen = nullptr;
    // What the tests' goals write; it outlives the goals, which go at the
    // end of a tick, the last one in the tear-down.
    std::vector<std::string> m_journal;
};

// The men's level alone, without a screen: the level's objects are made on
// the code level's root view, and each frame runs the level's goal pass
// after the tick, where the screen's frame would run it.
class UnitsModelTest : public LevelModelTest {
protected:
    void SetUp() override
    {
        LevelModelTest::SetUp();
        for (const sUnitDataFile& file : kUnitDataFiles)
            writeFile(dataDir() / file.path, file.text);
        installLevelMakers();
        installUnitMakers(m_frame);
    }

    // In place of SetUp: the game's own makers and settings files (the
    // sample data), on a level of one point.
    void setUpOnSampleData()
    {
        LevelModelTest::SetUp();
        installLevelMakers();
        registerUnitMakers();
        startLevel({RW_GAME_DATA, {}});
        build({{100, 100}}, {});
    }

    // Points at the positions, with arcs "p1-p2:type"; the level read by
    // itself from the file's text.
    void build(const std::vector<Vector2>& points, const std::vector<std::array<int, 3>>& arcs,
               const std::string& more = "", const std::string& size = "800,600")
    {
        buildLevel(levelFile(unitsLevelLines(points, arcs, more), size));
    }

    cFriendMan& man(int32_t point)
    {
        auto* made = dynamic_cast<cFriendMan*>(level().createMan(point));
        EXPECT_NE(made, nullptr);
        return *made;
    }

    void frame()
    {
        ++m_frame;
        tick(kFrameMs);
        level().assignGoals();
    }

    int m_frame = 0;
    // What the tests' goals write; it outlives the goals, which go at the
    // end of a tick, the last one in the tear-down.
    std::vector<std::string> m_journal;
};

inline float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace rwtest
