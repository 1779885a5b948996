/*
 * Runs the player's catapult as a chain of states. A click on an empty one orders the missing
 * goods from the storages, deliveries fill the charge and start the bucket animation, and the
 * frame update turns a loaded catapult into a charged one when that animation ends; the next click
 * starts aiming. Level 0 is a see-through preview whose click goes to the building's purchase
 * action. Upgrades and damage change the level, and with it the price, the radius and the charge
 * that may stay. Most steps end in updateView, which decides from state and level whether the
 * catapult can be clicked.
 */
#include "game/buildings/playerCatapult.h"

#include "engine/core/converters.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/picture.h"
#include "game/buildings/xmlValues.h"
#include "game/common/gameSounds.h"
#include "game/common/profileVariables.h"
#include "game/common/gameStrings.h"
#include "game/level/interfaceSeam.h"
#include "game/level/shellSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/transactionManager.h"
#include "game/level/tutorialGate.h"
#include "game/level/tutorialSteps.h"
#include "game/widgets/flyingNumber.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// The bucket stops on the last frame of the charge look.
constexpr float kLastFrame = 0.05f;

// One lasting empty cargo, so that getChargePrice can return a reference even when the level has
// no record.
const sResources& noCargo()
{
    static const sResources none;
    return none;
}

// The reminder points only at a catapult the player sees whole: its centre
// at least half its size from every edge of the screen. Without a screen
// it is nowhere.
bool isWhollyOnScreen(const Engine::cControl& catapult)
{
    const Engine::iRenderDevice* device = Engine::getRenderDevice();
    if (!device)
        return false;
    const Vector2 at = catapult.getPosition();
    const Vector2 half{catapult.getSize().x * 0.5f, catapult.getSize().y * 0.5f};
    // The edges count as inside: a catapult 100 wide on a screen 1024 wide passes with its centre
    // from 50 to 974.
    return half.x <= at.x && at.x <= float(device->getWidth()) - half.x && half.y <= at.y
           && at.y <= float(device->getHeight()) - half.y;
}

} // namespace

void cPlayerCatapult::cCatapultUpgrade::load(const Engine::iXmlNode& node)
{
    cUpgrade::load(node);
    buildingXml::readFloat(node, L"DamageRadius", m_damageRadius);
    buildingXml::readFloat(node, L"Height", m_height);
    Engine::iXmlNode* child = nullptr;
    // A record without "ChargeCargo" keeps the amounts it already has.
    if (node.getChild("ChargeCargo", child) && child)
        dataNumbers::readAmounts(*child, m_chargeCargo);
}

cPlayerCatapult::cPlayerCatapult(Engine::cView* parent) : cCatapult(parent)
{
    setOnClick(&cPlayerCatapult::clicked);
    setCatapultState(eCatapultState::Empty);
}

cPlayerCatapult::~cPlayerCatapult() = default;

// The handler is a static function that receives only the button, so the catapult is found again
// by a cast; any other kind of button is ignored.
void cPlayerCatapult::clicked(Engine::cButtonPrototype* button)
{
    if (auto* catapult = dynamic_cast<cPlayerCatapult*>(button))
        catapult->onClick();
}

int32_t cPlayerCatapult::getUpgradePlanId(int32_t level)
{
    return upgradePlanFor(eUpgradePlanId::PlayerCatapult, level, 3);
}

bool cPlayerCatapult::isPlayerConnected() const
{
    // An unbuilt catapult counts as connected, because onClick drops every click on an unconnected
    // one and the first purchase would then be impossible.
    if (const_cast<cPlayerCatapult*>(this)->getLevel() == 0)
        return true;
    return cCatapult::isPlayerConnected();
}

void cPlayerCatapult::load(const Engine::iXmlNode& node)
{
    cCatapult::load(node);
    // The records must be made as cCatapultUpgrade: levelRecord casts to that type and yields null
    // for any other.
    loadUpgrades<cCatapultUpgrade>(node, getLevels());
    buildingXml::readFloat(node, L"alfa_param", m_previewAlpha);
    std::wstring colour;
    node.getAttribute(colour, L"disabled_color");
    if (!colour.empty())
        Engine::parseColor(m_disabledColor, colour);
    // Kept as the base colour of the preview: updateView copies it and replaces only the alpha, so
    // repeated updates do not add up.
    m_normalColor = getColor();
    buildingXml::readVector2(node, L"destroy_icons_offset", m_destroyIconsOffset);
    if (const iTutorialManager* tutorial = getTutorialManager()) {
        m_reminderPeriod = tutorial->getStepDelay(eTutorialStep::CatapultReminder);
        m_reminderLeft = m_reminderPeriod;
    }
}

