/*
 * Keeps two figures in step: the capacity in the current level's record and the one the cargo
 * storage works with. Whatever changes the level has to pass the first on with setCapacity, or
 * fill and free space are reckoned from the old level. Each call to addCargo or takeCargo then
 * picks the picture for the new fill, and updateView rebuilds the upgrade button's tips from the
 * same numbers.
 */
#include "game/buildings/warehouse.h"

#include "engine/core/playerNotice.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/buildings/excessGoods.h"
#include "game/buildings/upgrade.h"
#include "game/buildings/xmlValues.h"
#include "game/common/diagnosticLog.h"
#include "game/common/gameStrings.h"
#include "game/level/dataNumbers.h"
#include "game/level/shellSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/widgets/timedEffect.h"

#include <cmath>
#include <string>

namespace {

// Gives 0 for a level outside the list or an empty record, so asking for the level above the
// highest is allowed: with records 0 to 5, level 6 gives 0.
int32_t levelCapacity(cUpgradableUnit& unit, int32_t level)
{
    const auto& levels = unit.getLevels();
    if (level < 0 || level >= static_cast<int32_t>(levels.size()) || !levels[static_cast<std::size_t>(level)])
        return 0;
    return levels[static_cast<std::size_t>(level)]->getCapacity();
}

void recomputeTotals()
{
    if (cLevel* level = activeLevel())
        level->updateGlobalResources(true);
}

} // namespace

cWarehouse::cWarehouse(Engine::cView* parent) : cUpgradableBuilding(parent), m_goods(new Engine::cPicture(this))
{
    m_goods->hide();
}

cWarehouse::~cWarehouse() = default;

// Level 3 gives 21 + 3 - 1 = 23; level 0 or 6 lies outside the group of five and gives -1.
int32_t cWarehouse::getUpgradePlanId(int32_t level)
{
    return upgradePlanFor(eUpgradePlanId::Warehouse, level, 5);
}

void cWarehouse::load(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::load(node);
    loadUpgrades<cUpgrade>(node, getLevels());
    Engine::iXmlNode* goods = nullptr;
    if (node.getChild("Goods", goods) && goods)
        m_goods->load(*goods);
    // Hidden whatever the loaded state says; updateGoods shows the picture once the fill reaches
    // the first step.
    m_goods->hide();
    buildingXml::readInt(node, L"cargo_levels_amount", m_cargoLevelsAmount);
}

int32_t cWarehouse::getCapacity()
{
    return levelCapacity(*this, getLevel());
}

// Negative when more is stored than fits: 50 items against 40 give -10. getFreeSpaceCount hands
// out this number as it was at the last refresh.
void cWarehouse::refreshFreeSpace() const
{
    m_freeSpace = cCargoStorage::getCapacity() - storedGoods();
}

void cWarehouse::init()
{
    cUpgradableBuilding::init();
    refreshFreeSpace();
    updateGoods();
}

void cWarehouse::loadLevelNode(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::loadLevelNode(node);
    // Set before the check below, which compares the goods with the storage's figure and not with
    // the level's record.
    setCapacity(getCapacity());
    if (cCargoStorage::getCapacity() < storedGoods()) {
        std::string line = kCapacityErrorCaption;
        line += ": ";
        line += kCapacityError;
        writeDiagnostic(line);
        // Told as every other fault of the data is, and the level plays on
        // with the goods it was given.
        Engine::tellPlayer({kCapacityErrorCaption, dataNumbers::currentSource(), kCapacityError});
    }
}

int32_t cWarehouse::addCargo(int32_t kind, int32_t n)
{
    const int32_t added = cUpgradableBuilding::addCargo(kind, n);
    updateGoods();
    if (Engine::getResourceManager()) {
        auto* effect = new cTimedEffect(activeLevel() ? levelEffectParent() : nullptr, kNewProductEffect);
        effect->setPosition(getPosition());
        effect->show();
    }
    return added;
}

int32_t cWarehouse::takeCargo(int32_t kind, int32_t n)
{
    const int32_t taken = cUpgradableBuilding::takeCargo(kind, n);
    updateGoods();
    return taken;
}

bool cWarehouse::hasFreeSpace() const
{
    refreshFreeSpace();
    return m_freeSpace > 0;
}

