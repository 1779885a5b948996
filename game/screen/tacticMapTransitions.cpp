// Entering and leaving a level: the animated transitions between the
// strategic map and the level screen, the start of play when the entering
// one ends, and the ways out of a level.
//
// A transition runs on a clock of its own: the time left R falls from the
// effect time T by (sin(pi R / T) + startup delta) x dt each frame, slowly
// at both ends and fastest in the middle. The ground fades in over the
// second half of the entering transition and out over the first half of
// the leaving one; the view movers carry the screen's views to or from
// the level's node on the strategic map.
//
// The strategic map, the running game, the awards, the comics and the
// view movers are above the level; they are reached through the seams, and
// a missing one is skipped (the transition still runs and ends).
#include "game/screen/tacticMap.h"

#include "engine/core/profileManager.h"
#include "engine/ui/picture.h"
#include "game/common/gameSounds.h"
#include "game/common/profileVariables.h"
#include "game/level/buildingsSeam.h"
#include "game/level/levelQueries.h"
#include "game/level/shellSeam.h"
#include "game/level/target.h"
#include "game/level/tutorialGate.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// The level's node on the strategic map: where the views move from or to.
std::pair<Vector2, float> levelFocus(int32_t level)
{
    if (const iStrategicMap* map = iStrategicMap::get()) {
        return {map->getLevelNodePosition(level), map->getLevelNodeScale(level)};
    }
    return {Vector2{0.0f, 0.0f}, 1.0f};
}

void fadeGround(const std::vector<Engine::cPicture*>& pictures, float alpha)
{
    for (Engine::cPicture* picture : pictures)
        picture->setAlpha(alpha);
}

void setTutorial(bool enabled)
{
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->setEnabled(enabled);
}

void setAwards(bool enabled)
{
    if (iAwardManager* awards = iAwardManager::get())
        awards->setEnabled(enabled);
}

void showStrategicMap()
{
    if (iStrategicMap* map = iStrategicMap::get())
        map->showMap(true);
}

// The map with its nodes, open to the player again.
void returnToStrategicMap()
{
    if (iStrategicMap* map = iStrategicMap::get()) {
        map->showLevelNodes(true);
        map->updateLevelNodes();
        map->showMap(true);
        map->enableMap(true);
    }
}

void finishGame()
{
    if (iGame* game = iGame::get())
        game->setFinished();
    returnToStrategicMap();
}

} // namespace

float cTacticMap::transitionStep(float timeLeft, float total, float startupDelta, float dt)
{
    // A transition without length is over at its first frame: the time
    // left over the total would be no number, and so would the clock for
    // good.
    if (total == 0.0f || std::isnan(total))
        return timeLeft + 1.0f;
    return (std::sin(std::numbers::pi_v<float> * timeLeft / total) + startupDelta) * dt;
}

float cTacticMap::showAlpha(float timeLeft, float total)
{
    const float half = total / 2.0f;
    if (!(half > 0.0f) || timeLeft >= half)
        return timeLeft >= half ? 0.0f : 1.0f;
    return std::clamp(1.0f - timeLeft / half, 0.0f, 1.0f);
}

float cTacticMap::hideAlpha(float timeLeft, float total)
{
    const float half = total / 2.0f;
    if (!(half > 0.0f) || timeLeft <= half)
        return 0.0f;
    return std::clamp(1.0f - (total - timeLeft) / half, 0.0f, 1.0f);
}

void cTacticMap::collectViewMovers()
{
    deleteViewMovers();
    // Copied: a maker may add views.
    std::vector<Engine::cView*> children;
    for (const auto& [serial, child] : getChildren())
        children.push_back(child);
    for (Engine::cView* child : children)
        addViewMover(child);
}

void cTacticMap::deleteViewMovers()
{
    m_viewMovers.clear();
}

void cTacticMap::addViewMover(Engine::cView* view)
{
    const tViewMoverMaker maker = getViewMoverMaker();
    if (!maker || !view->isVisible())
        return;
    if (std::unique_ptr<iViewMover> mover = maker(view))
        m_viewMovers.push_back(std::move(mover));
    std::vector<Engine::cView*> children;
    for (const auto& [serial, child] : view->getChildren())
        children.push_back(child);
    for (Engine::cView* child : children)
        addViewMover(child);
}

