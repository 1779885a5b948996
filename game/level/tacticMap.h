// The level screen: the one full-screen view on which a level is played.
// It owns the level it shows (cLevel: the graph, objects, men, goals and
// totals; its operations stay callable here and forward to it), scrolls
// over the level's ground, owns the objects placed on the level and the
// picture prototypes the ground is stamped from, and carries the tuning
// values of the level's game logic ("GameUI/TacticMap.xml").
//
// There is one instance (a second construction throws "Object already
// exist."), reached through getTacticMap; while it lives it is also the
// level screen the level objects ask (iLevelScreen, iLevelView) and the
// source of the level's totals (iLevelTotals). It is made once and every level is built
// into it by initialize and emptied again by clearLevel.
//
// A level is built from the level file "LevelMap.lvl" (tacticMapLevelFile.cpp):
// the points, the arcs (a later arc between the same two points replaces
// the earlier), a way point per point, the buildings through the object
// factory, the roads, fences and bridge roads of the arcs, then the ground
// (tacticMapBackground.cpp). In graph-only mode only the points, the arcs
// and the ground without decorations are built.
//
// Every index the file gives is checked before it is used. A file that
// fails names itself, the level and the element in its error, and leaves
// no half-built level: initialize clears what it built before the error
// travels on. After clearLevel, and after the end of the tick that deletes
// the views it queued, nothing of the level remains: no point, no object
// in any registry, no scrolled view, no ground picture.
//
// The operations are split by topic over tacticMap*.cpp, so that the
// operations of the level's frame, input, state and transitions join in
// files of their own.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/singleton.h"
#include "engine/media/cursor.h"
#include "game/common/centeredScrollBack.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoFlow.h"
#include "game/level/goalAssignment.h"
#include "game/level/graph/connectionMap.h"
#include "game/level/graph/levelGraph.h"
#include "game/level/graph/pathSearch.h"
#include "game/level/graph/pointObjects.h"
#include "game/level/graph/resources.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelObject.h"
#include "game/level/levelScreen.h"
#include "game/level/levelStatistics.h"
#include "game/level/roadGesture.h"
#include "game/level/levelTotals.h"
#include "game/level/transactionManager.h"
#include "game/level/viewHandle.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class iArch;
class cPicture;
class iXmlNode;
} // namespace Engine

class aTarget;
class cArrangementUnit;
class cLevelBackgroundObject;
class iMan;
class iWorkLine;
class cTransactionManager;
class iMarketTask;
class cRoadPlan;

