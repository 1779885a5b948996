// The level as the game plays it, apart from the screen that shows it: the
// points and arcs of its graph, the objects it holds (those its build made,
// its way points by point and every object of a type), the men by side and
// by what they do, the goal queue, the totals of its storages and the cargo
// flow, and the statistics.
//
// Its objects are views (each level object is a button on the level
// screen), but the level itself keeps no scrolling, input, ground, clouds
// or birds: those are the screen's. It reads itself from its element of the level file or from a
// saved record; the level screen owns one, shows it and clears it, and
// exposes it (cTacticMap::getLevelModel) and nothing else of it. The men,
// buildings and goals reach it through activeLevel, so that they can be played
// on a level made in code.
//
// Men are held by their seam, not owned: a man joins with addMan or
// addEnemy and leaves every list and set with removeMan before he goes. The
// free and busy sets are ordered by the men's creation serials, so that
// every run walks them alike. Every object the game puts on the level is
// made by the level (makeObject), which indexes it by type. An object is
// "of a type" when the level made it and it is live and not queued for
// destruction; each comes once, in creation order. What the level did not
// make (the parts of an object, the road the player drags) no lookup finds.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/cargoFlow.h"
#include "game/level/goalAssignment.h"
#include "game/level/graph/connectionMap.h"
#include "game/level/graph/levelGraph.h"
#include "game/level/graph/pathSearch.h"
#include "game/level/graph/pointObjects.h"
#include "game/level/graph/resources.h"
#include "game/level/levelObject.h"
#include "game/level/levelObjectType.h"
#include "game/level/levelStatistics.h"
#include "game/level/levelTotals.h"
#include "game/level/transactionManager.h"
#include "game/level/unitsSeam.h"
#include "game/level/viewHandle.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {
class cView;
class iXmlNode;
} // namespace Engine

class cArrangementUnit;
class iMarketTask;
class iStartPoint;
class iWorkLine;

// Road plans are built by the roads' layer above the level: it sets the
// maker that turns a found line of points into a plan, with the level's
// price of one segment and its building speed. Without a maker the level
// cannot plan roads, and asking it to is an error. The plan is new and
// the caller's (the level never holds one, nor knows how to delete it).
using tRoadPlanMaker = iRoadPlan* (*)(const std::vector<int32_t>& points, const sResources& price, float buildingSpeed);
void setRoadPlanMaker(tRoadPlanMaker maker);
tRoadPlanMaker getRoadPlanMaker();

// What the level asks of whoever shows it when it makes its objects or
// clears itself: the level screen installs itself while it lives, and a
// level made in code gets one from its maker. The objects are views, and
// views need a parent to live under and to be destroyed with.
// What the player's pick of a point did to an idol or catapult planned on
// its way point.
enum class ePlacedOrder {
    NonePlanned, // none is planned there, or the roads do not reach the point
    Refused,     // one is, and it cannot be built now: nothing changed
    Ordered,
};

class iLevelHost {
public:
    // A new object of the type through the object factory, made on the
    // view that shows the level; the caller keeps it or places it.
    virtual cLevelObject* createObject(int32_t type) = 0;
    // Everything of the level goes: the level's own part (cLevel::clear)
    // and whatever shows it.
    virtual void clearLevel() = 0;
    // The level's totals were counted anew: what shows them follows (the
    // price of the road plan the screen shows).
    virtual void totalsChanged() = 0;

protected:
    virtual ~iLevelHost() = default;
};

class cLevel final : public iPointObjects, public iLevelTotals {
public:
    cLevel() = default;
    cLevel(const cLevel&) = delete;
    cLevel& operator=(const cLevel&) = delete;
    ~cLevel() override = default;

