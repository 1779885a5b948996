/*
 * Runs a production building: a click orders men, those who arrive work inside for one timed run,
 * and the goods made wait in the mill's cargo until an unload order fetches them. onClick creates
 * the goals, incMiningMen gives each man a place, onMiningManArrived counts him and starts the
 * run, update adds the goods, and finishMining lets the men go. These steps share m_menInside,
 * which decides the start, the time between goods and the pictures shown. Unloading goes its own
 * way from the badge button, with m_loadingMen barring a second order while one is under way. The
 * building's level selects the upgrade record and the number of men, so the capacity is set again
 * after the base class has handled a level change.
 */
#include "game/buildings/mill.h"

#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/buildingGoals.h"
#include "game/buildings/xmlValues.h"
#include "game/common/diagnosticLog.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/level/levelQueries.h"
#include "game/level/level.h"
#include "game/level/tutorialSteps.h"
#include "game/level/transactionManager.h"
#include "game/level/tutorialGate.h"
#include "game/level/unitsSeam.h"
#include "game/widgets/flyingNumber.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

void recomputeTotals()
{
    if (cLevel* level = activeLevel())
        level->updateGlobalResources(true);
}

void loadChild(const Engine::iXmlNode& node, const char* name, Engine::cView& view)
{
    Engine::iXmlNode* child = nullptr;
    if (node.getChild(name, child) && child)
        view.load(*child);
}

// Copies only the cState part of the look, so the control keeps its own position in the view tree
// and its other data. An equal look is skipped, which spares a redraw when the callers refresh
// often.
void takeLook(Engine::cControl& control, const Engine::cState& look)
{
    if (look != static_cast<const Engine::cState&>(control)) {
        static_cast<Engine::cState&>(control) = look;
        control.invalidate(false);
    }
}

// Takes over the goal: it goes to the level's transaction manager, or is deleted here when there
// is no level or no manager. Callers must not use the pointer afterwards.
void addGoal(iGoal* goal, int32_t transaction)
{
    goal->setTransactionId(transaction);
    cLevel* level = activeLevel();
    if (cTransactionManager* goals = level ? level->getTransactionManager() : nullptr)
        goals->addGoal(goal);
    else
        delete goal;
}

float frameTime()
{
    return Engine::scaledFrameTime();
}

} // namespace

// The time read here is the length of a whole mining run, not of one unit; startMining divides it
// among the men.
void cMill::cMillUpgrade::load(const Engine::iXmlNode& node)
{
    cUpgrade::load(node);
    buildingXml::readFloat(node, L"MiningTime", m_miningTime);
}

cMill::cMill(Engine::cView* parent) : cUpgradableBuilding(parent)
{
    // The mining order's tick hangs on the mill.
    cTicksHolder::setParent(this);
}

// Only the lists are emptied; the pictures they point to are not deleted here.
cMill::~cMill()
{
    m_menOffsets.clear();
    m_manPictures.clear();
    m_toolPictures.clear();
}

cMill::tUnloadButton* cMill::createUnloadButton()
{
    return new tUnloadButton(this);
}

// Counts only the mill's own product, not other goods in its cargo. The range test guards the
// array index, so a mill without a valid product kind reports 0.
int32_t cMill::getProductAmount()
{
    const int32_t kind = getProductType();
    if (kind < 0 || kind >= kCargoTypeCount)
        return 0;
    return getCargo().amounts[static_cast<std::size_t>(kind)];
}

// The level is used directly as the index, so level 0 reads the first record. The result is null
// when the level lies outside the list or the record is not a mill's; the getters below then
// return 0.
const cMill::cMillUpgrade* cMill::currentRecord() const
{
    auto& self = const_cast<cMill&>(*this);
    const int32_t level = self.getLevel();
    const auto& levels = self.getLevels();
    if (level < 0 || level >= static_cast<int32_t>(levels.size()))
        return nullptr;
    return dynamic_cast<const cMillUpgrade*>(levels[static_cast<std::size_t>(level)].get());
}

float cMill::getMiningTime() const
{
    const cMillUpgrade* record = currentRecord();
    return record ? record->getMiningTime() : 0.0f;
}

int32_t cMill::getLevelCapacity() const
{
    const cMillUpgrade* record = currentRecord();
    return record ? record->getCapacity() : 0;
}

// This name is the key both to the man's offset inside the mill and to his picture's state. Men
// are counted from 1: the second man at level 3 is "upgrade_3_man_2".
std::string cMill::getManStateName(int32_t index)
{
    return "upgrade_" + std::to_string(getLevel()) + "_man_" + std::to_string(index);
}

