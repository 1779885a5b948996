// The level screen's own reading of the mouse and the Escape key, its pause,
// and the placement modes of the idol and the player's catapult.
//
// The mouse handlers get the screen as their context; they are registered
// while play runs and unpaused, and removed again before the screen goes,
// so the input manager never calls them with a screen that is gone. The
// Escape handler has no context and asks for the living screen instead.
#include "game/screen/tacticMap.h"

#include "engine/core/core.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/common/gameSounds.h"
#include "game/level/buildingsSeam.h"
#include "game/level/shellSeam.h"
#include "game/level/target.h"
#include "game/level/tutorialTargetUI.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"

#include <algorithm>
#include <cmath>

namespace {

// The control panel is a view of the interface above; the level knows it
// only through its seam.
Engine::cView* controlPanelView()
{
    // The cast crosses from the panel's interface to its view and gives null both when there is no
    // panel and when the panel is no view, so each caller tests the result before using it.
    return dynamic_cast<Engine::cView*>(getControlPanel());
}

void playWrongAction()
{
    playGameSound("wrong_action");
}

// Asks an object for one of its faces. A null object or one without that face gives null, so
// callers can pass a handle's content straight in and need only one test afterwards.
template <class tFace>
tFace* as(cLevelObject* object)
{
    return dynamic_cast<tFace*>(object);
}

} // namespace

// ---- Pause and the listeners.

void cTacticMap::pause()
{
    disable();
    if (Engine::cView* panel = controlPanelView())
        panel->disable();
    // The flag is a plain bool, not a count: one resume lifts it however many times pause was
    // called.
    m_paused = true;
    // Only the mouse listeners go. Escape stays registered through a pause, which is why onEscape
    // checks the paused flag itself.
    unregisterInputHandlers();
}

void cTacticMap::resume()
{
    enable();
    if (Engine::cView* panel = controlPanelView())
        panel->enable();
    m_paused = false;
    registerInputHandlers();
}

void cTacticMap::registerInputHandlers()
{
    Engine::cInputManager* input = Engine::getInputManager();
    if (!input)
        return;
    // Each listener is an event, a function and this screen as context. unregisterInputHandlers
    // has to name the same combinations, so a listener added here needs its counterpart there.
    input->addEventListener(Engine::inputMousePressed, onLeftButtonDown, this);
    input->addEventListener(Engine::inputMouseReleased, onLeftButtonUp, this);
    input->addMouseMoveListener(onMouseMove, this);
    input->addEventListener(Engine::inputMousePressed + 1, onRightButtonDown, this);
}

void cTacticMap::unregisterInputHandlers()
{
    Engine::cInputManager* input = Engine::getInputManager();
    if (!input)
        return;
    input->removeEventListener(Engine::inputMousePressed, onLeftButtonDown, this);
    input->removeEventListener(Engine::inputMouseReleased, onLeftButtonUp, this);
    input->removeMouseMoveListener(onMouseMove, this);
    input->removeEventListener(Engine::inputMousePressed + 1, onRightButtonDown, this);
}

void cTacticMap::registerUpdate()
{
    cCenteredScrollBack::registerUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager())
        input->addEventListener(Engine::kEscapeReleased, onEscape, nullptr);
}

void cTacticMap::unregisterUpdate()
{
    cCenteredScrollBack::unregisterUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager())
        input->removeEventListener(Engine::kEscapeReleased, onEscape, nullptr);
}

void cTacticMap::clearInput()
{
    // Dropping the listeners first means no mouse event can start a new drag while the rest is
    // undone. The aiming and placement flags are not touched here.
    unregisterInputHandlers();
    cancelDraggedRoad();
    setDragging(false);
    m_edgeScrollSuppressed = false;
    clearCatapultTargets();
}

// ---- Going back over the start point's bridge.

void cTacticMap::askGoBack(void (*yes)(), void (*no)())
{
    const iStartPoint* start = dynamic_cast<const iStartPoint*>(m_level.getStartPoint());
    // Levels count from 0, so a previous level of 0 is a real one and only a negative number means
    // there is none.
    if (m_level.isGraphOnly() || !start || start->getPrevLevel() < 0)
        return;
    pause();
    if (iLevelQuestions* questions = iLevelQuestions::get())
        questions->ask(this, "go_back", yes, no);
    else
        // Nobody to ask: the level must not stay paused with no way out.
        resume();
    // The pause took the release listener away, so a road still being dragged would not hear the
    // button come up. It is dropped whether or not the question could be asked.
    cancelDraggedRoad();
}

// ---- The game menu and the control panel.

