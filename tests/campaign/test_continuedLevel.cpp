// A level left for the campaign map and opened again from its node goes on
// from its saved state, and the player's work goes on with it: a road
// dragged on the continued level is ordered and built by its men, as on a
// level started afresh; what the player built (an idol, a catapult) and the
// raiders' catapult stand again as they stood, with their goods.
#include "engine/platform/inputKeys.h"
#include "engine/ui/textAnimButton.h"
#include "game/buildings/enemyCatapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/playerCatapult.h"
#include "game/buildings/shop.h"
#include "game/interface/controlPanel.h"
#include "game/shell/gameMenu.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "tests/campaign/campaignPlayer.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>
#include <vector>

namespace {

namespace keys = Engine::platform;
using rwtest::CampaignPlayer;
using rwtest::stands;

// A building as the player sees it: what it is, where, how far raised,
// and the goods in it and delivered to it.
struct StandingBuilding {
    eLevelObjectType type = eLevelObjectType::Unused;
    std::vector<int32_t> points;
    Vector2 position{0.0f, 0.0f};
    int32_t level = -1;
    sResources cargo;
    sResources delivered;
    bool operator==(const StandingBuilding& other) const
    {
        return type == other.type && points == other.points && position.x == other.position.x
            && position.y == other.position.y && level == other.level && cargo == other.cargo
            && delivered == other.delivered;
    }
};

std::ostream& operator<<(std::ostream& out, const sResources& r)
{
    return out << r.amounts[0] << "/" << r.amounts[1] << "/" << r.amounts[2] << "/" << r.amounts[3] << "/"
               << r.amounts[4];
}

sResources sum(const sResources& a, const sResources& b)
{
    sResources total;
    for (std::size_t kind = 0; kind < total.amounts.size(); ++kind)
        total.amounts[kind] = a.amounts[kind] + b.amounts[kind];
    return total;
}

std::ostream& operator<<(std::ostream& out, const StandingBuilding& b)
{
    out << "type " << static_cast<int32_t>(b.type) << " on";
    for (const int32_t point : b.points)
        out << " " << point;
    return out << " at " << b.position.x << "," << b.position.y << ", level " << b.level << ", cargo " << b.cargo
               << ", delivered " << b.delivered;
}

class ContinuedLevel : public CampaignPlayer {
protected:
    static std::vector<StandingBuilding> standing()
    {
        // The level's buildings, and what the player placed on way points.
        std::map<uint64_t, cLevelObject*> seen;
        for (cLevelObject* object : level().getLevelModel().getBuildings())
            seen.emplace(object->getSerial(), object);
        for (int32_t point = 0; point < level().getLevelModel().getPointCount(); ++point)
            for (const bool idol : {true, false})
                if (cLevelObject* placed = placedOn(point, idol))
                    seen.emplace(placed->getSerial(), placed);
        std::vector<StandingBuilding> buildings;
        for (const auto& [serial, object] : seen) {
            auto* building = dynamic_cast<cBuilding*>(object);
            if (!building)
                continue;
            StandingBuilding seen;
            seen.type = object->getTypeId();
            seen.points = building->getPoints();
            seen.position = building->getLevelPosition();
            seen.cargo = building->getCargo();
            if (auto* unit = dynamic_cast<cUpgradableUnit*>(object)) {
                seen.level = unit->getLevel();
                seen.delivered = unit->getDeliveredCargo();
            }
            buildings.push_back(seen);
        }
        return buildings;
    }

    static int32_t countOf(const std::vector<StandingBuilding>& buildings, eLevelObjectType type)
    {
        int32_t count = 0;
        for (const StandingBuilding& building : buildings)
            count += building.type == type ? 1 : 0;
        return count;
    }

    // The pause menu over the level: the level stands still.
    void pause()
    {
        key(keys::keyEscape);
        ASSERT_TRUE(waitUntil([] { return stands(getGameMenu()); }, 200, "the pause menu"));
    }

