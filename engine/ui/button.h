// The texture button: a button that shows each state by swapping the
// control's picture for the state's texture. Each of the four textures is
// held with one reference of its own.
#pragma once

#include "engine/ui/buttonPrototype.h"

#include <array>

namespace Engine {

class cTexture;

class cButton : public cButtonPrototype {
public:
    explicit cButton(cView* parent);
    cButton(const cButton& source);
    ~cButton() override;

    // The prototype's keys; the picture becomes the normal texture, then
    // "texture_pressed", "texture_hover" and "texture_disabled" (each the
    // picture again when empty or missing).
    void load(const iXmlNode& node) override;
    // The picture shows the state's texture; states without one, and values
    // outside 0 to 3, keep the current picture.
    void applyButtonState(eButtonState state) override;

    // Null for none; states outside 0 to 3 have none.
    cTexture* getStateTexture(eButtonState state) const;

private:
    // Normal, pressed, hover, disabled.
    std::array<cTexture*, 4> m_textures{};
};

} // namespace Engine