void cTacticMap::onEscape(void*)
{
    cTacticMap* screen = getTacticMap();
    // Escape is heard while paused too; without this test it would open the menu again over a
    // level that is already stopped.
    if (!screen || screen->isPaused())
        return;
    // While a tutorial tip points at a target, Escape does nothing.
    if (const iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->getCurrentTipTarget())
        return;
    screen->showGameMenu();
}

void cTacticMap::showGameMenu()
{
    cancelRoadPlans();
    // The drag ends before the pause, because pause removes the release listener that would
    // otherwise end it and bring the usual cursor back.
    setDragging(false);
    pause();
    if (iGameMenu* menu = iGameMenu::get())
        menu->fadeIn();
}

void cTacticMap::showControlPanel()
{
    if (Engine::cView* panel = controlPanelView())
        panel->show();
}

void cTacticMap::hideControlPanel()
{
    if (Engine::cView* panel = controlPanelView())
        panel->hide();
}

// ---- Placement modes.

void cTacticMap::setIdolPlacementMode(bool on)
{
    m_idolPlacement = on;
    for (cLevelObject* object : m_level.getObjectsOfType(eLevelObjectType::WayPoint)) {
        iWayPoint* wayPoint = as<iWayPoint>(object);
        if (!wayPoint || !wayPoint->isIdolAllowed())
            continue;
        if (on)
            wayPoint->placeIdol();
        else
            wayPoint->removeIdol(false, false);
    }
    if (on) {
        m_idolIcon->show();
        // Mouse moves carry the icon along later; placing it now keeps it from showing at its old
        // spot until the pointer first moves.
        m_idolIcon->setPosition(pointerPosition());
    } else {
        m_idolIcon->hide();
    }
}

void cTacticMap::setCatapultPlacementMode(bool on)
{
    m_catapultPlacement = on;
    for (cLevelObject* object : m_level.getObjectsOfType(eLevelObjectType::WayPoint)) {
        iWayPoint* wayPoint = as<iWayPoint>(object);
        if (!wayPoint || !wayPoint->isCatapultAllowed())
            continue;
        if (on) {
            // Switching on puts a planned catapult on each way point that allows one. Switching
            // off looks at the type first, so a catapult of another type standing on such a way
            // point stays.
            wayPoint->placeCatapult();
        } else if (const cLevelObject* catapult = wayPoint->getCatapult();
                   catapult && catapult->getTypeId() == eLevelObjectType::PlayerCatapult) {
            wayPoint->removeCatapult(false, false);
        }
    }
    if (on) {
        m_catapultIcon->show();
        m_catapultIcon->setPosition(pointerPosition());
    } else {
        m_catapultIcon->hide();
    }
    // The way points' catapults have changed in either direction, so the connections are updated
    // both on entering and on leaving the mode. The idol mode makes no such call.
    m_level.updateConnections(false);
}

// ---- The cursor.

void cTacticMap::setDragging(bool dragging)
{
    m_dragging = dragging;
    Engine::cInputManager* input = Engine::getInputManager();
    if (!input)
        return;
    // The usual cursor is restored even if the hand was not shown, so ending a drag that never
    // began does no harm. On a map that is not scrollable the drag flag still goes up, but the
    // cursor stays as it is.
    if (!dragging)
        input->restoreCursor();
    else if (m_scrollable && m_dragCursor)
        input->setCursor(m_dragCursor);
}

bool cTacticMap::isCursorOutsideWindow() const
{
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    if (!device)
        return false;
    const Vector2 cursor = pointerPosition();
    // The far edges count as inside: with a width of 1024, x = 1024 is still in the window and x =
    // 1025 is out. Without a render device the cursor counts as inside.
    return cursor.x < 0.0f || cursor.x > static_cast<float>(device->getWidth()) || cursor.y < 0.0f ||
           cursor.y > static_cast<float>(device->getHeight());
}

int32_t cTacticMap::getPointUnderCursor(const Vector2& cursor) const
{
    // Buildings win over the way points beneath them.
    for (cLevelObject* building : m_level.getBuildings()) {
        // A building with the iBuilding face answers for itself and ends the search. One without
        // it is looked up in the level's points, and if it has none the search goes on.
        if (!building->hitTest(cursor))
            continue;
        if (const iBuilding* face = as<iBuilding>(building))
            return face->getPoint();
        const std::vector<int32_t> points = m_level.getBuildingPoints(building);
        if (!points.empty())
            return points.front();
    }
    // The idols and catapults the player places are held by their way
    // points, not by the level's list; a planned one's picture reaches well
    // beyond its way point, and a press on it is a press on its place.
    const std::vector<cLevelObject*> wayPoints = m_level.getObjectsOfType(eLevelObjectType::WayPoint);
    // Placed objects are tried on all way points before any bare way point is, so a large picture
    // wins over a neighbouring way point it covers. On one way point the idol is tried before the
    // catapult.
    for (cLevelObject* object : wayPoints)
        if (const iWayPoint* wayPoint = as<iWayPoint>(object))
            for (cLevelObject* placed : {wayPoint->getIdol(), wayPoint->getCatapult()})
                if (placed && placed->isVisible() && placed->hitTest(cursor))
                    return wayPoint->getPointIndex();
    for (cLevelObject* object : wayPoints)
        if (const iWayPoint* wayPoint = as<iWayPoint>(object); wayPoint && object->hitTest(cursor))
            return wayPoint->getPointIndex();
    return -1;
}