void cTacticMap::showLevelBridges(bool show)
{
    for (cLevelObject* object : m_level.getLevelObjects()) {
        if (object->getTypeId() == eLevelObjectType::Bridge) {
            if (auto* bridge = dynamic_cast<iExitBridge*>(object))
                bridge->showBridge(show);
        } else if (object->getTypeId() == eLevelObjectType::StartPoint) {
            if (auto* start = dynamic_cast<iStartPoint*>(object))
                start->showBridge(show);
        }
    }
}

void cTacticMap::startShowEffect()
{
    iStrategicMap* map = iStrategicMap::get();
    if (map)
        map->showLevelNodes(false);
    const auto [focus, scale] = levelFocus(m_level.getNumber());
    collectViewMovers();
    for (const auto& mover : m_viewMovers)
        mover->moveTo(m_newLevelEffectTime, focus, scale, m_newLevelAlphaFactor, 0);
    fadeGround(m_fadingBackground, 0.0f);
    m_bridgesSwitched = false;
    showLevelBridges(false);
    if (map)
        map->computeNodeShifts(m_newLevelEffectTime, focus, scale);
    m_showEffectRunning = true;
    m_effectTimeLeft = m_newLevelEffectTime;
}

void cTacticMap::stepShowEffect(float dt)
{
    if (!m_showEffectRunning)
        return;
    stepTransitionViews(dt, true);
    if (m_effectTimeLeft < m_newLevelShowBridges && !m_bridgesSwitched) {
        showLevelBridges(true);
        m_bridgesSwitched = true;
    }
    if (m_effectTimeLeft < 0.0f) {
        m_showEffectRunning = false;
        for (const auto& mover : m_viewMovers)
            mover->finish();
        deleteViewMovers();
        fadeGround(m_fadingBackground, 1.0f);
        startPlay();
    }
}

void cTacticMap::stepTransitionViews(float dt, bool showing)
{
    const float step = transitionStep(m_effectTimeLeft, m_newLevelEffectTime, m_newLevelStartupDelta, dt);
    m_effectTimeLeft -= step;
    for (const auto& mover : m_viewMovers)
        mover->update(step);
    const float groundAlpha =
        showing ? showAlpha(m_effectTimeLeft, m_newLevelEffectTime) : hideAlpha(m_effectTimeLeft, m_newLevelEffectTime);
    fadeGround(m_fadingBackground, groundAlpha);
    if (iStrategicMap* map = iStrategicMap::get())
        map->animateFlags(step, showing);
}

void cTacticMap::startPlay()
{
    if (iStrategicMap* map = iStrategicMap::get()) {
        map->showMap(false);
        map->enableMap(false);
    }
    enable();
    m_paused = false;
    // The way out of the last level (the game menu's pause, an exit) left
    // the panel disabled: its buttons take clicks again with the level.
    if (Engine::cView* panel = dynamic_cast<Engine::cView*>(::getControlPanel()))
        panel->enable();
    m_level.setGoalAssignmentOn(true);
    m_outOfPlay = false;
    registerInputHandlers();
    m_roadCostLackShown = false;
    m_level.updateBuyManState();
    // The first men of a level arrive by caravan.
    if (auto* start = dynamic_cast<iStartPoint*>(m_level.getStartPoint())) {
        if (start->areMenCreated()) {
            start->hideCaravan();
            showControlPanel();
        } else {
            start->showCaravanComing();
        }
    }
    setAwards(true);
    setTutorial(m_tutorialWasEnabled);
}

void cTacticMap::startHideEffect()
{
    auto [focus, scale] = levelFocus(m_level.getNumber());
    focus.x += getScrollOffset() * scale;
    const float time = m_newLevelEffectTime;
    collectViewMovers();
    for (const auto& mover : m_viewMovers) {
        mover->moveTo(time, focus, scale, m_newLevelAlphaFactor, 0);
        mover->finish();
        mover->moveBy(time, focus, scale, m_newLevelAlphaFactor, 0);
    }
    fadeGround(m_fadingBackground, 1.0f);
    m_bridgesSwitched = false;
    if (iStrategicMap* map = iStrategicMap::get()) {
        map->resetFlagPlacement();
        map->computeNodeShifts(time, focus, scale);
        map->animateFlags(time, true);
    }
    m_hideEffectRunning = true;
    m_effectTimeLeft = time;
    playGameSound("level_completed");
}

