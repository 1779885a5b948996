// The walk round a mill to its loading bay, and what the man does there
// for each kind of goal he holds: a delivery starts again at its source,
// now at the bay; a load takes the mill's product to the nearest storage
// with room, or is cancelled when it cannot.
#include "game/units/manWalkToLoadingBay.h"
#include "tests/support/testStorage.h"
#include "tests/units/friendManSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::goods;
using rwtest::UnitsModelTest;

// A storage that is also a mill, so one object can hold the iron and count the men expected to
// load it. The count is public: the test sets it and reads it back to see whether decLoadingMen
// was called.
class BayMill final : public rwtest::TestStorage<eLevelObjectType::IronMill>, public iMill {
public:
    explicit BayMill(Engine::cView* parent) : TestStorage(parent) {}
    int32_t getLoadingMen() const override { return loadingMen; }
    void decLoadingMen() override { --loadingMen; }
    float getLoadingBayAngle() const override { return 1.0f; }
    void onMiningManArrived() override {}
    eMillState getMillState() const override { return eMillState::Idle; }
    void incMiningMen(iMan*) override {}
    void stopMining() override {}

    int32_t loadingMen = 1;
};

// A goal of a given type that writes what happens to it.
class BayGoal final : public cGoal, public iLoadingBayGoal {
public:
    // Starts on the way to the source with cargo type 4, the fifth amount in goods(), which is
    // where the cases put their iron.
    BayGoal(std::vector<std::string>& journal, eGoalType type) : m_journal(journal)
    {
        setType(static_cast<int32_t>(type));
        setCargoType(4);
        setGoingToSrc(true);
    }
    ~BayGoal() override { m_journal.push_back("delete"); }
    bool checkTransaction(int32_t) override { return false; }
    // Without an order of its own, a cancel concerns only this goal and its man.
    bool ownsTransaction() const override { return false; }
    // Writes first and then runs the base cancel, so the man is really released and the goal is
    // later deleted.
    void cancel() override
    {
        m_journal.push_back("cancel");
        cGoal::cancel();
    }
    // The text depends on the flag set through setOnLoadingBay, so "src at the bay" proves the
    // flag was raised before the source step ran again.
    void onSrc() override { m_journal.push_back(onBay ? "src at the bay" : "src"); }
    void setOnLoadingBay(bool on) override { onBay = on; }

    bool onBay = false;

private:
    std::vector<std::string>& m_journal;
};

struct sBayCase {
    const char* name;
    eGoalType type;
    int32_t millIron;
    int32_t loadingMen;
    // The warehouse is full.
    bool storageFull;
    // What the goal is expected to write, leaving out "delete", which the test strips before
    // comparing.
    std::vector<std::string> journal;
    // He walks to the warehouse on point 0 with one iron.
    bool carries;
};

class LoadingBayTest : public UnitsModelTest, public ::testing::WithParamInterface<sBayCase> {
protected:
    // The maker for the iron mill is set after the shared ones, so the level builds a BayMill and
    // standOn<BayMill> can find it.
    void SetUp() override
    {
        UnitsModelTest::SetUp();
        writeFile(dataDir() / "GameLogic/FriendMan.xml", rwtest::kWorkerSettings);
        rwtest::installStorageMakers();
        setLevelObjectMaker(eLevelObjectType::IronMill, [](Engine::cView* parent) -> cLevelObject* {
            return new BayMill(parent);
        });
    }
};

// A load succeeds only with iron in the mill, a man expected and room in the warehouse; three
// cases each take away one of these and expect a cancel. With 5 iron and one expected man, the
// good case leaves 4 iron and no expected men.
INSTANTIATE_TEST_SUITE_P(
    Goals, LoadingBayTest,
    ::testing::Values(
        sBayCase{"ADeliveryStartsAgainAtTheBay", eGoalType::Delivery, 5, 1, false, {"src at the bay"}, false},
        sBayCase{"ALoadTakesTheProductToTheStorage", eGoalType::Load, 5, 1, false, {}, true},
        sBayCase{"ALoadAtAnEmptyMillIsCancelled", eGoalType::Load, 0, 1, false, {"cancel"}, false},
        sBayCase{"ALoadNobodyWasExpectedForIsCancelled", eGoalType::Load, 5, 0, false, {"cancel"}, false},
        sBayCase{"ALoadWithNoStorageWithRoomIsCancelled", eGoalType::Load, 5, 1, true, {"cancel"}, false},
        sBayCase{"AnyOtherGoalLeavesHimAtTheBay", eGoalType::Upgrade, 5, 1, false, {}, false}),
    [](const ::testing::TestParamInfo<sBayCase>& info) { return std::string(info.param.name); });

