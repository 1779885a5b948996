/*
 * Takes the idol from a planned site, through a standing lure, to a load that enemies carry off.
 * init and onWorkerArrived start the attraction; update then sends enemies within the radius to
 * pray, and hireMen with a praying goal ends it by calling takeIdol. That splits the praying men
 * into new workers and carriers, after which update keeps the idol on the first carrier until
 * destroyCarried takes it out of the level. m_attracting and m_carried tell update, the pictures
 * and the tips which stage the idol is in, so a change of stage must set them before the view is
 * refreshed.
 */
#include "game/buildings/idol.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/xmlValues.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/shellSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/units/enemyMan.h"

#include <algorithm>
#include <string>

namespace {

// A null man, or one without a global goal, counts as not praying, so takeIdol can pass entries of
// the working list unchecked.
bool praying(const iMan* man)
{
    const iGoal* goal = man ? man->getGlobalGoal() : nullptr;
    return goal && goal->getType() == cIdol::kPrayGoalType;
}

} // namespace

void cIdol::cIdolUpgrade::load(const Engine::iXmlNode& node)
{
    cUpgrade::load(node);
    buildingXml::readFloat(node, L"DamageRadius", m_damageRadius);
    buildingXml::readInt(node, L"Prey", m_prey);
    buildingXml::readFloat(node, L"Height", m_height);
}

cIdol::cIdol(Engine::cView* parent) : cUpgradableBuilding(parent) {}

cIdol::~cIdol() = default;

int32_t cIdol::getUpgradePlanId(int32_t level)
{
    return upgradePlanFor(eUpgradePlanId::Idol, level, 5);
}

void cIdol::load(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::load(node);
    // The records must be made as cIdolUpgrade: levelRecord casts to that type, and with plain
    // cUpgrade records the capacity, radius and prey would all read as 0.
    loadUpgrades<cIdolUpgrade>(node, getLevels());
    if (cTips<cBuyButton>* button = getUpgradeButton())
        button->hideTipWidgets();
    buildingXml::readFloat(node, L"alfa_param", m_plannedAlpha);
    std::wstring colour;
    node.getAttribute(colour, L"disabled_color");
    if (!colour.empty())
        Engine::parseColor(m_disabledColor, colour);
    // Kept after the building's load has run, because updateView overwrites the view's colour
    // while the idol is planned and needs this one to put back.
    m_normalColor = getColor();
    buildingXml::readFloat(node, L"delta_start", m_startDelay);
    buildingXml::readVector2(node, L"tooltip_preys_offset", m_preysTipOffset);
    buildingXml::readFloat(node, L"pray_sound_time", m_praySoundTime);
}

void cIdol::init()
{
    cUpgradableBuilding::init();
    // An idol that is already built when the level starts or is restored begins to draw at once; a
    // planned one waits for onWorkerArrived.
    if (getLevel() > 0)
        startAttraction();
    setClickable(false);
}

// The level is used directly as the index, so level 0 has a record of its own. The answer is null
// for a level outside the list or a record of another type, and the three getters below turn that
// null into 0.
const cIdol::cIdolUpgrade* cIdol::levelRecord()
{
    const auto& levels = getLevels();
    const int32_t level = getLevel();
    if (level < 0 || level >= static_cast<int32_t>(levels.size()))
        return nullptr;
    return dynamic_cast<const cIdolUpgrade*>(levels[static_cast<std::size_t>(level)].get());
}

int32_t cIdol::getLevelCapacity()
{
    const cIdolUpgrade* record = levelRecord();
    return record ? record->getCapacity() : 0;
}

float cIdol::getDamageRadius()
{
    const cIdolUpgrade* record = levelRecord();
    return record ? record->getDamageRadius() : 0.0f;
}

int32_t cIdol::getPrey()
{
    const cIdolUpgrade* record = levelRecord();
    return record ? record->getPrey() : 0;
}

cLevelObject* cIdol::wayPoint() const
{
    return getWayPoint();
}

bool cIdol::attachToPoint(int32_t point)
{
    return attachToPointInSlot(point, &iWayPointSlots::setIdol);
}

bool cIdol::canBuild()
{
    // This question has a side effect: a planned idol is marked as reached by the player before
    // canUpgrade is asked. updateView calls it to choose the colour, so merely drawing a planned
    // idol sets the mark.
    if (getLevel() == 0)
        setPlayerConnected(true);
    return canUpgrade();
}