    // ---- The graph.
    // The point of that id; the id must be below getPointCount.
    sPointInfo& getPoint(int32_t id) { return m_points[static_cast<std::size_t>(id)]; }
    int32_t getPointCount() const { return static_cast<int32_t>(m_points.size()); }
    const std::vector<sPointInfo>& getPoints() const { return m_points; }
    // A new point at the position, numbered after the last, with room for
    // its way point: for a level made in code. Its arcs are added on both
    // points (sPointInfo::addArc).
    int32_t addPoint(const Vector2& position, int32_t opt = 0);
    // The way point made for the point, or null (none made, or gone).
    cLevelObject* getWayPointObject(int32_t id) const;
    const Vector2& getSize() const { return m_size; }
    void setSize(const Vector2& value) { m_size = value; }
    const bool& isLevelCompleted() const { return m_levelCompleted; }
    void setLevelCompleted(const bool& value) { m_levelCompleted = value; }
    // Which level of the level file this is, counted from 0 as the file
    // lists them: the rules kept for one level (a tutorial step, a guarded
    // exit) ask it. Set by whoever builds the level from the player's
    // choice, before the build; neither a build nor clearing changes it,
    // and no saved state holds it. A level made in code is the first.
    int32_t getNumber() const { return m_number; }
    void setNumber(int32_t value) { m_number = value; }
    // A level shown as a bare graph: no buildings, no men to buy.
    const bool& isGraphOnly() const { return m_graphOnly; }
    void setGraphOnly(const bool& value) { m_graphOnly = value; }
    // While set, the bunkers release no raiders and their clocks stand.
    const bool& isEnemyReleaseBlocked() const { return m_enemyReleaseBlocked; }
    void setEnemyReleaseBlocked(const bool& value) { m_enemyReleaseBlocked = value; }

    // ---- The tuning values the level's game logic reads; the level screen
    // sets them from its layout.
    const sResources& getRoadCost() const { return m_roadCost; }
    sResources& getRoadCostRef() { return m_roadCost; }
    const float& getRoadBuildingSpeed() const { return m_roadBuildingSpeed; }
    void setRoadBuildingSpeed(const float& value) { m_roadBuildingSpeed = value; }
    const float& getTasksProcessDelay() const { return m_tasksProcessDelay; }
    void setTasksProcessDelay(const float& value) { m_tasksProcessDelay = value; }
    // Squared, as it is compared with squared distances.
    const float& getPassbyDistance() const { return m_passbyDistance; }
    void setPassbyDistance(const float& value) { m_passbyDistance = value; }
    // The share of the pass-by distance inside which two men no longer swap.
    float getPassbyBufferZone() const { return m_passbyBufferZone; }
    void setPassbyBufferZone(float value) { m_passbyBufferZone = value; }
    // Squared, as the pass-by distance.
    float getPushOffDistance() const { return m_pushOffDistance; }
    void setPushOffDistance(float value) { m_pushOffDistance = value; }
    float getPushOffTime() const { return m_pushOffTime; }
    void setPushOffTime(float value) { m_pushOffTime = value; }
    // How often an idle man says he is free; setting it starts the wait
    // for the next call anew.
    float getManIdleTime() const { return m_manIdleTime; }
    void setManIdleTime(float value)
    {
        m_manIdleTime = value;
        m_manIdleTimer = value;
    }
    // In radians.
    float getGlobalPitch() const { return m_globalPitch; }
    void setGlobalPitch(float value) { m_globalPitch = value; }
    // Where trace lines go; none by default.
    void setTraceSink(tTraceSink sink) { m_trace = std::move(sink); }
    const tTraceSink& getTraceSink() const { return m_trace; }
    void trace(const std::wstring& line) const;

    // ---- The host, and the objects made through it.
    // Null takes the host away. Without one the level can be played, saved
    // and cleared, but it cannot make objects: making one throws.
    void setHost(iLevelHost* host) { m_host = host; }
    iLevelHost* getHost() const { return m_host; }
    // A new object of the factory on the host's view: on the level from
    // now on, found by its type, and told and disposed of when the level
    // is cleared. A start point made becomes the level's start point, and a
    // bunker, port or shop is counted in the statistics. Every object the
    // level holds comes from here: its file and state, the roads and
    // segments the player orders, the raiders a bunker sends, the idols and
    // catapults the player places.
    cLevelObject* makeObject(int32_t type);
    // A new object of the factory that is part of another one (the raiders
    // a bunker holds ready, the exit bridge's flag carrier): made on the
    // owner's view and gone with it, and not on the level: no lookup finds
    // it, and clearing leaves it to its owner.
    cLevelObject* makePart(int32_t type, Engine::cView& owner);
    // A way point for every point that has none, with the point's idol and
    // catapult options.
    void createWayPoints();
    // The roads, fences and bridge roads of every arc, each arc once.
    void createArcObjects();
    // The level's own part of clearing: every object it made is told and
    // queued for destruction (hidden at once), and the points, way points,
    // men, goals, cargo flow and award flag go.
    void clear();
    // Hidden, disabled, absolute-disabled and queued for destruction.
    static void dispose(Engine::cView* view);

