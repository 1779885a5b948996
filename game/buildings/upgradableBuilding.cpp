/*
 * Keeps a building's level in step with its orders, workers, damage and looks. A click on the
 * building or its upgrade button goes through canUpgrade to startUpgrade, which places the order;
 * arriving workers then raise a shared count, and the last one lifts the level and runs
 * finishUpgrade. Bombs and target hits take the level down through damage. The level picks the
 * state image, the plan and the click mask, so code that changes it must refresh the image and the
 * mask afterwards. The upgrade button exists only once load has run, so the other methods that use
 * it test for null.
 */
#include "game/buildings/upgradableBuilding.h"

#include "engine/core/arch.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/picture.h"
#include "game/buildings/buildingGoals.h"
#include "game/buildings/upgrade.h"
#include "game/buildings/xmlValues.h"
#include "game/common/diagnosticLog.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/interfaceSeam.h"
#include "game/level/levelQueries.h"
#include "game/level/progressFloatExt.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/tips/tutuorialButtons.h"
#include "game/widgets/flyingNumber.h"
#include "game/widgets/newControlEffect.h"
#include "game/widgets/timedEffect.h"

#include <cmath>
#include <string>

namespace {

constexpr const char* kUpAvailEffect = "Effects/UpAvailEffect.xml";
constexpr const char* kExplosionEffect = "Effects/ExplosionEffect.xml";

// A node without the named child leaves the view as it was constructed.
void loadChild(const Engine::iXmlNode& node, const char* name, Engine::cView& view)
{
    Engine::iXmlNode* child = nullptr;
    if (node.getChild(name, child) && child)
        view.load(*child);
}

void upAvailEffectOn(Engine::cControl& control)
{
    new cNewControlEffect(&control, control.getBoundingRect(), control.getDeep() + 1.0f, kUpAvailEffect);
}

} // namespace

cUpgradableBuilding::cUpgradableBuilding(Engine::cView* parent)
    : cBuilding(parent), m_upgradeTick(new Engine::cPicture(this)),
      m_bomb(new cScaleOscillator<Engine::cPicture>(this)), m_bombProgress(new cProgressFloatExt(this))
{
    m_upgradeTick->hide();
    m_bomb->hide();
    m_bombProgress->hide();
    createProgressBar(this);
    createUpgradeEffect(this);
    // Tells the building's restore how many bytes of the unit's record must follow its own; it has
    // to match what cUpgradableUnit::save writes.
    setRecordTail(cUpgradableUnit::kRecordSize);
    setOnClick(&cUpgradableBuilding::buildingClickAction);
}

cUpgradableBuilding::~cUpgradableBuilding() = default;

// The button handed in is the building itself, so the cast recovers it; a button of another type
// is ignored.
void cUpgradableBuilding::buildingClickAction(Engine::cButtonPrototype* button)
{
    if (auto* building = dynamic_cast<cUpgradableBuilding*>(button))
        building->onBuildClick();
}

// Men with no global goal are skipped. finishUpgrade relies on this count to find workers still
// bound to an upgrade goal.
int32_t cUpgradableBuilding::countWorkingMen(int32_t goalType)
{
    int32_t count = 0;
    for (const iMan* man : getWorkingMen())
        if (const iGoal* goal = man->getGlobalGoal(); goal && goal->getType() == goalType)
            ++count;
    return count;
}

// Asks about the next level, not the current one: at level 0 it looks up the plan for level 1. A
// plan of -1 passes even without an active level; a real plan needs a level to count the player's
// stock.
bool cUpgradableBuilding::hasUpgradePlan()
{
    const int32_t plan = getUpgradePlanId(getLevel() + 1);
    if (plan == -1)
        return true;
    const cLevel* level = activeLevel();
    return level && plan >= 0 && level->getProductCount(plan) > 0;
}

iGoal* cUpgradableBuilding::createUpgradeGoal()
{
    return makeUpgradeGoal();
}

iGoal* cUpgradableBuilding::createDeliveryGoal()
{
    return makeDeliveryGoal();
}

bool cUpgradableBuilding::canUpgrade()
{
    // The size is cast to a signed number before 1 is taken off, so an empty list gives -1 and no
    // level passes. With 4 entries the last level is 3, and 3 < 3 refuses a further upgrade.
    return isPlayerConnected() && getLevel() < static_cast<int32_t>(getLevels().size()) - 1 && hasUpgradePlan()
        && cUpgradableUnit::canUpgrade();
}