void cTacticMap::stepHideEffect(float dt)
{
    if (!m_hideEffectRunning)
        return;
    stepTransitionViews(dt, false);
    if (m_effectTimeLeft < m_newLevelHideBridges && !m_bridgesSwitched) {
        showLevelBridges(false);
        m_bridgesSwitched = true;
    }
    if (m_effectTimeLeft < 0.0f) {
        m_hideEffectRunning = false;
        deleteViewMovers();
        fadeGround(m_fadingBackground, 0.0f);
        m_fadingBackground.clear();
        finishLevelChange();
        if (iStrategicMap* map = iStrategicMap::get())
            map->resetFlagPlacement();
    }
}

void cTacticMap::stepTransition(float dt)
{
    if (m_showEffectRunning)
        stepShowEffect(dt);
    else if (m_hideEffectRunning)
        stepHideEffect(dt);
}

void cTacticMap::finishLevelChange()
{
    clearLevel();
    hide();
    disable();
    absoluteDisable();
    setTutorial(m_tutorialWasEnabled);
    if (m_pendingLevel >= 0) {
        if (iStrategicMap* map = iStrategicMap::get())
            map->openLevel(m_pendingLevel, m_replay);
        return;
    }
    if (m_pendingLevel == -1) {
        // After the last level: the closing comics, then the game is over
        // and the map comes back. The map takes no clicks while the comics
        // plays over it: a click on the comics is not a click on the map.
        if (iComicsManager* comics = iComicsManager::get())
            comics->showComics(3, finishGame);
        else
            finishGame();
        return;
    }
    returnToStrategicMap();
}

void cTacticMap::exitLevel(int32_t target, const sResources& carried)
{
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->closeCurrentTip();
    const int32_t level = m_level.getNumber();
    iStrategicMap* map = iStrategicMap::get();
    if (m_level.isLevelCompleted()) {
        if (map)
            map->updateLevelFlags(level);
        if (target >= 0) {
            if (map)
                map->setLevelNodeValue(target, level);
            Engine::cProfileManager::setBool(makeIndexedKey(profileKey::levelOpen, target), true);
            if (map)
                map->updateLevelNodes();
        }
    }
    // The level being left takes no more input, from this very click on:
    // the release that reached one tile of the exit bridge reaches its
    // overlapping neighbours in the same poll, and a second exit would
    // take the tutorial this one switched off for the player's choice.
    pause();
    setAwards(false);
    if (iTutorialManager* tutorial = getTutorialManager()) {
        m_tutorialWasEnabled = tutorial->isEnabled();
        tutorial->setEnabled(false);
    }
    saveLevelState(m_level.getNumber());
    if (iGame* game = iGame::get())
        game->saveProfile();
    startHideEffect();
    m_carriedResources = carried;
    m_pendingLevel = target;
    hideControlPanel();
    showStrategicMap();
    if (map)
        map->showLevelNodes(false);
}

void cTacticMap::exitToStrategicMap()
{
    if (iStrategicMap* map = iStrategicMap::get())
        map->updateLevelFlags(m_level.getNumber());
    pause();
    saveLevelState(m_level.getNumber());
    m_pendingLevel = -2;
    if (iTutorialManager* tutorial = getTutorialManager()) {
        m_tutorialWasEnabled = tutorial->isEnabled();
        tutorial->setEnabled(false);
    }
    startHideEffect();
    hideControlPanel();
    // The profile is not saved on this way out.
    showStrategicMap();
}

void cTacticMap::replayLevel()
{
    pause();
    resetTransientState();
    m_replay = true;
    hideControlPanel();
    startHideEffect();
    showStrategicMap();
    m_pendingLevel = m_level.getNumber();
}

void cTacticMap::quitToMainMenu()
{
    // No transition: nothing may move the views that clearing takes away.
    m_showEffectRunning = false;
    m_hideEffectRunning = false;
    deleteViewMovers();
    disable();
    saveLevelState(m_level.getNumber());
    clearLevel();
    hide();
    hideControlPanel();
    absoluteDisable();
    if (iGame* game = iGame::get()) {
        game->saveProfile();
        game->closeToMainMenu();
    }
}

void cTacticMap::resetTransientState()
{
    m_idolPlacement = false;
    m_idolIcon->hide();
    m_catapultPlacement = false;
    m_catapultIcon->hide();
    // The enemy's marks of what it will attack go with the moment.
    for (aTarget* target : collectTargets(true))
        target->showAttackIcon(false);

    cancelDraggedRoad();

    // The level's own part: roads being built, what was only placed, the
    // raiders, with what the player paid for them back in the stores.
    m_level.dropMomentaryState();

    if (iScenery* scenery = getScenery())
        scenery->removeClouds();
}