    // ---- Building the level: from its element of the level file
    // (levelFile.cpp), or from the state it was saved in (levelState.cpp).
    // Both start from reset.
    // A level about to be built: no statistics, no cargo flow, not
    // completed, no totals, and an empty goal queue (goals are neither in
    // the level file nor in a saved state).
    void reset();
    // The level's element of the level file: its size, the points, the
    // arcs, a way point per point, the buildings through the object
    // factory (each checked against the others once all stand), then the
    // roads, fences and bridge roads of the arcs; in graph-only mode the
    // points and arcs alone. Every index is checked before it is used; an
    // error names the element as a path from the level element ("Arcs/Arc
    // 4") and leaves what was built for the caller to clear.
    void readFile(const Engine::iXmlNode& levelNode);
    // What the level file says of a level before anything is made of it,
    // read and checked as readFile reads and checks it: the size, the
    // points with their arcs, and the buildings' type ids in file order.
    struct sFileGraph {
        Vector2 size{0.0f, 0.0f};
        std::vector<sPointInfo> points;
        std::vector<int32_t> buildingTypes;
    };
    static sFileGraph readFileGraph(const Engine::iXmlNode& levelNode);
    // Throws, naming the element and the key, when the level cannot be
    // played: it has no start point (no building of "Type" 8), or its
    // start point stands on no point (no entry in its "Points").
    static void refuseUnplayable(const Engine::iXmlNode& levelNode);

    // ---- The level state: the level saved as bytes when the player leaves
    // it, rebuilt from them when the player comes back (levelState.cpp).
    // What belongs to the moment and not to the level, dropped before it is
    // saved: the stretches of roads being built (their arcs are road beds
    // again), the idols and catapults placed but not built yet, and the
    // raiders in the field. What was delivered to a placed one that goes is
    // back in the start point's stock: nothing the player paid for is lost
    // with it. The level is not played on afterwards; the screen drops its
    // own part (placement icons, the dragged road, clouds) around it.
    void dropMomentaryState();
    std::vector<uint8_t> writeState();
    // The head of a state, which the strategic map reads without building
    // the level: whether the level was completed, the exit bridges' flags
    // (0 none, 1 silver, 2 gold, 3 blue) by bridge number, and the start
    // point's previous level. Read and checked as readState reads and
    // checks it; a head that does not read throws the reason.
    struct sStateHead {
        uint16_t completed = 0;
        std::vector<int32_t> bridgeFlags;
        int32_t prevLevel = -1;
    };
    static sStateHead readStateHead(const std::vector<uint8_t>& bytes);
    // The points, arcs, objects, men and statistics of a record. The whole
    // record is checked against itself and the level before the level is
    // touched (reset, then rebuilt), as far as the objects' own records allow;
    // an object that refuses its record, or a record that does not end with
    // the state, clears what was rebuilt (through the host). Errors are
    // texts naming the byte. With the level's element of the level file
    // (read by readFileGraph), a record of another level (its size, points,
    // arcs, start point or exit bridges not the level's) is refused as well.
    void readState(const std::vector<uint8_t>& bytes, const Engine::iXmlNode* levelNode = nullptr);
    // The goods the storages hold locked go back to their stock: the level
    // goes on without the deliveries that locked them.
    void releaseLockedGoods();