bool cUpgradableBuilding::createUpgradeGoals()
{
    // Nothing may be taken for an order whose goals cannot be made.
    if (!hasBuildingGoalMakers())
        throw std::string("cUpgradableBuilding::createUpgradeGoals(): the program makes no upgrade goals");
    const sResources price = getUpgradePrice();
    // Throws when the level cannot pay, so the flying numbers and the tick below appear only for
    // an order that was really placed.
    placeUpgradeOrder(this, [this] { return createUpgradeGoal(); }, kNotEnoughResources);
    showSpent(price);
    m_upgradeTick->show();
    return true;
}

// Each kind with a nonzero amount gets its own number, and the step between them changes sign and
// grows by 50. From the building's x the steps are +1, -51, +101, -151, which puts the numbers at
// +1, -50, +51 and -100. Kinds with a zero amount use up no place.
void cUpgradableBuilding::showSpent(const sResources& price)
{
    if (!Engine::getResourceManager())
        return;
    Vector2 position = getPosition();
    Vector2 offset{1.0f, 0.0f};
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        const int32_t amount = price.amounts[static_cast<std::size_t>(kind)];
        if (amount == 0)
            continue;
        position.x += offset.x;
        position.y += offset.y;
        new cFlyingNumber(this, position, -amount, kind, false);
        offset.x = -(std::fabs(offset.x) + 50.0f) * (offset.x < 0.0f ? -1.0f : 1.0f);
    }
}

// Turns the one expected refusal into a false result. The thrown text is compared with
// kNotEnoughResources, so changing how that message is passed or worded at one end would let the
// refusal escape to the caller.
bool cUpgradableBuilding::startUpgrade()
{
    try {
        createUpgradeGoals();
    } catch (const std::string& error) {
        // Other errors, such as the missing goal makers, are not a lack of goods and go on to the
        // caller.
        if (error != kNotEnoughResources)
            throw;
        writeDiagnostic(error);
        showLack();
        return false;
    }
    return true;
}

void cUpgradableBuilding::showLack()
{
    const int32_t men = getMenNeeded(kUpgradeGoalType);
    // A negative number of men is shown as 0.
    if (iControlPanel* panel = getControlPanel())
        panel->showLack(getUpgradePrice(), men < 0 ? 0 : men);
}

void cUpgradableBuilding::onWorkerArrived()
{
    ++getWorkCount();
    // The test is for equality, so the level rises once, on the arrival that completes the crew:
    // with 3 men needed, arrivals 1 and 2 only count.
    if (getWorkCount() == getMenNeeded(kUpgradeGoalType)) {
        // The level goes up before finishUpgrade, because the state image and the view refreshed
        // there are chosen by the current level.
        setLevel(getLevel() + 1);
        finishUpgrade();
        applyLevelMask();
    }
}

// Returns whether the level fell, which callers use to decide on effects. At level 3 with minimum
// 1, an amount of 5 gives max(1, -2) = 1; a second hit then returns false. The click mask is
// renewed here, but the state image is left to the caller.
bool cUpgradableBuilding::damage(int32_t amount)
{
    if (!isIdle() || getLevel() <= getMinLevel())
        return false;
    setLevel(std::max(getMinLevel(), getLevel() - amount));
    applyLevelMask();
    return true;
}

// Shared by a completed upgrade and a bomb hit. The unit's part runs first, so that updateView
// judges availability by the state it leaves.
void cUpgradableBuilding::finishUpgrade()
{
    cUpgradableUnit::finishUpgrade();
    hideProgress();
    updateStateImage();
    m_upgradeTick->hide();
    updateView(false);
    // Checked last, after the looks are already up to date: a man still holding an upgrade goal
    // here means his goal was not cleared before the upgrade ended.
    if (countWorkingMen(kUpgradeGoalType) > 0)
        throw std::string(kWorkingMenLeft);
}

std::string cUpgradableBuilding::getStateImageName()
{
    // At level 2 this gives "wait_state_upgrade_2", so the building's data needs a state of that
    // name for each level it can reach.
    return "wait_state_upgrade_" + std::to_string(getLevel());
}

void cUpgradableBuilding::load(const Engine::iXmlNode& node)
{
    cBuilding::load(node);
    loadProgress(node);
    loadChild(node, "Bomb", *m_bomb);
    m_bomb->hide();
    loadChild(node, "BombProgress", *m_bombProgress);
    m_bombProgress->hide();

    // Made here and not in the constructor, because getTutorialStepId is virtual and a constructor
    // would not reach a derived class's answer. The null test lets a repeated load reuse the same
    // button.
    if (!m_upgradeButton) {
        const std::optional<eTutorialStep> step = getTutorialStepId();
        m_upgradeButton = step ? new cTutuorialUpgradeButton(this, *step) : new cTips<cBuyButton>(this);
        m_upgradeButton->setOnClick(
            &clickForOwner<cUpgradableBuilding, &cUpgradableBuilding::upgradeButtonClickAction>);
    }
    loadChild(node, "UpgradeButton", *m_upgradeButton);
    m_upgradeButton->hideTipWidgets();
    m_upgradeButton->enable();

    loadChild(node, "UpgradeTick", *m_upgradeTick);
    m_upgradeTick->hide();
    buildingXml::readFloat(node, L"tooltip_plan_price_offset", m_planPriceOffset);
}