void cMill::load(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::load(node);
    loadUpgrades<cMillUpgrade>(node, getLevels());

    // The button is made once and kept, so loading the node again only reads its settings anew.
    if (!m_unloadButton) {
        m_unloadButton = createUnloadButton();
        m_unloadButton->setOnClick(&clickForOwner<cMill, &cMill::onUnloadButtonClick>);
    }
    loadChild(node, "UnloadButton", *m_unloadButton);
    m_unloadButton->hideTipWidgets();
    cTicksHolder::load(node);
    cTicksHolder::setParent(this);
    m_unloadTickRow.clear();
    if (Engine::iXmlNode* row = nullptr; node.getChild("UnloadTick", row) && row)
        m_unloadTickRow.load(*row);
    m_unloadTickRow.setParent(this);

    // The old pictures are queued for destruction rather than deleted on the spot, and the lists
    // are cleared straight after so that nothing here uses them again.
    for (Engine::cPicture* picture : m_manPictures)
        Engine::cViewManager::queueDestroy(picture);
    for (Engine::cPicture* picture : m_toolPictures)
        Engine::cViewManager::queueDestroy(picture);
    m_manPictures.clear();
    m_toolPictures.clear();
    // One man and one tool for each level up to the highest, since a mill employs as many men as
    // its level. The two lists must stay the same length: other methods use one index for both.
    for (int32_t i = 0; i < getMaxLevel(); ++i) {
        m_manPictures.push_back(createMiningManView(node, "MiningManProto"));
        m_toolPictures.push_back(createMiningManView(node, "MiningManTool"));
    }

    // The angle is held in radians but read in degrees: 90 in the node becomes about 1.57. When
    // the read reports no value, the member is left as it was.
    float degrees = m_loadingBayAngle / kDegreesToRadians;
    if (buildingXml::readFloat(node, L"loading_bay_angle", degrees))
        m_loadingBayAngle = degrees * kDegreesToRadians;

    m_menOffsets.clear();
    Engine::iXmlNode* offsets = nullptr;
    if (node.getChild("MenOffsets", offsets) && offsets) {
        for (uint32_t i = 0; i < offsets->getChildCount(); ++i) {
            Engine::iXmlNode* child = nullptr;
            if (!offsets->getChildAt(i, child) || !child)
                continue;
            std::wstring id;
            child->getAttribute(id, L"id");
            // The id is cut at its first blank, tab or line break, since a trailing one would make
            // the lookup by getManStateName fail. With no such character find_first_of gives npos,
            // and min then keeps the full length. The plain narrowing of the characters suits
            // ASCII ids.
            const std::string narrow(id.begin(), id.begin() + static_cast<std::ptrdiff_t>(
                                                                  std::min(id.size(), id.find_first_of(L" \t\r\n"))));
            Vector2 offset{0.0f, 0.0f};
            buildingXml::readVector2(*child, L"offset", offset);
            // A repeated id replaces the earlier offset.
            m_menOffsets[narrow] = offset;
        }
    }
}

void cMill::init()
{
    cUpgradableBuilding::init();
    setOnClick(&cMill::onMillButtonClick);
    refreshUnloadButton();
    m_loadingMen = 0;
    applyLevelMask();
}

void cMill::loadLevelNode(const Engine::iXmlNode& node)
{
    cUpgradableBuilding::loadLevelNode(node);
    // Read after the base has handled the node, so that the level it leaves behind decides the
    // capacity.
    setCapacity(getLevelCapacity());
}

void cMill::onMillButtonClick(Engine::cButtonPrototype* button)
{
    if (auto* mill = dynamic_cast<cMill*>(button))
        mill->onClick();
}

void cMill::onClick()
{
    if (!isPlayerConnected())
        return;
    // An unbuilt mill has no men to call, so its click goes to the common building action and ends
    // here.
    if (getLevel() == 0 && isIdle()) {
        buildingClickAction(this);
        return;
    }
    // Both the mill and the building must be idle, which keeps a second click from ordering
    // another crew. The tick added here stands for the order and is taken off in stopMining.
    if (isMillIdle() && isIdle() && createMineGoals()) {
        setMenCalled();
        addTick();
        updateView(false);
    }
    if (!hasFreeSpace()) {
        if (m_unloadButton) {
            m_unloadButton->startOscillation();
            m_unloadPulse = true;
            // The badge swings for half of its period; update counts this time down and stops it.
            m_pulseTimeLeft = m_unloadButton->getPeriod() / 2.0f;
        }
        playGameSound("wrong_action");
        // The unload step, its arrow to the left of the mill.
        if (iTutorialManager* tutorial = getTutorialManager(); tutorial && m_unloadButton) {
            const Vector2 at = getPosition();
            tutorial->tryStep({.step = eTutorialStep::MillUnload, .kind = eTipKind::Action,
                               .target = m_unloadButton, .point = Vector2{at.x - 70.0f, at.y}});
        }
    }
}