void cWarehouse::updateGoods()
{
    const int32_t capacity = cCargoStorage::getCapacity();
    if (m_cargoLevelsAmount == 0 || capacity == 0) {
        m_goods->hide();
        return;
    }
    // The division is not rounded: capacity 50 in 4 steps makes 12.5 a step, so 48 items give 3.84
    // and show step 3. Whole numbers would make 12 a step and show step 4 too early.
    const double perStep = static_cast<double>(capacity) / static_cast<double>(m_cargoLevelsAmount);
    const auto step = static_cast<int32_t>(std::floor(static_cast<double>(storedGoods()) / perStep));
    if (step < 1) {
        m_goods->hide();
        return;
    }
    const Engine::cState* look = findState("cargo_" + std::to_string(step));
    if (!look) {
        m_goods->hide();
        return;
    }
    // Only the state part of the picture is replaced, and only when it differs, so a cargo change
    // within one step does not invalidate it.
    if (*look != static_cast<const Engine::cState&>(*m_goods)) {
        static_cast<Engine::cState&>(*m_goods) = *look;
        m_goods->invalidate(false);
    }
    m_goods->show();
}

void cWarehouse::update()
{
    cUpgradableBuilding::update();
    if (iTutorialManager* tutorial = getTutorialManager()) {
        if (getLevel() == 0)
            tutorial->tryStep({.step = eTutorialStep::WarehouseArrow, .kind = eTipKind::Arrow, .target = this});
        tutorial->tryStep({.step = eTutorialStep::WarehouseBuild, .kind = eTipKind::Action, .target = this});
    }
    if (isOscillating())
        m_goods->setScale(getScale());
}

void cWarehouse::updateView(bool hide)
{
    cUpgradableBuilding::updateView(hide);
    if (hide) {
        m_goods->hide();
        return;
    }
    refreshFreeSpace();
    cTips<cBuyButton>* button = getUpgradeButton();
    if (button && button->isVisible()) {
        sTipInfo cargo;
        sTipInfo price;
        if (isIdle()) {
            cargo.m_text = L" ";
            // The tip's first amount carries the capacity gain: a level that holds 20 with a next
            // one of 50 shows +30.
            cargo.m_amounts.amounts[0] = levelCapacity(*this, getLevel() + 1) - getCapacity();
            cargo.m_extraAmount = -1;
            cargo.m_showWithPlus = true;
            price.m_amounts = getUpgradePrice();
            price.m_extraAmount = getMenNeeded(kUpgradeGoalType);
            price.m_compareWithLevel = true;
        } else {
            // While work goes on the price tip is passed on empty, which replaces the price set
            // before.
            if (const cGameStrings* strings = getGameStrings())
                cargo.m_text = std::wstring(strings->getString("in_progress"));
            cargo.m_extraAmount = 0;
        }
        button->setCargoInfo(cargo);
        setUpgradeButtonPrice(price);
        button->updateTip();
    }
    updateTip();
    setClickable(getLevel() == 0 && isIdle() && canUpgrade());
}

void cWarehouse::onWorkerArrived()
{
    cUpgradableBuilding::onWorkerArrived();
    // Comes after the base call, since the arrival can raise the level and getCapacity reads the
    // record of the new one.
    setCapacity(getCapacity());
    recomputeTotals();
    if (getLevel() == getMaxLevel())
        if (iAwardManager* awards = iAwardManager::get())
            awards->giveAward(kAward);
}

bool cWarehouse::damage(int32_t amount)
{
    const int32_t before = getLevel();
    const bool result = cUpgradableBuilding::damage(amount);
    if (getLevel() < before) {
        // The order counts: the lower capacity first, then the goods above it, then the view and
        // the level's totals from what is left.
        setCapacity(getCapacity());
        dropGoodsAboveCapacity(*this);
        updateView(false);
        recomputeTotals();
    }
    return result;
}

// With 30 goods and a level that holds 20, 10 are asked for; the number is zero or negative when
// everything fits.
void cWarehouse::finishUpgrade()
{
    // Measured against the finished level's capacity before the storage
    // takes it.
    takeMixedCargo(storedGoods() - getCapacity());
    cUpgradableBuilding::finishUpgrade();
}

void cWarehouse::getCargoInfo(sTipInfo& info)
{
    cUpgradableBuilding::getCargoInfo(info);
    // The level check below comes second and overwrites this text, so the building message remains
    // only at level 0.
    if (isDelivering() || (isUpgrading() && getLevel() == 0)) {
        info.clear();
        info.m_extraAmount = 0;
        info.m_text = gameString("in_progress_of_building");
    }
    if (getLevel() >= 1) {
        info.m_text = L" ";
        info.m_amounts = getCargo();
        info.m_extraAmount = 0;
    }
}

void cWarehouse::getPriceInfo(sTipInfo& info)
{
    cUpgradableBuilding::getPriceInfo(info);
    if (getLevel() >= 1 && isPlayerConnected()) {
        const std::string text = std::to_string(storedGoods()) + "/" + std::to_string(cCargoStorage::getCapacity());
        info.m_text = std::wstring(text.begin(), text.end());
    }
}
