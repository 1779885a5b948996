/*
 * Runs the part that the trade menus share: filling rows, taking clicks and keys, ordering a trade
 * and closing. A derived constructor first makes the caption and the continue button, then loads
 * the layout, then hands over each finished row through addRow. Buttons, price lists, yield lists
 * and tasks sit in parallel vectors, so one index names a row in all four. Static handlers find
 * the menu and pass control to orderRow or onContinue, which both end in close. The tasks are held
 * by handles because they belong to the level and can go before the menu does.
 */
#include "game/interface/marketMenu.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/media/inputManager.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/market.h"
#include "game/interface/buttonActions.h"
#include "game/interface/tradeRowButtons.h"
#include "game/level/interfaceSeam.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"
#include "game/units/marketHost.h"
#include "game/units/marketTask.h"
#include "game/widgets/effectKeys.h"
#include "game/widgets/priceList.h"

#include <algorithm>
#include <string>

namespace {

using effectKeys::readFloat;
using effectKeys::readVector;

// With no active level the totals stay as sResources constructs them.
sResources levelTotals()
{
    sResources totals;
    if (cLevel* level = activeLevel())
        level->getGlobalResources(totals, false);
    return totals;
}

} // namespace

cMarketMenu::cMarketMenu(cMarket* market) : cBack(nullptr), m_market(market) {}

cMarketMenu::~cMarketMenu()
{
    // The input manager holds this menu's raw pointer as the listeners' context, so the listeners
    // must go before the menu does.
    if (m_listening)
        cMarketMenu::unregisterUpdate();
    // A menu that goes without closing (its level cleared under it) must
    // not take the tick rows with its buttons.
    detachTicks();
}

// Must run before load(), which skips the caption and continue elements while these pointers are
// null.
void cMarketMenu::makeCaptionAndContinue()
{
    m_caption = new Engine::cTextLine(this);
    m_continue = new Engine::cTextAnimButton(this);
    registerButtonAction(&cMarketMenu::continueClicked, m_continue);
}

void cMarketMenu::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    readVector(node, L"first_button_position", m_firstButtonPosition);
    readFloat(node, L"task_dy", m_taskDy);
    readFloat(node, L"left_price_x", m_leftPriceX);
    readFloat(node, L"right_price_x", m_rightPriceX);
    readVector(node, L"price_offset", m_priceOffset);
    if (m_caption && m_continue) {
        Engine::loadChild(node, "CaptionText", *m_caption);
        Engine::loadChild(node, "ContinueButton", *m_continue);
    }
}

cMarket* cMarketMenu::getMarket() const
{
    return m_market.get();
}

cMarketTask* cMarketMenu::getRowTask(size_t index) const
{
    return index < m_tasks.size() ? m_tasks[index].get() : nullptr;
}

// A price of 5 against totals of 3 is set as required 5, available 3; a yield of 5 is set as 5 and
// 5.
void cMarketMenu::showAmounts(cPriceList& list, const sResources& amounts, bool isYield)
{
    const sResources totals = isYield ? amounts : levelTotals();
    for (int32_t kind = 0; kind < kCargoTypeCount; ++kind) {
        list.setRequired(kind, amounts.amounts[static_cast<size_t>(kind)]);
        list.setAvailable(kind, totals.amounts[static_cast<size_t>(kind)]);
    }
    list.refresh();
}

void cMarketMenu::addRow(cTradeRowButton* button, cPriceList* price, cPriceList* yield, cMarketTask* task)
{
    registerButtonAction(&cMarketMenu::rowClicked, button);
    showAmounts(*price, task->getPrice(), false);
    showAmounts(*yield, task->getDstCargo(), true);
    button->setTask(task);
    button->enable();
    button->setAffordable(task->canStart());
    button->refreshState();
    // The four vectors grow together; a push left out of one would pair a button with another
    // row's lists or task.
    m_buttons.push_back(button);
    m_priceLists.push_back(price);
    m_yieldLists.push_back(yield);
    m_tasks.emplace_back(task);
    task->cTicksHolder::setParent(button);
    task->setTicksVisible(true);
}

void cMarketMenu::onShow()
{
    cBack::onShow();
    for (size_t row = 0; row < m_buttons.size(); ++row) {
        // A row whose task is gone keeps the flag it had.
        if (cMarketTask* task = getRowTask(row))
            m_buttons[row]->setAffordable(task->canStart());
        m_priceLists[row]->refresh();
    }
}

