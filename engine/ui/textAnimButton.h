// The game's text button: an animated button with a caption whose colour,
// glyph scale and offset from the button follow the button's state, as the
// caption's "Text" element sets them (textButton.h).
#pragma once

#include "engine/ui/textButton.h"

namespace Engine {

class cTextAnimButton : public cTextButtonT<cAnimButton, cTextLine> {
public:
    explicit cTextAnimButton(cView* parent);
    cTextAnimButton(const cTextAnimButton& source) = default;
    ~cTextAnimButton() override;

    // The text button's state change, then the caption takes the state's
    // colour and scale and, unless "UseTextPosition" is set, goes to the
    // button's position plus the state's offset.
    void setButtonState(eButtonState state) override;
};

} // namespace Engine
