// Levels for the men's tests: the real level screen and path search over
// the whole engine, built from a few lines of level file, with real friend
// men made by the object factory, and way points that arrange men on a
// circle and keep a journal of their gates. Time moves only when the test
// ticks, 20 ms a frame.
#pragma once

#include "game/level/arrangementUnit.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/storage.h"
#include "game/level/tacticMap.h"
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

    Vector2 getCenter() override { return getTacticMap()->getLevelModel().getPoint(getPointIndex()).position; }
    float getRadius() override { return radius; }
    // As the game's way point: where the map shows the circle now.
    Vector2 getPositionAt(float angle) override
    {
        Vector2 c = getCenter();
        getTacticMap()->toMapPoint(c);
        return {c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
    }
    int32_t getFenceArcCount() const override { return gates ? 2 : 0; }
    float getDistanceToGates() const override { return 21.0f; }
    bool hasGates() const override { return gates; }
    bool hasFenceArc(bool player, bool enemy) const override
    {
        return getTacticMap()->getLevelModel().getPoint(getPointIndex()).hasBuiltFenceArc(player, enemy);
    }
    void openGates() override { journal.push_back("open " + std::to_string(*frame)); }
    void closeGates() override { journal.push_back("close " + std::to_string(*frame)); }

    static inline float radius = 10.0f;
    bool gates = false;
    std::vector<std::string> journal;
    // The test's frame counter, which the journal names.
    static inline const int* frame = nullptr;
};

class UnitsTest : public TacticMapTest {
protected:
    static constexpr const char* kManSettings =
        R"(<FriendMan speed_by_road="100" cross_country_speed="0.5" speed_with_cargo="0.8" kick_delta="40" )"
        R"(default_capacity="1" turn_distance="10"><States>)"
        R"(<State id="walk_no_cargo"/><State id="wait_no_cargo" anim_length="2"/><State id="walk_with_money"/>)"
        R"(<State id="walk_with_wood"/><State id="walk_with_wood_tool"/><State id="collision"/></States>)"
        R"(</FriendMan>)";

    void SetUp() override
    {
        TacticMapTest::SetUp();
        writeFile(dataDir() / "GameLogic/FriendMan.xml", kManSettings);
        writeFile(dataDir() / "Effects/BuildRoadEffect.xml", "<BuildRoadEffect/>");
        // The roads of the units' makers are targets.
        writeFile(dataDir() / "GameLogic/Target.xml", "<Target><TargetButton/><AttackIcon/></Target>");
        installLevelMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, makeCircle);
        registerUnitMakers();
        CircleWayPoint::frame = &m_frame;
    }

    void TearDown() override
    {
        if (m_map)
            map().clearLevel();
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

    static cLevelObject* makeCircle(Engine::cView* parent)
    {
        return new Engine::cStorage<CircleWayPoint, 0>(parent);
    }

    // Points at the positions, with arcs "p1-p2:type", and the play begun.
    void build(const std::vector<Vector2>& points, const std::vector<std::array<int, 3>>& arcs,
               const std::string& more = "", const std::string& size = "800,600")
    {
        std::string text = "<Points>";
        for (const Vector2& p : points)
            text += R"(<Point Pos=")" + std::to_string(p.x) + "," + std::to_string(p.y) + R"(" Opt="0"/>)";
        text += "</Points><Arcs>";
        for (const auto& [a, b, type] : arcs)
            text += R"(<Arc p1=")" + std::to_string(a) + R"(" p2=")" + std::to_string(b) + R"(" Type=")"
                  + std::to_string(type) + R"("/>)";
        text += "</Arcs>" + more;
        buildLevel(levelFile(text, size));
        m_map = &map();
        // Away from the edges, where the cursor would scroll the map.
        moveMouse(400, 300);
        map().startPlay();
    }

    cFriendMan& man(int32_t point)
    {
        auto* made = dynamic_cast<cFriendMan*>(level().createMan(point));
        EXPECT_NE(made, nullptr);
        return *made;
    }

    CircleWayPoint* wayPoint(int32_t point) const
    {
        return dynamic_cast<CircleWayPoint*>(m_map->getLevelModel().getWayPointObject(point));
    }

    // The level point as the map shows it now.
    Vector2 onScreen(Vector2 level) const
    {
        m_map->toMapPoint(level);
        return level;
    }

    void frame()
    {
        ++m_frame;
        tick(kFrameMs);
    }

    int m_frame = 0;
    cTacticMap* m_map = nullptr;
    // What the tests' goals write; it outlives the goals, which go at the
    // end of a tick, the last one in the tear-down.
    std::vector<std::string> m_journal;
};

inline float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

} // namespace rwtest
