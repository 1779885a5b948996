// Textures on the render device, and what drawing reads of a texture.
//
// A cDeviceTexture is one texture object of the graphics device: 32-bit
// pixels (bytes blue, green, red, alpha; rows from the top), one level
// unless it is given smaller ones, of a fixed size. Its owner deletes it;
// one that outlives its device (the device was destroyed first) just
// forgets its object, which died with the device.
//
// sSpriteTexture is what a sprite is drawn with: the device texture and the
// share of it that the image covers. Images are placed unscaled at the top
// left of a texture that may be larger, so texture coordinates 0..1 of the
// image become 0..uExtent and 0..vExtent of the texture. The texture
// resource derives from it, so that a sprite drawn by resource name finds it
// behind the resource.
#pragma once

#include "engine/platform/graphics.h"

#include <cstdint>
#include <memory>

namespace Engine {

class cDeviceTexture {
public:
    // On that graphics device. Null when there is none, or when it cannot
    // make a texture of that size. Null pixels give transparent black.
    static std::unique_ptr<cDeviceTexture> create(const std::shared_ptr<platform::iGraphics>& graphics,
                                                  uint32_t width, uint32_t height, const uint8_t* pixels);
    ~cDeviceTexture();

    cDeviceTexture(const cDeviceTexture&) = delete;
    cDeviceTexture& operator=(const cDeviceTexture&) = delete;

    // Replaces a rectangle with tightly packed pixels; false when the
    // rectangle does not fit or the device is gone.
    bool update(uint32_t left, uint32_t top, uint32_t width, uint32_t height, const uint8_t* pixels);

    uint32_t getWidth() const { return m_width; }
    uint32_t getHeight() const { return m_height; }
    platform::tTextureId getId() const { return m_id; }

private:
    cDeviceTexture(std::weak_ptr<platform::iGraphics> graphics, platform::tTextureId id, uint32_t width,
                   uint32_t height)
        : m_graphics(std::move(graphics)), m_id(id), m_width(width), m_height(height)
    {
    }

    std::weak_ptr<platform::iGraphics> m_graphics;
    platform::tTextureId m_id;
    uint32_t m_width;
    uint32_t m_height;
};

struct sSpriteTexture {
    // Null draws as opaque white.
    std::unique_ptr<cDeviceTexture> deviceTexture;
    // Image size over texture size.
    float uExtent = 1.0f;
    float vExtent = 1.0f;
};

} // namespace Engine