// Creates one goal per level under a shared transaction id, so a level 3 mill asks for three men
// in one transaction. Without a goal maker nothing is ordered, and false keeps onClick from
// marking the men as called.
bool cMill::createMineGoals()
{
    const tMillGoalMaker make = getMineGoalMaker();
    if (!make)
        return false;
    const int32_t point = getPoint();
    const int32_t transaction = nextTransactionId();
    const int32_t kind = getProductType();
    for (int32_t i = 1; i <= getLevel(); ++i)
        addGoal(make(point, kind), transaction);
    return true;
}

void cMill::incMiningMen(iMan* man)
{
    // The number of men now working on mining serves as this man's place number. A number above
    // the level has no place: at level 2 a count of 3 sends the man off with his cargo emptied and
    // a wait task, and he is not counted as inside.
    const int32_t n = countWorkingMen(kMineGoalType);
    if (n > getLevel()) {
        char text[96];
        std::snprintf(text, sizeof text, "cMill::incMiningMen(): man %p is unnecessary", static_cast<void*>(man));
        writeDiagnostic(text);
        cUpgradableUnit::removeMan(man);
        man->getCargo().fill(0);
        man->waitTask(true);
        return;
    }
    const std::string name = getManStateName(n);
    Vector2 offset{0.0f, 0.0f};
    if (const auto it = m_menOffsets.find(name); it != m_menOffsets.end())
        offset = it->second;
    else
        // A man with no place inside still has to count, or the mill would
        // wait for him for good: he works at the mill's centre.
        writeDiagnostic("cMill::incMiningMen(): no offset for " + name + ", the man works at the centre");
    const Vector2 position = getPosition();
    // With no starter for the walk inside, the man counts as arrived at once, so that the run can
    // still begin.
    if (const tMoveInsideMillStarter start = getMoveInsideMillStarter())
        start(this, man, Vector2{position.x + offset.x, position.y + offset.y});
    else
        onMiningManArrived();
}

// The run starts on the arrival that makes the count equal to the level, so it waits for the full
// crew. The test is for equality, which is why incMiningMen must keep surplus men out.
void cMill::onMiningManArrived()
{
    ++m_menInside;
    refreshMenPictures();
    if (m_menInside == getMenNeeded(kMineGoalType))
        startMining();
}

Engine::cPicture* cMill::createMiningManView(const Engine::iXmlNode& node, const char* child)
{
    auto* view = new Engine::cPicture(this);
    loadChild(node, child, *view);
    view->hide();
    return view;
}

void cMill::startMining()
{
    setMining();
    m_mining = true;
    m_elapsed = 0.0f;
    const float time = getMiningTime();
    showProgress(0.0f, time);
    // The men share the run's time evenly: 12 seconds with 3 men gives an interval of 4, so goods
    // fall due at 4, 8 and 12 seconds. The test for zero men avoids a division by zero.
    m_interval = m_menInside > 0 ? time / static_cast<float>(m_menInside) : time;
    m_nextProductTime = m_elapsed + m_interval;
    playProcessEffect();
    updateView(false);
}

