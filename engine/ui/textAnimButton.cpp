/*
 * Recolours, rescales and moves a button's caption on each state change, after the base class has
 * switched the button and set the letters moving.
 */
#include "engine/ui/textAnimButton.h"

namespace Engine {

cTextAnimButton::cTextAnimButton(cView* parent) : cTextButtonT(parent) {}

cTextAnimButton::~cTextAnimButton() = default;

void cTextAnimButton::setButtonState(eButtonState state)
{
    cTextButtonT::setButtonState(state);
    cBtnText* label = getLabel();
    if (!label)
        return;
    label->setColor(label->getStateColor(state));
    label->setMultiplier(label->getStateMultiplier(state));
    if (!getUseTextPosition()) {
        // A button at (100, 50) with a state offset of (0, 2) puts its caption at (100, 52).
        const Vector2& offset = label->getStateOffset(state);
        label->setPosition(Vector2{getPosition().x + offset.x, getPosition().y + offset.y});
    }
}

} // namespace Engine