TEST_P(LoadingBayTest, AtTheBayTheGoalDecides)
{
    const sBayCase& c = GetParam();
    // One building on each end of a single road: the warehouse goes on point 0 and the mill on
    // point 1, where the man starts.
    build({{100, 100}, {200, 100}}, {{0, 1, 1}},
          R"(<Buildings><Building Type="9"><Points><P index="0"/></Points></Building>)"
          R"(<Building Type="10"><Points><P index="1"/></Points></Building></Buildings>)");
    auto* warehouse = rwtest::standOn<rwtest::TestStorage<eLevelObjectType::Warehouse>>(level(), 0);
    auto* mill = rwtest::standOn<BayMill>(level(), 1);
    ASSERT_NE(warehouse, nullptr);
    ASSERT_NE(mill, nullptr);
    // An amount of 100 iron fills the warehouse, so the search for a storage with room finds none.
    warehouse->place(0, true, goods(0, 0, 0, 0, c.storageFull ? 100 : 0));
    mill->place(1, true, goods(0, 0, 0, 0, c.millIron));
    mill->loadingMen = c.loadingMen;

    cFriendMan& m = man(1);
    std::vector<std::string>& journal = m_journal;
    auto* goal = new BayGoal(journal, c.type);
    goal->setSrcPoint(1);
    goal->setMan(&m);
    m.setGlobalGoal(goal);
    m.setTask(std::make_unique<cManWalkToLoadingBay>(&m, mill->getLoadingBayAngle()));
    // Waits for the walk to the bay to end, not for the man to have no task, because a successful
    // load gives him a new walk at once. The limit of 200 frames turns a walk that never ends into
    // a failed assertion instead of a hang.
    for (int i = 0; i < 200 && dynamic_cast<cManWalkToLoadingBay*>(m.getTask()); ++i)
        frame();
    ASSERT_EQ(dynamic_cast<cManWalkToLoadingBay*>(m.getTask()), nullptr);
    // The cancelled goal goes at the end of its frame.
    std::erase(journal, std::string("delete"));
    EXPECT_EQ(journal, c.journal);
    // The goal is read through its pointer only in this branch, where it was not cancelled; after
    // a cancel it may already be deleted.
    if (c.carries) {
        EXPECT_EQ(m.getCargo(), goods(0, 0, 0, 0, 1));
        EXPECT_EQ(mill->getCargo(), goods(0, 0, 0, 0, 4));
        EXPECT_EQ(mill->loadingMen, 0);
        // The load chose its own destination, the warehouse on point 0, and turned the goal round
        // from source to destination.
        EXPECT_EQ(goal->getDstPoint(), 0);
        EXPECT_FALSE(goal->isGoingToSrc());
        EXPECT_TRUE(m.isWalking());
    } else {
        EXPECT_FALSE(m.isWalking());
        EXPECT_EQ(mill->getCargo(), goods(0, 0, 0, 0, c.millIron)) << "nothing taken";
    }
    // Compares the pointer only: a type the bay has no step for is neither cancelled nor replaced.
    if (c.type == eGoalType::Upgrade) {
        EXPECT_EQ(m.getGlobalGoal(), goal) << "he keeps it, without a task";
    }
}

// Needs no mill, since the task takes the angle directly. With no goal to hand him further work,
// the walk must end with no task at all, so the loop can wait for an empty task.
TEST_F(UnitsModelTest, AManWithoutAGoalWaitsAtTheBay)
{
    build({{100, 100}, {200, 100}}, {{0, 1, 1}});
    cFriendMan& m = man(1);
    m.setTask(std::make_unique<cManWalkToLoadingBay>(&m, 1.0f));
    for (int i = 0; i < 200 && m.getTask(); ++i)
        frame();
    EXPECT_TRUE(m.isIdle());
}

} // namespace