    // ---- The objects.
    // The objects the level made, in the order made; those gone are left
    // out.
    std::vector<cLevelObject*> getLevelObjects() const;
    // Those of the type, in the order made.
    std::vector<cLevelObject*> getObjectsOfType(eLevelObjectType type) const;
    // The buildings (idol to shop), in creation order.
    std::vector<cLevelObject*> getBuildings() const;
    // The points a building stands on, ascending.
    std::vector<int32_t> getBuildingPoints(const cLevelObject* building) const;
    // The friend (or enemy) men, in creation order.
    std::vector<iMan*> getLevelMen(bool friends) const;
    void setStartPoint(cLevelObject* startPoint) { m_startPoint.reset(startPoint); }
    cLevelObject* getStartPoint() const { return m_startPoint.get(); }
    // The point's object (null: none); `wayPoint` gets its way point.
    cLevelObject* getPointObjects(int32_t point, cLevelObject*& wayPoint) const;
    // The point's object, else a planned catapult, else a planned idol of
    // its way point.
    cLevelObject* getObjectAt(int32_t point) const;
    // The point's way point, else that of the building standing on it;
    // null for none or a point off the level.
    cLevelObject* getWayPointAt(int32_t point) const;
    // The player picked the point: an idol planned on its way point, else a
    // catapult planned there, at a point the player's roads reach, is
    // ordered in one step. The check: its upgrade is idle and it can be
    // built now (iPlacedBuilding::canBuild); the commit: the way point
    // builds it (iWayPoint::buildIdol or buildCatapult), which orders its
    // first level and takes the other kind's preview off, or, when the
    // storages cannot bring the price, shows the lack and changes nothing.
    ePlacedOrder orderPlaced(int32_t point);
    // Where men wait around the point: the arrangement part of its object,
    // else of its way point; null for none or a point off the level.
    cArrangementUnit* getArrangementUnit(int32_t point) const;
    cLevelObject* findBridge() const;
    // The exit bridges by their numbers, ascending.
    std::vector<cLevelObject*> getBridgesByNumber() const;
    // Friend men first, then enemy men, in creation order.
    void getMenAtPoint(std::vector<iMan*>& men, int32_t point) const;
    // -1 as p1 matches a road whose second end is p2, -1 as p2 one whose
    // first end is p1; two points of one object count as joined.
    bool isRoadBetween(int32_t p1, int32_t p2, bool playerOnly) const;
    bool isFenceBetween(int32_t p1, int32_t p2, bool playerOnly) const;
    cLevelObject* getRoadBetween(int32_t p1, int32_t p2, bool enemy) const;
    cLevelObject* getDamagedRoadBetween(int32_t p1, int32_t p2) const;
    // Without enemy, -1 as p2 matches a player fence with p1 at either end.
    cLevelObject* getFenceBetween(int32_t p1, int32_t p2, bool enemy) const;
    // The player's (enemy's) road, or fence, with these ends by the rule of
    // isRoadBetween (-1 an open end); null for none.
    cLevelObject* findRoadJoining(int32_t p1, int32_t p2, bool enemy) const;
    cLevelObject* findFenceJoining(int32_t p1, int32_t p2, bool enemy) const;
    bool hasIdolPlace() const;
    bool hasCatapultPlace() const;