// The count covers only enemies drawn since this call; nothing in the class lowers it when one of
// them leaves. For the men who are really praying, use getCurEnemiesAmount.
void cIdol::startAttraction()
{
    m_attractedCount = 0;
    m_attracting = true;
}

void cIdol::update()
{
    cUpgradableBuilding::update();
    iTutorialManager* tutorial = getTutorialManager();
    if (getLevel() == 0 && tutorial)
        tutorial->tryStep({.step = eTutorialStep::IdolBuild, .kind = eTipKind::Action, .target = this});
    if (m_carried) {
        // The idol copies the first carrier's animation time, so the two move in step.
        if (iIdolEnemy* lead = leadCarrier())
            setAnimTime(lead->getAnimationTime());
        followCarrier();
        if (tutorial)
            tutorial->tryStep({.step = eTutorialStep::IdolCarriedAway, .kind = eTipKind::Arrow, .target = this,
                               .follow = true});
    }
    if (!m_attracting)
        return;
    cLevel* level = activeLevel();
    if (!level)
        return;
    const float radius = getDamageRadius();
    std::vector<cLevelObject*> enemies;
    // A copy: drawing an enemy may change the level's list.
    for (iMan* man : std::vector<iMan*>(level->getEnemies()))
        if (auto* object = dynamic_cast<cLevelObject*>(man))
            enemies.push_back(object);
    // Sorted around the idol before the loop, because attractEnemy judges a man by his sort
    // distance.
    if (const iLevelView* screen = getLevelView())
        screen->sortByDistance(enemies, getLevelPosition(), false);
    for (cLevelObject* object : enemies) {
        auto* enemy = dynamic_cast<iIdolEnemy*>(object);
        if (!enemy || !attractEnemy(enemy, radius))
            continue;
        if (getLevelCapacity() <= m_attractedCount)
            break;
    }
}

// Turns one enemy towards the idol; false leaves him untouched. The radius is compared with the
// man's stored sort distance, not with one worked out here, so a caller must see to it that the
// stored value is measured from this idol.
bool cIdol::attractEnemy(iIdolEnemy* enemy, float radius)
{
    auto* man = dynamic_cast<iMan*>(enemy);
    if (!man || man->getSortDistance() > radius)
        return false;
    // Only a man with a goal and empty hands can be drawn, and not one who is already drawn,
    // carries an idol, is on his way back or is breaking a road.
    if (enemy->isAttractedToIdol() || enemy->isCarryingIdol() || !enemy->hasGoal() || enemy->isGoingToSrc()
        || enemy->isDestroyingRoad() || man->getCargo().getTotal(true) != 0)
        return false;
    enemy->setAttractedToIdol(true);
    man->setPointIndex(getPoint());
    // This is the enemy's own number for the prayer, 4. The global goal that praying() looks at is
    // told by kPrayGoalType, 12; the two must not be exchanged. The type and the destination are
    // set before createGoal is called.
    enemy->setGoalType(kPrayEnemyGoal);
    enemy->setGoalDst(getPoint());
    enemy->createGoal();
    ++m_attractedCount;
    return true;
}

bool cIdol::attractEnemy(cEnemyMan* enemy, float limit)
{
    // The cast picks the overload above. Without it the call would match this function again and
    // never end.
    return attractEnemy(static_cast<iIdolEnemy*>(enemy), limit);
}

int32_t cIdol::getCurEnemiesAmount()
{
    int32_t count = 0;
    for (const iMan* man : getWorkingMen()) {
        // A null entry is an error here, not a man to skip. takeIdol, which nulls entries while it
        // works, therefore has to erase them before anyone counts again.
        if (!man)
            throw std::string(kPrayingEnemyGone);
        if (praying(man))
            ++count;
    }
    return count;
}

bool cIdol::hasEnoughMen(iGoal* goal)
{
    // With a capacity of 3 the answer is false while two men pray and true from the third on. Men
    // who are still walking to the idol are counted only once they are working men with the
    // praying goal.
    if (goal && goal->getType() == kPrayGoalType)
        return getLevelCapacity() <= getCurEnemiesAmount();
    return cUpgradableBuilding::hasEnoughMen(goal);
}

