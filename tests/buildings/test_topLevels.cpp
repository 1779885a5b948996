// Every kind of building the player raises, raised through play from its
// first level to its top over the shipped type settings: the kind's plans
// held, each step ordered by a click on the upgrade badge, its price
// carried from the camp by the men and worked off, and after each step
// what the player sees: the level, that level's picture, what the level
// gives (room, reach) grown, and at the top no badge left to click.
#include "game/buildings/buildingGoals.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/idol.h"
#include "game/buildings/mill.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/warehouse.h"
#include "game/units/roadPlan.h"
#include "tests/buildings/sampleDataLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace rwtest;

// A kind: its type, the plan its level 1 needs (level n needs the plan
// n - 1 after it), its top level as shipped, the stem of its pictures
// (one a level, "<stem><level>.png") and what a level gives the player.
struct sRaisedKind {
    const char* name;
    eLevelObjectType type;
    int32_t firstPlan;
    int32_t top;
    const char* picture;
    float (*gives)(cUpgradableBuilding&);
};

float millRoom(cUpgradableBuilding& building)
{
    return static_cast<float>(dynamic_cast<cMill&>(building).getLevelCapacity());
}

float warehouseRoom(cUpgradableBuilding& building)
{
    return static_cast<float>(dynamic_cast<cWarehouse&>(building).getCapacity());
}

float idolReach(cUpgradableBuilding& building)
{
    return dynamic_cast<cIdol&>(building).getDamageRadius();
}

float catapultReach(cUpgradableBuilding& building)
{
    return dynamic_cast<cPlayerCatapult&>(building).getDamageRadius();
}

const sRaisedKind kKinds[] = {
    {"food mill", eLevelObjectType::FoodMill, 16, 5, "gamelogic/buildings/foodmill", millRoom},
    {"wood mill", eLevelObjectType::WoodMill, 11, 5, "gamelogic/buildings/woodmill", millRoom},
    {"stone mill", eLevelObjectType::StoneMill, 1, 5, "gamelogic/buildings/stonemill", millRoom},
    {"iron mill", eLevelObjectType::IronMill, 6, 5, "gamelogic/buildings/ironmill", millRoom},
    {"warehouse", eLevelObjectType::Warehouse, 21, 5, "gamelogic/buildings/warehouse", warehouseRoom},
    {"idol", eLevelObjectType::Idol, 26, 5, "gamelogic/buildings/idol", idolReach},
    {"catapult", eLevelObjectType::PlayerCatapult, 31, 3, "gamelogic/buildings/catapult", catapultReach},
};

class TopLevelsTest : public SampleDataGameTest {
protected:
    // The camp on point 0, with men enough for the largest step and goods
    // for every step of any kind, and a road to point 1, where the kind
    // stands built at its first level.
    void play(eLevelObjectType type)
    {
        buildLevel(levelFile(
            R"(<Points><Point Pos="150,300"/><Point Pos="450,300" Opt="3"/></Points>)"
            R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
            R"(<Building Type="8" Position="150,300" Capacity="1000" MenAmount="6" MaxAmount="8" Money="200" )"
            R"(Wood="80" Stone="100" Iron="40"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
            R"(<Building Type=")"
            + std::to_string(static_cast<int32_t>(type))
            + R"(" Position="450,300" Level="1"><Points><Point index="1"/></Points></Building></Buildings>)"));
        screen().show();
        screen().startPlay();
        level().updateConnections(false);
        tick();
    }

    cUpgradableBuilding* building(eLevelObjectType type)
    {
        for (cLevelObject* object : level().getLevelObjects())
            if (object->getTypeId() == type)
                return dynamic_cast<cUpgradableBuilding*>(object);
        return nullptr;
    }
};

