// The overlay button: a texture button with a second picture, the overlay,
// laid over it in a tint colour while the button is hovered or pressed.
// The button then writes its opaque pixels into the stencil and the overlay
// draws only there, multiplied, so the tint follows the button's outline
// whatever its shape. The overlay is a child view: it dies with the button.
#pragma once

#include "engine/ui/button.h"

namespace Engine {

class cOverlayButton : public cButton {
public:
    explicit cOverlayButton(cView* parent);
    // The overlay is a copy of the source's, shown when the source's is.
    cOverlayButton(const cOverlayButton& source);

    // The texture button's keys; the overlay takes the button's size,
    // position and depth (just above), the tint "OverlayColor", the
    // stencil-test multiply render type, and hides.
    void load(const iXmlNode& node) override;
    void updateGeometry() override;
    // Hover and pressed show the overlay and write the stencil; disabled
    // and normal hide it.
    void applyButtonState(eButtonState state) override;

    cPicture* getOverlay() const { return m_overlay; }

    // The tint without "OverlayColor".
    static DXColor defaultOverlayColor();

private:
    cPicture* m_overlay;
};

} // namespace Engine
