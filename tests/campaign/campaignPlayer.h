// A careful player of the sample campaign: the program as main composes it,
// headless on the built data set, played with the mouse beneath the input
// manager. What a player does on a level (drag a road, click a building or
// a button, wait for the men) is one call here; each level's way to its
// golden flag is a script of such calls (level00.cpp to level09.cpp),
// played alone by the level tests and one after another by the whole
// play-through.
#pragma once

#include "engine/core/profileManager.h"
#include "game/buildings/bridge.h"
#include "game/buildings/market.h"
#include "game/buildings/mill.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/screen/tacticMap.h"
#include "tests/shell/composedProgram.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

class cShop;

namespace rwtest {

// The valleys and plans the campaign's tests name: level indices count
// from 0, plan ids are the products' numbers.
inline constexpr int32_t kIdolsPlain = 5;
inline constexpr int32_t kRaidersPass = 7;
inline constexpr int32_t kIdolPlan = 26;
inline constexpr int32_t kCatapultPlan = 31;

class CampaignPlayer : public ComposedProgramTest {
public:
    // The level screen in play, and its level; the test fails where there
    // is none.
    static cTacticMap& screen();
    static cLevel& level();
    // The level is shown and takes the player's input.
    static bool levelInPlay();

    // While the script waits, the program runs frames of this length: the
    // longest frame its timer takes (MinFps 15), as on a slow machine, so
    // that a level plays in a third of the ticks.
    static constexpr uint32_t kWaitFrameMs = 66;

    // Of the waiting ticks, one in this many is drawn, and none of the
    // ticks of the player's own moves (the pointer moved, a button pressed
    // or released): the scripts assert what the program holds, never a
    // frame, and under the sanitizers a drawn frame costs more than the rest
    // of its tick. The frames still drawn keep every screen of the campaign
    // passing through the drawing.
    static constexpr int kDrawEvery = 32;

    // Ticks of the program at the waiting pace.
    void play(int ticks = 1);
    // Ticks at the waiting pace until `done` holds, `most` at the most;
    // whether it held. A failed wait is the script's failure: it names
    // `what`.
    bool waitUntil(const std::function<bool()>& done, int most, const std::string& what);

    // Scrolls the level, by dragging its open ground as a player does, until
    // the point shows well inside the screen; then where it shows.
    Vector2 bringIntoView(int32_t point);
    // The pointer to a place of the screen, then a press and a release.
    void clickScreen(const Vector2& at);
    // A click on what stands on the level point (its building, else its
    // way point), scrolled into view first.
    void clickPoint(int32_t point);
    // A click on a view of the level (a building, a tile of a bridge, a
    // button of a building), scrolled into view first.
    void clickView(Engine::cControl* view);
    // A road dragged from one point to the next, a drag per stretch; each
    // point is scrolled into view before its stretch. A stretch from a bare
    // way point onto a building is ordered as the building allows it
    // (dragStretch).
    void dragRoad(std::initializer_list<int32_t> points);
    // The level opened again from its node once the map offers it; a
    // level won before is taken back as it was left: the map's question
    // whether to play it again from the start is answered No.
    void comeBack(int32_t levelIndex);

    // The first object of the level of the type (a building class), else
    // null; the one standing on the point when one is given.
    template <class T>
    static T* find(int32_t point = -1)
    {
        for (cLevelObject* object : level().getLevelObjects())
            if (auto* found = dynamic_cast<T*>(object))
                if (const auto* building = dynamic_cast<const iBuilding*>(object);
                    point < 0 || (building && building->getPoint() == point))
                    return found;
        return nullptr;
    }

