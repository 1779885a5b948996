// Vertex-shader resources (kind 3, extension "vsh"): the bytes of a
// vertex-shader file (vs.1.0 or vs.1.1 tokens), kept in memory and handed to
// the device factory, which turns them into a device shader. Unload drops the
// device shader and keeps the bytes; load makes it again from them, without
// reading the file.
//
// Code the factory refuses (deviceFactory.h) leaves the handle 0, and
// sprites that name such a shader are drawn with the fixed vertex format.
#pragma once

#include "engine/core/resource.h"
#include "engine/media/meshMemoryBlock.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class cResourceManager;

class cVertexShaderResource : public cResource {
public:
    // Reads the file through the file system (its error for an unknown
    // path) and asks the factory for the shader. An empty file still
    // reaches the factory, as a block of 0 bytes.
    explicit cVertexShaderResource(const std::string& path);
    // The device shader is released only by unload.
    ~cVertexShaderResource() override = default;

    eResourceType getType() const override { return eResourceType::VertexShader; }
    void unload() override;
    void load() override;

    uint32_t getShader() const { return m_shader; }
    const sMemoryBlock* getBytes() const { return m_bytes.get(); }

private:
    uint32_t m_shader = 0;
    std::unique_ptr<sMemoryBlock> m_bytes;
};

// The resource manager's loader of kind 3.
std::unique_ptr<cResource> loadVertexShaderResource(const std::string& name);

// The resource manager's typed get of kind 3: the vertex shader of that
// path, loaded on first use, with one more reference for the caller. Its
// loader is the device factory's, installed while the render device lives.
cVertexShaderResource* getVertexShader(cResourceManager& resources, const std::string& path);

} // namespace Engine