void cPlayerCatapult::runReminder(float frameTime)
{
    // A reminder without a period would be due every frame: the player
    // closes its tip and it is back at once, for as long as the level lasts.
    if (m_reminderPeriod <= 0.0f)
        return;
    // With a period of 30 the hint is tried after 30 seconds of frames; tryShowHint itself winds
    // the timer up again.
    m_reminderLeft -= frameTime;
    if (m_reminderLeft > 0.0f)
        return;
    tryShowHint();
}

// True means that a tip was shown. onClick relies on this: the click that brings up the reminder
// does nothing else.
bool cPlayerCatapult::tryShowHint()
{
    // Restarted before any check, so a refused reminder also waits a whole period, and a click on
    // the catapult puts the next one off as well.
    m_reminderLeft = m_reminderPeriod;
    iTutorialManager* tutorial = getTutorialManager();
    cLevel* level = activeLevel();
    if (!tutorial || !level || !tutorial->isEnabled() || tutorial->hasCurrentTip())
        return false;
    if (Engine::cProfileManager::getInt(profileKey::currentLevel) != tutorialStep::kReminderLevel)
        return false;
    if (getLevel() != 1 || level->getProductCount(tutorialStep::kCatapultSecondPlan) > 0 || isLevelDragging())
        return false;
    if (!isWhollyOnScreen(*this))
        return false;
    // Only a reminder that shows takes the aim and the dragged road away.
    stopAiming();
    if (iLevelView* screen = getLevelView())
        screen->cancelDraggedRoad();
    return tutorial->showArrowTip(eTutorialStep::CatapultReminder, this, getPosition(), false);
}

// The level is used directly as the index, so entry 0 belongs to the unbuilt catapult. Callers
// must expect null for a level outside the list.
const cPlayerCatapult::cCatapultUpgrade* cPlayerCatapult::levelRecord(int32_t level)
{
    const auto& levels = getLevels();
    if (level < 0 || level >= static_cast<int32_t>(levels.size()))
        return nullptr;
    return dynamic_cast<const cCatapultUpgrade*>(levels[static_cast<std::size_t>(level)].get());
}

float cPlayerCatapult::getDamageRadius() const
{
    auto* self = const_cast<cPlayerCatapult*>(this);
    const cCatapultUpgrade* record = self->levelRecord(self->getLevel());
    return record ? record->getDamageRadius() : 0.0f;
}

const sResources& cPlayerCatapult::getChargePrice()
{
    const cCatapultUpgrade* record = levelRecord(getLevel());
    return record ? record->getChargeCargo() : noCargo();
}

// Only stone is compared. At level 0 the answer is false even though a price of zero would be met
// by an empty charge.
bool cPlayerCatapult::isCharged()
{
    return getLevel() > 0 && getStoneCharge() >= getChargePrice().get(eCargoType::Stone);
}

namespace {

// Each kind is cut off at zero, so a surplus of one kind never shows as a negative need: price 3
// with 1 loaded gives 2, price 1 with 2 loaded gives 0.
sResources missingOf(const sResources& price, const sResources& charge)
{
    sResources need;
    for (std::size_t kind = 0; kind < need.amounts.size(); ++kind)
        need.amounts[kind] = std::max(0, price.amounts[kind] - charge.amounts[kind]);
    return need;
}

} // namespace

// The totals are held against the missing part only, so a partly filled bucket needs just the
// rest. Any state but Empty, or an upgrade under way, refuses the order.
bool cPlayerCatapult::canLoad()
{
    cLevel* level = activeLevel();
    if (!level || getCatapultState() != eCatapultState::Empty || !isIdle())
        return false;
    sResources totals;
    level->getGlobalResources(totals, false);
    return totals >= missingOf(getChargePrice(), getCharge());
}

void cPlayerCatapult::onClick()
{
    // The connection is checked first, so an unconnected catapult does not even try the reminder.
    if (!isPlayerConnected() || tryShowHint())
        return;
    if (getLevel() == 0) {
        buildingClickAction(this);
        return;
    }
    if (isCharged())
        startAiming();
    else
        startLoading();
}

