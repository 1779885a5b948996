// The TrueType text texture: a texture (resource kind 7) into which one
// whole text is rasterised, white on black with the brightness as the
// opacity, in the face "Curier New" at 10 points (13 pixels), bold, with hard
// edges. fontconfig substitutes the default face for that name.
//
// Text lines create these directly, one per text, not through the resource
// manager; every change of the text renders it again into a new device
// texture. These textures are not added to the render device's
// texture-memory count, and so never taken from it.
#pragma once

#include "engine/media/textureResource.h"

#include <string>

namespace Engine {

class cTrueTypeFont : public cTexture {
public:
    // Stores the text and renders it.
    explicit cTrueTypeFont(const std::wstring& text);

    // Unloading is the texture's: the device texture is released.
    eResourceType getType() const override { return eResourceType::TrueTypeFont; }
    // Renders again.
    void load() override;

    virtual void setText(const std::wstring& text);
    // Replaces the device texture with one showing the text; an empty text
    // leaves a 1 x 1 resource without a device texture. A face that cannot
    // be found raises an engine error.
    virtual void render();

    const std::wstring& getText() const { return m_text; }

private:
    std::wstring m_text;
};

} // namespace Engine
