// Workers walk on the roads the map draws and wait beside the point they
// are at, however far the player has scrolled the map: the curves round
// buildings and way points stand where the map shows them, and a man put
// on one is not moved by the scroll a second time. Played on the sample
// data's own road, way point and warehouse.
#include "game/buildings/warehouse.h"
#include "game/buildings/wayPoint.h"
#include "game/common/vector2.h"
#include "game/units/friendMan.h"
#include "tests/buildings/sampleDataLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace rwtest;

float distanceBetween(const Vector2& a, const Vector2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

using MenOnTheRoadsTest = SampleDataLevelTest;

TEST_F(MenOnTheRoadsTest, AWorkerWalksOnTheDrawnRoadAndWaitsBesideHisPointWhereverTheMapIsScrolled)
{
    // From a free way point over a bend (point 1) to a warehouse and back;
    // the road into the warehouse runs level with it.
    constexpr int32_t kStart = 0;
    constexpr int32_t kWarehouse = 2;
    // Half the width of the sample road's tiles (Road.xml), and a little
    // for a frame's step.
    constexpr float kRoadHalfWidth = 7.0f + 1.5f;
    const float scrolls[] = {0.0f, 250.0f};
    for (const float scroll : scrolls) {
        SCOPED_TRACE("the map scrolled by " + std::to_string(scroll));
        buildLevel(levelFile(R"(<Points><Point Pos="200,300"/><Point Pos="480,380"/><Point Pos="760,380"/></Points>)"
                             R"(<Arcs><Arc p1="0" p2="1" Type="1"/><Arc p1="1" p2="2" Type="1"/></Arcs><Buildings>)"
                             R"(<Building Type="9" Position="760,380" Level="1"><Points><Point index="2"/></Points>)"
                             R"(</Building></Buildings>)",
                             "1600,600"));
        screen().show();
        screen().startPlay();
        screen().scroll(-static_cast<int32_t>(scroll));
        ASSERT_EQ(screen().getScrollOffset(), scroll);

        cWarehouse* warehouse = nullptr;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<cWarehouse*>(object))
                warehouse = found;
        ASSERT_NE(warehouse, nullptr);
        // The curve men wait on at the point, and its centre as the map
        // shows it now: the ends of the roads drawn to the point.
        auto curveAt = [&](int32_t point) -> cArrangementUnit* {
            if (point == kWarehouse)
                return warehouse;
            return dynamic_cast<cWayPoint*>(level().getWayPointObject(point));
        };
        auto shownCentre = [&](int32_t point) {
            Vector2 centre = curveAt(point)->getCenter();
            screen().toMapPoint(centre);
            return centre;
        };

        // On one of the two roads as drawn, or within the curve round the
        // point he belongs to.
        auto placeOf = [&](const cFriendMan& man) -> std::string {
            const Vector2 at = man.getPosition();
            for (int32_t p = 0; p < 2; ++p) {
                const Vector2 a = shownCentre(p);
                const Vector2 b = shownCentre(p + 1);
                const Vector2 d{b.x - a.x, b.y - a.y};
                const float along = std::clamp(((at.x - a.x) * d.x + (at.y - a.y) * d.y) / (d.x * d.x + d.y * d.y),
                                               0.0f, 1.0f);
                if (distanceBetween(at, Vector2{a.x + d.x * along, a.y + d.y * along}) <= kRoadHalfWidth)
                    return "";
            }
            const int32_t point = man.getPointIndex();
            const Vector2 centre = shownCentre(point);
            if (distanceBetween(at, centre) <= curveAt(point)->getRadius() + 2.0f)
                return "";
            return "at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", off the roads and "
                 + std::to_string(distanceBetween(at, centre)) + " from the centre of point " + std::to_string(point);
        };

        auto* man = dynamic_cast<cFriendMan*>(level().createMan(kStart));
        ASSERT_NE(man, nullptr);
        tick();
        EXPECT_EQ(placeOf(*man), "") << "waiting at the start";
        const int32_t legs[] = {kWarehouse, kStart};
        for (const int32_t to : legs) {
            ASSERT_TRUE(man->walkTo(to, false));
            int ticks = 0;
            // Where he is, not the frame, is what is looked at: the walk's
            // ticks are left undrawn.
            for (; ticks < 2000 && man->getTask(); ++ticks) {
                tickUndrawn();
                const std::string off = placeOf(*man);
                ASSERT_EQ(off, "") << "walking to point " << to << ", tick " << ticks;
            }
            ASSERT_EQ(man->getTask(), nullptr) << "he arrives";
            EXPECT_EQ(man->getPointIndex(), to);
        }
        screen().clearLevel();
    }
}

} // namespace