void cIdol::hireMen(iGoal* goal)
{
    // For a prayer nobody is hired: the call means that the prayer is complete, so the building's
    // own hiring is passed over.
    if (goal && goal->getType() == kPrayGoalType) {
        takeIdol();
        return;
    }
    cUpgradableBuilding::hireMen(goal);
}

// The first entry leads. Its view handle is looked at before the bare enemy pointer is given out,
// so a carrier who has gone yields null; nobody behind him moves up to lead.
iIdolEnemy* cIdol::leadCarrier() const
{
    if (m_carriers.empty() || !m_carriers.front().view.get())
        return nullptr;
    return m_carriers.front().enemy;
}

std::vector<iIdolEnemy*> cIdol::getCarriers() const
{
    std::vector<iIdolEnemy*> out;
    // A carrier who has gone keeps his place as a null, so the indexes still match the order of
    // the procession.
    for (const sCarrier& carrier : m_carriers)
        out.push_back(carrier.view.get() ? carrier.enemy : nullptr);
    return out;
}

// Ends the prayer: frees the way point, turns praying men into workers or carriers, and sends the
// carriers off. With a prey of 2, five praying men and room in the level, the first two are
// replaced by workers and the other three become carriers, the third man leading.
void cIdol::takeIdol()
{
    m_attracting = false;
    if (cTips<cBuyButton>* button = getUpgradeButton())
        button->hideTipWidgets();
    cLevel* level = activeLevel();
    const int32_t point = getPoint();
    if (cLevelObject* place = wayPoint()) {
        if (auto* slots = dynamic_cast<iWayPointSlots*>(place))
            slots->setIdol(nullptr);
        // Cleared only while the point still names this idol, so that another object standing
        // there is not wiped out.
        if (level && point >= 0 && point < level->getPointCount() && level->getPoint(point).object == this)
            level->getPoint(point).setObject(nullptr);
        if (auto* planner = dynamic_cast<iRoadPlanner*>(place))
            planner->hideRoadCursor();
        place->updateView(false);
    }

    m_carriers.clear();
    int32_t prey = getPrey();
    std::vector<iMan*>& men = getWorkingMen();
    for (iMan*& man : men) {
        if (!praying(man))
            continue;
        auto* enemy = dynamic_cast<iIdolEnemy*>(man);
        if (!enemy)
            continue;
        enemy->stopPraying();
        if (prey != 0) {
            // The place is used up even when the level has no room for another man; that enemy
            // then becomes a carrier, and the next one does not inherit the place.
            --prey;
            if (level && level->canAddMan()) {
                man->removeFromLevel();
                // Only nulled here: erasing inside the loop would invalidate its iterators. The
                // erase after the loop drops the entry.
                man = nullptr;
                if (level->getHost())
                    level->createMan(point);
                continue;
            }
        }
        m_carriers.push_back({enemy, cViewHandle<Engine::cView>(dynamic_cast<Engine::cView*>(enemy))});
        enemy->clearTask();
        enemy->playPrayAnimation();
    }
    // The men who left are no longer counted.
    std::erase(men, nullptr);

    // Set before updateStateImage below, which needs it to choose the carried picture.
    m_carried = true;
    playGameSound("take_idol");
    iIdolEnemy* lead = leadCarrier();
    if (!lead) {
        // Every one of them became a worker: no one carries the idol away.
        destroyCarried();
        return;
    }
    lead->setCarriedIdol(this);
    std::vector<int32_t> path;
    auto* leadMan = dynamic_cast<iMan*>(lead);
    if (level && leadMan)
        level->findPathFor(leadMan, leadMan->getPointIndex(), lead->getHomePoint(), path, false, false, false);
    // A path of fewer than two points leaves nothing to walk in procession.
    if (path.size() > 1) {
        // The waits add up, the leader's included: with a delay of 0.5 and three carriers they are
        // 0.5, 1.0 and 1.5, for the places 0, 1 and 2.
        float wait = m_startDelay;
        int32_t index = 0;
        for (sCarrier& carrier : m_carriers) {
            carrier.enemy->setHomeFrom(lead);
            carrier.enemy->startProcession(wait, index++);
            wait += m_startDelay;
        }
    } else {
        lead->goHome();
    }
    updateStateImage();
    placePreviewsAgain();
}