void cPlayerCatapult::startLoading()
{
    // Goods the totals count but no path brings here cannot load it: the
    // order is checked whole before anything is taken.
    cLevel* level = activeLevel();
    const sResources need = missingOf(getChargePrice(), getCharge());
    if (!canLoad() || !level || level->getMissing(need, getPoint()).getTotal(true) != 0) {
        // The lack of the whole charge, with one man asked for.
        if (iControlPanel* panel = getControlPanel())
            panel->showLack(getChargePrice(), 1);
        return;
    }
    // The state changes before the goals exist: it makes canLoad refuse a second order, and
    // addDelivered uses it to tell charge goods from upgrade goods.
    setCatapultState(eCatapultState::Loading);
    createLoadGoals();
    if (cLevel* level = activeLevel())
        level->updateGlobalResources(true);
}

// Orders each missing kind from the storages in the order the level lists them, taking what each
// can give until the need is met. With 3 stones missing, 1 in the first storage and 5 in the
// second, it takes 1 and then 2, and queues three goals.
void cPlayerCatapult::createLoadGoals()
{
    cLevel* level = activeLevel();
    if (!level)
        return;
    std::vector<cLevelObject*> storages;
    level->getStoragesByDistance(storages, getPoint());
    cTransactionManager& queue = *level->getTransactionManager();
    const sResources need = missingOf(getChargePrice(), getCharge());
    Vector2 position = getPosition();
    Vector2 step{1.0f, 0.0f};
    const bool effects = Engine::getResourceManager() != nullptr;
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        int32_t needed = need.amounts[static_cast<std::size_t>(kind)];
        if (needed <= 0)
            continue;
        position.x += step.x;
        if (effects)
            new cFlyingNumber(this, position, -needed, kind, false);
        // Spreads the numbers to alternate sides so that they do not cover each other: the steps
        // are 1, -51, 101, -151, which puts them at 1, -50, 51 and -100 from the catapult's
        // centre.
        step.x = step.x < 0.0f ? std::fabs(step.x) + 50.0f : -(std::fabs(step.x) + 50.0f);

        const bool money = kind == static_cast<int32_t>(eCargoType::Money);
        for (cLevelObject* provider : storages) {
            if (needed == 0)
                break;
            auto* storage = dynamic_cast<cCargoStorage*>(provider);
            auto* building = dynamic_cast<iBuilding*>(provider);
            if (!storage || !building)
                continue;
            // A storage may give less than asked; the rest stays in `needed` and goes to the next
            // one. What was taken is locked in the same storage straight away.
            const int32_t taken = storage->takeCargo(kind, needed);
            if (taken <= 0)
                continue;
            storage->lockCargo(kind, taken);
            needed -= taken;
            // Money travels as one goal carrying the whole sum, other goods as one goal per unit:
            // 50 coins make one goal, 3 stones make three. Each goal gets a transaction id of its
            // own.
            const int32_t goals = money ? 1 : taken;
            for (int32_t i = 0; i < goals; ++i) {
                iGoal* goal = createDeliveryGoal();
                goal->setSrcPoint(building->getPoint());
                goal->setDstPoint(getPoint());
                goal->setTransactionId(nextTransactionId());
                goal->setCargoType(kind);
                if (money)
                    goal->setAmount(taken);
                queue.addGoal(goal);
            }
        }
        // The storages come first; only what they could not cover is passed on here. The call
        // returns what is still uncovered, and anything above zero ends the order with an
        // exception.
        if (needed > 0)
            needed = createDeliveryGoalsForLoadingMen(kind, nextTransactionId(), needed);
        if (needed > 0)
            throw std::string(kNotEnoughToLoad);
    }
    // The upgrade's tick also marks a charge on its way. It is hidden by the last delivery, by a
    // discharge or by a finished upgrade.
    if (Engine::cPicture* tick = getUpgradeTick())
        tick->show();
}

int32_t cPlayerCatapult::addDelivered(int32_t kind, int32_t n)
{
    // Outside loading the goods belong to the base unit's own orders and must not reach the
    // charge.
    if (getCatapultState() != eCatapultState::Loading)
        return cUpgradableUnit::addDelivered(kind, n);
    getCharge().amounts[static_cast<std::size_t>(kind)] += n;
    updateChargeView(getStoneCharge());
    playGameSound("charged");
    // All kinds must match the price exactly, not just stone. The order asked only for the missing
    // amounts, so the last unit brings the two level.
    if (getCharge() == getChargePrice()) {
        if (Engine::cPicture* tick = getUpgradeTick())
            tick->hide();
        // Loaded is a waiting state: the bucket animation started above is still running, and
        // update calls setCharged when it ends.
        setCatapultState(eCatapultState::Loaded);
    }
    return n;
}