// The list of working men is emptied as well, so countWorkingMen finds nobody from before the
// reset.
void cUpgradableBuilding::reset()
{
    cBuilding::reset();
    getWorkingMen().clear();
}

// The order of the two parts is the record's layout, and restore must read them in the same order.
void cUpgradableBuilding::save(Engine::iArch& arch)
{
    cBuilding::save(arch);
    cUpgradableUnit::save(arch);
}

void cUpgradableBuilding::restore(Engine::iArch& arch)
{
    // The building checks that the unit's record follows its own whole.
    cBuilding::restore(arch);
    try {
        cUpgradableUnit::restore(arch);
    } catch (...) {
        forgetRestoredRecord();
        throw;
    }
    // The mask is not in the record; it is rebuilt from the restored level.
    applyLevelMask();
}

void cUpgradableBuilding::forgetRestoredRecord()
{
    // A record refused after the building's own part leaves the building as
    // that part's refusal does: off the level's points, with nothing of it.
    forgetBuildingRecord();
    setLevel(0);
    clearDelivered();
}

void cUpgradableBuilding::loadLevelNode(const Engine::iXmlNode& node)
{
    cBuilding::loadLevelNode(node);
    int32_t level = 0;
    int32_t minLevel = 0;
    buildingXml::readInt(node, L"Level", level);
    buildingXml::readInt(node, L"MinLevel", minLevel);
    setLevel(level);
    setMinLevel(minLevel);
    applyLevelMask();
}

// Besides showing and hiding, this compares the present availability with that of the last shown
// pass, so the "available" effect plays on a change and not on every refresh.
void cUpgradableBuilding::updateView(bool hide)
{
    cBuilding::updateView(hide);
    aTarget::updateView(hide);
    if (hide) {
        if (m_upgradeButton)
            m_upgradeButton->hideTipWidgets();
        m_bomb->hide();
        // Leaves before the availability is noted, so m_prevAvailable keeps its value while the
        // building is hidden.
        return;
    }
    const int32_t level = getLevel();
    const bool nextLevel = level < static_cast<int32_t>(getLevels().size()) - 1;
    if (m_upgradeButton) {
        // Level 0 has no button, since the building itself is clicked to build it. The last level
        // has none either, as there is nothing further to buy.
        if (level >= 1 && nextLevel && hasUpgradePlan()) {
            m_upgradeButton->show();
            if (iMarketTask* task = getNextPlanTask()) {
                sTipInfo cargo;
                if (const cGameStrings* strings = getGameStrings())
                    cargo.m_text = strings->getString("buy_plan");
                m_upgradeButton->setCargoInfo(cargo);
                // What the shop asks for the plan, against the level's goods.
                sTipInfo price;
                price.m_amounts = task->getPrice();
                price.m_compareWithLevel = true;
                price.m_text = L" ";
                m_upgradeButton->setPriceInfo(price);
            }
        } else {
            m_upgradeButton->hideTipWidgets();
        }
    }
    const bool available = canUpgrade() && isIdle();
    // Only the step from unavailable to available at level 0 starts the effect; m_prevAvailable
    // must be set after this test, or the change would never be seen.
    if (level == 0 && available && !m_prevAvailable && isVisible())
        upAvailEffectOn(*this);
    m_prevAvailable = available;
    if (m_upgradeButton) {
        // The button still carries the answer of the previous pass, so this has to come before
        // setAffordable overwrites it.
        if (available && !m_upgradeButton->isAffordable() && m_upgradeButton->isVisible())
            upAvailEffectOn(*m_upgradeButton);
        m_upgradeButton->setAffordable(available);
        m_upgradeButton->refreshState();
    }
}

void cUpgradableBuilding::update()
{
    cBuilding::update();
    if (!m_bombActive)
        return;
    const float step = Engine::scaledFrameTime();
    m_bombTime -= step;
    m_bomb->addAnimationTime(step);
    m_bombProgress->setValue(m_bombTime);
    if (m_bombTime < 0.0f) {
        // Cleared before the explosion, so the bomb goes off once even if explodeBomb throws.
        m_bombActive = false;
        explodeBomb();
    }
}