// Places the idol on the first carrier and turns it with him. Without a leader it stays where it
// was last put.
void cIdol::followCarrier()
{
    iIdolEnemy* lead = leadCarrier();
    auto* man = dynamic_cast<iMan*>(lead);
    if (!man)
        return;
    setPosition(man->getPosition());
    setYaw(lead->getFacingAngle() + lead->getFacingOffset());
}

void cIdol::releaseCarriers()
{
    for (const sCarrier& carrier : m_carriers) {
        // Tested before the enemy pointer is used, since that pointer alone cannot tell that its
        // man has gone.
        if (!carrier.view.get())
            throw std::string(kCarrierGone);
        carrier.enemy->setCarryingIdol(false);
    }
    m_carriers.clear();
}

void cIdol::destroyCarried()
{
    // The carriers let go before the idol leaves the level, so none of them is still marked as
    // carrying it. When every praying man became a worker the list is empty and this step does
    // nothing.
    releaseCarriers();
    m_carried = false;
    leaveLevel();
    placePreviewsAgain();
}

void cIdol::removeQuietly()
{
    leaveLevel();
}

void cIdol::sendPrayersHome()
{
    // Walks a copy, so the loop stays valid if goHome changes the working list.
    const std::vector<iMan*> men = getWorkingMen();
    for (iMan* man : men)
        if (praying(man))
            if (auto* enemy = dynamic_cast<iIdolEnemy*>(man))
                enemy->goHome();
}

void cIdol::onTargetRemoved()
{
    // Stopped before the men are sent home; otherwise a later update could draw them back.
    m_attracting = false;
    sendPrayersHome();
    // The call names the building's version on purpose: the idol's own removeFromLevel comes
    // straight back to this function and would recurse without end.
    cUpgradableBuilding::removeFromLevel();
    placePreviewsAgain();
}

void cIdol::onWorkerArrived()
{
    cUpgradableBuilding::onWorkerArrived();
    // Read after the building has handled the arrival, so level 1 means that the idol has just
    // been built. It then takes over the level's point and hides the way point; at higher levels
    // both are already done.
    if (getLevel() == 1) {
        cLevel* level = activeLevel();
        const int32_t point = getPoint();
        if (level && point >= 0 && point < level->getPointCount())
            level->getPoint(point).setObject(this);
        if (cLevelObject* place = wayPoint()) {
            if (auto* planner = dynamic_cast<iRoadPlanner*>(place))
                planner->hideRoadCursor();
            place->hide();
        }
    }
    startAttraction();
    if (getLevel() == getMaxLevel())
        if (iAwardManager* awards = iAwardManager::get())
            awards->giveAward(kAward);
}

void cIdol::finishUpgrade()
{
    // A planned idol has no upgrade to finish: its way point removes it, and the building's step
    // is skipped.
    if (getLevel() == 0) {
        if (auto* place = dynamic_cast<iWayPoint*>(wayPoint()))
            place->removeIdol(false, true);
        return;
    }
    cUpgradableBuilding::finishUpgrade();
}

bool cIdol::damage(int32_t amount)
{
    const bool hit = cUpgradableBuilding::damage(amount);
    if (getLevel() == 0) {
        if (auto* place = dynamic_cast<iWayPoint*>(wayPoint()))
            place->removeIdol(true, true);
        placePreviewsAgain();
    }
    return hit;
}

std::string cIdol::getStateImageName()
{
    std::string name = cUpgradableBuilding::getStateImageName();
    // Chooses the carried variant of whatever picture the building's state calls for.
    if (m_carried)
        name += "_carried";
    return name;
}

void cIdol::updateBaseImage(std::string name)
{
    // A carried idol has neither base nor shadow, so a new base image is not even passed on.
    if (m_carried) {
        if (Engine::cPicture* base = getBasePicture())
            base->hide();
        if (Engine::cPicture* shadow = getShadowPicture())
            shadow->hide();
        return;
    }
    cUpgradableBuilding::updateBaseImage(std::move(name));
}

