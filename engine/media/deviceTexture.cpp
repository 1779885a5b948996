/*
 * Wraps one texture object of the graphics device: create makes it, update rewrites part of it,
 * and the destructor deletes it if the device still exists.
 */
#include "engine/media/deviceTexture.h"

namespace Engine {

std::unique_ptr<cDeviceTexture> cDeviceTexture::create(const std::shared_ptr<platform::iGraphics>& graphics,
                                                       uint32_t width, uint32_t height, const uint8_t* pixels)
{
    if (!graphics)
        return nullptr;
    const platform::tTextureId id = graphics->createTexture(width, height, pixels);
    if (!id)
        return nullptr;
    // The constructor is private, which rules out std::make_unique here.
    return std::unique_ptr<cDeviceTexture>(new cDeviceTexture(graphics, id, width, height));
}

cDeviceTexture::~cDeviceTexture()
{
    // The locked pointer keeps the device alive until the delete call returns.
    if (std::shared_ptr<platform::iGraphics> graphics = m_graphics.lock())
        graphics->deleteTexture(m_id);
}

bool cDeviceTexture::update(uint32_t left, uint32_t top, uint32_t width, uint32_t height, const uint8_t* pixels)
{
    std::shared_ptr<platform::iGraphics> graphics = m_graphics.lock();
    return graphics && graphics->updateTexture(m_id, left, top, width, height, pixels);
}

} // namespace Engine