    // Until the start point's caravan has brought the level's first men.
    void waitForMen();
    // The level started from the sample data without the tutorial, its
    // first men come and a road dragged from the camp's next point to the
    // level's first shop, until the shop is reached; the shop is given.
    void startWithRoadToTheShop(int32_t level, cShop*& shop);
    // The exit bridge, once the player's roads reach it: loaded in its
    // two steps by clicks, its flag decided, then left over one of its
    // tiles; until the next level or the closing comics shows. The flag:
    // 2 golden, 1 silver, 0 blue; -1 where the script failed.
    int32_t crossExitBridge(int most = 20000);
    // As crossExitBridge, with the player's work between the flag and the
    // crossing: once the flag is earned the level's clock no longer
    // matters, and what the valley still holds raises its buildings. -1
    // where the work fails.
    int32_t crossExitBridge(const std::function<bool()>& beforeLeaving, int most = 20000);

    // What comes over the screen unasked and waits for the player: the
    // tutorial's tips and the presentation of a newly won award. Every
    // primitive and every wait sees to them first, as a player does: a
    // tip that stops the level is read and closed with its OK; a waiting
    // tip is followed (the script's own action does what it asks) unless
    // the player must click elsewhere, when it is closed with its OK
    // first; an award's congratulation is acknowledged with its OK and
    // the awards screen behind it left by its return button. Whether it
    // found anything to see to.
    bool attend();
    // The awards presented while the player attended, in their order.
    const std::vector<int32_t>& presentedAwards() const { return m_presentedAwards; }
    // The tutorial steps whose tips the player closed with their OK.
    const std::vector<int32_t>& closedTips() const { return m_closedTips; }

    // ---- The later levels: fences, bridge roads, trade.
    // Until the player's roads reach the point (a road to it built, or a
    // bridge road); whether they did.
    bool waitForRoadTo(int32_t point, int most = 6000);
    // A click on the middle of the arc between two points: on the fence or
    // bridge road that stands on it (which orders it), else on its road
    // bed; both ends scrolled into view first.
    void clickArc(int32_t p1, int32_t p2);
    // Men bought by clicks on the control panel's button, as long as the
    // level sells one; how many were bought.
    int32_t buyMen(int32_t count);

    // ---- Trade, plans, bridge roads, the catapult and the idol.

    // The trading place's menu, opened by a click on the place, and the
    // row of the task with the id ordered; until the menu is gone and the
    // level runs again. False where the menu or the row did not show.
    bool orderTrade(Engine::cControl* market, const std::string& taskId);
    // Until the player holds the plan (a product of a shop).
    bool waitForPlan(int32_t product, int most = 3000);
    // A click on the bridge road over the water between the two points:
    // its men build it; until it stands.
    bool buildBridgeRoad(int32_t p1, int32_t p2, int most = 3000);
    // The control panel's idol or catapult button, then a click on the way
    // point where the planned one shows: the men go to build it.
    void placeFromPanel(bool idol, int32_t point);
    // The exit bridge, once the player's roads reach it, loaded in its two
    // steps by clicks until its flag is decided, as crossExitBridge does,
    // but not left: for a last level whose next one is not there yet. The
    // flag as crossExitBridge gives it.
    int32_t loadExitBridge(int most = 20000);
    // The idol or the catapult the player placed on the way point (planned,
    // being built or built); null where there is none.
    static cLevelObject* placedOn(int32_t point, bool idol);
    // Every upgrade plan the shop sells, each ordered from its menu once it
    // is on offer and the level can pay it; until the player holds them
    // all and the level has no plan left for sale. False where one did
    // not come.
    bool buyPlans(cMarket* shop, int most = 3000);
    // A building at level 0 built by a click on it, once its road reaches
    // it, its plan is held and the level can pay it; until it stands.
    // False where it did not.
    bool build(cUpgradableBuilding* building, const std::string& what, int most = 2000);
    // A built building raised by clicks on its upgrade button, a level at
    // a time, each once the building is idle and the level can pay it;
    // until it stands at the level. False where a step did not come.
    bool upgradeTo(cUpgradableBuilding* building, int32_t target, int most = 3000);
    // As upgradeTo, up to the building's top level, with the mills kept at
    // work (tendMill) while the next level waits for their goods. False
    // where a step did not come.
    bool raiseToTop(cUpgradableBuilding* building, const std::vector<cMill*>& tended = {}, int most = 6000);
    // The plans the shops of the levels before this one sell, held as a
    // player who came through them holds them, and the level's buildings
    // told: a level started alone finds only its own shops' plans.
    void holdPlansSoldBefore(int32_t level);
    // The built catapult on the point: charged by a click (the men bring
    // its stone), then aimed by a click and fired by a click on the
    // target's mark; until the bullet has flown. False where a step did
    // not come.
    bool fireCatapult(int32_t point, aTarget* target, int most = 3000);
    // ---- Trade, mills and fences ----