void cMarketMenu::registerUpdate()
{
    cBack::registerUpdate();
    // The flag keeps a repeated registration from adding the two listeners twice.
    if (Engine::cInputManager* input = Engine::getInputManager(); input && !m_listening) {
        input->addEventListener(Engine::kEscapeReleased, &cMarketMenu::onKey, this);
        input->addEventListener(Engine::kEnterReleased, &cMarketMenu::onKey, this);
        m_listening = true;
    }
}

void cMarketMenu::unregisterUpdate()
{
    cBack::unregisterUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        input->removeEventListener(Engine::kEscapeReleased, &cMarketMenu::onKey, this);
        input->removeEventListener(Engine::kEnterReleased, &cMarketMenu::onKey, this);
    }
    m_listening = false;
}

void cMarketMenu::onKey(void* context)
{
    // A listener dropped during this poll is still called from the poll's
    // copy: the key is the menu's only while it listens.
    auto* menu = static_cast<cMarketMenu*>(context);
    if (Engine::cView::isAlive(menu) && menu->m_listening)
        menu->onContinue();
}

void cMarketMenu::continueClicked(Engine::cView* button)
{
    if (auto* menu = dynamic_cast<cMarketMenu*>(button ? button->getParent() : nullptr))
        menu->onContinue();
}

// Works only for buttons that are direct children of the menu, as the derived constructors make
// them.
void cMarketMenu::rowClicked(Engine::cView* button)
{
    auto* menu = dynamic_cast<cMarketMenu*>(button ? button->getParent() : nullptr);
    if (!menu)
        return;
    // orderRow may close the menu and empty m_buttons inside this loop. The size is read again on
    // each pass, so the loop then ends without touching a removed entry.
    for (size_t row = 0; row < menu->m_buttons.size(); ++row)
        if (menu->m_buttons[row] == button)
            menu->orderRow(row);
}

void cMarketMenu::onContinue()
{
    if (const iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->getCurrentTipTarget())
        return;
    close();
}

void cMarketMenu::orderRow(size_t index)
{
    cMarketTask* task = getRowTask(index);
    // close() leaves m_tasks filled, so it is m_closing that stops a second order after the menu
    // has begun to close.
    if (!task || m_closing)
        return;
    const auto refuse = [task] {
        if (iControlPanel* panel = getControlPanel())
            panel->showLack(task->getPrice(), task->getMenNeeded(cMarketTask::kMarketGoalType));
    };
    if (!task->canStart()) {
        refuse();
        return;
    }
    // Stays false when no goals were made; the menu then closes without adding a tick.
    bool ordered = false;
    try {
        ordered = task->createUpgradeGoals();
    } catch (const std::string&) {
        // The goods the totals count are locked by other orders: nothing
        // was taken, and a click never ends the game.
        refuse();
        return;
    }
    if (ordered) {
        task->addTick();
        if (iMarketHost* market = task->getMarket())
            market->updateProgressPanels();
    }
    close();
}

// Goes by the handles and each task's anchor, not by m_buttons, so it also works after close() has
// emptied the button list; a second run finds nothing left to detach.
void cMarketMenu::detachTicks()
{
    for (const cViewHandle<cMarketTask>& handle : m_tasks) {
        cMarketTask* task = handle.get();
        // A row that a later menu shows again hangs on that menu's button.
        const Engine::cView* anchor = task ? task->getAnchor() : nullptr;
        if (anchor && anchor->getParent() == this) {
            task->cTicksHolder::setParent(nullptr);
            task->setTicksVisible(false);
        }
    }
}

void cMarketMenu::close()
{
    if (m_closing)
        return;
    // Set before anything else is called, so that a call coming back into close() returns at once.
    m_closing = true;
    if (iLevelView* screen = getLevelView()) {
        screen->resume();
        screen->cancelDraggedRoad();
    }
    if (m_continue)
        Engine::cViewManager::queueDestroy(m_continue);
    // Has to come before the buttons are queued for destruction, while the anchors can still be
    // asked for their parent.
    detachTicks();
    for (size_t row = 0; row < m_buttons.size(); ++row) {
        Engine::cViewManager::queueDestroy(m_buttons[row]);
        Engine::cViewManager::queueDestroy(m_priceLists[row]);
        Engine::cViewManager::queueDestroy(m_yieldLists[row]);
    }
    // They go at the end of the frame; the menu fades out without them.
    m_continue = nullptr;
    m_buttons.clear();
    m_priceLists.clear();
    m_yieldLists.clear();
    fadeOutAndClose();
}
