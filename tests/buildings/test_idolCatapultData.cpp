// The idol's and the catapults' settings of the sample data, loaded by the
// real classes, and the sample level that shows them: its places for the
// idol and the player's catapult, and the enemy's catapult aimed at the
// warehouse.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/warehouse.h"
#include "game/common/profileVariables.h"
#include "game/level/levelObjectFactory.h"
#include "game/units/unitMakers.h"
#include "tests/buildings/sampleDataLevel.h"
#include "tests/support/levelFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest;

// Checks that the sample settings and the code that reads them agree. The first test makes an idol
// and both kinds of catapult through the level's object factory, steps the idol and the player's
// catapult through their levels, and compares the numbers and looks they report. The second
// searches the sample level file for a level with an enemy catapult, starts the screen on it, and
// examines the objects and way points that result. Look names are strings put together from level
// and bucket numbers, so a renamed state in the data shows up here as a missing look.
class IdolCatapultDataTest : public SampleDataLevelTest {
protected:
    // The type number goes through the factory, and the cast then checks that this number yields
    // the class T.
    template <class T>
    T& made(eLevelObjectType type)
    {
        auto* object = dynamic_cast<T*>(createLevelObject(static_cast<int32_t>(type), &screen()));
        EXPECT_NE(object, nullptr);
        return *object;
    }

    // A missing look ends this helper at once, leaving the later names unchecked, but the calling
    // test goes on. A look without a texture is only recorded, and the loop continues.
    static void expectLooks(const cLevelObject& object, std::initializer_list<const char*> looks)
    {
        for (const char* look : looks) {
            const Engine::cState* state = object.findState(look);
            ASSERT_NE(state, nullptr) << look;
            EXPECT_NE(state->getTexture(), nullptr) << look;
        }
    }
};

TEST_F(IdolCatapultDataTest, TheSettingsGiveEveryLevelAndLook)
{
    cIdol& idol = made<cIdol>(eLevelObjectType::Idol);
    // Six levels means 0 to 5. The assertion stops the test before a level outside the list can be
    // set.
    ASSERT_EQ(idol.getLevels().size(), 6u);
    // Level 1 is pinned to exact values because it is the base from which the loop below starts
    // comparing.
    idol.setLevel(1);
    EXPECT_EQ(idol.getLevelCapacity(), 2);
    EXPECT_FLOAT_EQ(idol.getDamageRadius(), 160.0f);
    EXPECT_EQ(idol.getPrey(), 1);
    EXPECT_LT(idol.getPrey(), idol.getLevelCapacity());
    EXPECT_FLOAT_EQ(idol.getPlannedAlpha(), 0.5f);
    EXPECT_FLOAT_EQ(idol.getStartDelay(), 0.6f);
    EXPECT_FLOAT_EQ(idol.getPraySoundTime(), 3.0f);
    expectLooks(idol, {"wait_state_upgrade_0", "wait_state_upgrade_1", "wait_state_upgrade_3", "wait_state_upgrade_4",
                       "wait_state_upgrade_5", "wait_state_upgrade_1_carried", "wait_state_upgrade_5_carried",
                       "common_base"});
    // Each level draws more raiders from farther and wins more of them
    // over, always fewer than pray, so that some are left to carry it off.
    for (int32_t level = 2; level < 6; ++level) {
        SCOPED_TRACE(level);
        // Steps back one level to read the old values before the new level overwrites them: the
        // first pass compares 1 with 2, the last 4 with 5.
        idol.setLevel(level - 1);
        const int32_t capacity = idol.getLevelCapacity();
        const float radius = idol.getDamageRadius();
        const int32_t prey = idol.getPrey();
        idol.setLevel(level);
        EXPECT_GT(idol.getLevelCapacity(), capacity);
        EXPECT_GT(idol.getDamageRadius(), radius);
        // Prey may stay equal from one level to the next, while capacity and radius must strictly
        // grow.
        EXPECT_GE(idol.getPrey(), prey);
        EXPECT_LT(idol.getPrey(), idol.getLevelCapacity());
    }

    cPlayerCatapult& catapult = made<cPlayerCatapult>(eLevelObjectType::PlayerCatapult);
    // Levels 0 to 3; the loop below covers 1 to 3.
    ASSERT_EQ(catapult.getLevels().size(), 4u);
    catapult.setLevel(2);
    EXPECT_FLOAT_EQ(catapult.getDamageRadius(), 300.0f);
    EXPECT_EQ(catapult.getChargePrice().get(eCargoType::Stone), 2);
    EXPECT_FLOAT_EQ(catapult.getBulletSpeed(), 260.0f);
    expectLooks(catapult, {"wait_state_upgrade_1_shot", "wait_state_upgrade_1_shotting_bullet",
                           "wait_state_upgrade_2_bullet_2", "wait_state_upgrade_3_bullet_3"});
    // The damage area is a view of its own, not one of the catapult's states, so expectLooks does
    // not reach it.
    EXPECT_NE(catapult.getDamageAreaView()->getTexture(), nullptr);
    // Each level's charge fits the bucket looks of that level.
    for (int32_t level = 1; level < 4; ++level) {
        catapult.setLevel(level);
        const int32_t stones = catapult.getChargePrice().get(eCargoType::Stone);
        // A charge may not need more stones than the level's number, the same limit the bucket
        // loop below uses.
        EXPECT_LE(stones, level);
        // The price picks the look: level 2 costs 2 stones, so "wait_state_upgrade_2_bullet_2"
        // must exist.
        EXPECT_NE(catapult.findState("wait_state_upgrade_" + std::to_string(level) + "_bullet_"
                                     + std::to_string(stones)),
                  nullptr);
        // The charge view shows the level's look with every bucket it may
        // hold: what a bomb or a finished level leaves on show.
        for (int32_t bucket = 1; bucket <= level; ++bucket)
            EXPECT_NE(catapult.findState("wait_state_upgrade_" + std::to_string(level) + "_charged_"
                                         + std::to_string(bucket)),
                      nullptr)
                << level << " " << bucket;
    }

    cEnemyCatapult& enemy = made<cEnemyCatapult>(eLevelObjectType::EnemyCatapult);
    EXPECT_FLOAT_EQ(enemy.getHeight(), 40.0f);
    expectLooks(enemy, {"wait_state_upgrade_1", "wait_state_upgrade_1_shot", "wait_state_upgrade_1_shotting_bullet",
                        "wait_state_upgrade_1_charged_1", "wait_state_upgrade_1_bullet_1"});
}