// Picks the looks by the number of stones: 2 gives "_charged_2" for the catapult and "_bullet_2"
// for the bullet. With none, the first frame of "_charged_1" serves as the empty bucket and the
// bullet is hidden.
void cPlayerCatapult::updateChargeView(int32_t n)
{
    const bool empty = n == 0;
    const std::string base = getStateImageName();
    const std::string count = std::to_string(empty ? 1 : n);
    if (const Engine::cState* look = findState(base + "_charged_" + count)) {
        setVisualState(*look);
        setAnimTime(0.0f);
    }
    if (empty) {
        getBulletView()->hide();
        return;
    }
    const float length = takeBulletLook(base + "_bullet_" + count);
    // A negative length starts no animation and leaves the bullet as it is.
    if (length >= 0.0f) {
        getBulletView()->show();
        m_chargeAnimation = true;
        // One copy counts down while the other keeps the full length, from which update works out
        // the frame to stop on.
        m_animTime = length;
        m_chargeAnimLength = length;
    }
}

void cPlayerCatapult::setCharged()
{
    cCatapult::setCharged();
    setCatapultState(eCatapultState::Charged);
}

void cPlayerCatapult::discharge()
{
    cCatapult::discharge();
    // A target that stayed would block the next shot: startAiming and onMouseEnter both refuse
    // while one is set.
    setTarget(nullptr);
    updateChargeView(getStoneCharge());
    if (Engine::cPicture* tick = getUpgradeTick())
        tick->hide();
    updateView(false);
}

void cPlayerCatapult::update()
{
    cCatapult::update();
    const float dt = getFrameTime();
    runReminder(dt);
    if (getLevel() == 0)
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::CatapultBuild, .kind = eTipKind::Action, .target = this});
    if (iTutorialManager* tutorial = getTutorialManager()) {
        tutorial->tryStep({.step = eTutorialStep::CatapultLoad, .kind = eTipKind::Action, .target = this});
        tutorial->tryStep({.step = eTutorialStep::CatapultCharged, .kind = eTipKind::Action, .target = this});
    }
    if (m_chargeAnimation) {
        m_animTime -= dt;
        if (m_animTime > 0.0f) {
            addAnimationTime(dt);
            getBulletView()->addAnimationTime(dt);
        } else {
            // An animation of 0.8 seconds is held at 0.75; one shorter than the margin is held at
            // 0 instead of a negative time.
            const float last = std::max(0.0f, m_chargeAnimLength - kLastFrame);
            setAnimTime(last);
            getBulletView()->setAnimTime(last);
            m_chargeAnimation = false;
            // Each delivered unit plays its own animation, so one may end while others are still
            // being carried. Only the animation that ends in the Loaded state completes the
            // charge.
            if (getCatapultState() == eCatapultState::Loaded)
                setCharged();
            updateView(false);
        }
    }
    if (isShotInProgress() && runShot(dt))
        updateView(false);
}

void cPlayerCatapult::startAiming()
{
    // A catapult that already has its target cannot be aimed anew until discharge clears it.
    if (getTarget())
        return;
    setCatapultState(eCatapultState::Aiming);
    updateView(false);
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr)
        screen->setCatapultAiming(true);
    showTargets();
}

void cPlayerCatapult::showTargets()
{
    const float reach = getDamageRadius();
    // The radius reaches both ways from the centre, so the picture is twice as large: a radius of
    // 120 gives 240 by 240.
    getDamageAreaView()->setSize({2.0f * reach, 2.0f * reach});
    getDamageAreaView()->show();
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr)
        screen->collectCatapultTargets(this, true);
}

void cPlayerCatapult::stopAiming()
{
    // Takes away only the preview shown under the mouse. While the screen is in aiming mode, or
    // shows the targets of another catapult, they stay, so moving the mouse off does not end a
    // real aim.
    if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr;
        screen && screen->getAimingCatapult() == this && !screen->isCatapultAiming()) {
        screen->clearCatapultTargets();
        getDamageAreaView()->hide();
    }
    updateView(false);
}

void cPlayerCatapult::onMouseEnter()
{
    cCatapult::onMouseEnter();
    const iLevelView* screen = activeLevel() ? getLevelView() : nullptr;
    // Hovering shows the same targets as aiming but leaves the screen's aiming mode off, which is
    // how stopAiming tells the two apart. Nothing is shown while an aim, a target or a flying
    // bullet is in play.
    if (screen && isPlayerConnected() && !getTarget() && !screen->isCatapultAiming() && !isBulletLaunched()
        && !screen->isIdolPlacementMode())
        showTargets();
}