void cMill::update()
{
    cUpgradableBuilding::update();
    const float dt = frameTime();
    if (m_mining) {
        // Losing the road connection ends the run at once; goods already made stay in the cargo.
        if (!isPlayerConnected()) {
            finishMining();
        } else {
            m_elapsed += dt;
            addAnimationTime(dt);
            setProgressValue(m_elapsed);
            // Only the men inside are animated, on the building's own animation time, which keeps
            // each man and his tool in step. The second bound protects the picture lists if the
            // count should exceed them.
            for (int32_t i = 0; i < m_menInside && i < static_cast<int32_t>(m_manPictures.size()); ++i) {
                m_manPictures[static_cast<std::size_t>(i)]->setAnimTime(getAnimTime());
                m_toolPictures[static_cast<std::size_t>(i)]->setAnimTime(getAnimTime());
            }
            if (m_nextProductTime <= m_elapsed) {
                // Room is tested when a unit falls due, not when the run starts, so unloading in
                // the meantime lets a run go on. A full mill ends the run without making the unit.
                if (!hasFreeSpace()) {
                    finishMining();
                } else {
                    const int32_t kind = getProductType();
                    const int32_t made = addCargo(kind, 1);
                    if (cLevel* level = activeLevel())
                        level->getCargoFlow().produced(kind, made);
                    playGameSound("new_resource");
                    refreshUnloadButton();
                    if (m_unloadButton && Engine::getResourceManager()) {
                        const Vector2 at = m_unloadButton->getPosition();
                        const Vector2& tip = m_unloadButton->getTipPosition();
                        new cFlyingNumber(this, Vector2{at.x + tip.x, at.y + tip.y}, 1, kind, false);
                    }
                    recomputeTotals();
                    // The next time is counted from the due time and not from the current one, so
                    // a late frame does not push the later goods back.
                    m_nextProductTime += m_interval;
                    // The end is tested only after a unit was added, so the last unit, due at the
                    // very end of the run, is not lost.
                    if (m_elapsed >= getMiningTime())
                        finishMining();
                }
            }
        }
    }
    // Kept outside the mining branch, because the badge also swings while the mill stands idle.
    if (m_unloadPulse) {
        m_pulseTimeLeft -= dt;
        if (m_pulseTimeLeft <= 0.0f) {
            m_unloadPulse = false;
            if (m_unloadButton)
                m_unloadButton->stopOscillation();
        }
    }
}

void cMill::releaseMiningMen()
{
    // A copy, because the removal on the next line changes the mill's list while these men still
    // have to be told.
    const std::vector<iMan*> men = getWorkingMen();
    removeMenWithGoalType(kMineGoalType);
    for (iMan* man : men) {
        // Men here for another goal, such as an upgrade, are passed over. The miners were hidden
        // inside, so they are shown again before they are set to wait.
        const iGoal* goal = man->getGlobalGoal();
        if (!goal || goal->getType() != kMineGoalType)
            continue;
        if (auto* view = dynamic_cast<Engine::cView*>(man))
            view->show();
        man->waitTask(true);
    }
}

// The men are released first, since stopMining drops the mining men from the mill and they could
// no longer be found through it. A man still counted at the end breaks the rule that an idle mill
// has no miners, and is reported by a thrown string.
void cMill::finishMining()
{
    releaseMiningMen();
    stopMining();
    updateView(false);
    if (countWorkingMen(kMineGoalType) > 0)
        throw std::string(kWorkingMenLeft);
}

void cMill::stopMining()
{
    setIdle();
    m_mining = false;
    hideProgress();
    removeLastTick();
    // The badge is refreshed apart from the men's pictures: those follow m_menInside and so must
    // wait until it is set to 0.
    refreshUnloadButton();
    m_menInside = 0;
    refreshMenPictures();
    removeMenWithGoalType(kMineGoalType);
}

void cMill::onUnloadButtonClick()
{
    closeTutorialTipOn(m_unloadButton);
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->finishStep(eTutorialStep::MillUnload);
    unload();
}

// One unload order at a time: m_loadingMen must be back at 0 before the next. The goods must also
// have somewhere to go, and the roads must reach the mill.
bool cMill::canUnload()
{
    return isPlayerConnected() && getProductAmount() != 0 && hasFreeStorage(this) && m_loadingMen < 1;
}

void cMill::unload()
{
    if (canUnload()) {
        if (createLoadGoals())
            m_unloadTickRow.addTick();
        updateView(false);
        return;
    }
    // Only full storages get a sound and a pulse as an answer. An empty mill, a missing road or an
    // order already under way leaves the click without one.
    if (!hasFreeStorage(this)) {
        playGameSound("warehouse_full");
        pulseStorages();
        if (const cLevel* level = activeLevel(); level && level->getNumber() == 2)
            if (iTutorialManager* tutorial = getTutorialManager())
                tutorial->finishStep(eTutorialStep::UnloadNoRoom);
    }
}

// One goal for each unit of the product, under a shared transaction id: 4 units make 4 goals and
// set m_loadingMen to 4. decLoadingMen counts this down, and canUnload refuses a new order until
// it reaches 0.
bool cMill::createLoadGoals()
{
    const int32_t n = getProductAmount();
    const tMillGoalMaker make = getLoadGoalMaker();
    if (n < 1 || !make) {
        m_loadingMen = 0;
        return false;
    }
    const int32_t transaction = nextTransactionId();
    for (int32_t i = 0; i < n; ++i)
        addGoal(make(getPoint(), getProductType()), transaction);
    m_loadingMen = n;
    return true;
}