    // ---- Paths and the connection map. The searches are the graph
    // library's, run on these points; the level answers what they ask
    // about the objects standing there.
    int32_t getObjectType(int32_t point) const override;
    bool hasIdol(int32_t point) const override;
    bool findPath(int32_t from, int32_t to, std::vector<int32_t>& path, float speedFactor, bool friendSide,
                  bool fenceCheck, bool idolCheck);
    // The speed factor is the mover's cross-country speed; 1.0 without one.
    bool findPathFor(const iMan* mover, int32_t from, int32_t to, std::vector<int32_t>& path, bool friendSide,
                     bool fenceCheck, bool idolCheck);
    bool findRoadPath(int32_t from, int32_t to, std::vector<int32_t>& path);
    bool findRoadPathToConnected(int32_t from, std::vector<int32_t>& path);
    // The plan of the road the player would lay from the point to another
    // (-1: to the nearest point the roads reach), priced at the level's road
    // cost; null where there is no way or the points are one.
    iRoadPlan* createRoadPlan(int32_t from, int32_t to);
    int32_t breadthSearch(int32_t start, iBreadthSearchVisitor& visitor);
    int32_t getNearestFreePoint(int32_t from);
    int32_t getNearestConnectedPoint(int32_t from);
    void floodPlayerConnection(int32_t point);
    void floodEnemyConnection(int32_t point);
    // The length of the man's path (friend side, fences checked; a null
    // man at speed 1.0), or kNoPathDistance.
    float getManPathLength(const iMan* man, int32_t from, int32_t to);
    // Empties `points`, then lists every point of the level, in id order.
    void getAllPoints(std::vector<sPointInfo*>& points);
    void resetPathSearch(int32_t start);
    // The point's parent in the search is `parent` from now on, as a
    // search sets it: buildPath follows it back to the start.
    sPointInfo& setPointParent(int32_t point, int32_t parent);
    bool buildPath(int32_t start, const sPointInfo& end, std::vector<int32_t>& path) const;
    // The search distance of the path's last point; kNoPathDistance for an
    // empty path.
    float getPathLength(const std::vector<int32_t>& path) const;
    // The water route from `start`; the last point of it.
    int32_t getShipRoute(int32_t start, std::vector<int32_t>& route);
    // Of the points where men work on the fence (bridge road), the one the
    // mover reaches by the shortest path from `from`, fences respected; the
    // earlier of equally near ones; -1 when he reaches none. The bridge
    // road's is always the friend side's.
    int32_t getNearestFencePoint(const iMan* mover, int32_t from, iWorkLine& fence, bool friendSide);
    int32_t getNearestBridgeRoadPoint(const iMan* mover, int32_t from, iWorkLine& bridgeRoad);
    const sConnectionMap& getConnectionMap() const { return m_connections; }
    sConnectionMap& getConnectionMap() { return m_connections; }
    int32_t getPointCapacity(int32_t point) const;
    // The friend men of getLevelMen who are idle at the point.
    int32_t getMenCountAtPoint(int32_t point) const;
    // Every man calls this after each change of his point and of where he
    // waits (his task set or ended, his route changed), whichever level he
    // is on; the men's lists by point follow these calls alone.
    void onManMoved(const iMan& man);
    // The friend side's path length over roads (`roadSpeed`: off road too),
    // kNoPathDistance when there is none or no level.
    static float measurePath(int32_t from, int32_t to, bool roadSpeed);

    // Recomputes both flags of every point and object, the shared paths
    // inside buildings, and the room for waiting men. Throws "...there is
    // no point under StartPoint" (or "Bunker") for such a building.
    void generateConnectionMap();
    // generateConnectionMap, then the views of the network and of the
    // friend men are refreshed with `hide`.
    void updateConnections(bool hide);
    // A fence or bridge road changed: views refreshed, walking men re-routed;
    // the flags stay.
    void onBarriersChanged();
    static bool canHoldMen(int32_t type);
    void updateBuildingViews(bool hide);
    void updateDamagedRoadViews();
    void updateRoadViews(bool hide);
    void updateFenceViews(bool player, bool enemy, bool hide);
    void updateBridgeRoadViews(bool player, bool enemy, bool hide);
    void updateWayPointViews(bool hide);
    // Takes the player's (enemy's) road with these ends, by the rule of
    // isRoadBetween, off the level, then recomputes the connections: with
    // `fullUpdate` the views follow too. The level screen's placement
    // previews are made anew, road or no road.
    void destroyRoad(int32_t p1, int32_t p2, bool enemy, bool fullUpdate);
    // Takes the fence with these ends (the road rule's -1 forms) off the
    // level: its arcs become road beds, and the connections are recomputed.
    void removeFence(int32_t p1, int32_t p2, bool enemy);