// The mask is a list of columns, read as [x][y], and is centred on the building's position. With a
// width of 100 and a centre at x = 200 it spans 150 to 250, and a point at x = 162 reads column
// 12. Without an active mask the building's own test decides.
bool cUpgradableBuilding::hitTest(const Vector2& point) const
{
    const auto width = static_cast<int32_t>(m_mask.size());
    const int32_t height = width > 0 ? static_cast<int32_t>(m_mask.front().size()) : 0;
    if (!m_maskActive || width == 0 || height == 0)
        return cBuilding::hitTest(point);
    const Vector2 centre = getPosition();
    const auto left = static_cast<int32_t>(centre.x - static_cast<float>(width) * 0.5f);
    const auto top = static_cast<int32_t>(centre.y - static_cast<float>(height) * 0.5f);
    if (point.x < static_cast<float>(left) || point.x > static_cast<float>(left + width)
        || point.y < static_cast<float>(top) || point.y > static_cast<float>(top + height))
        return false;
    const auto x = static_cast<int32_t>(point.x - static_cast<float>(left));
    const auto y = static_cast<int32_t>(point.y - static_cast<float>(top));
    // The bounds above let the right and bottom edges through: in the example x = 250 gives column
    // 100, one past the last, and is turned away here.
    if (x < 0 || x >= width || y < 0 || y >= height)
        return false;
    return m_mask[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)];
}

void cUpgradableBuilding::getCargoInfo(sTipInfo& info)
{
    cBuilding::getCargoInfo(info);
    if (getLevel() != 0 || !isPlayerConnected())
        return;
    // Only an unbuilt building gets this far, so the plan asked about is the one for level 1.
    const int32_t plan = getUpgradePlanId(1);
    const cLevel* level = activeLevel();
    const int32_t held = plan < 0 || !level ? 0 : level->getProductCount(plan);
    const cGameStrings* strings = getGameStrings();
    info.m_text = held == 0 && strings ? std::wstring(strings->getString("buy_plan")) : std::wstring(L" ");
}

void cUpgradableBuilding::getPriceInfo(sTipInfo& info)
{
    cBuilding::getPriceInfo(info);
    // Once an order is placed there is no price left to offer, so the panel is emptied.
    if (!isIdle()) {
        info.clear();
        return;
    }
    if (getLevel() != 0 || !isPlayerConnected())
        return;
    // Without the plan the panel shows a single extra amount of 1, and only if a market task sells
    // it; the goods and men of the upgrade are shown once the plan is held.
    if (!hasUpgradePlan()) {
        if (getNextPlanTask()) {
            info.m_extAmounts = {1};
            info.m_hasExtAmounts = true;
        }
    } else {
        info.m_amounts = getUpgradePrice();
        const int32_t men = getMenNeeded(kUpgradeGoalType);
        info.m_extraAmount = men < 0 ? 0 : men;
        info.m_compareWithLevel = true;
        info.m_base.x = m_planPriceOffset;
    }
    info.m_text = L" ";
}

// Tries three outcomes in order: start building, point out the missing plan, or show the missing
// goods and men. The plan is tested before the goods, so a player who lacks both is sent to the
// shop first.
void cUpgradableBuilding::onBuildClick()
{
    if (!isPlayerConnected() || getLevel() != 0 || !isIdle())
        return;
    cLevel* level = activeLevel();
    if (canUpgrade()) {
        onMouseLeave();
        startUpgrade();
        if (iLevelView* screen = level ? getLevelView() : nullptr) {
            screen->setIdolPlacementFlag(false);
            screen->setCatapultPlacementFlag(false);
        }
        return;
    }
    if (!hasUpgradePlan()) {
        pulseShops();
        playGameSound("wrong_action");
        ++m_wrongClicks;
        // The first two clicks without a plan only pulse the shops and play the sound; from the
        // third on, the tutorial is also asked to point an arrow at a shop.
        if (m_wrongClicks > 2) {
            for (const auto& [serial, building] : getAllBuildings()) {
                if (static_cast<int32_t>(building->getTypeId()) != kShopType)
                    continue;
                if (iTutorialManager* tutorial = getTutorialManager())
                    tutorial->tryStep({.step = eTutorialStep::PlanLacks, .kind = eTipKind::Arrow,
                                       .target = building});
                // One arrow is enough, so the search ends at the first shop found.
                break;
            }
        }
        return;
    }
    const int32_t men = getMenNeeded(kUpgradeGoalType);
    if (!level || !(level->getGlobalResources() >= getUpgradePrice()) || level->getMenCount() < men) {
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->tryStep({.step = eTutorialStep::UpgradeLacks, .kind = eTipKind::Arrow, .target = this});
        showLack();
    }
}

