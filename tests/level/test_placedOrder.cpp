// The player's pick of a point where an idol or a catapult is planned, on
// the level alone: the level checks the planned building, then has its way
// point build it, one operation for both kinds; a refusal builds nothing.
#include "game/level/buildingsSeam.h"
#include "game/level/fieldObject.h"
#include "game/level/level.h"
#include "game/level/upgradableUnit.h"
#include "tests/support/levelFixture.h"
#include "tests/support/levelText.h"
#include "tests/support/recordingGoal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using rwtest::LevelModelTest;
using rwtest::tJournal;

tJournal& builds()
{
    static tJournal lines;
    return lines;
}

// A way point on which the test plans an idol, a catapult or both. Its
// builds are noted, and find the price in the storages as the test says.
class PlacingWayPoint : public rwtest::TestWayPoint {
public:
    using TestWayPoint::TestWayPoint;

    cLevelObject* getIdol() const override { return idol; }
    cLevelObject* getCatapult() const override { return catapult; }
    bool isIdolPlanned() const override { return idol != nullptr; }
    bool isCatapultPlanned() const override { return catapult != nullptr; }
    bool buildIdol() override
    {
        builds().push_back("build idol");
        return storagesPay;
    }
    bool buildCatapult() override
    {
        builds().push_back("build catapult");
        return storagesPay;
    }

    cLevelObject* idol = nullptr;
    cLevelObject* catapult = nullptr;
    bool storagesPay = true;
};

// A planned idol or catapult: idle unless the test says otherwise, and
// buildable as the test says.
template <eLevelObjectType Type>
class Planned : public cFieldObject<cLevelObject>, public cUpgradableUnit, public iPlacedBuilding {
public:
    explicit Planned(Engine::cView* parent) : cFieldObject<cLevelObject>(parent) {}
    eLevelObjectType getTypeId() const override { return Type; }
    int32_t getPoint() override { return -1; }
    void onWorkerArrived() override {}
    bool damage(int32_t) override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    bool canBuild() override { return buildable; }

    bool buildable = true;
};

class PlacedOrderTest : public LevelModelTest {
protected:
    void SetUp() override
    {
        LevelModelTest::SetUp();
        installLevelMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new Engine::cStorage<PlacingWayPoint, 0>(parent);
        });
        // Points 0 and 1 are reached by the player's roads, point 2 is not.
        buildLevel(levelFile(rwtest::pointsInARow(3)));
        level().getPoint(0).setPlayerConnected(true);
        level().getPoint(1).setPlayerConnected(true);
        builds().clear();
    }

    PlacingWayPoint& wayPoint(int32_t point)
    {
        return *dynamic_cast<PlacingWayPoint*>(level().getWayPointAt(point));
    }
};

TEST_F(PlacedOrderTest, APlannedIdolOrCatapultIsCheckedThenBuiltByItsWayPoint)
{
    struct Case {
        const char* name;
        int32_t point;
        bool idol;
        bool catapult;
        bool idle;
        bool buildable;
        bool storagesPay;
        ePlacedOrder result;
        tJournal builds;
    };
    using enum ePlacedOrder;
    const Case cases[] = {
        {"nothing planned", 0, false, false, true, true, true, NonePlanned, {}},
        {"an idol", 0, true, false, true, true, true, Ordered, {"build idol"}},
        {"a catapult", 1, false, true, true, true, true, Ordered, {"build catapult"}},
        {"both, of which the idol goes first", 1, true, true, true, true, true, Ordered, {"build idol"}},
        {"an idol under way", 0, true, false, false, true, true, Refused, {}},
        {"a catapult under way", 1, false, true, false, true, true, Refused, {}},
        {"an idol the level cannot build now", 0, true, false, true, false, true, Refused, {}},
        {"a catapult the level cannot build now", 1, false, true, true, false, true, Refused, {}},
        {"an idol whose price the storages cannot bring", 0, true, false, true, true, false, Refused, {"build idol"}},
        {"a catapult whose price the storages cannot bring", 1, false, true, true, true, false, Refused,
         {"build catapult"}},
        {"an idol where the roads do not reach", 2, true, false, true, true, true, NonePlanned, {}},
        {"a point off the level", 3, false, false, true, true, true, NonePlanned, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Planned<eLevelObjectType::Idol> idol(&root());
        Planned<eLevelObjectType::PlayerCatapult> catapult(&root());
        for (cUpgradableUnit* unit : {static_cast<cUpgradableUnit*>(&idol), static_cast<cUpgradableUnit*>(&catapult)})
            if (!c.idle)
                unit->setDelivering();
        idol.buildable = catapult.buildable = c.buildable;
        if (c.point < level().getPointCount()) {
            wayPoint(c.point).idol = c.idol ? &idol : nullptr;
            wayPoint(c.point).catapult = c.catapult ? &catapult : nullptr;
            wayPoint(c.point).storagesPay = c.storagesPay;
        }
        builds().clear();
        EXPECT_EQ(level().orderPlaced(c.point), c.result);
        EXPECT_EQ(builds(), c.builds);
        for (int32_t point = 0; point < level().getPointCount(); ++point)
            wayPoint(point).idol = wayPoint(point).catapult = nullptr;
    }
}

} // namespace