    // ---- The men. Five lists, each for questions the others would answer
    // only by a walk over more men, or over gone ones:
    // - by type (getLevelMen): every man the level made, in the order made: it saves them and lists them by point;
    // - its own (getMen): the live men who joined with addMan, in that order: each frame's pass-by, the men's count;
    // - its enemies (getEnemies): the live raiders who joined with addEnemy: each frame's pass-by, cleared in one go;
    // - free and busy: by serial, so that the goal pass, the idle call and goal exchange pass over those alone;
    // - by point (getMenCountAtPoint): the men at and waiting at each point, for the counts a man makes as he stops.
    void setManFree(iMan* man);
    void setManBusy(iMan* man);
    void addMan(iMan* man);
    void addEnemy(iMan* man);
    void removeMan(iMan* man);
    const std::vector<iMan*>& getMen() const { return m_men; }
    const std::vector<iMan*>& getEnemies() const { return m_enemies; }
    // Every raider leaves the level, and no building counts him among its
    // men any more.
    void removeAllEnemies();
    // A free man, drawn by the level's random generator; null with none.
    iMan* drawFreeMan() const;
    std::vector<iMan*> getFreeMen() const;
    std::vector<iMan*> getBusyMen() const;
    // A man just became free: he takes over a busy man's goal he is nearer to.
    void rearrangeGoals(iMan* man);
    // What is left of the man's route when it ends at the target, as
    // getManPathLength counts it (never less than what it finds from his
    // point); kNoPathDistance when he walks no such route.
    float routeAheadLength(iMan& man, int32_t target);

    // ---- The goals.
    // The goal queue, made when a level is started; null without a level.
    cTransactionManager* getTransactionManager() const { return m_transactionManager.get(); }
    // A new, empty queue in place of the old one.
    void startTransactions() { m_transactionManager = std::make_unique<cTransactionManager>(); }
    bool hasGoalOfType(int32_t type) const;
    bool hasUpgradeGoalFor(int32_t point) const;
    void cancelGoalsOfTransaction(int32_t id);
    int32_t getCurrentUpgradeTransaction() const { return m_currentUpgradeTransaction; }
    // One pass of the goal assignment: the oldest goal of the queue that
    // may run goes to the free man nearest to it (none without a queue).
    eAssignmentPass assignGoals();
    // The player's right click: orders not begun are dropped, goals that
    // are a whole order are cancelled.
    void clearTasks();
    // The queue and its goals go, every man leaves the level.
    void clearMenAndGoals();

    // ---- The level's step (levelFrame.cpp): one frame of its rules, which
    // whatever shows the level runs once a frame, with the scaled frame
    // time. In this order: every "man_idle_time" seconds a free man drawn
    // at random says he is free if he stands idle; `between` runs (what
    // shows the level does its own work there, which draws from the same
    // random sequence and so keeps its place); the pass-by between every
    // two men (processPassBy); then, while goal assignment is on and every
    // "tasks_process_delay" seconds, the assignment pass (assignGoals). A
    // goal handed out puts the idle call off by a whole wait; a pass that
    // offered nothing is tried again next frame. Clearing the level keeps
    // both clocks running, as they ran.
    void step(float dt, const std::function<void()>& between = {});
    // Off until play starts; the level's host turns it on and off.
    bool isGoalAssignmentOn() const { return m_goalAssignmentOn; }
    void setGoalAssignmentOn(bool on) { m_goalAssignmentOn = on; }
    // The time to the next assignment pass; at or below 0 it is due.
    float getTaskTimer() const { return m_taskTimer; }

