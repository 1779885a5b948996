// The registries: membership by how an object was made, creation order,
// and the end-of-tick check for views that are queued or dead.
#include "engine/ui/viewManager.h"
#include "game/common/levelBackgroundObject.h"
#include "game/level/storage.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using enum eLevelObjectType;
using rwtest::TestLevelObject;
using tRoad = TestLevelObject<Road>;
using tStoredRoad = Engine::cStorage<tRoad, 0>;

// Collects the registered addresses in registry order, without their serials. As void pointers
// they compare by bare address, so the expected pointers must first be cast to T, because a base
// part need not start where the whole object does.
template <class T>
std::vector<const void*> members()
{
    std::vector<const void*> out;
    for (const auto& [serial, object] : Engine::cStorage<T, 0>::getInstances())
        out.push_back(object);
    return out;
}

class RegistryTest : public rwtest::LevelTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the level starts, and each test gives its objects the
        // screen as parent.
        LevelTest::SetUp();
        startLevel();
    }
};

TEST_F(RegistryTest, OnlyObjectsMadeThroughTheWrapperAreRegisteredInTheOrderMade)
{
    // The unwrapped road is made between two wrapped ones, so a registry that took it in would
    // show it second in the list.
    auto* a = new tStoredRoad(&screen());
    auto* plain = new tRoad(&screen());
    auto* b = new tStoredRoad(&screen());
    auto* c = new tStoredRoad(&screen());
    EXPECT_EQ(members<tRoad>(), (std::vector<const void*>{static_cast<tRoad*>(a), static_cast<tRoad*>(b),
                                                          static_cast<tRoad*>(c)}));
    // Removing the middle one of three shows that the rest keep their order: a, b, c becomes a, c.
    delete b;
    EXPECT_EQ(members<tRoad>(), (std::vector<const void*>{static_cast<tRoad*>(a), static_cast<tRoad*>(c)}));
    delete a;
    delete c;
    delete plain;
    EXPECT_TRUE(members<tRoad>().empty());
}

TEST_F(RegistryTest, BackgroundPicturesMadeThroughTheWrapperAreRegistered)
{
    using tStored = Engine::cStorage<cLevelBackgroundObject, 0>;
    // The same rule for a class that is no test double: the unwrapped picture stays out, and
    // deleting the first leaves just the second.
    auto* first = new tStored(&screen());
    auto* plain = new cLevelBackgroundObject(&screen());
    auto* second = new tStored(&screen());
    EXPECT_EQ(members<cLevelBackgroundObject>(),
              (std::vector<const void*>{static_cast<cLevelBackgroundObject*>(first),
                                        static_cast<cLevelBackgroundObject*>(second)}));
    delete first;
    EXPECT_EQ(members<cLevelBackgroundObject>(),
              (std::vector<const void*>{static_cast<cLevelBackgroundObject*>(second)}));
    delete plain;
    delete second;
}

TEST_F(RegistryTest, TheTickEndCheckNamesARegisteredViewQueuedForDestruction)
{
    auto* road = new tStoredRoad(&screen());
    EXPECT_TRUE(findStaleRegistryEntries().empty());
    // Queueing does not delete yet, so the road is still registered while marked for destruction,
    // which is the state the check reports.
    Engine::cViewManager::queueDestroy(road);
    const std::vector<std::string> stale = findStaleRegistryEntries();
    // Has to stop the test on failure, since the next lines read the first entry.
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_NE(stale[0].find("TestLevelObject"), std::string::npos) << stale[0];
    EXPECT_NE(stale[0].find("queued for destruction"), std::string::npos) << stale[0];
    // The end of the tick deletes it, and its destructor leaves the set.
    endTick();
    EXPECT_TRUE(findStaleRegistryEntries().empty());
    EXPECT_TRUE(members<tRoad>().empty());
}

} // namespace
