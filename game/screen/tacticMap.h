// The level screen: the one full-screen view on which a level is played.
// It owns the level it shows (cLevel, reached through getLevelModel: the
// graph, objects, men, goals and totals, read from the level file or a saved
// state), scrolls over the level's ground, puts the level's objects on
// itself (the level's host), owns the picture prototypes the ground is
// stamped from, and carries the tuning of what it shows
// ("GameUI/TacticMap.xml").
//
// There is one instance (a second construction throws "Object already
// exist."), reached through getTacticMap; while it lives it is also the
// level screen the level objects ask (iLevelScreen, iLevelView). It is
// made once and every
// level is built into it by initialize and emptied again by clearLevel.
//
// The level builds itself (cLevel::readFile from "LevelMap.lvl", or
// readState from its record: the screen's loadLevelMap and
// loadLevelState), then the screen lays the ground
// (tacticMapBackground.cpp; without decorations in graph-only mode). A file
// or record that fails names itself, the level and the element in its
// error, and leaves no half-built level. After clearLevel, and after the end
// of the tick that deletes the views it queued, nothing of the level
// remains: no point, no object in any registry, no scrolled view, no ground
// picture. The frame, input, state and transitions have files of their own
// (tacticMap*.cpp).
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/singleton.h"
#include "engine/media/cursor.h"
#include "game/common/centeredScrollBack.h"
#include "game/level/buildingsSeam.h"
#include "game/level/goalAssignment.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/screen/roadGesture.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class cPicture;
class iXmlNode;
} // namespace Engine

class aTarget;
class cLevelBackgroundObject;
class iMan;

// The single-instance base comes first: a second screen is refused before
// any of its bases registers itself in place of the living one. Its life
// for the level's objects comes next, so that it outlasts the views.
class cTacticMap final : public Engine::cSingleton<cTacticMap>,
                         private cLevelScreenLife,
                         public cCenteredScrollBack,
                         public iLevelScreen,
                         public iLevelView,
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
    // saved state when it has one and `restart` is false (loadLevelState),
    // otherwise from the level file (loadLevelMap); then the ground, and
    // the entering transition starts. A saved state that is refused is told
    // to the player and the level is built from the file instead. On a bad
    // file the level is cleared again and the error, naming the file, the
    // level and the element, passes on.
    void initialize(bool restart);
    // The profile's "CurrentLevel" becomes `level`, then initialize builds
    // it: from its saved state when it has one.
    void initializeLevel(int32_t level);
    // The same start from a level file already read (the fuzz target and
    // the tests hand theirs in), and from the record `bytes` when one is
    // given; `fileName` names the file in errors.
    void initializeFrom(const Engine::iXmlNode& levelFile, int32_t level, const std::string& fileName,
                        const std::vector<uint8_t>* bytes = nullptr);
    // The level's graph and objects from its element of the level file
    // (cLevel::readFile), the level told its number, `level`, first; the
    // scroll starts at the left edge. On an error the level is cleared
    // again and the error passes on, naming the file, the level and the
    // element.
    void loadLevelMap(const Engine::iXmlNode& levelFile, int32_t level, const std::string& fileName);
    // The same from the state the level was saved in (cLevel::readState),
    // checked against the level's element of the level file.
    void loadLevelState(const Engine::iXmlNode& levelFile, int32_t level, const std::vector<uint8_t>& bytes,
                        const std::string& fileName);
    // cLevel::refuseUnplayable on the level's element of the file; nothing
    // in graph-only mode, which builds no buildings.
    void refuseUnplayableLevel(const Engine::iXmlNode& levelFile, int32_t level) const;
    // Destroys everything of the current level. The objects and pictures
    // are hidden and queued for destruction at once, so the level is gone
    // from the screen now and from memory at the end of the tick.
    void clearLevel() override;
    // The level's objects are made on this screen and scroll with it.
    cLevelObject* createObject(int32_t type) override;
    // The road plan shown follows the level's totals.
    void totalsChanged() override { m_roadGesture.updatePlan(); }

    // The ground under the level (tacticMapBackground.cpp), from the level's
    // element of the level file; errors name the element, the caller adds
    // file and level.
    void loadBackground(const Engine::iXmlNode& levelNode);

    // ---- The level state and the transitions (tacticMapState.cpp,
    // tacticMapTransitions.cpp).
    // What only lives while playing goes, then the level's state goes to
    // the running game as the record of level `level`.
    void saveLevelState(int32_t level);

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
    // The steps both transitions take: the clock, the view movers, the
    // ground's alpha and the map's flags.
    void stepTransitionViews(float dt, bool showing);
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
    // goods the exit bridge's caravan took along are kept as the goods
    // carried out of the level (getCarriedResources); no level that
    // follows receives them.
    void exitLevel(int32_t target, const sResources& carried) override;
    // What the last exit carried out of its level; nothing before one.
    const sResources& getCarriedResources() const { return m_carriedResources; }
    // The start point's bridge was clicked: unless the level shows as a bare
    // graph or has no previous level, the level pauses and the question
    // "go_back" opens with the start point's answers.
    void askGoBack(void (*yes)(), void (*no)()) override;
    void exitToStrategicMap();
    void replayLevel();
    void quitToMainMenu();
    // quitToMainMenu, then the screen itself is queued for destruction:
    // gone at the end of the tick.
    void quitToMainMenuAndClose();
    void finishLevelChange();
    void resetTransientState();