Vector2 cTacticMap::levelToScreen(const Vector2& levelPoint) const
{
    Vector2 point = levelPoint;
    toScreenPoint(point);
    return point;
}

Vector2 cTacticMap::screenToLevel(const Vector2& screenPoint) const
{
    // The map scrolls sideways only, so just x changes: at an offset of 300, screen x 100 is level
    // x 400.
    return {screenPoint.x + getScrollOffset(), screenPoint.y};
}

// ---- The mouse.

void cTacticMap::buildOrDragAt(int32_t point)
{
    // A road starts only where nothing was planned. A refused order plays the sound and does not
    // fall back to drawing a road.
    switch (m_level.orderPlaced(point)) {
    case ePlacedOrder::NonePlanned:
        m_roadGesture.press(point);
        break;
    case ePlacedOrder::Refused:
        playWrongAction();
        break;
    case ePlacedOrder::Ordered:
        break;
    }
}

void cTacticMap::onLeftButtonDown(void* context)
{
    auto* screen = static_cast<cTacticMap*>(context);
    if (!isTutorialTargetAllowed(screen) || screen->isCursorOutsideWindow())
        return;
    const Vector2 cursor = pointerPosition();
    if (screen->m_catapultAiming)
        screen->aimAt(cursor);
    const int32_t point = screen->getPointUnderCursor(cursor);
    if (point == -1) {
        screen->setDragging(true);
        screen->m_lastDragX = static_cast<int32_t>(cursor.x);
    } else {
        // This has to come before the modes end below: ending them takes the plans off the way
        // points, and orderPlaced would find none to order.
        screen->buildOrDragAt(point);
    }
    // Any press ends the placement modes.
    if (screen->m_idolPlacement)
        screen->setIdolPlacementMode(false);
    if (screen->m_catapultPlacement)
        screen->setCatapultPlacementMode(false);
}

void cTacticMap::onMouseMove(uint32_t, int32_t, void* context)
{
    auto* screen = static_cast<cTacticMap*>(context);
    if (screen->isLevelEffectRunning())
        return;
    const Vector2 cursor = pointerPosition();
    // Set when a map drag is released outside the window, this keeps process from edge scrolling;
    // the first move back inside lifts it.
    if (screen->m_edgeScrollSuppressed && !screen->isCursorOutsideWindow())
        screen->m_edgeScrollSuppressed = false;
    if (screen->m_dragging) {
        const auto x = static_cast<int32_t>(cursor.x);
        // Scrolls by the step since the last event, not since the press: pressed at 400, moves to
        // 390 and then 385 scroll by -10 and -5.
        screen->scroll(x - screen->m_lastDragX);
        screen->m_lastDragX = x;
    }
    screen->m_roadGesture.move(cursor);
    if (screen->m_idolPlacement)
        screen->m_idolIcon->setPosition(cursor);
    if (screen->m_catapultPlacement)
        screen->m_catapultIcon->setPosition(cursor);
}

void cTacticMap::onLeftButtonUp(void* context)
{
    auto* screen = static_cast<cTacticMap*>(context);
    if (!isTutorialTargetAllowed(screen))
        return;
    // The gesture gets -1 when the release is over no point.
    screen->m_roadGesture.release(screen->getPointUnderCursor(pointerPosition()));
    if (screen->m_dragging) {
        if (screen->isCursorOutsideWindow())
            screen->m_edgeScrollSuppressed = true;
        screen->setDragging(false);
    }
}

void cTacticMap::onRightButtonDown(void* context)
{
    static_cast<cTacticMap*>(context)->m_level.clearTasks();
}

// ---- Catapult aiming.