// Each step of each kind asks for its own plan, and without it the step
// waits: the plan of level n is the kind's first plan plus n - 1; the
// level not built asks no plan of its own, nor does a level past the top.
TEST_F(TopLevelsTest, EachStepAsksForItsOwnPlanAndWaitsWithoutIt)
{
    for (const sRaisedKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        play(kind.type);
        cUpgradableBuilding* raised = building(kind.type);
        ASSERT_NE(raised, nullptr);
        EXPECT_EQ(raised->getUpgradePlanId(0), -1);
        EXPECT_EQ(raised->getUpgradePlanId(kind.top + 1), -1);
        for (int32_t level = 1; level <= kind.top; ++level)
            EXPECT_EQ(raised->getUpgradePlanId(level), kind.firstPlan + level - 1) << "the plan of level " << level;
        // Every plan of the kind held but that of the next step: the step
        // waits for it.
        for (int32_t from = 1; from < kind.top; ++from) {
            SCOPED_TRACE("from level " + std::to_string(from));
            raised->setLevel(from);
            for (int32_t step = 1; step <= kind.top; ++step)
                level().setProductCount(kind.firstPlan + step - 1, step == from + 1 ? 0 : 1);
            EXPECT_FALSE(raised->hasUpgradePlan()) << "a step without its plan";
            level().setProductCount(kind.firstPlan + from, 1);
            EXPECT_TRUE(raised->hasUpgradePlan());
        }
        screen().clearLevel();
        endTick();
    }
}

TEST_F(TopLevelsTest, EachKindIsRaisedByItsPlansAndItsMenFromItsFirstLevelToItsTop)
{
    for (const sRaisedKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        play(kind.type);
        cUpgradableBuilding* raised = building(kind.type);
        ASSERT_NE(raised, nullptr);
        ASSERT_EQ(raised->getLevel(), 1);
        EXPECT_EQ(static_cast<int32_t>(raised->getLevels().size()) - 1, kind.top) << "the kind's top level";
        ASSERT_TRUE(tickUntil([&] { return level().getMenCount() >= 6; }, 3000)) << "the camp's men";
        // Held as a deal of the shop leaves them: counted, and the level's
        // buildings told.
        for (int32_t level = 2; level <= kind.top; ++level)
            this->level().setProductCount(kind.firstPlan + level - 1, 1);
        level().updateGlobalResources(true);

        float given = kind.gives(*raised);
        for (int32_t next = 2; next <= kind.top; ++next) {
            SCOPED_TRACE("to level " + std::to_string(next));
            cTips<cBuyButton>* badge = raised->getUpgradeButton();
            ASSERT_NE(badge, nullptr);
            ASSERT_TRUE(tickUntil([&] { return raised->isIdle() && badge->isVisible() && badge->isAffordable(); },
                                  300))
                << "the badge offers the next level: idle " << raised->isIdle() << ", shown " << badge->isVisible()
                << ", affordable " << badge->isAffordable() << ", raisable " << raised->canUpgrade() << ", reached "
                << raised->isPlayerConnected() << ", men " << level().getMenCount();
            level().updateGlobalResources(true);
            const sResources before = level().getGlobalResources();
            const sResources price = raised->getUpgradePrice();
            clickAt(badge->getPosition());
            ASSERT_TRUE(tickUntil([&] { return !raised->isIdle(); }, 10)) << "the click ordered the next level";
            ASSERT_TRUE(tickUntil([&] { return raised->getLevel() == next && raised->isIdle(); }, 20000))
                << "the men raised it";

            EXPECT_EQ(raised->getPictureName(), kind.picture + std::to_string(next) + ".png");
            const float now = kind.gives(*raised);
            EXPECT_GT(now, given) << "the new level gives more than the one before";
            given = now;
            level().updateGlobalResources(true);
            const sResources after = level().getGlobalResources();
            for (int32_t cargo = 0; cargo < kCargoTypeCount; ++cargo)
                EXPECT_EQ(after.get(static_cast<eCargoType>(cargo)),
                          before.get(static_cast<eCargoType>(cargo)) - price.get(static_cast<eCargoType>(cargo)))
                    << "the price of the level, and nothing more, left the camp (cargo " << cargo << ")";
        }
        // The top: nothing left to raise, and no badge that says otherwise.
        tick();
        EXPECT_EQ(raised->getLevel(), kind.top);
        EXPECT_FALSE(raised->canUpgrade());
        EXPECT_FALSE(raised->getUpgradeButton()->isVisible()) << "a badge over the top level";
        screen().clearLevel();
        endTick();
    }
}

} // namespace
