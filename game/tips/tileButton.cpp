/*
 * Passes angle and size on to the overlay, when there is one, before the button takes them.
 */
#include "game/tips/tileButton.h"

#include "engine/ui/picture.h"

cTileButton::cTileButton(Engine::cView* parent) : cUpgradeButton(parent)
{
}

void cTileButton::setAngle(const float& degrees)
{
    if (Engine::cPicture* overlay = getOverlay())
        overlay->setAngle(degrees);
    cUpgradeButton::setAngle(degrees);
}

void cTileButton::setSize(const Vector2& size)
{
    if (Engine::cPicture* overlay = getOverlay())
        overlay->setSize(size);
    cUpgradeButton::setSize(size);
}

void cTileButton::applyButtonState(Engine::eButtonState state)
{
    // The flag alone gates the state here; no parent is asked.
    applyGated(state, getFlag());
}