private:
    // The tail of every level start, from the file or from a record.
    void finishInitialize();
    // A step of a level start: on an error the level is cleared again, and
    // the error passes on with the file and the level before it.
    void buildOrClear(const std::string& fileName, int32_t level, const std::function<void()>& build);
    // The connection map of the level just built; on an error the level
    // is cleared again and the error passes on.
    void connectAtStart();
    std::vector<std::unique_ptr<iViewMover>> m_viewMovers;
    float m_effectTimeLeft = 0.0f;
    int32_t m_pendingLevel = -1;
    sResources m_carriedResources;
    bool m_showEffectRunning = false;
    bool m_hideEffectRunning = false;
    bool m_bridgesSwitched = false;

public:
    // The level this screen shows, and plays on.
    cLevel& getLevelModel() { return m_level; }
    const cLevel& getLevelModel() const { return m_level; }

    const bool& isCatapultAiming() const override { return m_catapultAiming; }
    void setCatapultAiming(const bool& value) override { m_catapultAiming = value; }
    const bool& isIdolPlacementMode() const override { return m_idolPlacement; }
    void setIdolPlacementFlag(const bool& value) override { m_idolPlacement = value; }
    const bool& isCatapultPlacementMode() const override { return m_catapultPlacement; }
    void setCatapultPlacementFlag(const bool& value) override { m_catapultPlacement = value; }
    // No level is in play: before a level's play starts and once it is
    // cleared.
    const bool& isOutOfPlay() const { return m_outOfPlay; }
    void setOutOfPlay(const bool& value) { m_outOfPlay = value; }

    // The tuning, as the layout gave it; nothing plays by the anti-glue pair.
    const float& getAntiGlueDistance() const { return m_antiGlueDistance; }
    void setAntiGlueDistance(const float& value) { m_antiGlueDistance = value; }
    const float& getAntiGlueSpeed() const { return m_antiGlueSpeed; }
    void setAntiGlueSpeed(const float& value) { m_antiGlueSpeed = value; }
    // Whether clouds and birds come over the level; the clouds' clock runs
    // either way, and a cloud may come each time it passes the period.
    const bool& getCloudsEnabled() const { return m_cloudsEnabled; }
    void setCloudsEnabled(const bool& value) { m_cloudsEnabled = value; }
    const bool& getBirdsEnabled() const { return m_birdsEnabled; }
    void setBirdsEnabled(const bool& value) { m_birdsEnabled = value; }
    const float& getCloudsTimer() const { return m_cloudsTimer; }
    void setCloudsTimer(const float& value) { m_cloudsTimer = value; }

    float getManIdleTime() const { return m_level.getManIdleTime(); }
    float getCloudsPeriod() const { return m_cloudsPeriod; }
    float getCloudsPossibility() const { return m_cloudsPossibility; }
    float getCloudsDestination() const { return m_cloudsDestination; }
    int32_t getBirdsPossibility() const { return m_birdsPossibility; }
    float getPassbyBufferZone() const { return m_level.getPassbyBufferZone(); }
    // Squared, as the pass-by distance.
    float getPushOffDistance() const { return m_level.getPushOffDistance(); }
    float getPushOffTime() const { return m_level.getPushOffTime(); }
    float getNewLevelEffectTime() const { return m_newLevelEffectTime; }
    float getNewLevelAlphaFactor() const { return m_newLevelAlphaFactor; }
    float getNewLevelStartupDelta() const { return m_newLevelStartupDelta; }
    // In seconds: the file's fractions times the effect time.
    float getNewLevelShowBridges() const { return m_newLevelShowBridges; }
    float getNewLevelHideBridges() const { return m_newLevelHideBridges; }
    const std::string& getLandBaseDir() const { return m_landBaseDir; }
    const std::string& getTopTilePrefix() const { return m_topTilePrefix; }
    const std::string& getBottomTilePrefix() const { return m_bottomTilePrefix; }
    bool isScrollable() const { return m_scrollable; }
    bool isPaused() const override { return m_paused; }
    bool isGoalAssignmentOn() const { return m_level.isGoalAssignmentOn(); }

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

    // iLevelScreen.
    void addScrolledView(Engine::cView* view) override { cCenteredScrollBack::addScrolledView(view); }
    void removeScrolledView(Engine::cView* view) override { cCenteredScrollBack::removeScrolledView(view); }

    // iLevelView's view of the scroll.
    void toMapPoint(Vector2& point) const override { cCenteredScrollBack::toMapPoint(point); }
    float getScrollOffset() const override { return cCenteredScrollBack::getScrollOffset(); }
    Engine::cView* getScreenView() override { return this; }

    // ---- The level's frame (tacticMapFrame.cpp).
    // The view update: scrolling, then the level's step (cLevel::step: the
    // idle call, pass-by and the assignment pass) with the scenery and the
    // ground's animation after the idle call.
    void update() override { process(); }
    // Steps the level's show or hide transition by the scaled frame time.
    void absoluteUpdate() override;
    void process();
    void setGoalAssignmentOn(bool on) { m_level.setGoalAssignmentOn(on); }
    float getTaskTimer() const { return m_level.getTaskTimer(); }

    // ---- What the screen adds to the level's queries (tacticMapQueries.cpp;
    // the queries the objects share are levelQueries.h's).
    // Sorts by the distance of each view (scroll offset added) from
    // `position`; men keep it as their sort distance.
    void sortByDistance(std::vector<cLevelObject*>& objects, const Vector2& position,
                        bool descending) const override;
    // The road plan shown under the pointer goes.
    void cancelRoadPlans();

    // ---- The road's price on the control panel, and a shortcut through a
    // level (tacticMapShortcuts.cpp).
    // When the level's totals, as last counted, cannot pay a road
    // ("RoadCost"), the panel is handed the road's price, once; when they
    // can again, its wheel is hidden, once. Every start of play forgets a
    // lack shown before.
    void updateRoadCostLack();
    bool isRoadCostLackShown() const { return m_roadCostLackShown; }
    // While the level is played (its goal queue made, not paused): every
    // plan the level's shop still sells is the player's
    // (cLevel::grantShopProducts), then every exit bridge finishes the
    // stage it is at at once. Nothing while the level is not played.
    void cheatCompleteBridges();