void cMill::decLoadingMen()
{
    // Held at 0, since updateView may already have reset the count before a late call comes in.
    m_loadingMen = std::max(0, m_loadingMen - 1);
}

// Compares only the mill's own product with the level's capacity; other goods in the cargo do not
// count here.
bool cMill::hasFreeSpace() const
{
    return const_cast<cMill*>(this)->getProductAmount() < getLevelCapacity();
}

void cMill::refreshUnloadButton()
{
    if (!m_unloadButton)
        return;
    // Locked goods still count as present in the badge's look. With 1 unit in the cargo, 2 locked
    // and a highest level of 3, the state is "unload_button_3"; larger sums keep that last look.
    // If the state is not found, the badge stays as it is.
    const int32_t n = std::min(getProductAmount() + getLocked().getTotal(false), getMaxLevel());
    if (const Engine::cState* look = findState("unload_button_" + std::to_string(std::max(0, n))))
        takeLook(*m_unloadButton, *look);
}

void cMill::refreshMenPictures()
{
    // The building's animation time restarts together with the pictures' below, so that men who
    // arrived at different moments move in step.
    setAnimTime(0.0f);
    for (int32_t i = 0; i < static_cast<int32_t>(m_manPictures.size()); ++i) {
        Engine::cPicture* man = m_manPictures[static_cast<std::size_t>(i)];
        Engine::cPicture* tool = m_toolPictures[static_cast<std::size_t>(i)];
        if (i >= m_menInside) {
            man->hide();
            tool->hide();
            continue;
        }
        // Pictures are indexed from 0 but states are named from 1, hence the added one.
        const std::string name = getManStateName(i + 1);
        if (const Engine::cState* look = findState(name)) {
            takeLook(*man, *look);
            man->setAnimTime(0.0f);
            man->show();
        }
        // A tool is optional: a level may have no "_tool" state for a man, and then an older tool
        // picture must not stay visible.
        if (const Engine::cState* look = findState(name + "_tool")) {
            takeLook(*tool, *look);
            tool->setAnimTime(0.0f);
            tool->show();
        } else {
            tool->hide();
        }
    }
}

void cMill::hideMenPictures()
{
    for (Engine::cPicture* picture : m_manPictures)
        picture->hide();
    for (Engine::cPicture* picture : m_toolPictures)
        picture->hide();
}

void cMill::updateView(bool hide)
{
    cUpgradableBuilding::updateView(hide);
    if (hide) {
        if (m_unloadButton)
            m_unloadButton->hideTipWidgets();
        hideMenPictures();
        return;
    }
    // Level 0 can be clicked only to build, which needs an affordable or otherwise permitted
    // upgrade; a built mill only to start a run, so not while one is under way.
    setClickable(getLevel() == 0 ? canUpgrade() && isIdle() : isIdle() && isMillIdle());

    if (hasUpgradePlan()) {
        if (cTips<cBuyButton>* button = getUpgradeButton()) {
            sTipInfo cargo;
            sTipInfo price;
            if (!isIdle()) {
                if (const cGameStrings* strings = getGameStrings())
                    cargo.m_text = std::wstring(strings->getString("in_progress"));
            } else {
                // The upgrade is offered as "+1" of the product, because each level adds one man
                // and so one more unit per run. The price shows the goods and, as the extra
                // amount, the men needed.
                const int32_t kind = getProductType();
                if (kind >= 0 && kind < kCargoTypeCount)
                    cargo.m_amounts.amounts[static_cast<std::size_t>(kind)] = 1;
                cargo.m_showWithPlus = true;
                cargo.m_extraAmount = 0;
                cargo.m_text = L" ";
                price.m_amounts = getUpgradePrice();
                price.m_extraAmount = std::max(0, cUpgradableUnit::getMenNeeded(kUpgradeGoalType));
                price.m_compareWithLevel = true;
            }
            button->setCargoInfo(cargo);
            setUpgradeButtonPrice(price);
        }
    }

    if (m_unloadButton) {
        if (isBuilt()) {
            refreshUnloadButton();
            m_unloadButton->show();
            sTipInfo cargo;
            cargo.m_amounts = getCargo();
            cargo.m_extraAmount = 0;
            m_unloadButton->setCargoInfo(cargo);
            sTipInfo price;
            // The badge's price text is the fill level, such as "3/6" for 3 units in a store of 6.
            const std::string text =
                std::to_string(getCargo().getTotal(false)) + "/" + std::to_string(cCargoStorage::getCapacity());
            price.m_text = std::wstring(text.begin(), text.end());
            price.m_extraAmount = 0;
            m_unloadButton->setPriceInfo(price);
            const int32_t n = getProductAmount();
            if (n < 1 || m_loadingMen > 0) {
                m_unloadButton->setFlag(false);
                // Carriers are still expected but nothing is left to carry. The count is reset, or
                // canUnload would go on refusing new orders; the tick row is cleared further down
                // for the same reason, so this must come first.
                if (n < 1 && m_loadingMen > 0) {
                    writeDiagnostic(kNoResourcesTrace);
                    m_loadingMen = 0;
                }
            } else {
                m_unloadButton->setFlag(true);
            }
            // The badge shows its state again, so that a changed flag
            // shows at once.
            m_unloadButton->applyButtonState(m_unloadButton->getButtonState());
        } else {
            m_unloadButton->hideTipWidgets();
        }
        m_unloadButton->updateTip();
    }
    if (m_loadingMen < 1)
        m_unloadTickRow.clear();
    updateTip();
    if (cTips<cBuyButton>* button = getUpgradeButton())
        button->updateTip();
    cLevelObject::updateView(false);
}

