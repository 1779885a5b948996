#include "engine/media/textureResource.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/media/deviceFactory.h"

#include <vector>

namespace Engine {

cTexture::cTexture(const std::string& path) : cResource(path)
{
    load();
}

cTexture::cTexture(std::unique_ptr<cDeviceTexture> texture)
{
    deviceTexture = std::move(texture);
}

cTexture::~cTexture()
{
    releaseDeviceTexture();
}

void cTexture::releaseDeviceTexture()
{
    if (m_countedBytes != 0) {
        if (iDeviceFactory* factory = getDeviceFactory())
            factory->removeTextureMemory(m_countedBytes);
        m_countedBytes = 0;
    }
    deviceTexture.reset();
}

namespace {

// What the device holds of a texture: its pixels, and with smaller levels
// each of those down to 1 x 1 (about a third more).
uint32_t textureBytes(uint32_t width, uint32_t height, bool levels)
{
    uint32_t bytes = width * height * 4;
    while (levels && (width > 1 || height > 1)) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        bytes += width * height * 4;
    }
    return bytes;
}

} // namespace

void cTexture::unload()
{
    releaseDeviceTexture();
}

void cTexture::load()
{
    const std::string& name = getName();
    if (name.empty())
        return;
    cFileSystem* files = getFileSystem();
    iDeviceFactory* factory = getDeviceFactory();
    if (!files || !factory)
        throwError("The texture \"" + name + "\" cannot be loaded before the file system and the render device exist.");
    std::vector<uint8_t> bytes;
    files->readFile(name, bytes, eResourceType::Texture);
    const uint32_t size = static_cast<uint32_t>(bytes.size());
    // An empty file has no data pointer, and no data would ask the factory
    // for a blank texture of size 0: it is an image that does not decode.
    static const uint8_t nothing = 0;
    const uint8_t* data = bytes.empty() ? &nothing : bytes.data();

    std::unique_ptr<cDeviceTexture> texture;
    sImageInfo info;
    factory->createTexture(data, &size, texture, PoolManaged, &info, 0, 0, name);
    if (!texture)
        throwError("The texture \"" + name + "\" was not made, although the render device reported no failure.");

    releaseDeviceTexture();
    deviceTexture = std::move(texture);
    const bool levels = m_mipmaps && deviceTexture->buildMipmaps();
    textureWidth = deviceTexture->getWidth();
    textureHeight = deviceTexture->getHeight();
    imageWidth = info.width;
    imageHeight = info.height;
    uExtent = static_cast<float>(imageWidth) / static_cast<float>(textureWidth);
    vExtent = static_cast<float>(imageHeight) / static_cast<float>(textureHeight);
    halfTexelU = 0.5f / static_cast<float>(textureWidth);
    halfTexelV = 0.5f / static_cast<float>(textureHeight);
    m_countedBytes = textureBytes(textureWidth, textureHeight, levels);
    factory->addTextureMemory(m_countedBytes);
}

void cTexture::keepMipmaps()
{
    if (m_mipmaps)
        return;
    m_mipmaps = true;
    if (!deviceTexture || !deviceTexture->buildMipmaps())
        return;
    if (iDeviceFactory* factory = getDeviceFactory()) {
        const uint32_t counted = textureBytes(textureWidth, textureHeight, true);
        factory->addTextureMemory(counted - m_countedBytes);
        m_countedBytes = counted;
    }
}

std::unique_ptr<cResource> loadTextureResource(const std::string& name)
{
    return std::make_unique<cTexture>(name);
}

cTexture* getTexture(cResourceManager& resources, const std::string& path)
{
    return static_cast<cTexture*>(resources.get(path, eResourceType::Texture));
}

cTexture* cResourceManager::getTexture(const std::string& path)
{
    return Engine::getTexture(*this, path);
}

} // namespace Engine
