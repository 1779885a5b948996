/*
 * Ties the trade menus' buttons to tutorial steps. Each update runs the base button's update first
 * and tests enabled and affordable after it, then passes the button itself to requestTradeRowStep.
 * The port and ship buttons pass a fixed step, while the shop button works out its step from its
 * task each time.
 */
#include "game/interface/tutuorialMenuButtons.h"

#include "game/level/tutorialGate.h"
#include "game/level/tutorialSteps.h"
#include "game/units/marketTask.h"

namespace {

bool usable(cBuyButton& button)
{
    return button.isEnabled() && button.isAffordable();
}

} // namespace

cTutuorialPortMenuButton::cTutuorialPortMenuButton(Engine::cView* parent) : cBuyButton(parent) {}

cTutuorialPortMenuButton::~cTutuorialPortMenuButton()
{
    closeTutorialTipOn(this);
}

void cTutuorialPortMenuButton::update()
{
    cBuyButton::update();
    if (usable(*this))
        requestTradeRowStep(this, kStep);
}

cTutuorialShipMenuButton::cTutuorialShipMenuButton(Engine::cView* parent) : cBuyButton(parent) {}

cTutuorialShipMenuButton::~cTutuorialShipMenuButton()
{
    closeTutorialTipOn(this);
}

void cTutuorialShipMenuButton::update()
{
    cBuyButton::update();
    if (usable(*this))
        requestTradeRowStep(this, kStep);
}

cTutuorialShopButton::cTutuorialShopButton(Engine::cView* parent) : cBuyButton(parent) {}

cTutuorialShopButton::~cTutuorialShopButton()
{
    closeTutorialTipOn(this);
}

cMarketTask* cTutuorialShopButton::getTask() const
{
    // The cast adjusts no address, so the word must have been made from a cMarketTask pointer, not
    // from a pointer to one of its bases.
    return reinterpret_cast<cMarketTask*>(getUserData());
}

int32_t cTutuorialShopButton::getStepId() const
{
    const cMarketTask* task = getTask();
    return task ? tutorialStep::shopRowStep(task->getProductId(), task->getDstCargo()) : -1;
}

void cTutuorialShopButton::update()
{
    cBuyButton::update();
    if (usable(*this))
        requestTradeRowStep(this, getStepId());
}
