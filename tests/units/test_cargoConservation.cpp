// Cargo is conserved: on a level with deliveries under way, cancels of
// goals with and without men, a destroyed provider and a removed man, the
// goods in the storages, their locks, the men's hands and the unit's
// delivered store add up, frame after frame, to what the level held less
// what left it with the provider or the man removed.
#include "game/level/transactionManager.h"
#include "tests/units/goalDoubles.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::TestUnit;
using tWarehouse = rwtest::TestStorage<eLevelObjectType::Warehouse>;

class ConservationTest : public rwtest::UnitsTest {
protected:
    sResources total() const
    {
        sResources sum;
        auto add = [&sum](const sResources& r) {
            for (std::size_t k = 0; k < sum.amounts.size(); ++k)
                sum.amounts[k] += r.amounts[k];
        };
        for (const cViewHandle<tWarehouse>& handle : warehouses)
            if (tWarehouse* w = handle.get()) {
                add(w->getCargo());
                add(w->getLocked());
            }
        for (const cViewHandle<cFriendMan>& handle : men)
            if (cFriendMan* m = handle.get())
                add(m->getCargo());
        add(unit->getDeliveredCargo());
        return sum;
    }

    static void subtract(sResources& from, const sResources& r)
    {
        for (std::size_t k = 0; k < from.amounts.size(); ++k)
            from.amounts[k] -= r.amounts[k];
    }

    std::vector<cViewHandle<tWarehouse>> warehouses;
    std::vector<cViewHandle<cFriendMan>> men;
    TestUnit* unit = nullptr;
};

TEST_F(ConservationTest, CargoIsConservedThroughDeliveriesCancelsAndRemovals)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        build({{100, 100}, {200, 100}, {300, 100}, {400, 100}, {300, 200}},
              {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {2, 4, 1}});
        map().setTasksProcessDelay(0.0f);
        warehouses.clear();
        men.clear();
        for (int32_t point : {1, 3}) {
            auto* w = new tWarehouse(&map());
            w->place(point, true, goods(500, 0, 12, 9, 0));
            map().getPoint(point).object = w;
            warehouses.emplace_back(w);
        }
        unit = new TestUnit(&map());
        unit->place(map(), 2, goods(100000, 0, 1000, 1000, 0));
        unit->setDelivering();
        for (int i = 0; i < 3; ++i)
            men.emplace_back(&man(i % 2 == 0 ? 0 : 4));

        sResources expected = total();
        int32_t transaction = 100;
        std::vector<int32_t> transactions;
        bool providerDestroyed = false;
        bool manRemoved = false;
        for (int f = 0; f < 900; ++f) {
            if (f % 15 == 0) {
                switch (pick(8)) {
                case 0:
                case 1:
                case 2: {
                    auto* w = warehouses[static_cast<std::size_t>(pick(2))].get();
                    if (!w)
                        break;
                    const int32_t kind = pick(2) == 0 ? static_cast<int32_t>(eCargoType::Money)
                                                      : static_cast<int32_t>(eCargoType::Wood) + pick(2);
                    unit->createDeliveryGoalForBuilding(w, kind, 1 + pick(kind == 0 ? 90 : 3), ++transaction);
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
                        map().getTransactionManager()->removeTransaction(
                            transactions[static_cast<std::size_t>(pick(static_cast<int>(transactions.size())))]);
                    break;
                case 5:
                    if (!providerDestroyed && f > 200) {
                        providerDestroyed = true;
                        tWarehouse* w = warehouses[static_cast<std::size_t>(pick(2))].get();
                        subtract(expected, w->getCargo());
                        subtract(expected, w->getLocked());
                        map().getPoint(w->getPoint()).object = nullptr;
                        delete w;
                    }
                    break;
                case 6:
                    if (!manRemoved && f > 100) {
                        manRemoved = true;
                        cFriendMan* m = men[static_cast<std::size_t>(pick(3))].get();
                        subtract(expected, m->getCargo());
                        delete m;
                    }
                    break;
                default:
                    break;
                }
            }
            frame();
            ASSERT_EQ(total(), expected) << "frame " << f;
        }
        EXPECT_GT(unit->getDeliveredCargo().getTotal(true), 0) << "deliveries arrived";
        EXPECT_TRUE(providerDestroyed && manRemoved);
        map().clearLevel();
        endTick();
        m_map = nullptr;
    }
}

} // namespace
