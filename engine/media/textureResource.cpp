/*
 * Loads image files into device textures and keeps the render device's byte count in step with
 * them. load reads the file, has the factory build a texture and only then swaps it in, so a load
 * that throws leaves the previous texture, sizes and count as they were. Releases go through
 * releaseDeviceTexture, which uses m_countedBytes to take back what load added.
 */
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
    // Zero means nothing is counted: a wrapped texture, or one already released.
    if (m_countedBytes != 0) {
        // The factory may already be gone; the texture is then still dropped, without a count to
        // correct.
        if (iDeviceFactory* factory = getDeviceFactory())
            factory->removeTextureMemory(m_countedBytes);
        m_countedBytes = 0;
    }
    deviceTexture.reset();
}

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

    // Must come before m_countedBytes is overwritten below, since it subtracts the old texture's
    // amount.
    releaseDeviceTexture();
    deviceTexture = std::move(texture);
    textureWidth = deviceTexture->getWidth();
    textureHeight = deviceTexture->getHeight();
    imageWidth = info.width;
    imageHeight = info.height;
    // A 100 x 60 image in a 128 x 64 texture gives extents 0.78125 and 0.9375, and adds 32768
    // bytes to the count.
    uExtent = static_cast<float>(imageWidth) / static_cast<float>(textureWidth);
    vExtent = static_cast<float>(imageHeight) / static_cast<float>(textureHeight);
    halfTexelU = 0.5f / static_cast<float>(textureWidth);
    halfTexelV = 0.5f / static_cast<float>(textureHeight);
    m_countedBytes = textureWidth * textureHeight * 4;
    factory->addTextureMemory(m_countedBytes);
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
    // The qualification is needed: inside the member, its own name hides the free function.
    return Engine::getTexture(*this, path);
}

} // namespace Engine