    // ---- Storages, cargo and statistics.
    // The totals as last counted.
    sResources getGlobalResources() const override { return m_globalResources; }
    sResources& getGlobalResourcesRef() { return m_globalResources; }
    int32_t getStorageCapacity() const { return m_storageCapacity; }
    // The totals: connected storages and what loading men carry.
    void getGlobalResources(sResources& totals, bool recompute);
    void updateGlobalResources(bool recompute);
    void updatePlayerObjectViews();
    // Busy men whose load goal has left its source; throws for a busy man
    // without a goal.
    void getLoadingMen(std::vector<iMan*>& men) const;
    // Connected storages with a path from the point, nearest first.
    void getStoragesByDistance(std::vector<cLevelObject*>& storages, int32_t from);
    cLevelObject* getNearestStorage(iMan* mover, int32_t from, bool needRoom);
    int32_t takeFromLoadingMen(int32_t kind, int32_t amount);
    // What of the price the storages reachable from the point and the
    // loading men cannot give; nothing is taken.
    sResources getMissing(const sResources& price, int32_t from);
    // Pays the price, nearest storages first, then the loading men. A price
    // the level cannot pay throws and takes nothing.
    bool consumeGlobalResources(const sResources& price, int32_t from);
    // The men of the level once the start point made them, else the
    // start point's "MenAmount".
    int32_t getMenCount() const override;
    bool canAddMan() const;
    bool canBuyMan() const;
    // A new friend man at the point, made through the host (none without
    // one: it throws).
    iMan* createMan(int32_t point);
    // The player buys a man at the start point: paid for before he is made,
    // and a man the level cannot pay for is not made (the control panel
    // shows what his price lacks).
    void buyMan();
    void updateBuyManState();
    int32_t getProductCount(int32_t id) const;
    void setProductCount(int32_t id, int32_t value);
    void addProduct(int32_t id, int32_t delta);
    void registerMarketTasks(const std::vector<iMarketTask*>& tasks);
    // Every order registered by registerMarketTasks is completed and the
    // player holds one more of its plan (addProduct, which takes the
    // order off the register).
    void grantShopProducts();
    sLevelStatistics& getLevelStatistics() { return m_statistics; }
    // One more of the entry: every count of the statistics, the objects the
    // level makes as well as the deals and the enemy's successes, is made
    // here.
    void countStatistic(eLevelStatistic entry) { ++m_statistics[entry]; }
    // What the level's cargo gained and lost since the level began.
    cCargoFlow& getCargoFlow() { return m_cargoFlow; }
    const cCargoFlow& getCargoFlow() const { return m_cargoFlow; }
    void unregisterMarketTask(int32_t id) { m_marketTasks.erase(id); }
    iMarketTask* getMarketTaskByProduct(int32_t id) const;
    // The level's shop still sells upgrade plans.
    bool hasShopPlans() const { return !m_marketTasks.empty(); }
    // The level's award flag (0 none, 1 silver, 2 gold, 3 blue): each
    // capture of an exit bridge reports its flag, and the greater number
    // is kept until the level is cleared.
    void raiseLevelFlag(int32_t flag) { m_levelFlag = std::max(m_levelFlag, flag); }
    int32_t getLevelFlag() const { return m_levelFlag; }

private:
    struct sBySerial {
        bool operator()(const iMan* a, const iMan* b) const { return a->getSerial() < b->getSerial(); }
    };

    void refuseCrowdedGatePoints() const;
    const iStartPoint* startPointPart() const;
    // A new object of the level's: kept for clearing and, unless its type
    // is out of the table, in the list of its type.
    void keepLevelObject(cLevelObject* object);
    // What the level records of any object it made: its start point, and
    // the statistics of the objects counted.
    void recordMade(cLevelObject* object);
    // Calls visit(man) with every friend (enemy) man of getLevelMen, in
    // the same order, without a list made: a pass over the men alone, for
    // the counts a man asks for whenever he stops.
    template <class tVisit>
    void visitLevelMen(bool friends, tVisit&& visit) const;

