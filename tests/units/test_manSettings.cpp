// The men's type settings of the sample data, loaded by a real man: every
// key the man reads, his looks and the children his settings give.
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/widgets/priceList.h"
#include "game/widgets/simpleEffect.h"
#include "tests/support/testStorage.h"
#include "tests/units/unitsTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using rwtest::UnitsModelTest;

class ManSettingsTest : public UnitsModelTest {
protected:
    void SetUp() override
    {
        // The settings come from the sample data's own files, so the numbers expected below follow
        // those files and have to change with them.
        setUpOnSampleData();
    }

    // A man loaded from the settings file, as the object factory does.
    cFriendMan& loaded(const char* file)
    {
        Engine::iXmlNode* settings = Engine::getResourceManager()->getXml(file);
        EXPECT_NE(settings, nullptr) << file;
        auto* man = new cFriendMan(&root());
        man->load(*settings);
        return *man;
    }
};

TEST_F(ManSettingsTest, TheWorkersSettingsGiveEveryKeyAndLook)
{
    cFriendMan& worker = loaded("GameLogic/FriendMan.xml");
    EXPECT_EQ(worker.getRoadSpeed(), 60.0f);
    EXPECT_EQ(worker.getCrossCountrySpeed(), 0.5f);
    EXPECT_EQ(worker.getCargoFactor(), 0.8f);
    EXPECT_EQ(worker.getWalkAnimationSpeed(), 1.0f);
    EXPECT_EQ(worker.getAccelerationFactor(), 2.0f);
    EXPECT_EQ(worker.getMaxAcceleration(), 10.0f);
    EXPECT_EQ(worker.getDeltaYaw(), 0.1f);
    EXPECT_EQ(worker.getDefaultCapacity(), 1);
    EXPECT_EQ(worker.getKickDelta(), 40.0f);
    EXPECT_EQ(worker.getExchangeBufferTime(), 0.5f);
    EXPECT_EQ(worker.getTurnDistance(), 10.0f);
    for (const char* look : {"walk_no_cargo", "walk_no_cargo_offroad", "walk_with_money", "walk_with_food",
                             "walk_with_wood", "walk_with_stone", "walk_with_iron", "walk_with_iron_tool",
                             "wait_no_cargo", "collision", "build_road", "build_road_tool", "upgrade", "upgrade_tool",
                             "i_am_free"}) {
        const Engine::cState* state = worker.findState(look);
        // ASSERT, as the next line reads through the pointer; a look that is present but has no
        // texture fails separately.
        ASSERT_NE(state, nullptr) << look;
        EXPECT_NE(state->getTexture(), nullptr) << look;
    }
    EXPECT_NE(worker.getShadow()->getTexture(), nullptr);
    EXPECT_FALSE(worker.getShadow()->isVisible());
    worker.setCargo(rwtest::goods(0, 0, 0, 1, 0));
    worker.updateAnimation();
    EXPECT_EQ(worker.getLookName(), "walk_with_stone");

    worker.setPosition({300.0f, 200.0f});
    worker.show();
    worker.playBuildRoadState({0.0f, -10.0f});
    EXPECT_EQ(worker.getLookName(), "build_road");
    EXPECT_TRUE(worker.getTool()->isVisible());
    // The direction (0, -10) points up the screen, and its length of 10 plays no part: the effect
    // stands 0.75 of the tool's scale ahead of him, so x stays 300 and y is 200 less that reach.
    const float reach = 0.75f * worker.getTool()->getScale().x;
    EXPECT_EQ(worker.getBuildRoadEffect()->getPosition().x, 300.0f);
    EXPECT_FLOAT_EQ(worker.getBuildRoadEffect()->getPosition().y, 200.0f - reach) << "ahead of him";
    EXPECT_TRUE(worker.getBuildRoadEffect()->isVisible());
    // The end of the walk hides the effect and gives the waiting look, even though the stone given
    // above would call for a cargo look on the walk.
    worker.onWalkFinished();
    EXPECT_FALSE(worker.getBuildRoadEffect()->isVisible());
    EXPECT_EQ(worker.getLookName(), "wait_no_cargo");
}

TEST_F(ManSettingsTest, TheEnemysSettingsGiveHisLooksAndHisListOfStolenGoods)
{
    // The enemy's file is loaded into a cFriendMan too: the keys and looks checked here are read
    // the same way from either file.
    cFriendMan& enemy = loaded("GameLogic/EnemyMan.xml");
    EXPECT_EQ(enemy.getRoadSpeed(), 50.0f);
    EXPECT_EQ(enemy.getDefaultCapacity(), 5);
    for (const char* look : {"walk_no_cargo", "walk_with_bag", "walk_with_bag_tool", "wait_no_cargo", "destroy_road",
                             "destroy_road_tool", "build_fence", "build_fence_tool", "steal_res", "steal_res_tool",
                             "walk_with_bomb", "walk_with_bomb_tool", "plant_bomb", "plant_bomb_tool", "pray_idol",
                             "walk_and_pray_0", "walk_and_pray_1", "run_with_flag", "silver_flag", "golden_flag",
                             "blue_flag"})
        EXPECT_NE(enemy.findState(look), nullptr) << look;
    // The list has an entry for each cargo kind, carried or not, so an entry is found by the
    // kind's number: food is 1, and its entry holds the 2 he carries.
    EXPECT_EQ(enemy.getStolenCargo()->getCount(), kCargoTypeCount);
    enemy.setCargo(rwtest::goods(0, 2, 0, 0, 0));
    enemy.updateView(false);
    EXPECT_TRUE(enemy.getStolenCargo()->isVisible() || !enemy.isVisible());
    EXPECT_EQ(enemy.getStolenCargo()->getRequired(1), 2);
}

// Each setting set on a loaded man is what he and his mover read after.
TEST_F(ManSettingsTest, EachSettingSetIsTheOneReadAfter)
{
    // The values for yaw, kick and cross-country speed differ from the file's 0.1, 40 and 0.5, so
    // a setter that did nothing would show. The yaw step is also read from the mover, which must
    // get the new value and not keep the one from loading.
    cFriendMan& worker = loaded("GameLogic/FriendMan.xml");
    worker.setAngleOffset(1.5f);
    worker.setDeltaYaw(0.25f);
    worker.setKickDelta(12.0f);
    worker.setCrossCountrySpeed(0.75f);
    EXPECT_EQ(worker.getAngleOffset(), 1.5f);
    EXPECT_EQ(worker.getDeltaYaw(), 0.25f);
    EXPECT_EQ(worker.getMover().getDeltaYaw(), 0.25f);
    EXPECT_EQ(worker.getKickDelta(), 12.0f);
    EXPECT_EQ(worker.getCrossCountrySpeed(), 0.75f);
}

} // namespace
