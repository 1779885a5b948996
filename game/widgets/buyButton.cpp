/*
 * Passes each state change through the affordable flag, replacing only the applied look, so
 * refreshState() has to follow a change of the flag.
 */
#include "game/widgets/buyButton.h"

cBuyButton::cBuyButton(Engine::cView* parent) : Engine::cAnimButton(parent) {}

cBuyButton::~cBuyButton() = default;

void cBuyButton::applyButtonState(Engine::eButtonState state)
{
    if (m_affordable) {
        Engine::cAnimButton::applyButtonState(state);
        // An earlier unaffordable pass may have turned the sounds off.
        setSoundsEnabled(true);
    } else {
        Engine::cAnimButton::applyButtonState(Engine::eButtonState::Disabled);
        setSoundsEnabled(false);
    }
}

void cBuyButton::refreshState()
{
    applyButtonState(getButtonState());
}
