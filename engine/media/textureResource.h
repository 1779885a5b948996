// Textures: image files loaded into device textures, shared as resources
// of kind 0, with the numbers that sprite drawing needs to map an image
// onto a texture that may be larger than it.
//
// The device factory places an image unscaled at the top left of its
// texture, so the image covers 0..uExtent horizontally and 0..vExtent
// vertically of the texture's coordinates (image size over texture size);
// half a texel is 0.5 over the texture's size. Users read the fields
// directly. The sizes stay when the texture is unloaded.
//
// The render device counts the bytes of the textures that exist: a texture
// adds width × height × 4 when it loads one and takes back exactly what it
// added when it releases it (unload, reload or destruction), so the count
// stays exact across reloads. A wrapped texture was never counted.
#pragma once

#include "engine/core/resource.h"
#include "engine/media/deviceTexture.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class cResourceManager;

class cTexture : public cResource, public sSpriteTexture {
public:
    // Loads the image file of that path (the resource name) at once. A
    // missing file raises the file system's error, an image that cannot be
    // made into a texture the device factory's; then no texture exists.
    explicit cTexture(const std::string& path);
    // Takes over a device texture that its maker fills (font pages): no
    // name, extents 1, half texels and sizes 0; nothing is loaded or
    // counted.
    explicit cTexture(std::unique_ptr<cDeviceTexture> texture);
    ~cTexture() override;

    eResourceType getType() const override { return eResourceType::Texture; }
    // Releases the device texture; the sizes stay.
    void unload() override;
    // Loads again from the name (a wrapped texture has none: nothing
    // happens). The texture held before is released only once the new one
    // exists.
    void load() override;

    float halfTexelU = 0.0f;
    float halfTexelV = 0.0f;
    uint32_t textureWidth = 0;
    uint32_t textureHeight = 0;
    uint32_t imageWidth = 0;
    uint32_t imageHeight = 0;

private:
    void releaseDeviceTexture();

    // What this texture added to the render device's count.
    uint32_t m_countedBytes = 0;
};

// The resource manager's loader of kind 0.
std::unique_ptr<cResource> loadTextureResource(const std::string& name);

// The resource manager's typed get of kind 0: the texture of that path,
// loaded on first use, with one more reference for the caller. Its loader
// is the device factory's, installed while the render device lives.
cTexture* getTexture(cResourceManager& resources, const std::string& path);

} // namespace Engine
