// The idol and the player's catapult on a way point: the planned previews
// the placement modes show on every way point that allows them, the start
// of their building, and their removal.
#include "game/buildings/wayPoint.h"

#include "engine/ui/viewManager.h"
#include "game/buildings/building.h"
#include "game/buildings/catapult.h"
#include "game/buildings/idol.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/upgradableUnit.h"

namespace {

cUpgradableUnit* unitOf(cLevelObject* object)
{
    return dynamic_cast<cUpgradableUnit*>(object);
}

bool isIdle(cLevelObject* object)
{
    const cUpgradableUnit* unit = unitOf(object);
    return unit && unit->isIdle();
}

// At upgrade level 0: planned, not built.
bool isPlanned(cLevelObject* object)
{
    cUpgradableUnit* unit = unitOf(object);
    return unit && unit->getLevel() == 0;
}

} // namespace

bool cWayPoint::canPlaceIdol() const
{
    if (!m_idolAllowed)
        return false;
    if (m_hasPlayerGates || m_hasEnemyGates || m_playerBridgeArcs || m_enemyBridgeArcs)
        return false;
    if (m_catapult && (m_catapult->getTypeId() != eLevelObjectType::PlayerCatapult || !isIdle(m_catapult)))
        return false;
    if (!isFree() && !m_catapult)
        return false;
    return isPlayerConnected() && !m_idol;
}

bool cWayPoint::canPlaceCatapult() const
{
    if (!m_catapultAllowed)
        return false;
    if (m_hasPlayerGates || m_hasEnemyGates || m_playerBridgeArcs || m_enemyBridgeArcs)
        return false;
    if (m_idol && !isIdle(m_idol))
        return false;
    if (!isFree() && !m_idol)
        return false;
    return isPlayerConnected() && !m_catapult;
}

cLevelObject* cWayPoint::placePreview(eLevelObjectType type)
{
    cLevel* level = activeLevel();
    if (!level)
        return nullptr;
    cLevelObject* object = level->makeObject(static_cast<int32_t>(type));
    if (auto* building = dynamic_cast<cBuilding*>(object)) {
        building->addPoint(m_point);
        // The way point stands where the map shows it; the building keeps
        // its place on the whole map.
        const Vector2 onScreen = getPosition();
        building->setLevelPosition(Vector2{onScreen.x + levelScrollOffset(), onScreen.y});
    }
    return object;
}

void cWayPoint::placeIdol()
{
    if (!canPlaceIdol())
        return;
    m_idol = placePreview(eLevelObjectType::Idol);
    if (!m_idol)
        return;
    m_idol->init();
    m_idol->updateView(false);
    m_idol->show();
    updateView(false);
}

void cWayPoint::placeCatapult()
{
    if (!canPlaceCatapult())
        return;
    m_catapult = placePreview(eLevelObjectType::PlayerCatapult);
    if (!m_catapult)
        return;
    m_catapult->init();
    m_catapult->updateView(false);
    m_catapult->enable();
    m_catapult->show();
}

bool cWayPoint::isIdolPlanned() const
{
    return isPlanned(m_idol);
}

bool cWayPoint::isCatapultPlanned() const
{
    return isPlanned(m_catapult);
}

namespace {

// The first level of a planned building ordered. The level's totals may
// promise more than its storages can bring: then the lack is shown and
// nothing changes.
bool orderFirstLevel(cLevelObject* planned)
{
    if (cUpgradableUnit* unit = unitOf(planned); unit && unit->isIdle()) {
        auto* building = dynamic_cast<cUpgradableBuilding*>(planned);
        return building && building->startUpgrade();
    }
    return true;
}

} // namespace

bool cWayPoint::buildIdol()
{
    if (!orderFirstLevel(m_idol))
        return false;
    removeCatapult(true, true);
    hideRoadCursor();
    hide();
    return true;
}

bool cWayPoint::buildCatapult()
{
    if (!orderFirstLevel(m_catapult))
        return false;
    removeIdol(true, true);
    hideRoadCursor();
    hide();
    return true;
}

void cWayPoint::takeOff(cLevelObject* object, bool destroy)
{
    if (!destroy) {
        if (auto* idol = dynamic_cast<cIdol*>(object)) {
            idol->removeQuietly();
            return;
        }
        if (auto* catapult = dynamic_cast<cCatapult*>(object)) {
            catapult->removeQuietly();
            return;
        }
    }
    // A destroyed building leaves by its own removal, never by a hit
    // (aTarget::destroy), which only costs it a level: the raiders'
    // catapult a player's stone broke would stand on.
    if (auto* building = dynamic_cast<cBuilding*>(object)) {
        building->removeFromLevel();
        return;
    }
    object->disable();
    object->hide();
    if (iLevelScreen* screen = getLevelScreen())
        screen->removeScrolledView(object);
    Engine::cViewManager::queueDestroy(object, "");
}

bool cWayPoint::removeIdol(bool destroy, bool force)
{
    if (!m_idol)
        return false;
    if (!force) {
        if (!isIdle(m_idol))
            return false;
        if (!destroy && !isPlanned(m_idol))
            return false;
    }
    cLevelObject* idol = m_idol;
    // Cleared first: the idol's own removal may ask this way point again.
    m_idol = nullptr;
    takeOff(idol, destroy);
    hideRoadCursor();
    updateView(false);
    return true;
}

bool cWayPoint::removeCatapult(bool destroy, bool force)
{
    if (!m_catapult)
        return false;
    if (!force) {
        if (!isIdle(m_catapult))
            return false;
        if (!destroy && !isPlanned(m_catapult))
            return false;
    }
    cLevelObject* catapult = m_catapult;
    m_catapult = nullptr;
    takeOff(catapult, destroy);
    hideRoadCursor();
    updateView(false);
    return true;
}