void cPlayerCatapult::onMouseLeave()
{
    cCatapult::onMouseLeave();
    if (isPlayerConnected() && !isBulletLaunched())
        stopAiming();
}

bool cPlayerCatapult::canUpgrade()
{
    // During loading addDelivered counts every delivery as charge, so upgrade goods would end up
    // in the bucket. Loaded waits as well, until the animation has made it Charged.
    const eCatapultState state = getCatapultState();
    if (state == eCatapultState::Loading || state == eCatapultState::Loaded)
        return false;
    return cCatapult::canUpgrade();
}

void cPlayerCatapult::onWorkerArrived()
{
    cCatapult::onWorkerArrived();
    cLevel* level = activeLevel();
    // The point number is checked before each use, as it is an index into the level's points.
    if (level && getPoint() >= 0 && getPoint() < level->getPointCount())
        level->getPoint(getPoint()).setObject(this);
    if (cLevelObject* wayPoint = getWayPoint()) {
        if (auto* planner = dynamic_cast<iRoadPlanner*>(wayPoint))
            planner->hideRoadCursor();
        wayPoint->hide();
    }
    // Reached as its point is, from now on: the player clicks it to load.
    // Standing on the point changes no arc, so the point's connection holds.
    if (level && getPoint() >= 0 && getPoint() < level->getPointCount()) {
        const sPointInfo& at = level->getPoint(getPoint());
        // The flags are copied from the point by hand, and updateConnection then acts on them;
        // without this the new catapult would keep the flags it had before.
        setPlayerConnected(at.playerConnected);
        setEnemyConnected(at.enemyConnected);
        updateConnection();
    }
    // A charge that falls short of the new level is kept, not lost: 1 stone at level 2 makes the
    // state Empty, and the next order asks only for what is missing from the new price.
    const int32_t charge = getStoneCharge();
    if (charge >= getLevel())
        setCharge(getLevel());
    else
        setCatapultState(eCatapultState::Empty);
    // An aim begun before the upgrade used the old level's radius, so it is dropped along with its
    // targets and area.
    if (iLevelView* screen = level ? getLevelView() : nullptr; screen && screen->getAimingCatapult() == this) {
        screen->setCatapultAiming(false);
        screen->clearCatapultTargets();
        getDamageAreaView()->hide();
    }
    updateChargeView(charge);
    updateView(false);
    // The list has an entry for level 0 too, so with four entries the highest level is 3.
    if (getLevel() == static_cast<int32_t>(getLevels().size()) - 1)
        if (iAwardManager* awards = iAwardManager::get())
            awards->giveAward(kAward);
}

void cPlayerCatapult::finishUpgrade()
{
    // The look follows the charge view (onWorkerArrived, damage), which
    // names the level's bucket; the building's plain level look would
    // empty the bucket of a charged catapult that a bomb lowered.
    cUpgradableUnit::finishUpgrade();
    setPrevAvailable(true);
    if (Engine::cPicture* tick = getUpgradeTick())
        tick->hide();
    updateView(false);
    // The level is read after the base step has finished; if it is 0, there is no built catapult
    // to keep and the way point gives it up.
    if (getLevel() == 0)
        if (auto* wayPoint = dynamic_cast<iWayPoint*>(getWayPoint()))
            wayPoint->removeCatapult(false, true);
}

bool cPlayerCatapult::damage(int32_t amount)
{
    if (!cCatapult::damage(amount))
        return false;
    // At level 0 the way point removes the catapult and the previews are placed again; the early
    // return skips the charge and its look, which belong to a built one.
    if (getLevel() == 0) {
        if (auto* wayPoint = dynamic_cast<iWayPoint*>(getWayPoint()))
            wayPoint->removeCatapult(true, true);
        placePreviewsAgain();
        return true;
    }
    // The bucket holds at most one stone per level: 3 stones at a level lowered from 3 to 2 become
    // 2, while a single stone stays.
    setCharge(std::min(getStoneCharge(), getLevel()));
    updateChargeView(getStoneCharge());
    updateView(false);
    return true;
}