// The tutorial step counts as done by the click itself, even when the upgrade cannot start.
void cUpgradableBuilding::upgradeButtonClickAction()
{
    if (const std::optional<eTutorialStep> step = getTutorialStepId())
        if (iTutorialManager* tutorial = getTutorialManager())
            tutorial->finishStep(*step);
    if (getLevel() > 0 && isIdle() && canUpgrade()) {
        startUpgrade();
        updateView(false);
    }
}

void cUpgradableBuilding::destroy()
{
    // The target's part plays "destroy".
    aTarget::destroy();
    if (damage(1))
        updateStateImage();
}

// The reference point and radius do not matter here: the aim is the level position.
Vector2 cUpgradableBuilding::getTargetPoint(const Vector2&, float, bool onScreen)
{
    return getTargetPosition(onScreen);
}

Vector2 cUpgradableBuilding::getTargetPosition(bool onScreen)
{
    return toTargetSpace(getLevelPosition(), onScreen);
}

// The edge counts as inside: a point 3 across and 4 down from the building is 5 away, and a radius
// of 5 hits it.
bool cUpgradableBuilding::isInDamageArea(const Vector2& point, float radius)
{
    const Vector2& position = getLevelPosition();
    return std::hypot(position.x - point.x, position.y - point.y) <= radius;
}

// Starts the countdown that update runs down. Planting again while a bomb is active moves the same
// bomb and restarts its time.
void cUpgradableBuilding::plantBomb(const Vector2& position, float seconds)
{
    m_bombActive = true;
    m_bombTime = seconds;
    m_bomb->setPosition(position);
    m_bomb->show();
    m_bomb->startOscillation();
    m_bombProgress->setPosition(position);
    m_bombProgress->setMaxValue(seconds);
    m_bombProgress->setValue(seconds);
    m_bombProgress->show();
}

// When damage refuses, because the building is busy or at its minimum level, there is no
// statistic, effect or sound, but the bomb is still put away.
void cUpgradableBuilding::explodeBomb()
{
    if (damage(1)) {
        finishUpgrade();
        if (cLevel* level = activeLevel()) {
            level->countStatistic(eLevelStatistic::EnemySuccesses);
            if (Engine::getResourceManager()) {
                auto* effect = new cTimedEffect(levelEffectParent(), kExplosionEffect);
                effect->setPosition(getPosition());
                effect->show();
            }
        }
        playGameSound("destroy");
    }
    m_bomb->stopOscillation();
    m_bomb->hide();
    m_bombProgress->hide();
}

// Must run after each change of level, since hitTest reads the mask it leaves. A level outside the
// list, or one whose record names no mask, switches the mask off.
void cUpgradableBuilding::applyLevelMask()
{
    const int32_t level = getLevel();
    const auto& levels = getLevels();
    const auto* record = level >= 0 && level < static_cast<int32_t>(levels.size())
        ? dynamic_cast<const cUpgrade*>(levels[static_cast<std::size_t>(level)].get())
        : nullptr;
    if (!record || record->getTextureMask().empty()) {
        m_maskActive = false;
        return;
    }
    Engine::loadHitMask(record->getTextureMask(), m_mask);
    m_maskActive = true;
    // The hover overlay takes its size from the mask, so the highlight covers the clickable area:
    // 128 columns of 64 cells give 128 by 64.
    if (Engine::cPicture* overlay = getOverlay()) {
        const Vector2 position = getPosition();
        const Vector2& offset = record->getMaskOffset();
        overlay->setPosition(Vector2{position.x + offset.x, position.y + offset.y});
        const float width = static_cast<float>(m_mask.size());
        const float height = m_mask.empty() ? 0.0f : static_cast<float>(m_mask.front().size());
        overlay->setSize(Vector2{width, height});
    }
}

void cUpgradableBuilding::setUpgradeButtonPrice(const sTipInfo& price)
{
    if (m_upgradeButton)
        m_upgradeButton->setPriceInfo(price);
}

// A plan of -1 means nothing has to be bought, so no task is looked up.
iMarketTask* cUpgradableBuilding::getNextPlanTask()
{
    const cLevel* level = activeLevel();
    const int32_t plan = getUpgradePlanId(getLevel() + 1);
    return level && plan >= 0 ? level->getMarketTaskByProduct(plan) : nullptr;
}