void cIdol::updateView(bool hide)
{
    if (hide) {
        cUpgradableBuilding::updateView(true);
        return;
    }
    cTips<cBuyButton>* button = getUpgradeButton();
    // A planned idol does not go through the building's view update at all, so its place, alpha
    // and colour are set by hand here.
    if (getLevel() == 0) {
        if (button)
            button->hideTipWidgets();
        if (Engine::cPicture* base = getBasePicture())
            base->hide();
        Vector2 position = getLevelPosition();
        // Turns the level position into a screen position: at level x 500 with a scroll of 200 the
        // idol is drawn at 300.
        if (activeLevel())
            position.x -= levelScrollOffset();
        setPosition(position);
        setAlpha(m_plannedAlpha);
        DXColor colour = canBuild() ? m_normalColor : m_disabledColor;
        // Both colours get the planned alpha, so an alpha given in the disabled colour has no
        // effect.
        colour.a = m_plannedAlpha;
        setColor(colour);
    } else {
        setAlpha(1.0f);
        if (!m_carried)
            if (Engine::cPicture* base = getBasePicture())
                base->show();
        cUpgradableBuilding::updateView(false);
        // Must follow the building's update, so that a button or base picture it has shown is
        // hidden again.
        if (m_carried) {
            if (button)
                button->hideTipWidgets();
            if (Engine::cPicture* base = getBasePicture())
                base->hide();
        }
        if (button && button->isVisible()) {
            sTipInfo cargo;
            sTipInfo price;
            const cGameStrings* strings = getGameStrings();
            if (isDelivering() || isUpgrading()) {
                if (strings)
                    cargo.m_text = strings->getString("in_progress");
            } else {
                const auto& levels = getLevels();
                const std::size_t next = static_cast<std::size_t>(getLevel()) + 1;
                // The tip shows what the next level adds, not its total: from a capacity of 3 to
                // one of 5 it is 2. At the last level there is no next record and the gain is 0.
                const int32_t gain = next < levels.size() && levels[next]
                                       ? levels[next]->getCapacity() - getLevelCapacity()
                                       : 0;
                cargo.m_amounts.amounts[0] = gain;
                cargo.m_showWithPlus = true;
                cargo.m_extraAmount = 0;
                cargo.m_text = L" ";
                price.m_amounts = getUpgradePrice();
                const int32_t men = getMenNeeded(kUpgradeGoalType);
                price.m_extraAmount = men < 0 ? 0 : men;
                price.m_compareWithLevel = true;
            }
            button->setCargoInfo(cargo);
            setUpgradeButtonPrice(price);
            button->updateTip();
        }
        updateTip();
    }
    restorePictureDepths();
    setClickable(false);
    enable();
}

void cIdol::getCargoInfo(sTipInfo& info)
{
    // The prayer comes before work in progress: with two men praying and a capacity of 5 the text
    // is "2/5". An idol that neither attracts nor is being worked on leaves the tip as it was
    // given.
    if (m_attracting) {
        info.m_extraAmount = 1;
        info.m_compareWithLevel = false;
        info.m_showOnlyIcons = true;
        info.m_text =
            std::to_wstring(getCurEnemiesAmount()) + L"/" + std::to_wstring(getLevelCapacity());
        return;
    }
    if (isDelivering() || isUpgrading()) {
        info.clear();
        info.m_extraAmount = 0;
        if (const cGameStrings* strings = getGameStrings())
            info.m_text = strings->getString(getLevel() == 0 ? "in_progress_of_building" : "in_progress_of_improvement");
    }
}

void cIdol::getPriceInfo(sTipInfo& info)
{
    sResources roadPrice;
    const auto* planner = dynamic_cast<const iRoadPlanner*>(wayPoint());
    // A planned road to an idol not yet reached has precedence over the prey. If neither case
    // applies and the idol is not attracting, the tip is left unchanged.
    if (!isPlayerConnected() && planner && planner->getRoadPlanPrice(roadPrice)) {
        info.m_amounts = roadPrice;
        if (const cGameStrings* strings = getGameStrings())
            info.m_text = strings->getString("road");
        info.m_extraAmount = -1;
        info.m_compareWithLevel = true;
        return;
    }
    if (!m_attracting)
        return;
    const int32_t prey = getPrey();
    if (prey != 0) {
        if (const cGameStrings* strings = getGameStrings())
            info.m_text = strings->getString("idol_preys");
        info.m_amounts.amounts[0] = prey;
        info.m_extraAmount = -1;
        info.m_compareWithLevel = false;
        info.m_base = m_preysTipOffset;
    } else {
        info.m_text = L" ";
    }
}