void cTacticMap::collectCatapultTargets(cLevelObject* catapult, bool enemySide)
{
    // Marks are appended to the list as it stands; clearCatapultTargets is what empties it, so it
    // belongs between two collections.
    m_aimingCatapult.reset(catapult);
    const iCatapult* face = as<iCatapult>(catapult);
    const float reach = face ? face->getDamageRadius() : 0.0f;
    int32_t level = 1;
    // A unit at level 0, or a catapult that is no upgradable unit, counts as level 1.
    if (auto* unit = dynamic_cast<cUpgradableUnit*>(catapult); unit && unit->getLevel() != 0)
        level = unit->getLevel();
    Vector2 centre{0.0f, 0.0f};
    if (const iBuilding* building = as<iBuilding>(catapult)) {
        const int32_t point = building->getPoint();
        // The range check guards getPoint; without a valid point the centre stays at the origin.
        if (point >= 0 && point < m_level.getPointCount())
            centre = m_level.getPoint(point).position;
    }

    auto markSegments = [&](eLevelObjectType type) {
        for (cLevelObject* object : m_level.getObjectsOfType(type)) {
            aTarget* target = as<aTarget>(object);
            if (target && target->isInDamageArea(centre, reach)) {
                target->showTargetButtonAt(centre, reach, true);
                m_catapultTargets.push_back(target);
            }
        }
    };
    markSegments(enemySide ? eLevelObjectType::RoadEnemy : eLevelObjectType::Road);
    // Level 1 reaches road pieces only. From level 2 the enemy side adds fences and enemy bridge
    // roads, and either side adds its buildings; bunkers join from level 3.
    if (level > 1 && enemySide) {
        markSegments(eLevelObjectType::EnemyFence);
        markSegments(eLevelObjectType::EnemyBridgeRoad);
    }
    if (level <= 1)
        return;
    for (cLevelObject* building : m_level.getBuildings()) {
        const eLevelObjectType type = building->getTypeId();
        if (type == eLevelObjectType::Bridge || type == eLevelObjectType::StartPoint ||
            (type == eLevelObjectType::Bunker && level <= 2))
            continue;
        aTarget* target = as<aTarget>(building);
        if (!target || target->isHostile() != enemySide)
            continue;
        // Both in level space: the reach is measured on the ground.
        const Vector2 position = target->getTargetPosition(false);
        // A target exactly at the reach counts: from (100, 100) to (160, 180) is 100, so a reach
        // of 100 marks it.
        if (std::hypot(position.x - centre.x, position.y - centre.y) <= reach) {
            target->showTargetButton(true);
            m_catapultTargets.push_back(target);
        }
    }
}

void cTacticMap::clearCatapultTargets()
{
    for (aTarget* target : m_catapultTargets)
        if (target)
            target->showTargetButton(false);
    m_catapultTargets.clear();
    m_aimingCatapult.reset();
}

void cTacticMap::removeCatapultTarget(aTarget* target)
{
    auto found = std::find(m_catapultTargets.begin(), m_catapultTargets.end(), target);
    // A null argument can match a place emptied earlier, so it is refused before it is used.
    if (found == m_catapultTargets.end() || !target)
        return;
    // The place is nulled rather than erased, so a loop running over the list stays valid; loops
    // over it skip nulls.
    target->showTargetButton(false);
    *found = nullptr;
}

void cTacticMap::fireAtTarget(aTarget* target)
{
    cLevelObject* catapult = m_aimingCatapult.get();
    // The target is used unchecked while aiming, so it must not be null then. The player's
    // catapult is told to stop aiming even if the flag was already down.
    if (m_catapultAiming) {
        target->onTargetHook();
        if (iCatapult* face = as<iCatapult>(catapult))
            face->setTargetPoint(dynamic_cast<cLevelObject*>(target));
        m_catapultAiming = false;
    }
    if (iPlayerCatapult* player = as<iPlayerCatapult>(catapult))
        player->stopAiming();
}

void cTacticMap::aimAt(const Vector2& cursor)
{
    aTarget* hit = nullptr;
    for (aTarget* target : m_catapultTargets) {
        if (!target)
            continue;
        const cTutorialTargetUI* button = target->getTargetButton();
        if (button && button->isVisible() && button->hitTest(cursor)) {
            hit = target;
            break;
        }
    }
    // Firing waits until the loop is over, since it may change the list. It also needs the aiming
    // flag still up, or the catapult would get no target, so the flag falls only afterwards.
    if (hit)
        fireAtTarget(hit);
    m_catapultAiming = false;
    if (hit)
        return;
    // A press off the marks ends the aim; the catapult shows it is still
    // charged.
    cLevelObject* catapult = m_aimingCatapult.get();
    if (iCatapult* face = as<iCatapult>(catapult))
        face->setCharged();
    if (iPlayerCatapult* player = as<iPlayerCatapult>(catapult))
        player->stopAiming();
}
