#include "game/interface/tradeRowButtons.h"

#include "game/level/tutorialGate.h"

cTradeRowButton::cTradeRowButton(Engine::cView* parent) : cBuyButton(parent) {}

cTradeRowButton::~cTradeRowButton()
{
    closeTutorialTipOn(this);
}

void cTradeRowButton::setTask(cMarketTask* task)
{
    m_task.reset(task);
    setUserData(reinterpret_cast<uintptr_t>(task));
}

void cTradeRowButton::update()
{
    cBuyButton::update();
    if (!isEnabled() || !isAffordable())
        return;
    const int32_t step = tutorialStep();
    if (step < 0)
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(step, eTutorialTipKind::Action, this, false, Vector2{0.0f, 0.0f}, false);
}

int32_t cTutuorialShopButton::tutorialStep() const
{
    // The menu's position prototype has no trade.
    const cMarketTask* task = getTask();
    if (!task)
        return -1;
    switch (task->getProductId()) {
    case 16:
        return 10;
    case 21:
        return 17;
    case 26:
        return 26;
    default:
        break;
    }
    const sResources& yield = task->getDstCargo();
    int64_t goods = 0;
    for (eCargoType kind : {eCargoType::Food, eCargoType::Wood, eCargoType::Stone, eCargoType::Iron})
        goods += yield.get(kind);
    return goods != 0 ? 22 : -1;
}