void cMill::getCargoInfo(sTipInfo& info)
{
    cUpgradableBuilding::getCargoInfo(info);
    const int32_t kind = getProductType();
    const bool hasKind = kind >= 0 && kind < kCargoTypeCount;
    // A run makes one unit per man, and the men equal the level, so a level 2 mill shows 2.
    if (hasKind)
        info.m_amounts.amounts[static_cast<std::size_t>(kind)] = getLevel();
    if (getLevel() == 0 && isPlayerConnected()) {
        const cLevel* level = activeLevel();
        const int32_t plan = getUpgradePlanId(getLevel() + 1);
        // An unbuilt mill whose building plan the player holds shows what building it would bring,
        // "+1" of its product.
        if (level && plan >= 0 && level->getProductCount(plan) >= 1) {
            if (hasKind)
                info.m_amounts.amounts[static_cast<std::size_t>(kind)] = 1;
            info.m_showWithPlus = true;
            info.m_text = L" ";
        }
    }
    // Work in progress outranks the amounts set above: they are cleared and only the text remains.
    if (!isIdle()) {
        info.clear();
        info.m_extraAmount = 0;
        if (const cGameStrings* strings = getGameStrings())
            info.m_text = std::wstring(
                strings->getString(getLevel() == 0 ? "in_progress_of_building" : "in_progress_of_improvement"));
    }
}

// The capacity is read after the base has dealt with the arrival, so a level changed there already
// counts. The totals are recomputed last for the same reason.
void cMill::onWorkerArrived()
{
    cUpgradableBuilding::onWorkerArrived();
    setCapacity(getLevelCapacity());
    recomputeTotals();
}

void cMill::finishUpgrade()
{
    // Runs before the new capacity is set: measured against the old one.
    takeMixedCargo(getCargo().getTotal(false) - cCargoStorage::getCapacity());
    cUpgradableBuilding::finishUpgrade();
}

bool cMill::damage(int32_t amount)
{
    if (!cUpgradableBuilding::damage(amount))
        return false;
    // The new capacity must be set before the loop, which measures the ticks against it: with 4
    // ticks and a capacity now of 3, one tick goes.
    setCapacity(getLevelCapacity());
    while (getTickCount() > cCargoStorage::getCapacity())
        removeLastTick();
    // Damage also ends the run, since the crew and the interval were set for the level before it.
    finishMining();
    recomputeTotals();
    return true;
}

// Mining takes one man per level; onMiningManArrived waits for exactly this number.
int32_t cMill::getMenNeeded(int32_t goalType)
{
    if (goalType == kMineGoalType)
        return getLevel();
    return cUpgradableBuilding::getMenNeeded(goalType);
}

// Miners come in through incMiningMen, so a mining goal arriving here is treated as a programming
// error and thrown.
void cMill::hireMen(iGoal* goal)
{
    if (goal && goal->getType() == kMineGoalType)
        throw std::string(kObsoleteHire);
    cUpgradableBuilding::hireMen(goal);
}
