/*
 * Gates the overlay button's look and sounds: a requested state is replaced by Disabled, with
 * sounds off, unless the usable flag is set and isAvailable agrees.
 */
#include "game/tips/upgradeButton.h"

#include "game/level/connectable.h"

cUpgradeButton::cUpgradeButton(Engine::cView* parent) : Engine::cOverlayButton(parent)
{
}

void cUpgradeButton::applyGated(Engine::eButtonState state, bool live)
{
    if (live) {
        // The qualified call keeps out of this class's override, which would come back here
        // without end.
        Engine::cOverlayButton::applyButtonState(state);
        setSoundsEnabled(true);
    } else {
        Engine::cOverlayButton::applyButtonState(Engine::eButtonState::Disabled);
        setSoundsEnabled(false);
    }
}

void cUpgradeButton::applyButtonState(Engine::eButtonState state)
{
    applyGated(state, m_usable && isAvailable());
}

bool cUpgradeButton::isAvailable()
{
    if (const auto* connectable = dynamic_cast<const cConnectable*>(getParent()))
        return connectable->isPlayerConnected();
    return true;
}
