// A tile button: an upgrade button laid as a tile along a bridge, a fence
// or a bridge road. Its overlay turns and sizes with it, and only its
// usable flag decides whether it reacts (a tile has no parent connection
// to ask).
//
// The forms the owners make of it: cFieldObject<cTileButton> (standing on
// the ground, with a height offset), cTips<cTileButton> (with an
// information panel) and the field form over that; copies take the height
// offset too, as bridges lay their tiles as copies of one prototype.
#pragma once

#include "game/tips/upgradeButton.h"

class cTileButton : public cUpgradeButton {
public:
    explicit cTileButton(Engine::cView* parent);
    cTileButton(const cTileButton& source) = default;
    ~cTileButton() override = default;

    // The overlay first, then the button.
    void setAngle(const float& degrees) override;
    void setSize(const Vector2& size) override;
    void applyButtonState(Engine::eButtonState state) override;
};

// The forms the owners make (the field layer reads "HeightOffset" after the
// button's keys; the panel reads "Tip").
#include "game/level/fieldObject.h"
#include "game/tips/tips.h"

using cFieldTileButton = cFieldObject<cTileButton>;
using cTipsTileButton = cTips<cTileButton>;
using cFieldTipsTileButton = cFieldObject<cTips<cTileButton>>;