void cPlayerCatapult::removeAsTarget()
{
    // Checked by this catapult's own state, so losing one that is not aiming leaves another's aim
    // alone. It runs before the base step, while that state still stands.
    if (getCatapultState() == eCatapultState::Aiming)
        if (iLevelView* screen = activeLevel() ? getLevelView() : nullptr) {
            screen->setCatapultAiming(false);
            screen->clearCatapultTargets();
        }
    cCatapult::removeAsTarget();
}

void cPlayerCatapult::updateView(bool hide)
{
    if (hide) {
        getBulletView()->hide();
        cCatapult::updateView(true);
        return;
    }
    cLevel* level = activeLevel();
    if (getLevel() > 0) {
        // Undoes the transparency that the preview branch below sets at level 0.
        setAlpha(1.0f);
        if (const cCatapultUpgrade* record = levelRecord(getLevel()))
            setHeight(record->getHeight());
        cCatapult::updateView(false);
        if (cTips<cBuyButton>* button = getUpgradeButton(); button && button->isVisible()) {
            sTipInfo cargo;
            sTipInfo price;
            if (isIdle()) {
                price.m_amounts = getUpgradePrice();
                const int32_t men = getMenNeeded(kUpgradeGoalType);
                // A negative number of men would show as a negative price, so it counts as none.
                price.m_extraAmount = men < 0 ? 0 : men;
                price.m_compareWithLevel = true;
                if (getLevel() == 1)
                    price.m_extAmounts = {1};
            } else if (const cGameStrings* strings = getGameStrings()) {
                cargo.m_text = strings->getString("in_progress");
            }
            button->setCargoInfo(cargo);
            setUpgradeButtonPrice(price);
        }
        sResources totals;
        if (level)
            level->getGlobalResources(totals, true);
        // Every phase that a click could disturb blocks it: loading, a shot, a bullet in the air,
        // turning and an upgrade.
        const bool clickable = getCatapultState() != eCatapultState::Loading && !isShotInProgress()
                            && !isBulletLaunched() && !isTurning() && isIdle()
                            && totals >= getChargePrice();
        setClickable(clickable);
        updateTip();
        cLevelObject::updateView(false);
    } else {
        cLevelObject::updateView(false);
        if (cTips<cBuyButton>* button = getUpgradeButton())
            button->hideTipWidgets();
        // The level position does not move with the view, so the scroll offset is taken off to get
        // the place on screen: 900 with a scroll of 300 is drawn at 600. It is worked out afresh
        // each time, so offsets do not pile up.
        Vector2 position = getLevelPosition();
        if (level)
            position.x -= levelScrollOffset();
        setPosition(position);
        DXColor colour = m_normalColor;
        colour.a = m_previewAlpha;
        setColor(colour);
        setAlpha(m_previewAlpha);
        restorePictureDepths();
    }
}

void cPlayerCatapult::getCargoInfo(sTipInfo& info)
{
    const cGameStrings* strings = getGameStrings();
    info.clear();
    // The single space stays as the text when no case below sets one: an idle unbuilt catapult, a
    // charged one, or no string table.
    info.m_text = L" ";
    if (getLevel() == 0 && isIdle())
        return;
    if (!isIdle()) {
        if (strings)
            info.m_text = strings->getString("in_progress_of_improvement");
    } else if (!isCharged()) {
        // Shows what is still to come, not the full price: with 3 stones needed and 1 loaded the
        // tip says 2.
        info.m_amounts = missingOf(getChargePrice(), getCharge());
        if (strings)
            info.m_text = strings->getString("charge_catapult");
    }
}

void cPlayerCatapult::getPriceInfo(sTipInfo& info)
{
    info.clear();
    info.m_text = L" ";
    // Level 0 counts as connected, so a preview skips the road price and gets a list without
    // icons.
    if (!isPlayerConnected()) {
        sResources price;
        const auto* planner = dynamic_cast<const iRoadPlanner*>(getWayPoint());
        // Without a way point the cast gives null and the tip stays blank.
        if (planner && planner->getRoadPlanPrice(price)) {
            info.m_amounts = price;
            if (const cGameStrings* strings = getGameStrings())
                info.m_text = strings->getString("road");
        }
        return;
    }
    // One destroy icon per level, in the list's first entries.
    const int32_t icons = std::clamp(getLevel(), 0, kCargoTypeCount);
    // The amounts serve as icon slots here, not as goods: level 2 sets the first two entries to 1,
    // whatever kinds they are. The clamp keeps a higher level inside the list.
    for (int32_t kind = 0; kind < icons; ++kind)
        info.m_amounts.set(static_cast<eCargoType>(kind), 1);
    info.m_base = m_destroyIconsOffset;
}