private:
    // The element of level `level` (counted from 0) of the level file;
    // throws, naming the root, when the file has no such level.
    static const Engine::iXmlNode& levelElement(const Engine::iXmlNode& levelFile, int32_t level);
    void placeCloudsStart();
    // Clouds, birds and the ground's animation, in the midst of the level's
    // step.
    void processScenery(float dt);
    // A ground picture that could not be made: disposed of as the level
    // disposes of its objects, and out of the scrolled views at once.
    void discard(Engine::cView* view);

    // The level.
    cLevel m_level;
    // Made with the panel maker of the seam, deleted with the screen.
    cViewHandle<Engine::cView> m_controlPanel;
    bool m_outOfPlay = true;
    bool m_paused = true;
    bool m_scrollable = false;
    bool m_replay = false;
    bool m_tutorialWasEnabled = false;
    bool m_catapultAiming = false;
    bool m_idolPlacement = false;
    bool m_catapultPlacement = false;
    bool m_roadCostLackShown = false;

    // Tuning. The game speed, the anti-glue pair, the pray time and the
    // disappear speed are kept because the layout has them; nothing plays
    // by them.
    float m_antiGlueDistance = 20.0f;
    float m_antiGlueSpeed = 0.5f;
    float m_prayTime = 2.0f;
    float m_disappearSpeed = 800.0f;
    float m_cloudsTimer = 0.0f;
    float m_cloudsPeriod = 60.0f;
    float m_cloudsPossibility = 0.5f;
    bool m_cloudsEnabled = true;
    Vector2 m_cloudsStart{0.0f, 0.0f};
    float m_cloudsDestination = 500.0f;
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
    // The panel this screen made; null when the shell gave it none.
    iControlPanel* getControlPanel() const;
    // The control panel view, at once.
    void showControlPanel() override;
    void hideControlPanel();
    // The planned idols (catapults) on every way point that allows one, and
    // the cursor icon; off takes the plans away again.
    void setIdolPlacementMode(bool on) override;
    void setCatapultPlacementMode(bool on) override;
    void placePreviewsAgain(ePreviewsShown shown) override;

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
    // The road the player draws: its preview following the cursor, the
    // plan shown under the pointer and the release that orders it.
    cRoadGesture& getRoadGesture() override { return m_roadGesture; }
    const cRoadGesture& getRoadGesture() const { return m_roadGesture; }
    void cancelDraggedRoad() override { m_roadGesture.cancel(); }
    // The road the player drags, null when none; dragging from the first
    // move after it was made.
    cLevelObject* getDraggedRoad() const { return m_roadGesture.getDraggedRoad(); }
    bool isDraggingRoad() const { return m_roadGesture.isDraggingRoad(); }

    // Catapult aiming: the marks of the targets within the catapult's reach
    // on one side, shown while the player picks one.
    void collectCatapultTargets(cLevelObject* catapult, bool enemySide) override;
    void clearCatapultTargets() override;
    // While a catapult aims, it is given the target; the aiming ends.
    void fireAtTarget(aTarget* target) override;
    // A target that goes or is hit stops being a mark; its place stays null.
    void removeCatapultTarget(aTarget* target) override;
    cLevelObject* getAimingCatapult() const override { return m_aimingCatapult.get(); }
    const std::vector<aTarget*>& getCatapultTargets() const { return m_catapultTargets; }

    // The scroll offset between a point of the level (where the level file
    // puts it) and where it shows on the screen now.
    Vector2 levelToScreen(const Vector2& levelPoint) const;
    Vector2 screenToLevel(const Vector2& screenPoint) const;

private:
    // A press on a point: the level orders a planned idol or catapult
    // there (cLevel::orderPlaced), else the press is the road gesture's.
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
};

// Null while no level screen lives.
inline cTacticMap* getTacticMap()
{
    return cTacticMap::getInstance();
}