TEST_F(IdolCatapultDataTest, TheSampleLevelOffersPlacesAndAimsItsEnemyCatapultAtTheWarehouse)
{
    // The level of the file with the enemy's catapult.
    const Engine::iXmlNode* file = Engine::getResourceManager()->getXml("LevelMap.lvl");
    // Stays at -1 until a level matches, which also keeps the outer loop running.
    int32_t found = -1;
    ASSERT_NE(file, nullptr);
    for (uint32_t i = 0; i < file->getChildCount() && found < 0; ++i) {
        Engine::iXmlNode* level = nullptr;
        Engine::iXmlNode* buildings = nullptr;
        // The order matters: each call fills the pointer that the next check uses. Entries without
        // buildings are passed over but still count in the index.
        if (!file->getChildAt(i, level) || !level || !level->getChild("Buildings", buildings) || !buildings)
            continue;
        for (uint32_t b = 0; b < buildings->getChildCount(); ++b) {
            Engine::iXmlNode* building = nullptr;
            std::wstring type;
            // An unreadable entry leaves the type empty, so it cannot match.
            if (buildings->getChildAt(b, building) && building)
                building->getAttribute(type, L"Type");
            if (type == L"7")
                found = static_cast<int32_t>(i);
        }
    }
    ASSERT_GE(found, 0);
    // Must be set before the screen is initialized, which starts the level chosen here.
    Engine::cProfileManager::setInt(profileKey::currentLevel, found);
    screen().initialize(true);

    cEnemyCatapult* enemy = nullptr;
    cWarehouse* warehouse = nullptr;
    for (cLevelObject* object : level().getLevelObjects()) {
        if (auto* e = dynamic_cast<cEnemyCatapult*>(object))
            enemy = e;
        if (auto* w = dynamic_cast<cWarehouse*>(object))
            warehouse = w;
    }
    ASSERT_NE(enemy, nullptr);
    ASSERT_NE(warehouse, nullptr);
    // The source point is the place under fire, so the object standing there has to be the
    // warehouse.
    EXPECT_EQ(level().getPoint(enemy->getSrcPoint()).object, warehouse);
    EXPECT_TRUE(enemy->isRepeating());
    EXPECT_GT(enemy->getStartTime(), 0.0f);
    // The connection is set by hand before the target is asked about.
    enemy->setEnemyConnected(true);
    EXPECT_TRUE(enemy->isTargetValid());

    int32_t idolPlaces = 0;
    int32_t catapultPlaces = 0;
    for (int32_t point = 0; point < level().getPointCount(); ++point) {
        // Each point's object must also be a way point; a failed cast ends the test before it is
        // used.
        const auto* wayPoint = dynamic_cast<const iWayPoint*>(level().getWayPointObject(point));
        ASSERT_NE(wayPoint, nullptr);
        // The two counts are independent: a point that allows both buildings adds to both.
        idolPlaces += wayPoint->isIdolAllowed() ? 1 : 0;
        catapultPlaces += wayPoint->isCatapultAllowed() ? 1 : 0;
    }
    EXPECT_GE(idolPlaces, 1);
    EXPECT_GE(catapultPlaces, 1);
}

} // namespace
