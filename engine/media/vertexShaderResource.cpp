/*
 * Reads a vertex shader's file once, in the constructor, and makes the device shader from the kept
 * bytes. load and unload afterwards deal only with the handle m_shader. Both the file system and
 * the render device must exist when a shader is constructed, or it throws.
 */
#include "engine/media/vertexShaderResource.h"

#include "engine/core/errors.h"
#include "engine/core/file.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/media/deviceFactory.h"

#include <vector>

namespace Engine {

cVertexShaderResource::cVertexShaderResource(const std::string& path) : cResource(path)
{
    cFileSystem* files = getFileSystem();
    if (!files)
        throwError("The vertex shader \"" + path + "\" cannot be loaded before the file system exists.");
    std::vector<uint8_t> bytes;
    files->readFile(path, bytes, eResourceType::VertexShader);
    // Has to be set before load, which reads the block without a null check.
    m_bytes = std::make_unique<sMemoryBlock>(bytes.data(), static_cast<uint32_t>(bytes.size()));
    load();
}

void cVertexShaderResource::unload()
{
    // Without a factory there is nothing to call, but the handle is still cleared.
    if (iDeviceFactory* factory = getDeviceFactory())
        factory->deleteVertexShader(&m_shader);
    m_shader = 0;
}

void cVertexShaderResource::load()
{
    iDeviceFactory* factory = getDeviceFactory();
    if (!factory)
        throwError("The vertex shader \"" + getName() + "\" cannot be loaded before the render device exists.");
    const uint32_t size = m_bytes->size();
    factory->createVertexShader(m_bytes->data(), &size, &m_shader, getName());
}

std::unique_ptr<cResource> loadVertexShaderResource(const std::string& name)
{
    return std::make_unique<cVertexShaderResource>(name);
}

cVertexShaderResource* getVertexShader(cResourceManager& resources, const std::string& path)
{
    return static_cast<cVertexShaderResource*>(resources.get(path, eResourceType::VertexShader));
}

cVertexShaderResource* cResourceManager::getVertexShader(const std::string& path)
{
    // Qualified because the member's name hides the free function.
    return Engine::getVertexShader(*this, path);
}

} // namespace Engine