    // A road along the points, as a player lays a long road: a stretch is
    // dragged from its first point once that point is joined to the
    // player's roads (a road is dragged only from there). Whether every
    // stretch was dragged.
    bool buildRoadAlong(std::initializer_list<int32_t> points, int most = 2000);

    // A trade at a shop or market on the player's roads: once the trade
    // named `trade` is on offer and the level can pay it, a click on the
    // building, then on the trade's row in the menu it opens; until the
    // menu has gone and the level plays again. Whether the order was made.
    bool tradeAt(cMarket* market, const std::string& trade, int most = 3000);
    // A mill's round of work, as a player keeps an eye on it: a built,
    // idle mill with room is sent to work, a full one (or one that holds
    // `unloadAt` units) is unloaded; nothing while its men are busy.
    void tendMill(cMill* mill, int32_t unloadAt);
    // Everything the level holds in its storages, as the panel shows it.
    static sResources stock();
    // The screen as the player sees it now, kept as <name>.png in the
    // folder ROADWRIGHT_SCREENSHOTS names; nothing without one.
    void keepShot(const std::string& name);

protected:
    // A waiting tick, the count-th of its wait.
    void waitingTick(int count);
    // Until the pointer rests on open ground: a place of the screen with
    // no level point under it.
    Vector2 openGround(float nearX) const;
    void pointerTo(const Vector2& at);
    // A drag with the left button from one place of the screen to another,
    // in even steps, as a hand moves. Whether a road began under the press
    // and was still in hand at the release: a tip that comes up with the
    // press holds it back, one that comes up during the drag drops the road.
    bool dragPointer(const Vector2& from, const Vector2& to, int steps);

private:
    // The point scrolled into view together with another, so that a
    // stretch between them can be dragged.
    Vector2 bringIntoView(int32_t point, int32_t alongWith);
    // One stretch of dragRoad.
    void dragStretch(int32_t start, int32_t end);
    // A click on what stands at the stretch's end, the level scrolled as
    // for the stretch's drag.
    void clickStretchEnd(int32_t start, int32_t end);
    // The trading place's menu, opened by a click on the place, and its
    // first row whose task isRow takes; until the menu is gone and the
    // level plays again. `what` names the order in failures.
    bool chooseFromMenu(Engine::cControl* market, const std::function<bool(const cMarketTask*)>& isRow,
                        const std::string& what);
    // A click where the pointer is sent, without attending first.
    void press(const Vector2& at);
    // The tutorial's tip out of the way of a click on the view (null: the
    // level's own ground).
    void makeWayFor(const Engine::cView* view);
    // The current tip, once it has faded in, closed with its OK.
    bool closeTip();
    // The award being presented, acknowledged, and the awards screen left.
    bool acknowledgeAward();

    bool m_attending = false;
    std::vector<int32_t> m_presentedAwards;
    std::vector<int32_t> m_closedTips;
};

// A level's way to its golden flag, from the level in play after it has
// shown itself to the player leaving over its exit bridge; the flag it
// ends with, as crossExitBridge gives it.
using LevelScript = int32_t (*)(CampaignPlayer&);

// Each level's script registers itself from its own file (levelNN.cpp),
// by the level's index in data/LevelMap.lvl:
//   const bool registered = registerLevelScript(3, &playFencesLevel);
// Its names stay in a namespace of its own (rwtest::levelNN): the level
// files compile in one batch, where file-local names would meet.
bool registerLevelScript(int32_t level, LevelScript script);
// The level's script; null where it has none.
LevelScript levelScript(int32_t level);

} // namespace rwtest
