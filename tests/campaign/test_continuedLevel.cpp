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
#include "game/common/profileVariables.h"
#include "game/interface/controlPanel.h"
#include "game/shell/entry.h"
#include "game/shell/game.h"
#include "game/shell/gameMenu.h"
#include "game/shell/saveFile.h"
#include "game/shell/strategicMap.h"
#include "game/shell/yesNoExt.h"
#include "game/units/marketTask.h"
#include "tests/campaign/campaignPlayer.h"
#include "tests/support/viewStands.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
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
        for (cLevelObject* object : level().getBuildings())
            seen.emplace(object->getSerial(), object);
        for (int32_t point = 0; point < level().getPointCount(); ++point)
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

    // The running game takes the player's save file as it reads one: the
    // plans held and every level's record, each level it holds open on the
    // map.
    static void takeSaveFile(const sProfileSaveFile& save)
    {
        for (std::size_t id = 0; id < save.products.size(); ++id)
            Engine::cProfileManager::setInt(makeIndexedKey(profileKey::product, static_cast<int32_t>(id)),
                                            save.products[id]);
        for (const sLevelRecord& record : save.levels) {
            getGame()->createLevelRecord(record.level)->bytes = record.bytes;
            Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, record.level), true);
        }
    }
};

std::string readPlayersFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
    ASSERT_FALSE(level().getPoint(exit->getPoint()).playerConnected);

    dragRoad({2, exit->getPoint()});
    EXPECT_TRUE(waitForRoadTo(exit->getPoint()));
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

