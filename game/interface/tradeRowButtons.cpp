/*
 * Ties a menu row to its trade and, each frame the row is enabled and affordable, asks the
 * tutorial for the step that the subclass picks.
 */
#include "game/interface/tradeRowButtons.h"

#include "game/level/tutorialGate.h"
#include "game/level/tutorialSteps.h"

cTradeRowButton::cTradeRowButton(Engine::cView* parent) : cBuyButton(parent) {}

cTradeRowButton::~cTradeRowButton()
{
    closeTutorialTipOn(this);
}

void cTradeRowButton::setTask(cMarketTask* task)
{
    m_task.reset(task);
    // This word is a bare address; code that must know whether the trade still exists goes through
    // getTask.
    setUserData(reinterpret_cast<uintptr_t>(task));
}

void cTradeRowButton::update()
{
    cBuyButton::update();
    if (!isEnabled() || !isAffordable())
        return;
    requestTradeRowStep(this, tutorialStep());
}

std::optional<eTutorialStep> cTutuorialShopButton::tutorialStep() const
{
    // The menu's position prototype has no trade.
    const cMarketTask* task = getTask();
    if (!task)
        return std::nullopt;
    return tutorialStep::shopRowStep(task->getProductId(), task->getDstCargo());
}
