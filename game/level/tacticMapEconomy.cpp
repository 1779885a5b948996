// The level screen's part of the economy: the men it makes on itself, and
// the man the player buys from its control panel. The level keeps the rest
// (levelEconomy.cpp).
#include "game/level/tacticMap.h"

#include "game/common/gameSounds.h"
#include "game/level/buildingsSeam.h"
#include "game/level/interfaceSeam.h"

#include <string>

const iStartPoint* cTacticMap::startPointPart() const
{
    return dynamic_cast<const iStartPoint*>(m_level.getStartPoint());
}

iMan* cTacticMap::createMan(int32_t point)
{
    cLevelObject* object = makeObject(static_cast<int32_t>(eLevelObjectType::FriendMan));
    auto* man = dynamic_cast<iMan*>(object);
    if (!man)
        throw std::string("cTacticMap::createMan(): the friend man's type makes no man");
    addMan(man);
    man->setPointIndex(point);
    object->init();
    if (iControlPanel* panel = getControlPanel()) {
        panel->setMenAmount(static_cast<int32_t>(m_level.getMen().size()));
        panel->updateCounters();
    }
    ++m_level.getLevelStatistics()[eLevelStatistic::MenCreated];
    return man;
}

void cTacticMap::buyMan()
{
    if (isGraphOnly())
        return;
    const auto* start = startPointPart();
    bool bought = false;
    if (canBuyMan()) {
        const auto* building = dynamic_cast<const iBuilding*>(m_level.getStartPoint());
        const int32_t point = building ? building->getPoint() : -1;
        // Paid for before he is made: a man the level cannot pay for is
        // not made.
        if (getMissing(start->getManCost(), point).getTotal(true) == 0) {
            createMan(point);
            ++m_level.getLevelStatistics()[eLevelStatistic::MenBought];
            consumeGlobalResources(start->getManCost(), point);
            if (const cGameSounds* sounds = getGameSounds())
                sounds->play("market_action");
            bought = true;
        }
    }
    // A refused man shows the player what his price lacks.
    if (!bought && start)
        if (iControlPanel* panel = getControlPanel())
            panel->showLack(start->getManCost(), 0);
    updateBuyManState();
}
