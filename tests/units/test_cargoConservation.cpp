// Cargo is conserved: on a level with deliveries under way from two
// warehouses and a mill, cancels of goals with and without men (and of men
// whose provider is gone), a destroyed provider and a removed man, the ledger of the level (every
// storage, every lock, every man's hands) changes, frame after frame, only
// by what the level reports spent on the unit's price and by what the test
// itself took away with the provider it deleted. Once the orders stop and
// the men are done, nothing is left locked or carried.
#include "game/level/transactionManager.h"
#include "tests/support/cargoLedger.h"
#include "tests/units/goalDoubles.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::TestMill;
using rwtest::TestUnit;
using rwtest::tWarehouse;

// On the real screen, whose frame runs the level's step: men who meet on
// the way swap their jobs in the step's pass-by (cLevel::processPassBy), a
// few times in every run, and the ledger holds through those swaps too. The
// men's model fixture runs the goal pass alone, where no men swap.
class ConservationOnScreenTest : public rwtest::UnitsTest {
protected:
    cCargoStorage* provider(std::size_t i) const { return dynamic_cast<cCargoStorage*>(providers[i].get()); }

    std::vector<cViewHandle<cLevelObject>> providers;
    std::vector<cViewHandle<cFriendMan>> men;
    TestUnit* unit = nullptr;
};

TEST_F(ConservationOnScreenTest, CargoIsConservedThroughDeliveriesCancelsAndRemovals)
{
    rwtest::installStorageMakers();
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}, {300, 200}, {200, 200}},
              {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {2, 4, 1}, {4, 5, 1}},
              R"(<Buildings><Building Type="9"/><Building Type="9"/></Buildings>)");
        level().setTasksProcessDelay(0.0f);
        providers.clear();
        men.clear();
        // The level's warehouses, on points 1 and 3: where a load whose
        // provider is gone can go.
        int32_t point = 1;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* w = dynamic_cast<tWarehouse*>(object)) {
                w->place(point, true, goods(500, 0, 12, 9, 0));
                level().getPoint(point).object = w;
                providers.emplace_back(w);
                point += 2;
            }
        ASSERT_EQ(providers.size(), 2u);
        auto* mill = new TestMill(&screen());
        mill->place(5, true, goods(0, 0, 8, 0, 0));
        level().getPoint(5).object = mill;
        providers.emplace_back(mill);
        unit = new TestUnit(&screen());
        unit->place(level(), 2, goods(100000, 0, 1000, 1000, 0));
        unit->setDelivering();
        for (int i = 0; i < 3; ++i)
            men.emplace_back(&man(i % 2 == 0 ? 0 : 4));

        rwtest::CargoLedger ledger;
        ledger.start(screen());
        const sResources consumedBefore = level().getCargoFlow().getConsumed();
        int32_t transaction = 100;
        std::vector<int32_t> transactions;
        bool providerDestroyed = false;
        bool manRemoved = false;
        for (int f = 0; f < 1500; ++f) {
            if (f % 15 == 0 && f < 900) {
                switch (pick(8)) {
                case 0:
                case 1:
                case 2: {
                    const auto i = static_cast<std::size_t>(pick(3));
                    cLevelObject* from = providers[i].get();
                    if (!from)
                        break;
                    const bool isMill = i == 2;
                    const int32_t kind = isMill || pick(2) != 0 ? static_cast<int32_t>(eCargoType::Wood) + pick(2)
                                                                : static_cast<int32_t>(eCargoType::Money);
                    unit->createDeliveryGoalForBuilding(from, kind, 1 + pick(kind == 0 ? 90 : 3), ++transaction);
                    transactions.push_back(transaction);
                    break;
                }
                case 3:
                    for (const cViewHandle<cFriendMan>& handle : men)
                        if (cFriendMan* m = handle.get(); m && m->getGlobalGoal()) {
                            m->getGlobalGoal()->cancel();
                            break;
                        }
                    break;
                case 4:
                    if (!transactions.empty())
                        level().getTransactionManager()->removeTransaction(
                            transactions[static_cast<std::size_t>(pick(static_cast<int>(transactions.size())))]);
                    break;
                case 5:
                    if (!providerDestroyed && f > 200) {
                        providerDestroyed = true;
                        auto* w = dynamic_cast<tWarehouse*>(providers[static_cast<std::size_t>(pick(2))].get());
                        ledger.takenAway(w->getCargo());
                        ledger.takenAway(w->getLocked());
                        level().getPoint(w->getPoint()).object = nullptr;
                        delete w;
                    }
                    break;
                case 6:
                    if (!manRemoved && f > 100) {
                        cFriendMan* m = men[static_cast<std::size_t>(pick(3))].get();
                        if (!m->getGlobalGoal())
                            break;
                        manRemoved = true;
                        m->removeFromLevel();
                        EXPECT_EQ(m->getCargo().getTotal(true), 0) << "what he carried is set aside again";
                        men.emplace_back(&man(0));
                    }
                    break;
                default:
                    break;
                }
            }
            frame();
            const std::string failure = ledger.check(screen());
            ASSERT_TRUE(failure.empty()) << "frame " << f << ": " << failure;
        }
        EXPECT_GT(level().getCargoFlow().getConsumed().getTotal(true), consumedBefore.getTotal(true))
            << "deliveries arrived";
        EXPECT_TRUE(providerDestroyed && manRemoved);
        // The orders are over: nothing is held back for them any more.
        EXPECT_TRUE(level().getTransactionManager()->getGoals().empty());
        for (std::size_t i = 0; i < providers.size(); ++i) {
            if (cCargoStorage* storage = provider(i)) {
                EXPECT_EQ(storage->getLocked().getTotal(true), 0) << "provider " << i;
            }
        }
        for (const cViewHandle<cFriendMan>& handle : men)
            if (cFriendMan* m = handle.get()) {
                EXPECT_EQ(m->getGlobalGoal(), nullptr);
                EXPECT_EQ(m->getCargo().getTotal(true), 0);
            }
        screen().clearLevel();
        endTick();
        m_builtScreen = nullptr;
    }
}

} // namespace
