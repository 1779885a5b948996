// What the sample data set's buildings look like in each of their states,
// as a player tells them apart on a level: a mill's unload badge that has
// nothing to carry out, an exit bridge whose first load has arrived, and
// the building sites of each kind before anything stands on them.
#include "engine/core/fileSystem.h"
#include "engine/ui/multiText.h"
#include "game/buildings/bridge.h"
#include "game/buildings/buildingGoals.h"
#include "game/buildings/buildingMakers.h"
#include "game/buildings/mills.h"
#include "game/common/gameStrings.h"
#include "game/units/roadPlan.h"
#include "tests/buildings/sampleDataLevel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest;

class SampleLooksTest : public SampleDataGameTest {
protected:
    // The level built, shown and taking the player's hand.
    void play(const std::string& lines, const std::string& size = "1600,600")
    {
        buildLevel(levelFile(lines, size));
        screen().show();
        screen().startPlay();
        level().updateConnections(false);
        tick();
    }

    template <class tObject>
    tObject* find()
    {
        tObject* last = nullptr;
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<tObject*>(object))
                last = found;
        return last;
    }

    // The camp on point 0 with coins, planks and stones, and a road to
    // point 1; `building` stands on point 1.
    static std::string campAnd(const std::string& building)
    {
        return R"(<Points><Point Pos="100,300"/><Point Pos="500,300"/></Points>)"
               R"(<Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
               R"(<Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60" )"
               R"(Wood="24" Stone="8"><Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
               + building + "</Buildings>";
    }

    // What a control draws: its picture and the frame of it.
    static std::pair<std::string, uint32_t> lookOf(const Engine::cControl& control)
    {
        return {control.getPictureName(), control.getFrame()};
    }
};

// The badge stands over every built mill; it is bright only while a click
// on it would send carriers.
TEST_F(SampleLooksTest, AMillsUnloadBadgeIsBrightOnlyWhileItHasGoodsToCarryOut)
{
    const auto strings = std::make_unique<cGameStrings>();
    play(campAnd(R"(<Building Type="13" Position="500,300" Level="1"><Points><Point index="1"/></Points></Building>)"));
    auto* mill = find<cFoodMill>();
    ASSERT_NE(mill, nullptr);
    ASSERT_TRUE(mill->isPlayerConnected());
    const cMill::tUnloadButton& badge = *mill->getUnloadButton();
    ASSERT_TRUE(badge.isVisible());
    const auto empty = lookOf(badge);

    mill->setCargo(0, 2, 0, 0, 0);
    level().updateGlobalResources(true);
    tick();
    const auto holding = lookOf(badge);
    EXPECT_NE(holding, empty) << "two units of food to carry out look as an empty mill does: " << empty.first;
    // Its panel: what the mill holds against its room, the figure alone.
    const cTipPanel& panel = mill->getUnloadButton()->tipPanel();
    ASSERT_NE(panel.getPriceText(), nullptr);
    EXPECT_EQ(panel.getPriceText()->getString(), L"2/4");

    mill->onUnloadButtonClick();
    tick();
    EXPECT_EQ(lookOf(badge), empty) << "the carriers are on their way: a second click would do nothing";

    screen().clearLevel();
    endTick();
    play(R"(<Points><Point Pos="100,300"/><Point Pos="500,300"/></Points><Arcs><Arc p1="0" p2="1" Type="0"/></Arcs>)"
         R"(<Buildings><Building Type="8" Position="100,300" Capacity="300" MenAmount="4" MaxAmount="8" Money="60">)"
         R"(<Points><Point index="0"/></Points><ManCost Money="10"/></Building>)"
         R"(<Building Type="12" Position="500,300" Level="1" Wood="2"><Points><Point index="1"/></Points></Building>)"
         R"(</Buildings>)");
    auto* sawmill = find<cWoodMill>();
    ASSERT_NE(sawmill, nullptr);
    ASSERT_FALSE(sawmill->isPlayerConnected());
    ASSERT_EQ(sawmill->getProductAmount(), 2);
    ASSERT_TRUE(sawmill->getUnloadButton()->isVisible());
    EXPECT_EQ(lookOf(*sawmill->getUnloadButton()).first, empty.first)
        << "no road reaches the sawmill: nothing can be carried out of it";
}