    // From the pause menu to the map: the level goes and its state is kept.
    void leaveForTheMap()
    {
        clickScreen(getGameMenu()->getMapButton()->getPosition());
        ASSERT_TRUE(waitUntil([] { return stands(getGameMenuQuestion()); }, 200, "the question before leaving"));
        key(keys::keySpace);
    }

    // From the pause menu to the map, and the level opened again from its node.
    void leaveForTheMapAndComeBack(int32_t levelIndex)
    {
        leaveForTheMap();
        comeBack(levelIndex);
    }

    // The level opened again from its node once the map offers it.
    void comeBack(int32_t levelIndex)
    {
        const auto mapOffersTheLevel = [levelIndex] {
            const cStrategicMap* map = getStrategicMap();
            return stands(map) && map->getLevelNode(levelIndex) && stands(map->getLevelNode(levelIndex));
        };
        ASSERT_TRUE(waitUntil(mapOffersTheLevel, 3000, "the campaign map with the level's node"));
        clickScreen(getStrategicMap()->getLevelNode(levelIndex)->getPosition());
        ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself again"));
    }
};

TEST_F(ContinuedLevel, ARoadDraggedOnALevelOpenedAgainFromTheMapIsBuilt)
{
    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();

    // Left through the pause menu for the map: the level's state is kept.
    key(keys::keyEscape);
    ASSERT_TRUE(waitUntil([] { return stands(getGameMenu()); }, 200, "the pause menu"));
    clickScreen(getGameMenu()->getMapButton()->getPosition());
    ASSERT_TRUE(waitUntil([] { return stands(getGameMenuQuestion()); }, 200, "the question before leaving"));
    key(keys::keySpace);
    const auto mapOffersTheLevel = [] {
        const cStrategicMap* map = getStrategicMap();
        return stands(map) && map->getLevelNode(0) && stands(map->getLevelNode(0));
    };
    ASSERT_TRUE(waitUntil(mapOffersTheLevel, 3000, "the campaign map with the level's node"));

    // Opened again: it goes on from where it was left.
    clickScreen(getStrategicMap()->getLevelNode(0)->getPosition());
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself again"));
    auto* exit = find<cBridge>();
    ASSERT_NE(exit, nullptr);
    ASSERT_FALSE(level().getLevelModel().getPoint(exit->getPoint()).playerConnected);

    dragRoad({2, exit->getPoint()});
    EXPECT_TRUE(waitForRoadTo(exit->getPoint()));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

// A road ordered and left before its goods were fetched: what the start
// point had locked for the deliveries is its own again on the continued
// level, since no delivery of the level left comes back for it, and the
// player can spend it.
TEST_F(ContinuedLevel, GoodsLockedForDeliveriesAreTheStoragesOwnAgainOnAContinuedLevel)
{
    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* exit = find<cBridge>();
    ASSERT_NE(exit, nullptr);
    const auto lockedNow = [] {
        sResources locked;
        for (cLevelObject* object : level().getLevelModel().getBuildings())
            if (auto* storage = dynamic_cast<cCargoStorage*>(object))
                locked = sum(locked, storage->getLocked());
        return locked;
    };
    dragRoad({2, exit->getPoint()});
    ASSERT_TRUE(waitUntil([&] { return lockedNow() != sResources{}; }, 200, "the road's goods locked"));

    pause();
    // Each storage by where it stands: what it holds and what it locked.
    std::map<std::vector<int32_t>, sResources> owned;
    for (cLevelObject* object : level().getLevelModel().getBuildings())
        if (auto* building = dynamic_cast<cBuilding*>(object))
            owned[building->getPoints()] = sum(building->getCargo(), building->getLocked());
    ASSERT_NE(lockedNow(), sResources{});

    leaveForTheMapAndComeBack(0);
    EXPECT_EQ(lockedNow(), sResources{});
    for (cLevelObject* object : level().getLevelModel().getBuildings())
        if (auto* building = dynamic_cast<cBuilding*>(object)) {
            ASSERT_TRUE(owned.contains(building->getPoints()));
            EXPECT_EQ(building->getCargo(), owned[building->getPoints()]) << static_cast<int32_t>(object->getTypeId());
        }
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

// The idol's plain (level 5): the raiders' catapult of the level, and the
// player's catapult and idol built on it, stand again on the continued
// level where they stood, at their levels, with their goods; and the way
// points under the player's two know them again.
TEST_F(ContinuedLevel, TheIdolAndBothCatapultsStandAgainOnAContinuedLevel)
{
    constexpr int32_t kLevel = 5;
    constexpr int32_t kCrossing = 3;
    constexpr int32_t kCatapultPlace = 4;
    startOnLevel(kLevel, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(find<cEnemyCatapult>(), nullptr);
    dragRoad({kCrossing, kCatapultPlace});
    ASSERT_TRUE(orderTrade(shop, "catapultPlan"));
    ASSERT_TRUE(orderTrade(shop, "idolPlan"));
    ASSERT_TRUE(waitForPlan(31));
    ASSERT_TRUE(waitForPlan(26));
    ASSERT_TRUE(waitUntil([] { return level().getLevelModel().getPoint(kCatapultPlace).playerConnected; }, 3000,
                          "the road to the catapult's place"));
    placeFromPanel(false, kCatapultPlace);
    placeFromPanel(true, kCrossing);
    const auto builtAndQuiet = [] {
        auto* idol = dynamic_cast<cIdol*>(placedOn(kCrossing, true));
        auto* catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
        if (!idol || !catapult || idol->getLevel() < 1 || catapult->getLevel() < 1)
            return false;
        // Nothing under way: what the goods are now is what is saved.
        for (cLevelObject* object : level().getLevelModel().getBuildings()) {
            if (auto* unit = dynamic_cast<cUpgradableUnit*>(object); unit && !unit->isIdle())
                return false;
            if (auto* storage = dynamic_cast<cCargoStorage*>(object); storage && storage->getLocked() != sResources{})
                return false;
        }
        return true;
    };
    ASSERT_TRUE(waitUntil(builtAndQuiet, 4000, "the idol and the catapult built, and the men idle"));
    play(5);

    pause();
    const std::vector<StandingBuilding> before = standing();
    const std::size_t men = level().getLevelModel().getLevelMen(true).size();
    ASSERT_EQ(countOf(before, eLevelObjectType::Idol), 1);
    ASSERT_EQ(countOf(before, eLevelObjectType::PlayerCatapult), 1);
    ASSERT_EQ(countOf(before, eLevelObjectType::EnemyCatapult), 1);

    leaveForTheMapAndComeBack(kLevel);
    EXPECT_EQ(standing(), before);
    EXPECT_EQ(level().getLevelModel().getLevelMen(true).size(), men);
    auto* idol = dynamic_cast<cIdol*>(placedOn(kCrossing, true));
    auto* catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
    ASSERT_NE(idol, nullptr);
    ASSERT_NE(catapult, nullptr);
    EXPECT_GE(idol->getLevel(), 1);
    EXPECT_GE(catapult->getLevel(), 1);
    EXPECT_EQ(level().getLevelModel().getPoint(kCrossing).getObject(), idol);
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;

    // Saved and continued a second time, it is still the same level.
    pause();
    leaveForTheMapAndComeBack(kLevel);
    EXPECT_EQ(standing(), before);
}

// What the player was only about to do when the level was left is not part
// of it: the idol or catapult shown for placing on every way point that
// takes one, the placing itself, and the stretches of a road still being
// built, which go as the level goes and are road beds when it is continued.
// The plans are the player's still.
TEST_F(ContinuedLevel, WhatWasOnlyAboutToBePlacedOrBuiltIsNotKeptWhenALevelIsLeft)
{
    constexpr int32_t kLevel = 5;
    constexpr int32_t kCrossing = 3;
    constexpr int32_t kCatapultPlace = 4;
    constexpr int32_t kIdolPlan = 26;
    constexpr int32_t kCatapultPlan = 31;
    startOnLevel(kLevel, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(orderTrade(shop, "idolPlan"));
    ASSERT_TRUE(orderTrade(shop, "catapultPlan"));
    ASSERT_TRUE(waitForPlan(kIdolPlan));
    ASSERT_TRUE(waitForPlan(kCatapultPlan));
    // What stands, and where: the goods a road took meanwhile are its own.
    const auto kinds = [] {
        std::vector<std::pair<eLevelObjectType, std::vector<int32_t>>> found;
        for (const StandingBuilding& building : standing())
            found.emplace_back(building.type, building.points);
        return found;
    };
    const auto before = kinds();

    // The player's own on the way points (the raiders' catapult stands on
    // one too).
    const auto placed = [](bool idol) {
        const eLevelObjectType type = idol ? eLevelObjectType::Idol : eLevelObjectType::PlayerCatapult;
        int32_t count = 0;
        for (int32_t point = 0; point < level().getLevelModel().getPointCount(); ++point)
            if (const cLevelObject* object = placedOn(point, idol))
                count += object->getTypeId() == type ? 1 : 0;
        return count;
    };
    const auto roadsBeingBuiltShow = [] {
        int32_t shown = 0;
        for (cLevelObject* object : level().getLevelModel().getObjectsOfType(eLevelObjectType::TransRoad))
            shown += object->isVisible() ? 1 : 0;
        return shown;
    };
    struct Round {
        const char* what;
        bool idol;
        int32_t plan;
    };
    for (const Round round : {Round{"the idol", true, kIdolPlan}, Round{"the catapult", false, kCatapultPlan}}) {
        SCOPED_TRACE(round.what);
        Engine::cPicture* icon = round.idol ? level().getIdolIcon() : level().getCatapultIcon();
        const auto placing = [&round] {
            return round.idol ? level().isIdolPlacementMode() : level().isCatapultPlacementMode();
        };
        // A road ordered to the catapult's place, its first stretches
        // shown while the men bring the goods; the catapult is placed only
        // where the roads reach, so for it the road is built.
        dragRoad({kCrossing, kCatapultPlace});
        ASSERT_GT(roadsBeingBuiltShow(), 0) << "the road's stretches show while it is built";
        if (!round.idol) {
            ASSERT_TRUE(waitUntil([] { return level().getLevelModel().getPoint(kCatapultPlace).playerConnected; }, 3000,
                                  "the road to the catapult's place"));
        }
        // The panel's button: the one to place shows on the way points.
        auto* panel = dynamic_cast<cControlPanel*>(getControlPanel());
        ASSERT_NE(panel, nullptr);
        clickScreen((round.idol ? panel->getIdolButton() : panel->getCatapultButton())->getPosition());
        ASSERT_TRUE(placing());
        ASSERT_TRUE(icon->isVisible());
        ASSERT_GT(placed(round.idol), 0);

        pause();
        leaveForTheMap();
        // As the level goes: the pointer's icon, the ones shown for placing
        // and the road's stretches are gone.
        ASSERT_TRUE(level().isHideEffectRunning());
        EXPECT_FALSE(placing());
        EXPECT_FALSE(icon->isVisible());
        EXPECT_EQ(placed(round.idol), 0);
        EXPECT_EQ(roadsBeingBuiltShow(), 0);

        comeBack(kLevel);
        EXPECT_FALSE(placing());
        EXPECT_FALSE(icon->isVisible());
        EXPECT_EQ(placed(round.idol), 0) << "nothing planned stands on a way point";
        EXPECT_EQ(kinds(), before);
        EXPECT_EQ(level().getLevelModel().getProductCount(round.plan), 1) << "the plan is the player's still";
        EXPECT_EQ(level().getLevelModel().getPoint(kCrossing).findArc(kCatapultPlace)->type,
                  static_cast<int32_t>(round.idol ? eArcType::DamagedRoad : eArcType::PlayerRoad));
        EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
    }
}

} // namespace