    iLevelHost* m_host = nullptr;
    std::vector<sPointInfo> m_points;
    std::vector<cViewHandle<cLevelObject>> m_levelObjects;
    // The same objects by type (an object's type is its class's and does
    // not change), each list in the order made, so that a lookup of one
    // type, the men's above all, passes over that type's objects only. A
    // man's list holds him as a man as well.
    struct sTypedObject {
        cViewHandle<cLevelObject> object;
        iMan* man = nullptr;
    };
    std::array<std::vector<sTypedObject>, static_cast<std::size_t>(kLevelObjectTypeCount)> m_objectsByType;
    // The level's own friend men by the point they stand at, for the count
    // of the men waiting at a point, which every man asks for when he
    // stops, and by the point where they wait (iMan::getWaitPoint), for the
    // search of the nearest free point that a man at a full point makes:
    // each looks at the men listed at the points it visits, not at every
    // man. Made on the first count or search after the level's objects were
    // cleared, then kept by keepLevelObject and onManMoved; a man who has
    // gone is dropped where a count or a search meets him. Should the lists
    // ever disagree with the listings, nothing is written through the
    // missing entry: the question is answered on lists made again
    // (reportMenListsDisagree).
    struct sMenByPoint {
        bool made = false;
        std::vector<std::vector<sTypedObject>> at;
        std::vector<std::vector<sTypedObject>> waitingAt;
        // Each man listed, by serial, with the points whose lists hold him
        // (-1: none).
        struct sListed {
            int32_t point = -1;
            int32_t waitPoint = -1;
            sTypedObject entry;
        };
        std::unordered_map<uint64_t, sListed> listedAt;
    };
    mutable sMenByPoint m_menByPoint;
    // The lists made, if they were not.
    void listMenByPoint() const;
    void listMan(const sTypedObject& entry) const;
    // Moves the entry from the list of point `from` of the table to that of
    // `to` (-1: into none); `from` becomes `to`. False when the list of
    // `from` did not hold him: nothing was taken out of it.
    static bool moveListedEntry(std::vector<std::vector<sTypedObject>>& table, int32_t& from, int32_t to,
                                const sTypedObject& entry);
    // A man gone from the level out of every list.
    void dropListedMan(uint64_t serial) const;
    // A list without the man his listing names, or a man in a list with no
    // listing: written to the "diagnostic" log, and the lists dropped, to
    // be made again by the next question.
    void reportMenListsDisagree(uint64_t serial) const;
    // The entries of the point's list in the table (a table of
    // m_menByPoint) that `counts` accepts, the lists made first if they
    // were not; a man who has gone is dropped from the lists on the way.
    template <class tCounts>
    int32_t countListedAt(std::vector<std::vector<sTypedObject>>& table, int32_t point, tCounts&& counts) const;
    // The men who wait at the point: those listed there still on the level.
    int32_t countWaitingMen(int32_t point) const;
    // The count as a walk over every man, which the lists must agree with.
    int32_t countIdleMenByWalk(int32_t point) const;
    // Whether the men listed as waiting at each point are those a walk over
    // every man finds there.
    bool waitingMenAgreeWithWalk() const;
    std::vector<cViewHandle<cLevelObject>> m_wayPoints; // by point id
    cViewHandle<cLevelObject> m_startPoint;
    Vector2 m_size{0.0f, 0.0f};
    int32_t m_number = 0;
    bool m_levelCompleted = false;
    bool m_graphOnly = false;
    bool m_enemyReleaseBlocked = false;

    sResources m_roadCost;
    float m_roadBuildingSpeed = 0.0f;
    float m_tasksProcessDelay = 0.25f;
    float m_passbyDistance = 100.0f;
    float m_passbyBufferZone = 0.8f;
    float m_pushOffDistance = 100.0f;
    float m_pushOffTime = 3.0f;
    float m_manIdleTime = 0.0f;
    float m_globalPitch = 0.0f;
    tTraceSink m_trace;

    cPathSearch m_pathSearch;
    sConnectionMap m_connections;
    // The path the man's length is measured over, and the free men the
    // assignment pass offers a goal to, kept between calls so that a steady
    // frame allocates nothing.
    std::vector<int32_t> m_path;
    std::vector<iMan*> m_freeCandidates;

    std::vector<iMan*> m_men;
    std::vector<iMan*> m_enemies;
    std::set<iMan*, sBySerial> m_freeMen;
    std::set<iMan*, sBySerial> m_busyMen;

    std::unique_ptr<cTransactionManager> m_transactionManager;
    int32_t m_currentUpgradeTransaction = -1;

    // The step's clocks and what its pass-by keeps between frames, so that
    // a steady frame allocates nothing.
    bool m_goalAssignmentOn = false;
    float m_taskTimer = 0.25f;
    float m_manIdleTimer = 0.0f;
    std::vector<iMan*> m_passByMen;
    sPassByGrid m_passByGrid;

    sResources m_globalResources;
    int32_t m_storageCapacity = 0;
    sLevelStatistics m_statistics;
    cCargoFlow m_cargoFlow;
    std::map<int32_t, iMarketTask*> m_marketTasks;
    int32_t m_levelFlag = 0;
};

// The level the men, buildings and goals play on: the one the level screen
// owns while it lives, or one a tool or test made and set; null with none.
cLevel* activeLevel();
// Its owner sets it while the level lives and clears it (null) before the
// level goes.
void setActiveLevel(cLevel* level);