// The bridge loads its caravan in two steps: once the first load is in,
// the gate and the caravan say so until the player clicks again.
TEST_F(SampleLooksTest, AnExitBridgesFirstLoadShowsAtTheGateUntilTheSecondClick)
{
    play(campAnd(R"(<Building Type="14" Position="500,300" Angle="0" GoldTime="600" SilverTime="300" Money="20" Wood="4">)"
                 R"(<Points><Point index="1"/></Points>)"
                 R"(<Upgrades><Upgrade Money="20"/><Upgrade Wood="4"/><Upgrade/></Upgrades></Building>)"));
    auto* bridge = find<cBridge>();
    ASSERT_NE(bridge, nullptr);
    ASSERT_TRUE(bridge->isPlayerConnected());
    const auto gate = lookOf(*bridge);
    const auto caravan = lookOf(*bridge->getCaravan());

    bridge->onClickToLoad();
    ASSERT_EQ(bridge->getLevel(), 1) << "the bridge's own coins load it";
    ASSERT_TRUE(tickUntil([bridge] { return !bridge->isClosing(); }, 300));
    // Whatever refreshes the views later (goods moving, roads built).
    level().updateGlobalResources(true);
    tick();
    EXPECT_NE(lookOf(*bridge), gate) << "the gate looks as it did before the coins came";
    EXPECT_NE(lookOf(*bridge->getCaravan()), caravan) << "the caravan looks as it did before the coins came";
    const auto loaded = lookOf(*bridge->getCaravan());

    // The caravan rides out loaded.
    bridge->onClickToSend();
    ASSERT_EQ(bridge->getLevel(), 2) << "the bridge's own planks send it";
    ASSERT_TRUE(bridge->isSending());
    tick();
    EXPECT_EQ(lookOf(*bridge->getCaravan()), loaded);
}

// Each kind of building the player raises on a site has a site picture of
// its own: the player sees what will stand there before the pointer rests
// on it.
TEST_F(SampleLooksTest, EachKindOfSiteShowsWhatWillStandThere)
{
    const eLevelObjectType kinds[] = {eLevelObjectType::FoodMill,  eLevelObjectType::WoodMill,
                                      eLevelObjectType::StoneMill, eLevelObjectType::IronMill,
                                      eLevelObjectType::Warehouse, eLevelObjectType::Idol,
                                      eLevelObjectType::PlayerCatapult};
    std::vector<std::pair<std::string, std::vector<uint8_t>>> sites;
    for (const eLevelObjectType kind : kinds) {
        play(campAnd(R"(<Building Type=")" + std::to_string(static_cast<int32_t>(kind))
                     + R"(" Position="500,300" Level="0"><Points><Point index="1"/></Points></Building>)"));
        cUpgradableBuilding* site = find<cUpgradableBuilding>();
        ASSERT_NE(site, nullptr);
        ASSERT_EQ(site->getLevel(), 0);
        const std::string picture = site->getPictureName();
        ASSERT_FALSE(picture.empty());
        std::vector<uint8_t> pixels;
        Engine::getFileSystem()->readFile(picture, pixels);
        for (const auto& [other, otherPixels] : sites)
            EXPECT_NE(pixels, otherPixels) << picture << " and " << other << " draw the same site";
        sites.emplace_back(picture, std::move(pixels));
        screen().clearLevel();
        endTick();
    }
}

// The tick a catapult shows while its building, its next level or its
// charge is ordered is a plain picture with no panel. It was drawn with the
// upgrade badge's arrow, so a player took it for a badge that said nothing:
// it looks like the ticks over ordered fences, not like a badge.
TEST_F(SampleLooksTest, ACatapultsWorkTickDoesNotLookLikeAnUpgradeBadge)
{
    play(campAnd(R"(<Building Type=")" + std::to_string(static_cast<int32_t>(eLevelObjectType::PlayerCatapult))
                 + R"(" Position="500,300" Level="1"><Points><Point index="1"/></Points></Building>)"));
    auto* catapult = find<cUpgradableBuilding>();
    ASSERT_NE(catapult, nullptr);
    ASSERT_TRUE(catapult->getUpgradeTick() && catapult->getUpgradeButton());
    const std::string tick = catapult->getUpgradeTick()->getPictureName();
    const std::string badge = catapult->getUpgradeButton()->getPictureName();
    ASSERT_FALSE(tick.empty());
    ASSERT_FALSE(badge.empty());
    std::vector<uint8_t> tickPixels;
    std::vector<uint8_t> badgePixels;
    Engine::getFileSystem()->readFile(tick, tickPixels);
    Engine::getFileSystem()->readFile(badge, badgePixels);
    ASSERT_FALSE(tickPixels.empty());
    EXPECT_NE(tickPixels, badgePixels) << tick << " draws the upgrade badge " << badge;
}

} // namespace
