// The economy on a level made in code, with no level screen at all: a man
// carries the goods a port holds along the roads to the warehouse, and
// where no way joins the two he leaves them where they are. Only the
// engine's ticks and the level's goal pass run; the man, his goal and the
// storages reach the level as they reach the screen's.
#include "game/units/loadGoal.h"
#include "tests/support/codeLevel.h"
#include "tests/support/testStorage.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using tPort = rwtest::TestStorage<eLevelObjectType::Port>;
using tWarehouse = rwtest::TestStorage<eLevelObjectType::Warehouse>;

constexpr int32_t kCodeWood = static_cast<int32_t>(eCargoType::Wood);

class LevelInCodeTest : public rwtest::UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        // Plain way points: the test needs no circle of men.
        setLevelObjectMaker(eLevelObjectType::WayPoint, rwtest::makeStorage<Engine::cStorage<rwtest::TestWayPoint, 0>>);
        setLevelObjectMaker(eLevelObjectType::Port, rwtest::makeStorage<tPort>);
        setLevelObjectMaker(eLevelObjectType::Warehouse, rwtest::makeStorage<tWarehouse>);
        startEngine();
    }

    void TearDown() override
    {
        m_level.reset();
        UnitsTest::TearDown();
    }

    // Ticks with the level's goal pass before each, until `done` holds;
    // the points the man stood at, each once, in the order he reached them.
    std::vector<int32_t> play(iMan& man, const std::function<bool()>& done)
    {
        std::vector<int32_t> walked{man.getPointIndex()};
        for (int i = 0; i < 2000 && !done(); ++i) {
            m_level->assignGoals();
            tick();
            if (man.getPointIndex() != walked.back())
                walked.push_back(man.getPointIndex());
        }
        EXPECT_TRUE(done()) << "the play came to its end";
        return walked;
    }

    std::optional<rwtest::CodeLevel> m_level;
};

TEST_F(LevelInCodeTest, AManCarriesThePortsGoodsAlongTheRoadsToTheWarehouse)
{
    struct sCase {
        const char* name;
        std::vector<eArcType> arcs; // 0-1, 1-2, 2-3
        std::vector<int32_t> walked;
        int32_t portWood;
        int32_t warehouseWood;
    };
    const sCase cases[] = {
        {"roads all the way", {eArcType::PlayerRoad, eArcType::PlayerRoad, eArcType::PlayerRoad}, {0, 1, 2, 3}, 2, 1},
        {"a road bed on the way", {eArcType::PlayerRoad, eArcType::DamagedRoad, eArcType::PlayerRoad}, {0, 1, 2, 3},
         2, 1},
        // The warehouse is off the network: he fetches, finds no storage to
        // carry to, and the port keeps its goods.
        {"no way on from the port", {eArcType::PlayerRoad, eArcType::PlayerRoad}, {0, 1}, 3, 0},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_level.emplace();
        rwtest::CodeLevel& built = *m_level;
        cLevel& level = built.level();
        built.points({{100, 100}, {200, 100}, {300, 100}, {400, 100}});
        for (std::size_t i = 0; i < c.arcs.size(); ++i)
            built.arc(static_cast<int32_t>(i), static_cast<int32_t>(i) + 1, c.arcs[i]);
        level.createWayPoints();
        tPort& port = built.make<tPort>(eLevelObjectType::Port);
        port.place(1, true, goods(0, 0, 3, 0, 0));
        built.stand(port, 1);
        tWarehouse& warehouse = built.make<tWarehouse>(eLevelObjectType::Warehouse);
        warehouse.place(3, true, goods(0, 0, 0, 0, 0));
        built.stand(warehouse, 3);
        iMan& man = built.man(0);
        level.getTransactionManager()->addGoal(new cLoadGoal(1, kCodeWood));

        const std::vector<int32_t> walked =
            play(man, [&] { return level.getTransactionManager()->getGoals().empty() && !man.getGlobalGoal(); });
        EXPECT_EQ(walked, c.walked);
        EXPECT_EQ(port.getCargo().amounts[kCodeWood], c.portWood);
        EXPECT_EQ(warehouse.getCargo().amounts[kCodeWood], c.warehouseWood);
        EXPECT_EQ(man.getCargo().getTotal(true), 0) << "his hands are empty again";
        EXPECT_EQ(level.getFreeMen(), (std::vector<iMan*>{&man}));
        m_level.reset();
    }
}

} // namespace