// A road ordered and left before its goods were fetched: what the start
// point had locked for the deliveries is its own again on the continued
// level, since no delivery of the level left comes back for it, and the
// player can spend it. The goods already on their way (a man's load, what
// the road was given) come back to the start point as well.
TEST_F(ContinuedLevel, GoodsLockedForDeliveriesAreTheStoragesOwnAgainOnAContinuedLevel)
{
    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* exit = find<cBridge>();
    ASSERT_NE(exit, nullptr);
    const auto lockedNow = [] {
        sResources locked;
        for (cLevelObject* object : level().getBuildings())
            if (auto* storage = dynamic_cast<cCargoStorage*>(object))
                locked = sum(locked, storage->getLocked());
        return locked;
    };
    dragRoad({2, exit->getPoint()});
    ASSERT_TRUE(waitUntil([&] { return lockedNow() != sResources{}; }, 200, "the road's goods locked"));

    pause();
    // Each storage by where it stands: what it holds and what it locked.
    std::map<std::vector<int32_t>, sResources> owned;
    for (cLevelObject* object : level().getBuildings())
        if (auto* building = dynamic_cast<cBuilding*>(object))
            owned[building->getPoints()] = sum(building->getCargo(), building->getLocked());
    ASSERT_NE(lockedNow(), sResources{});
    sResources onTheirWay;
    for (iMan* man : level().getLevelMen(true))
        onTheirWay = sum(onTheirWay, man->getCargo());
    for (cLevelObject* object : level().getObjectsOfType(eLevelObjectType::TransRoad))
        if (auto* segment = dynamic_cast<cUpgradableUnit*>(object))
            onTheirWay = sum(onTheirWay, segment->getDeliveredCargo());
    auto* start = dynamic_cast<cBuilding*>(level().getStartPoint());
    ASSERT_NE(start, nullptr);
    owned[start->getPoints()] = sum(owned[start->getPoints()], onTheirWay);

    leaveForTheMapAndComeBack(0);
    EXPECT_EQ(lockedNow(), sResources{});
    for (cLevelObject* object : level().getBuildings())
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
    ASSERT_TRUE(waitUntil([] { return level().getPoint(kCatapultPlace).playerConnected; }, 3000,
                          "the road to the catapult's place"));
    placeFromPanel(false, kCatapultPlace);
    placeFromPanel(true, kCrossing);
    const auto builtAndQuiet = [] {
        auto* idol = dynamic_cast<cIdol*>(placedOn(kCrossing, true));
        auto* catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
        if (!idol || !catapult || idol->getLevel() < 1 || catapult->getLevel() < 1)
            return false;
        // Nothing under way: what the goods are now is what is saved.
        for (cLevelObject* object : level().getBuildings()) {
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
    const std::size_t men = level().getLevelMen(true).size();
    ASSERT_EQ(countOf(before, eLevelObjectType::Idol), 1);
    ASSERT_EQ(countOf(before, eLevelObjectType::PlayerCatapult), 1);
    ASSERT_EQ(countOf(before, eLevelObjectType::EnemyCatapult), 1);

    leaveForTheMapAndComeBack(kLevel);
    EXPECT_EQ(standing(), before);
    EXPECT_EQ(level().getLevelMen(true).size(), men);
    auto* idol = dynamic_cast<cIdol*>(placedOn(kCrossing, true));
    auto* catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
    ASSERT_NE(idol, nullptr);
    ASSERT_NE(catapult, nullptr);
    EXPECT_GE(idol->getLevel(), 1);
    EXPECT_GE(catapult->getLevel(), 1);
    EXPECT_EQ(level().getPoint(kCrossing).getObject(), idol);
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
        for (int32_t point = 0; point < level().getPointCount(); ++point)
            if (const cLevelObject* object = placedOn(point, idol))
                count += object->getTypeId() == type ? 1 : 0;
        return count;
    };
    const auto roadsBeingBuiltShow = [] {
        int32_t shown = 0;
        for (cLevelObject* object : level().getObjectsOfType(eLevelObjectType::TransRoad))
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
        Engine::cPicture* icon = round.idol ? screen().getIdolIcon() : screen().getCatapultIcon();
        const auto placing = [&round] {
            return round.idol ? screen().isIdolPlacementMode() : screen().isCatapultPlacementMode();
        };
        // A road ordered to the catapult's place, its first stretches
        // shown while the men bring the goods; the catapult is placed only
        // where the roads reach, so for it the road is built.
        dragRoad({kCrossing, kCatapultPlace});
        ASSERT_GT(roadsBeingBuiltShow(), 0) << "the road's stretches show while it is built";
        if (!round.idol) {
            ASSERT_TRUE(waitUntil([] { return level().getPoint(kCatapultPlace).playerConnected; }, 3000,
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
        ASSERT_TRUE(screen().isHideEffectRunning());
        EXPECT_FALSE(placing());
        EXPECT_FALSE(icon->isVisible());
        EXPECT_EQ(placed(round.idol), 0);
        EXPECT_EQ(roadsBeingBuiltShow(), 0);

        comeBack(kLevel);
        EXPECT_FALSE(placing());
        EXPECT_FALSE(icon->isVisible());
        EXPECT_EQ(placed(round.idol), 0) << "nothing planned stands on a way point";
        EXPECT_EQ(kinds(), before);
        EXPECT_EQ(level().getProductCount(round.plan), 1) << "the plan is the player's still";
        EXPECT_EQ(level().getPoint(kCrossing).findArc(kCatapultPlace)->type,
                  static_cast<int32_t>(round.idol ? eArcType::DamagedRoad : eArcType::PlayerRoad));
        EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
    }
}

// The idol's plain played to its end as a player plays it: the catapult
// raised to its second level breaks the raiders' catapult and is loaded
// again, the idol stands at its second level, and the caravan leaves over
// the exit bridge. Taken back from the map as it was left, the plain has
// both where they stood, at their levels, shown and held by their way
// points, whose circles stay hidden under them; the catapult is the
// player's to load and fire again, its panel asks no build price, and the
// stone of its charge, which the level's state does not keep, is back in
// the stores.
TEST_F(ContinuedLevel, TheIdolAndCatapultOfAValleyLeftOverItsExitBridgeStandAgainWhenItIsTakenBack)
{
    constexpr int32_t kLevel = rwtest::kIdolsPlain;
    constexpr int32_t kCrossing = 3;
    constexpr int32_t kCatapultPlace = 4;
    startOnLevel(kLevel, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    waitForMen();
    auto* exit = dynamic_cast<cBridge*>(level().findBridge());
    auto* shop = find<cShop>();
    ASSERT_NE(exit, nullptr);
    ASSERT_NE(shop, nullptr);
    dragRoad({kCrossing, kCatapultPlace});
    dragRoad({kCrossing, exit->getPoint()});
    ASSERT_TRUE(buyPlans(shop));
    ASSERT_TRUE(waitUntil([] { return level().getPoint(kCatapultPlace).playerConnected; }, 3000,
                          "the road to the catapult's place"));
    placeFromPanel(false, kCatapultPlace);
    placeFromPanel(true, kCrossing);
    cPlayerCatapult* catapult = nullptr;
    ASSERT_TRUE(waitUntil(
        [&catapult] {
            catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
            return catapult && catapult->getLevel() >= 1 && catapult->isIdle();
        },
        3000, "the catapult to stand"));
    ASSERT_TRUE(upgradeTo(catapult, 2));
    auto* raiders = dynamic_cast<aTarget*>(find<cEnemyCatapult>());
    ASSERT_NE(raiders, nullptr);
    ASSERT_TRUE(fireCatapult(kCatapultPlace, raiders));
    ASSERT_TRUE(waitUntil([] { return find<cEnemyCatapult>() == nullptr; }, 600, "the raiders' catapult to break"));
    cIdol* idol = nullptr;
    ASSERT_TRUE(waitUntil(
        [&idol] {
            idol = dynamic_cast<cIdol*>(placedOn(kCrossing, true));
            return idol && idol->getLevel() >= 1 && idol->isIdle();
        },
        3000, "the idol to stand"));
    ASSERT_TRUE(upgradeTo(idol, 2));
    // Loaded again: its stone is in the bucket when the caravan leaves.
    ASSERT_TRUE(waitUntil([catapult] { return catapult->canLoad(); }, 3000, "the catapult to be loadable"));
    clickView(catapult);
    ASSERT_TRUE(waitUntil([catapult] { return catapult->isCharged(); }, 3000, "the catapult charged"));
    const int32_t stone = stock().get(eCargoType::Stone) + catapult->getCharge().get(eCargoType::Stone);
    ASSERT_GT(catapult->getCharge().get(eCargoType::Stone), 0);
    for (int attempt = 0; attempt < 5 && exit->isIdle() && exit->getLevel() == 0; ++attempt) {
        clickView(exit);
        play(30);
    }
    ASSERT_GE(crossExitBridge(), 0);
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the next valley to show itself"));
    ASSERT_NE(Engine::cProfileManager::getInt(profileKey::currentLevel), kLevel) << "the next valley is in play";

    pause();
    leaveForTheMapAndComeBack(kLevel);
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
    EXPECT_TRUE(level().isLevelCompleted());
    idol = dynamic_cast<cIdol*>(placedOn(kCrossing, true));
    catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
    ASSERT_NE(idol, nullptr);
    ASSERT_NE(catapult, nullptr);
    struct Placed {
        const char* what;
        cUpgradableBuilding* building;
        int32_t point;
    };
    const Placed both[] = {{"the idol", idol, kCrossing}, {"the catapult", catapult, kCatapultPlace}};
    for (const Placed& placed : both) {
        SCOPED_TRACE(placed.what);
        EXPECT_EQ(placed.building->getLevel(), 2);
        EXPECT_TRUE(placed.building->isVisible()) << "it is shown";
        EXPECT_TRUE(placed.building->isEnabled());
        EXPECT_EQ(level().getPoint(placed.point).getObject(), placed.building);
        EXPECT_FALSE(level().getWayPointObject(placed.point)->isVisible())
            << "no way point circle stands under it";
    }
    // Empty, as every continued catapult is, and loaded again by a click.
    EXPECT_FALSE(catapult->isCharged());
    EXPECT_EQ(stock().get(eCargoType::Stone), stone) << "the charge's stone is back in the stores";
    sTipInfo price;
    catapult->getPriceInfo(price);
    EXPECT_NE(price.m_text, std::wstring(m_strings->getString("build"))) << "its panel asks no build price";
    ASSERT_TRUE(waitUntil([catapult] { return catapult->canLoad(); }, 3000, "the catapult to be loadable"));
    clickView(catapult);
    EXPECT_TRUE(waitUntil([catapult] { return catapult->isCharged(); }, 3000, "the catapult charged again"));
}

// A plan's coins brought to the shop, and the level left before the plan
// is the player's: the order goes with the level, and so the coins come
// back to the stores; the plan is on sale again and bought once.
TEST_F(ContinuedLevel, ThePriceOfAPlanNotYetSoldIsThePlayersAgainOnAContinuedLevel)
{
    constexpr int32_t kHarbour = 6;
    cShop* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithRoadToTheShop(kHarbour, shop));
    cMarketTask* plan = nullptr;
    for (cMarketTask* task : shop->getOrder())
        if (!plan && task->hasValidProduct())
            plan = task;
    ASSERT_NE(plan, nullptr);
    const std::string id = plan->getId();
    const int32_t product = plan->getProductId();
    ASSERT_TRUE(waitUntil([plan] { return plan->isActive(); }, 3000, "the plan on sale"));
    ASSERT_TRUE(waitUntil([] { return level().getTransactionManager()->getGoals().empty(); }, 3000,
                          "the road's work done"));
    const int32_t coins = stock().get(eCargoType::Money);
    ASSERT_TRUE(orderTrade(shop, id));
    ASSERT_TRUE(waitUntil([plan] { return plan->getDeliveredCargo().get(eCargoType::Money) > 0; }, 3000,
                          "the plan's coins at the shop"));
    pause();
    ASSERT_EQ(level().getProductCount(product), 0) << "not sold yet";

    leaveForTheMapAndComeBack(kHarbour);
    EXPECT_EQ(stock().get(eCargoType::Money), coins) << "the coins are the player's again";
    EXPECT_EQ(level().getProductCount(product), 0);
    shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    plan = shop->findTask(id);
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(waitUntil([plan] { return plan->isActive(); }, 3000, "the plan on sale again"));
    ASSERT_TRUE(orderTrade(shop, id));
    EXPECT_TRUE(waitForPlan(product));
    EXPECT_EQ(stock().get(eCargoType::Money), coins - plan->getPrice().get(eCargoType::Money)) << "bought once";
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

// A trade's price brought to the shop, and the level left before the
// trade is done: the order goes with the level, so what was brought comes
// back to the stores; the trade is on offer again and paid once. Coins
// for goods on the meadow, planks for coins in the harbour.
struct UnfinishedTrade {
    int32_t level;
    const char* trade;
};

void PrintTo(const UnfinishedTrade& unfinished, std::ostream* out)
{
    *out << "level " << unfinished.level << ", " << unfinished.trade;
}

class ContinuedLevelTrade : public ContinuedLevel, public ::testing::WithParamInterface<UnfinishedTrade> {};

TEST_P(ContinuedLevelTrade, ThePriceOfATradeNotYetDoneIsThePlayersAgainOnAContinuedLevel)
{
    const UnfinishedTrade& unfinished = GetParam();
    cShop* shop = nullptr;
    ASSERT_NO_FATAL_FAILURE(startWithRoadToTheShop(unfinished.level, shop));
    cMarketTask* trade = shop->findTask(unfinished.trade);
    ASSERT_NE(trade, nullptr);
    ASSERT_FALSE(trade->hasValidProduct()) << "a trade, not a plan";
    ASSERT_TRUE(waitUntil([trade] { return trade->isActive(); }, 3000, "the trade on offer"));
    ASSERT_TRUE(waitUntil([] { return level().getTransactionManager()->getGoals().empty(); }, 3000,
                          "the road's work done"));
    const sResources before = stock();
    ASSERT_TRUE(orderTrade(shop, unfinished.trade));
    ASSERT_TRUE(waitUntil([trade] { return trade->getDeliveredCargo().getTotal(true) > 0; }, 3000,
                          "part of the price at the shop"));
    pause();
    ASSERT_FALSE(trade->getPendingOrders().empty()) << "not done yet";

    leaveForTheMapAndComeBack(unfinished.level);
    EXPECT_EQ(stock(), before) << "what was brought is the player's again";
    shop = find<cShop>();
    ASSERT_NE(shop, nullptr);
    trade = shop->findTask(unfinished.trade);
    ASSERT_NE(trade, nullptr);
    ASSERT_TRUE(waitUntil([trade] { return trade->isActive(); }, 3000, "the trade on offer again"));
    const sResources paidOnce = sum(before, [&] {
        sResources change = trade->getDstCargo();
        for (std::size_t kind = 0; kind < change.amounts.size(); ++kind)
            change.amounts[kind] -= trade->getPrice().amounts[kind];
        return change;
    }());
    ASSERT_TRUE(orderTrade(shop, unfinished.trade));
    waitUntil([&] { return stock() == paidOnce; }, 3000, "the trade done, paid once");
    EXPECT_EQ(stock(), paidOnce);
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
}

INSTANTIATE_TEST_SUITE_P(Shops, ContinuedLevelTrade,
                         ::testing::Values(UnfinishedTrade{1, "woodForMoney"}, UnfinishedTrade{6, "woodForMoney"}),
                         [](const ::testing::TestParamInfo<UnfinishedTrade>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

// A player's files after the whole campaign, won with golden flags: the
// idol's plain was left over its exit bridge with the player's catapult
// raised to level 2 on the way point north-east of the crossing, after it
// had broken the raiders' catapult. Taken back as it was left, the plain
// has it again where it stood, at its level, held by its way point and
// reached by the roads, and the catapult button asks no build price for
// it; the raiders' catapult stays broken.
TEST_F(ContinuedLevel, AWonValleyOfAPlayersSavedFilesComesBackWithTheCatapultItWasLeftWith)
{
    constexpr int32_t kLevel = rwtest::kIdolsPlain;
    constexpr int32_t kCatapultPlace = 4;
    const std::string bytes = readPlayersFile(RW_KEPT_RECORDS "/wonCampaign/00000001.save");
    sProfileSaveFile save;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(bytes, save, why)) << why;
    ASSERT_EQ(save.levels.size(), 10u);

    startOnLevel(0, false, {RW_GAME_DATA, {}});
    ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
    ASSERT_NE(getGame(), nullptr);
    takeSaveFile(save);
    pause();
    leaveForTheMapAndComeBack(kLevel);
    ASSERT_EQ(Engine::cProfileManager::getInt(profileKey::currentLevel), kLevel);
    EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;
    EXPECT_TRUE(level().isLevelCompleted());

    // What the record holds: the camp's goods, six men, the warehouse at
    // its third level and the iron mine at its first, the exit's golden
    // flag; the raiders' catapult broken and no idol.
    const std::vector<StandingBuilding> buildings = standing();
    EXPECT_EQ(stock(), (sResources{{30, 0, 1, 11, 1}}));
    EXPECT_EQ(level().getLevelMen(true).size(), 6u);
    const auto levelOn = [&buildings](eLevelObjectType type, int32_t point) {
        for (const StandingBuilding& building : buildings)
            if (building.type == type && building.points == std::vector<int32_t>{point})
                return building.level;
        return -1;
    };
    EXPECT_EQ(levelOn(eLevelObjectType::Warehouse, 2), 3);
    EXPECT_EQ(levelOn(eLevelObjectType::IronMill, 8), 1);
    auto* exit = find<cBridge>();
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->getFlag(true), 2);
    EXPECT_EQ(countOf(buildings, eLevelObjectType::EnemyCatapult), 0) << "the raiders' catapult stays broken";
    EXPECT_EQ(countOf(buildings, eLevelObjectType::Idol), 0) << "the record holds no idol";
    ASSERT_EQ(countOf(buildings, eLevelObjectType::PlayerCatapult), 1);
    auto* catapult = dynamic_cast<cPlayerCatapult*>(placedOn(kCatapultPlace, false));
    ASSERT_NE(catapult, nullptr) << "the way point holds the catapult";
    EXPECT_EQ(catapult->getLevel(), 2);
    EXPECT_TRUE(catapult->isVisible()) << "it is shown";
    EXPECT_TRUE(catapult->isEnabled());
    EXPECT_EQ(level().getPoint(kCatapultPlace).getObject(), catapult);
    EXPECT_FALSE(level().getWayPointObject(kCatapultPlace)->isVisible())
        << "no way point circle stands under it";
    EXPECT_TRUE(catapult->isPlayerConnected());
    sTipInfo price;
    catapult->getPriceInfo(price);
    EXPECT_NE(price.m_text, std::wstring(m_strings->getString("build"))) << "its panel asks no build price";
}

// A road left while it was being built, by the map or by closing the
// window: its stretches go with the level as it is saved, and what was
// already taken for them, the goods some men carry, those delivered to the
// first stretch and those the storages still hold for the next, is the
// player's again on the continued level: the totals are those before the
// road was ordered, and ordering it again takes its price once.
class RoadLeftHalfDelivered : public ContinuedLevel {
protected:
    enum class Way { Map, WindowClosed };

    void leaveAndComeBack(Way way)
    {
        constexpr int32_t kLevel = rwtest::kIdolsPlain;
        constexpr int32_t kFrom = 1;
        constexpr int32_t kCrossing = 3;
        constexpr int32_t kTo = 7;
        startOnLevel(kLevel, false, {RW_GAME_DATA, {}});
        ASSERT_TRUE(waitUntil(levelInPlay, 3000, "the level to show itself"));
        waitForMen();
        cLevel& model = level();
        const auto locked = [&model] {
            sResources held;
            for (cLevelObject* object : model.getLevelObjects())
                if (auto* storage = dynamic_cast<cCargoStorage*>(object))
                    held = sum(held, storage->getLocked());
            return held;
        };
        const auto carried = [&model] {
            sResources held;
            for (iMan* man : model.getLevelMen(true))
                held = sum(held, man->getCargo());
            return held;
        };
        const auto delivered = [&model] {
            sResources held;
            for (cLevelObject* object : model.getObjectsOfType(eLevelObjectType::TransRoad))
                if (auto* segment = dynamic_cast<cUpgradableUnit*>(object))
                    held = sum(held, segment->getDeliveredCargo());
            return held;
        };
        const auto arcType = [&model](int32_t a, int32_t b) { return model.getPoint(a).findArc(b)->type; };
        const sResources before = stock();

        // Two stretches: the first one's goods are carried and delivered
        // while the second one's wait in the storages.
        dragRoad({kFrom, kTo});
        ASSERT_EQ(arcType(kFrom, kCrossing), static_cast<int32_t>(eArcType::RoadInConstruction));
        ASSERT_EQ(arcType(kCrossing, kTo), static_cast<int32_t>(eArcType::RoadInConstruction));
        const sResources nothing;
        ASSERT_TRUE(waitUntil([&] { return delivered() != nothing && carried() != nothing && locked() != nothing; },
                              3000, "goods delivered, carried and locked at once"));
        pause();
        ASSERT_NE(delivered(), nothing);
        ASSERT_NE(carried(), nothing);
        ASSERT_NE(locked(), nothing);
        ASSERT_EQ(arcType(kFrom, kCrossing), static_cast<int32_t>(eArcType::RoadInConstruction)) << "nothing built yet";
        ASSERT_NE(stock(), before) << "the road's price was taken";

        if (way == Way::WindowClosed) {
            // The program's exit save, as a game the player started makes
            // it; the level is continued from what it wrote.
            getGame()->setDirectStart(false);
            Shell::saveProgressAtExit();
            const sLevelRecord* saved = getGame()->getLevelRecord(kLevel);
            ASSERT_NE(saved, nullptr) << "the exit save keeps the level in play";
            const std::vector<uint8_t> atExit = saved->bytes;
            leaveForTheMap();
            getGame()->createLevelRecord(kLevel)->bytes = atExit;
            comeBack(kLevel);
        } else {
            leaveForTheMapAndComeBack(kLevel);
        }
        EXPECT_EQ(arcType(kFrom, kCrossing), static_cast<int32_t>(eArcType::DamagedRoad));
        EXPECT_EQ(arcType(kCrossing, kTo), static_cast<int32_t>(eArcType::DamagedRoad));
        EXPECT_EQ(stock(), before) << "the goods taken for the road are the player's again";
        EXPECT_EQ(locked(), nothing);
        EXPECT_TRUE(messageBoxes().empty()) << messageBoxes().front().text;

        // Ordered again, it takes its price once and is built.
        dragRoad({kFrom, kTo});
        EXPECT_TRUE(waitForRoadTo(kTo));
    }
};

TEST_F(RoadLeftHalfDelivered, LeftForTheMap)
{
    leaveAndComeBack(Way::Map);
}

TEST_F(RoadLeftHalfDelivered, TheWindowClosed)
{
    leaveAndComeBack(Way::WindowClosed);
}

} // namespace