// The single-instance base comes first: a second screen is refused before
// any of its bases registers itself in place of the living one.
class cTacticMap final : public Engine::cSingleton<cTacticMap>,
                         public cCenteredScrollBack,
                         public iLevelScreen,
                         public iLevelView,
                         public iLevelTotals,
                         public iPointObjects,
                         public iLevelHost {
public:
    // The level file, its layout, and the element names they are read by.
    static constexpr const char* kLevelFile = "LevelMap.lvl";
    static constexpr const char* kLayoutFile = "GameUI/TacticMap.xml";
    // The hand shown while a wide map is dragged, and its hot spot: the
    // middle of its palm.
    static constexpr const char* kDragCursorPicture = "UI/HandCursor.png";
    static constexpr int kDragCursorHotX = 16;
    static constexpr int kDragCursorHotY = 14;

    // The screen and its six pictures, loaded from "GameUI/TacticMap.xml";
    // the resource manager's error for a missing layout passes on.
    explicit cTacticMap(Engine::cView* parent);
    ~cTacticMap() override;

    // The scrolling keys, then the tuning keys (a missing one keeps its
    // default), "RoadCost", the two icons and the four ground prototypes
    // (each hidden), and the ground tile paths.
    void load(const Engine::iXmlNode& node) override;

    // Builds the level named by the profile's "CurrentLevel": from its
    // saved state when it has one and `restart` is false, otherwise from
    // the level file; then the entering transition starts. A saved state
    // that is refused is told to the player and the level is built from
    // the file instead. On a bad file the level is cleared again and the
    // error, naming the file, the level and the element, passes on.
    void initialize(bool restart);
    // The same from a level file already read (the fuzz target and the
    // tests hand theirs in); `fileName` names it in errors.
    void initializeFrom(const Engine::iXmlNode& levelFile, int32_t level, const std::string& fileName);
    // Throws, naming the element and the key, when the level of the file
    // cannot be played: it has no start point (no building of "Type" 8),
    // or its start point stands on no point (no entry in its "Points").
    // Nothing in graph-only mode, which builds no buildings.
    void refuseUnplayableLevel(const Engine::iXmlNode& levelFile, int32_t level) const;
    // Destroys everything of the current level. The objects and pictures
    // are hidden and queued for destruction at once, so the level is gone
    // from the screen now and from memory at the end of the tick.
    void clearLevel() override;
    // The level's objects are made on this screen and scroll with it.
    cLevelObject* createObject(int32_t type) override;

    // The level file's parts (tacticMapLevelFile.cpp). Each takes the level
    // element; errors name the element, the caller adds file and level.
    void loadLevelMap(const Engine::iXmlNode& levelNode);
    void createWayPoints();
    // Throws for a point with more than two arcs of one fence or bridge-road
    // kind: its way point could not carry their gates.
    void refuseCrowdedGatePoints() const;
    void createArcObjects();
    // The ground (tacticMapBackground.cpp).
    void loadBackground(const Engine::iXmlNode& levelNode);

    // ---- The level state and the level transitions ----------------------
    // (tacticMapState.cpp, tacticMapTransitions.cpp)
public:
    // The current level's state into the running game's record of it.
    void saveLevelState();
    // The current level rebuilt from its record (the level file supplies
    // only the ground); a bad record throws and leaves no level.
    void loadLevelState();
    // As initializeFrom, with the graph and objects from a record.
    void initializeFromRecord(const Engine::iXmlNode& levelFile, int32_t level, const std::vector<uint8_t>& bytes,
                              const std::string& fileName);

    // The transition clock: the step the remaining time R of a transition
    // of length T falls by in dt, never 0 with a startup delta above 0.
    static float transitionStep(float timeLeft, float total, float startupDelta, float dt);
    // The ground's alpha while entering (0 until half-time, then up to 1)
    // and while leaving (from 1 down to 0 at half-time).
    static float showAlpha(float timeLeft, float total);
    static float hideAlpha(float timeLeft, float total);
    void startShowEffect();
    void startHideEffect();
    void stepShowEffect(float dt);
    void stepHideEffect(float dt);
    // The running transition, if any, by the scaled frame time.
    void stepTransition(float dt);
    bool isShowEffectRunning() const { return m_showEffectRunning; }
    bool isHideEffectRunning() const { return m_hideEffectRunning; }
    bool isLevelEffectRunning() const override { return m_showEffectRunning || m_hideEffectRunning; }
    float getEffectTimeLeft() const { return m_effectTimeLeft; }
    // A level number, -1 the end of the game, -2 the strategic map.
    int32_t getPendingLevel() const { return m_pendingLevel; }
    bool isReplay() const { return m_replay; }
    void collectViewMovers();
    void deleteViewMovers();
    void addViewMover(Engine::cView* view);
    std::size_t getViewMoverCount() const { return m_viewMovers.size(); }
    void showLevelBridges(bool show);
    void startPlay();
    // Leaves through an exit to `target` (-1 past the last level). The
    // goods the exit bridge's caravan took along go with the caravan: no
    // level that follows receives them.
    void exitLevel(int32_t target, const sResources& carried) override;
    // The start point's bridge was clicked: unless the level shows as a bare
    // graph or has no previous level, the level pauses and the question
    // "go_back" opens with the start point's answers.
    void askGoBack(void (*yes)(), void (*no)()) override;
    void exitToStrategicMap();
    void replayLevel();
    void quitToMainMenu();
    void finishLevelChange();
    void resetTransientState();
    // Every raider leaves the level (as he does when the level is cleared).
    void removeAllEnemies();

private:
    // The tail of every level start, from the file or from a record.
    void finishInitialize();
    // The connection map of the level just built; on an error the level
    // is cleared again and the error passes on.
    void connectAtStart();
    std::vector<std::unique_ptr<iViewMover>> m_viewMovers;
    // The level's texts made clear for a zoom, with the alpha each had;
    // those of a level that grows get it back when it has grown.
    std::vector<std::pair<cViewHandle<Engine::cControl>, float>> m_zoomHiddenTexts;
    void clearZoomTexts(Engine::cView& view);
    void showZoomHiddenTexts();
    void hideEarnedFlag();
    float m_effectTimeLeft = 0.0f;
    int32_t m_pendingLevel = -1;
    bool m_showEffectRunning = false;
    bool m_hideEffectRunning = false;
    bool m_bridgesSwitched = false;
    // A level won shows its new flag on the map once its own ground has
    // faded out of the leaving transition, not over the level.
    bool m_earnedFlagPending = false;
    // The level whose flag was just earned, -1 none: its flag stays on the
    // map into the next level's entering transition, until that level's
    // ground begins to show, so that the player sees what was won.
    int32_t m_earnedFlagLevel = -1;

public:
    // ---- end of the level state and the level transitions ---------------

    // The point of that id; the id must be below getPointCount.
    sPointInfo& getPoint(int32_t id) { return m_level.getPoint(id); }
    int32_t getPointCount() const { return m_level.getPointCount(); }
    const std::vector<sPointInfo>& getPoints() const { return m_level.getPoints(); }
    // The way point made for the point, or null (none made, or gone). The
    // graph's own way-point field waits for the way point's class.
    cLevelObject* getWayPointObject(int32_t id) const { return m_level.getWayPointObject(id); }

    // The level this screen shows, and plays on.
    cLevel& getLevel() { return m_level; }
    const cLevel& getLevel() const { return m_level; }

    // The property pairs.
    const float& getAntiGlueDistance() const { return m_antiGlueDistance; }
    void setAntiGlueDistance(const float& value) { m_antiGlueDistance = value; }
    const float& getAntiGlueSpeed() const { return m_antiGlueSpeed; }
    void setAntiGlueSpeed(const float& value) { m_antiGlueSpeed = value; }
    const Vector2& getSize() const { return m_level.getSize(); }
    void setSize(const Vector2& value) { m_level.setSize(value); }
    const bool& isEnemyReleaseBlocked() const { return m_level.isEnemyReleaseBlocked(); }
    void setEnemyReleaseBlocked(const bool& value) { m_level.setEnemyReleaseBlocked(value); }
    const bool& getCloudsEnabled() const { return m_cloudsEnabled; }
    void setCloudsEnabled(const bool& value) { m_cloudsEnabled = value; }
    const float& getTasksProcessDelay() const { return m_level.getTasksProcessDelay(); }
    void setTasksProcessDelay(const float& value) { m_level.setTasksProcessDelay(value); }
    const bool& getBirdsEnabled() const { return m_birdsEnabled; }
    void setBirdsEnabled(const bool& value) { m_birdsEnabled = value; }
    const float& getRoadBuildingSpeed() const { return m_level.getRoadBuildingSpeed(); }
    void setRoadBuildingSpeed(const float& value) { m_level.setRoadBuildingSpeed(value); }
    const bool& isCatapultAiming() const override { return m_catapultAiming; }
    void setCatapultAiming(const bool& value) override { m_catapultAiming = value; }
    const bool& isIdolPlacementMode() const override { return m_idolPlacement; }
    void setIdolPlacementFlag(const bool& value) override { m_idolPlacement = value; }
    const bool& isCatapultPlacementMode() const override { return m_catapultPlacement; }
    void setCatapultPlacementFlag(const bool& value) override { m_catapultPlacement = value; }
    const bool& isLevelCompleted() const { return m_level.isLevelCompleted(); }
    void setLevelCompleted(const bool& value) { m_level.setLevelCompleted(value); }
    const float& getCloudsTimer() const { return m_cloudsTimer; }
    void setCloudsTimer(const float& value) { m_cloudsTimer = value; }
    const bool& isOutOfPlay() const { return m_outOfPlay; }
    void setOutOfPlay(const bool& value) { m_outOfPlay = value; }
    // Squared, as it is compared with squared distances.
    const float& getPassbyDistance() const { return m_level.getPassbyDistance(); }
    void setPassbyDistance(const float& value) { m_level.setPassbyDistance(value); }
    const bool& isGraphOnly() const { return m_level.isGraphOnly(); }
    void setGraphOnly(const bool& value) { m_level.setGraphOnly(value); }

    // The tuning values the level's operations read.
    const sResources& getRoadCost() const { return m_level.getRoadCost(); }
    float getGlobalPitch() const { return m_level.getGlobalPitch(); }
    float getManIdleTime() const { return m_manIdleTime; }
    float getCloudsPeriod() const { return m_cloudsPeriod; }
    float getCloudsPossibility() const { return m_cloudsPossibility; }
    float getCloudsDestination() const { return m_cloudsDestination; }
    int32_t getBirdsPossibility() const { return m_birdsPossibility; }
    float getGameSpeedPeriod() const { return m_gameSpeedPeriod; }
    float getGameSpeedFactor() const { return m_gameSpeedFactor; }
    float getMaxGameSpeed() const { return m_maxGameSpeed; }
    float getPassbyBufferZone() const { return m_passbyBufferZone; }
    // Squared, as the pass-by distance.
    float getPushOffDistance() const { return m_pushOffDistance; }
    float getPushOffTime() const { return m_pushOffTime; }
    float getPrayTime() const { return m_prayTime; }
    float getDisappearSpeed() const { return m_disappearSpeed; }
    float getNewLevelEffectTime() const { return m_newLevelEffectTime; }
    float getNewLevelAlphaFactor() const { return m_newLevelAlphaFactor; }
    float getNewLevelStartupDelta() const { return m_newLevelStartupDelta; }
    // In seconds: the file's fractions times the effect time.
    float getNewLevelShowBridges() const { return m_newLevelShowBridges; }
    float getNewLevelHideBridges() const { return m_newLevelHideBridges; }
    const std::string& getLandBaseDir() const { return m_landBaseDir; }
    const std::string& getTopTilePrefix() const { return m_topTilePrefix; }
    const std::string& getBottomTilePrefix() const { return m_bottomTilePrefix; }
    const Vector2& getCloudsStart() const { return m_cloudsStart; }
    bool isScrollable() const { return m_scrollable; }
    bool isPaused() const override { return m_paused; }
    bool isGoalAssignmentOn() const { return m_goalAssignmentOn; }

    // The icons shown while an idol or a catapult is placed, and the ground
    // prototypes; all hidden.
    Engine::cPicture* getIdolIcon() const { return m_idolIcon; }
    Engine::cPicture* getCatapultIcon() const { return m_catapultIcon; }
    cLevelBackgroundObject* getDeepWater() const { return m_deepWater; }
    cLevelBackgroundObject* getBottomTile() const { return m_bottomTile; }
    cLevelBackgroundObject* getNearshoreWater() const { return m_nearshoreWater; }
    cLevelBackgroundObject* getTopTile() const { return m_topTile; }

    // Ground pictures whose animation runs, and those the new-level effect
    // fades.
    const std::vector<Engine::cPicture*>& getAnimatedBackground() const { return m_animatedBackground; }
    const std::vector<Engine::cPicture*>& getFadingBackground() const { return m_fadingBackground; }
    // Adds the frame time to every animated ground picture.
    void animateBackground(float frameTime);
    // The objects the level build made, in the order made; those gone are
    // left out.
    std::vector<cLevelObject*> getLevelObjects() const { return m_level.getLevelObjects(); }

    // iLevelScreen.
    void addScrolledView(Engine::cView* view) override { cCenteredScrollBack::addScrolledView(view); }
    void removeScrolledView(Engine::cView* view) override { cCenteredScrollBack::removeScrolledView(view); }

    // iLevelView's view of the scroll.
    void toMapPoint(Vector2& point) const override { cCenteredScrollBack::toMapPoint(point); }
    float getScrollOffset() const override { return cCenteredScrollBack::getScrollOffset(); }
    Engine::cView* getScreenView() override { return this; }
    void setStartPoint(cLevelObject* startPoint) override { m_level.setStartPoint(startPoint); }
    cLevelObject* getStartPoint() const override { return m_level.getStartPoint(); }
    sLevelStatistics& getLevelStatistics() override { return m_level.getLevelStatistics(); }
    // What the level's cargo gained and lost since the level began.
    cCargoFlow& getCargoFlow() { return m_level.getCargoFlow(); }
    const cCargoFlow& getCargoFlow() const { return m_level.getCargoFlow(); }

    // iLevelTotals: the totals as last counted. The level has no men until
    // men are made on it.
    sResources getGlobalResources() const override { return m_level.getGlobalResources(); }
    // The men of the level once the start point made them, else the
    // start point's "MenAmount" (tacticMapEconomy.cpp).
    int32_t getMenCount() const override { return m_level.getMenCount(); }

    // ---- The level's frame, its goals and its economy
    // (tacticMapFrame.cpp, tacticMapGoals.cpp, tacticMapEconomy.cpp) ----
    //
    // Men are held by their seam, not owned: a man joins with addMan or
    // addEnemy and leaves every list and set with removeMan before he goes.
    // The free and busy sets are ordered by the men's creation serials.

    // The view update: scrolling, the idle call, scenery, the ground's
    // animation, pass-by and, every "tasks_process_delay" seconds, the
    // assignment pass.
    void update() override { process(); }
    // Steps the level's show or hide transition by the scaled frame time.
    void absoluteUpdate() override;
    void process();
    void sortMenByPathLength(std::vector<iMan*>& men, int32_t point, bool descending);
    void processPassBy();
    // A man just became free: he takes over a busy man's goal he is nearer to.
    void rearrangeGoals(iMan* man) { m_level.rearrangeGoals(man); }
    void setManFree(iMan* man) { m_level.setManFree(man); }
    void setManBusy(iMan* man) { m_level.setManBusy(man); }
    void addMan(iMan* man) { m_level.addMan(man); }
    void addEnemy(iMan* man) { m_level.addEnemy(man); }
    void removeMan(iMan* man) { m_level.removeMan(man); }
    const std::vector<iMan*>& getMen() const { return m_level.getMen(); }
    const std::vector<iMan*>& getEnemies() const { return m_level.getEnemies(); }
    std::vector<iMan*> getFreeMen() const { return m_level.getFreeMen(); }
    std::vector<iMan*> getBusyMen() const { return m_level.getBusyMen(); }
    // The length of the man's path (friend side, fences checked; a null
    // man at speed 1.0), or kNoPathDistance.
    float getManPathLength(const iMan* man, int32_t from, int32_t to)
    {
        return m_level.getManPathLength(man, from, to);
    }
    void setGoalAssignmentOn(bool on) { m_goalAssignmentOn = on; }
    int32_t getCurrentUpgradeTransaction() const { return m_level.getCurrentUpgradeTransaction(); }
    void setCurrentUpgradeTransaction(int32_t id) { m_level.setCurrentUpgradeTransaction(id); }
    float getTaskTimer() const { return m_taskTimer; }
    void setEdgeScrollSuppressed(bool suppressed) { m_edgeScrollSuppressed = suppressed; }
    // Where trace lines go; none by default.
    void setTraceSink(tTraceSink sink) { m_level.setTraceSink(std::move(sink)); }
    const tTraceSink& getTraceSink() const { return m_level.getTraceSink(); }

    // The goal queue, made when a level is initialised; null without a level.
    cTransactionManager* getTransactionManager() const { return m_level.getTransactionManager(); }
    bool hasGoalOfType(int32_t type) const { return m_level.hasGoalOfType(type); }
    bool hasUpgradeGoalFor(int32_t point) const { return m_level.hasUpgradeGoalFor(point); }
    void cancelGoalsOfTransaction(int32_t id) { m_level.cancelGoalsOfTransaction(id); }
    // The player's right click: orders not begun are dropped, goals that are
    // a whole order are cancelled.
    void clearTasks();

    // The totals: connected storages and what loading men carry.
    void getGlobalResources(sResources& totals, bool recompute) { m_level.getGlobalResources(totals, recompute); }
    sResources& getGlobalResourcesRef() { return m_level.getGlobalResourcesRef(); }
    void updateGlobalResources(bool recompute) { m_level.updateGlobalResources(recompute); }
    void updatePlayerObjectViews() { m_level.updatePlayerObjectViews(); }
    int32_t getStorageCapacity() const { return m_level.getStorageCapacity(); }
    // Busy men whose load goal has left its source; throws for a busy man
    // without a goal.
    void getLoadingMen(std::vector<iMan*>& men) const { m_level.getLoadingMen(men); }
    // Connected storages with a path from the point, nearest first.
    void getStoragesByDistance(std::vector<cLevelObject*>& storages, int32_t from)
    {
        m_level.getStoragesByDistance(storages, from);
    }
    cLevelObject* getNearestStorage(iMan* mover, int32_t from, bool needRoom)
    {
        return m_level.getNearestStorage(mover, from, needRoom);
    }
    int32_t takeFromLoadingMen(int32_t kind, int32_t amount) { return m_level.takeFromLoadingMen(kind, amount); }
    // What of the price the storages reachable from the point and the
    // loading men cannot give; nothing is taken.
    sResources getMissing(const sResources& price, int32_t from) { return m_level.getMissing(price, from); }
    // Pays the price, nearest storages first, then the loading men. A price
    // the level cannot pay throws and takes nothing.
    bool consumeGlobalResources(const sResources& price, int32_t from)
    {
        return m_level.consumeGlobalResources(price, from);
    }
    // A new friend man at the point: a view on this screen.
    iMan* createMan(int32_t point) { return m_level.createMan(point); }
    bool canAddMan() const { return m_level.canAddMan(); }
    bool canBuyMan() const { return m_level.canBuyMan(); }
    void buyMan() { m_level.buyMan(); }
    void updateBuyManState() { m_level.updateBuyManState(); }
    int32_t getProductCount(int32_t id) const { return m_level.getProductCount(id); }
    void setProductCount(int32_t id, int32_t value) { m_level.setProductCount(id, value); }
    void addProduct(int32_t id, int32_t delta) { m_level.addProduct(id, delta); }
    void registerMarketTasks(const std::vector<iMarketTask*>& tasks) { m_level.registerMarketTasks(tasks); }
    void unregisterMarketTask(int32_t id) { m_level.unregisterMarketTask(id); }
    iMarketTask* getMarketTaskByProduct(int32_t id) const { return m_level.getMarketTaskByProduct(id); }
    // The level's shop still sells upgrade plans.
    bool hasShopPlans() const { return m_level.hasShopPlans(); }
    // The level's award flag (0 none, 1 silver, 2 gold, 3 blue): each
    // capture of an exit bridge reports its flag, and the greater number
    // is kept until the level is cleared.
    void raiseLevelFlag(int32_t flag) { m_level.raiseLevelFlag(flag); }
    int32_t getLevelFlag() const { return m_level.getLevelFlag(); }
    // ---- end of the frame, goals and economy ----

    // ---- The control panel, made with the panel maker of the seam and
    // deleted with the screen ----
private:
    cViewHandle<Engine::cView> m_controlPanel;

public:

    // ---- Paths, the connection map, level queries and object lookups
    // (tacticMapPaths.cpp, tacticMapConnections.cpp, tacticMapQueries.cpp).
    // The searches are the graph library's, run on this level's points; the
    // level answers what they ask about the objects on the points. Objects
    // "of a type" are the level's live objects of that type id, in creation
    // order: those the level build made and those in any registry.
    using iBreadthSearchVisitor = ::iBreadthSearchVisitor;

    // iPointObjects.
    int32_t getObjectType(int32_t point) const override { return m_level.getObjectType(point); }
    bool hasIdol(int32_t point) const override { return m_level.hasIdol(point); }

    bool findPath(int32_t from, int32_t to, std::vector<int32_t>& path, float speedFactor, bool friendSide,
                  bool fenceCheck, bool idolCheck)
    {
        return m_level.findPath(from, to, path, speedFactor, friendSide, fenceCheck, idolCheck);
    }
    // The speed factor is the mover's cross-country speed; 1.0 without one.
    bool findPathFor(const iMan* mover, int32_t from, int32_t to, std::vector<int32_t>& path, bool friendSide,
                     bool fenceCheck, bool idolCheck)
    {
        return m_level.findPathFor(mover, from, to, path, friendSide, fenceCheck, idolCheck);
    }
    bool findRoadPath(int32_t from, int32_t to, std::vector<int32_t>& path)
    {
        return m_level.findRoadPath(from, to, path);
    }
    bool findRoadPathToConnected(int32_t from, std::vector<int32_t>& path)
    {
        return m_level.findRoadPathToConnected(from, path);
    }
    // The road the player may build from `from` to `to`, or with -1 to the
    // nearest point of the player's network: a plan over the shortest
    // line, new and the caller's, or null when there is none or it has
    // fewer than two points (a road from a point to itself is no road).
    // Throws when the program has no road plan maker.
    cRoadPlan* createRoadPlan(int32_t from, int32_t to);
    int32_t breadthSearch(int32_t start, iBreadthSearchVisitor& visitor)
    {
        return m_level.breadthSearch(start, visitor);
    }
    int32_t getNearestFreePoint(int32_t from) { return m_level.getNearestFreePoint(from); }
    int32_t getNearestConnectedPoint(int32_t from) { return m_level.getNearestConnectedPoint(from); }
    void floodPlayerConnection(int32_t point) { m_level.floodPlayerConnection(point); }
    void floodEnemyConnection(int32_t point) { m_level.floodEnemyConnection(point); }

    // Recomputes both flags of every point and object, the shared paths
    // inside buildings, and the room for waiting men. Throws "...there is
    // no point under StartPoint" (or "Bunker") for such a building.
    void generateConnectionMap() { m_level.generateConnectionMap(); }
    // generateConnectionMap, then the views of the network and of the
    // friend men are refreshed with `hide`.
    void updateConnections(bool hide) { m_level.updateConnections(hide); }
    // A fence or bridge road changed: views refreshed, walking men re-routed;
    // the flags stay.
    void onBarriersChanged() { m_level.onBarriersChanged(); }
    static bool canHoldMen(int32_t type) { return cLevel::canHoldMen(type); }
    int32_t getPointCapacity(int32_t point) const { return m_level.getPointCapacity(point); }
    int32_t getMenCountAtPoint(int32_t point) const { return m_level.getMenCountAtPoint(point); }
    const sConnectionMap& getConnectionMap() const { return m_level.getConnectionMap(); }
    void updateBuildingViews(bool hide) { m_level.updateBuildingViews(hide); }
    void updateDamagedRoadViews() { m_level.updateDamagedRoadViews(); }
    void updateRoadViews(bool hide) { m_level.updateRoadViews(hide); }
    void updateFenceViews(bool player, bool enemy, bool hide) { m_level.updateFenceViews(player, enemy, hide); }
    void updateBridgeRoadViews(bool player, bool enemy, bool hide)
    {
        m_level.updateBridgeRoadViews(player, enemy, hide);
    }
    void updateWayPointViews(bool hide) { m_level.updateWayPointViews(hide); }

    // The level's live objects of one type id, in creation order.
    std::vector<cLevelObject*> getObjectsOfType(eLevelObjectType type) const { return m_level.getObjectsOfType(type); }
    // The buildings (idol to shop), in creation order.
    std::vector<cLevelObject*> getBuildings() const { return m_level.getBuildings(); }
    // The points a building stands on, ascending.
    std::vector<int32_t> getBuildingPoints(const cLevelObject* building) const
    {
        return m_level.getBuildingPoints(building);
    }
    // The friend (or enemy) men, in creation order.
    std::vector<iMan*> getLevelMen(bool friends) const { return m_level.getLevelMen(friends); }

    // The point's object (null: none); `wayPoint` gets its way point.
    cLevelObject* getPointObjects(int32_t point, cLevelObject*& wayPoint) const
    {
        return m_level.getPointObjects(point, wayPoint);
    }
    // The point's object, else a planned catapult, else a planned idol of
    // its way point.
    cLevelObject* getObjectAt(int32_t point) const { return m_level.getObjectAt(point); }
    // Where men wait around the point: the arrangement part of its object,
    // else of its way point; null for none or a point off the level.
    cArrangementUnit* getArrangementUnit(int32_t point) const { return m_level.getArrangementUnit(point); }
    cLevelObject* findBridge() const { return m_level.findBridge(); }
    // Friend men first, then enemy men, in creation order.
    void getMenAtPoint(std::vector<iMan*>& men, int32_t point) const { m_level.getMenAtPoint(men, point); }
    // -1 as p1 matches a road whose second end is p2, -1 as p2 one whose
    // first end is p1; two points of one object count as joined.
    bool isRoadBetween(int32_t p1, int32_t p2, bool playerOnly) const
    {
        return m_level.isRoadBetween(p1, p2, playerOnly);
    }
    bool isFenceBetween(int32_t p1, int32_t p2, bool playerOnly) const
    {
        return m_level.isFenceBetween(p1, p2, playerOnly);
    }
    cLevelObject* getRoadBetween(int32_t p1, int32_t p2, bool enemy) const
    {
        return m_level.getRoadBetween(p1, p2, enemy);
    }
    cLevelObject* getDamagedRoadBetween(int32_t p1, int32_t p2) const
    {
        return m_level.getDamagedRoadBetween(p1, p2);
    }
    // Without enemy, -1 as p2 matches a player fence with p1 at either end.
    cLevelObject* getFenceBetween(int32_t p1, int32_t p2, bool enemy) const
    {
        return m_level.getFenceBetween(p1, p2, enemy);
    }
    // Takes the player's (enemy's) road with these ends, by the rule of
    // isRoadBetween, off the level, then recomputes the connections: with
    // `fullUpdate` the views follow too. The idol and catapult previews of
    // placement modes that are on are made anew, road or no road.
    void destroyRoad(int32_t p1, int32_t p2, bool enemy, bool fullUpdate)
    {
        m_level.destroyRoad(p1, p2, enemy, fullUpdate);
    }
    // Takes the fence with these ends (the road rule's -1 forms) off the
    // level: its arcs become road beds, and the connections are recomputed.
    void removeFence(int32_t p1, int32_t p2, bool enemy) { m_level.removeFence(p1, p2, enemy); }
    // Sorts by the distance of each view (scroll offset added) from
    // `position`; men keep it as their sort distance.
    void sortByDistance(std::vector<cLevelObject*>& objects, const Vector2& position,
                        bool descending) const override;

    void getAllPoints(std::vector<sPointInfo*>& points) { m_level.getAllPoints(points); }
    void resetPathSearch(int32_t start) { m_level.resetPathSearch(start); }
    sPointInfo& setPointParent(int32_t point, int32_t parent) { return m_level.setPointParent(point, parent); }
    bool buildPath(int32_t start, const sPointInfo& end, std::vector<int32_t>& path) const
    {
        return m_level.buildPath(start, end, path);
    }
    // The search distance of the path's last point; kNoPathDistance for an
    // empty path.
    float getPathLength(const std::vector<int32_t>& path) const { return m_level.getPathLength(path); }
    // The friend side's path length over roads (`roadSpeed`: off road too),
    // kNoPathDistance when there is none or no level screen.
    static float measurePath(int32_t from, int32_t to, bool roadSpeed)
    {
        return cLevel::measurePath(from, to, roadSpeed);
    }
    // The water route from `start`; the last point of it.
    int32_t getShipRoute(int32_t start, std::vector<int32_t>& route) { return m_level.getShipRoute(start, route); }
    // Of the points where men work on the fence (bridge road), the one the
    // mover reaches by the shortest path from `from`, fences respected; the
    // earlier of equally near ones; -1 when he reaches none. The bridge
    // road's is always the friend side's.
    int32_t getNearestFencePoint(const iMan* mover, int32_t from, iWorkLine& fence, bool friendSide)
    {
        return m_level.getNearestFencePoint(mover, from, fence, friendSide);
    }
    int32_t getNearestBridgeRoadPoint(const iMan* mover, int32_t from, iWorkLine& bridgeRoad)
    {
        return m_level.getNearestBridgeRoadPoint(mover, from, bridgeRoad);
    }
    bool hasIdolPlace() const { return m_level.hasIdolPlace(); }
    bool hasCatapultPlace() const { return m_level.hasCatapultPlace(); }
    void cancelRoadPlans();

    // ---- End of paths, connections, queries and lookups.

private:
    void buildLevel(const Engine::iXmlNode& levelFile, int32_t level);
    void placeCloudsStart();
    // Hidden, disabled, absolute-disabled and queued for destruction.
    static void dispose(Engine::cView* view);
    // The same for a ground picture that could not be made, which leaves
    // the scrolled views at once.
    void discard(Engine::cView* view);
    // A new object of the factory on this screen, kept for clearLevel.
    cLevelObject* makeObject(int32_t type);

    // The level.
    cLevel m_level;
    bool m_outOfPlay = true;
    bool m_paused = true;
    bool m_goalAssignmentOn = false;
    bool m_scrollable = false;
    bool m_replay = false;
    bool m_tutorialWasEnabled = false;
    bool m_catapultAiming = false;
    bool m_idolPlacement = false;
    bool m_catapultPlacement = false;

    // Tuning.
    float m_antiGlueDistance = 20.0f;
    float m_antiGlueSpeed = 0.5f;
    float m_taskTimer = 0.25f;
    float m_passbyBufferZone = 0.8f;
    float m_pushOffDistance = 100.0f;
    float m_pushOffTime = 3.0f;
    float m_prayTime = 2.0f;
    float m_disappearSpeed = 800.0f;
    float m_cloudsTimer = 0.0f;
    float m_cloudsPeriod = 60.0f;
    float m_cloudsPossibility = 0.5f;
    bool m_cloudsEnabled = true;
    Vector2 m_cloudsStart{0.0f, 0.0f};
    float m_cloudsDestination = 500.0f;
    float m_manIdleTime = 0.0f;
    float m_manIdleTimer = 0.0f;
    int32_t m_birdsPossibility = 1;
    bool m_birdsEnabled = true;
    float m_newLevelEffectTime = 2.0f;
    float m_newLevelAlphaFactor = 0.3f;
    float m_newLevelStartupDelta = 0.001f;
    float m_newLevelShowBridges = 0.0f;
    float m_newLevelHideBridges = 0.0f;
    float m_gameSpeedPeriod = 1.0f;
    float m_gameSpeedFactor = 1.5707964f;
    float m_maxGameSpeed = 1.0f;

    // Pictures: children of the screen, hidden.
    Engine::cPicture* m_idolIcon = nullptr;
    Engine::cPicture* m_catapultIcon = nullptr;
    cLevelBackgroundObject* m_deepWater = nullptr;
    cLevelBackgroundObject* m_bottomTile = nullptr;
    cLevelBackgroundObject* m_nearshoreWater = nullptr;
    cLevelBackgroundObject* m_topTile = nullptr;
    std::string m_landBaseDir;
    std::string m_topTilePrefix;
    std::string m_bottomTilePrefix;
    std::vector<Engine::cPicture*> m_animatedBackground;
    std::vector<Engine::cPicture*> m_fadingBackground;

    // ---- The level's frame, its goals and its economy ----
    void trace(const std::wstring& line) const;
    // The frame's copies of the men it walks (the pass-by's, the assignment
    // pass's), kept between frames so that a steady frame allocates nothing.
    std::vector<iMan*> m_passByMen;
    std::vector<iMan*> m_candidates;
    // ---- end of the frame, goals and economy ----
    // ---- Player input on the level map (tacticMapInput.cpp) ----
    //
    // Apart from the buttons of its objects the level screen reads the
    // mouse itself while play runs: a left press on empty ground drags the
    // map, one on a connected point drags a road to where it is released,
    // builds a planned idol or catapult, or fires an aiming catapult at a
    // marked target; a right press clears the queued work; Escape opens the
    // game menu. The mouse handlers are registered while play runs and not
    // paused; Escape while the screen is registered for updates. At most
    // one of map drag and road drag runs; the placement modes and the
    // aiming end with the next left press.
public:
    // Disables the screen and the control panel, sets the paused flag and
    // stops reading the mouse; resume undoes all three.
    void pause() override;
    void resume() override;
    // Each listener is registered at most once however often these are
    // called.
    void registerInputHandlers();
    void unregisterInputHandlers();
    void registerUpdate() override;
    void unregisterUpdate() override;
    // Cancels the road plans, stops a map drag, pauses, then fades the game
    // menu in (when the shell made one).
    void showGameMenu();
    // The control panel view, at once.
    void showControlPanel() override;
    void hideControlPanel();
    // The planned idols (catapults) on every way point that allows one, and
    // the cursor icon; off takes the plans away again.
    void setIdolPlacementMode(bool on) override;
    void setCatapultPlacementMode(bool on) override;
    void renewPlacementPreviews() override;

    // The input manager's listeners.
    static void onEscape(void* context);
    static void onLeftButtonDown(void* context);
    static void onLeftButtonUp(void* context);
    static void onRightButtonDown(void* context);
    static void onMouseMove(uint32_t code, int32_t value, void* context);

    // On: the map follows the pointer, which shows the drag cursor when the
    // map is wider than the screen; off: the usual cursor again.
    void setDragging(bool dragging) override;
    bool isDragging() const override { return m_dragging; }
    void* getDragCursor() const { return m_dragCursor; }
    // Whether the drag cursor is the game's hand picture, the system's
    // hand, its arrow, or none.
    Engine::eCursorSource getDragCursorSource() const { return m_dragCursorSource; }
    bool isEdgeScrollSuppressed() const { return m_edgeScrollSuppressed; }
    bool isCursorOutsideWindow() const;
    // The point of the first building whose button takes the screen point,
    // else of the first such way point; -1 none.
    int32_t getPointUnderCursor(const Vector2& cursor) const override;
    // The road the player draws: its preview following the cursor (null
    // when none), and the plans and release that make it a road.
    cRoadGesture& getRoadGesture() { return m_roadGesture; }
    cLevelObject* getDraggedRoad() const override { return m_roadGesture.getDraggedRoad(); }
    bool isDraggingRoad() const override { return m_roadGesture.isDraggingRoad(); }
    void cancelDraggedRoad() override { m_roadGesture.cancel(); }

    // Catapult aiming: the marks of the targets within the catapult's reach
    // on one side, shown while the player picks one.
    void collectCatapultTargets(cLevelObject* catapult, bool enemySide) override;
    void clearCatapultTargets() override;
    // While a catapult aims, it is given the target; the aiming ends.
    void fireAtTarget(aTarget* target);
    // A target that goes or is hit stops being a mark; its place stays null.
    void removeCatapultTarget(aTarget* target) override;
    cLevelObject* getAimingCatapult() const override { return m_aimingCatapult.get(); }
    const std::vector<aTarget*>& getCatapultTargets() const { return m_catapultTargets; }

    // The scroll offset between a point of the level (where the level file
    // puts it) and where it shows on the screen now.
    Vector2 levelToScreen(const Vector2& levelPoint) const;
    Vector2 screenToLevel(const Vector2& screenPoint) const;

private:
    // The point's way point, else that of the building standing on it.
    cLevelObject* wayPointAt(int32_t point) const;
    // A press on a point: builds a planned idol or catapult there, else
    // hands the press to the road gesture.
    void buildOrDragAt(int32_t point);
    // A press while aiming: fires at the mark under the cursor, if any.
    void aimAt(const Vector2& cursor);
    // The input part of clearLevel.
    void clearInput();

    // The hand shown while a wide map is dragged; the screen's to free.
    void* m_dragCursor = nullptr;
    Engine::eCursorSource m_dragCursorSource = Engine::eCursorSource::None;
    cRoadGesture m_roadGesture{m_level, *this};
    int32_t m_lastDragX = 0;
    bool m_dragging = false;
    bool m_edgeScrollSuppressed = false;
    cViewHandle<cLevelObject> m_aimingCatapult;
    // Targets detach themselves when they go (removeCatapultTarget).
    std::vector<aTarget*> m_catapultTargets;

public:
    // ---- end of the player input ----
};

// Null while no level screen lives.
inline cTacticMap* getTacticMap()
{
    return cTacticMap::getInstance();
}
