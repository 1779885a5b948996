// Mesh resources (kind 5, extension "mesh"): one vertex store and one list
// of 16-bit indices on the render device, in one of four vertex formats,
// and for skinned meshes the bind matrices of their bones (meshFormat.h
// has the file). The mesh keeps the file's vertex and index bytes, so that
// unload and load rebuild the device stores without reading the file again.
//
// The classes differ only in their vertex format; createMesh picks the one
// the file names.
#pragma once

#include "engine/core/resource.h"
#include "engine/media/meshBuffer.h"
#include "engine/media/meshFormat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cResourceManager;

class cMesh : public cResource {
public:
    ~cMesh() override;

    eResourceType getType() const override { return eResourceType::Mesh; }
    // Releases both device stores.
    void unload() override;
    // Makes both device stores from the kept bytes. Needs the render
    // device (an engine error without one); a store the device refuses is
    // reported as the failure of the call that made it.
    void load() override;

    virtual const uint32_t& getVertexFormat() const { return m_data.format; }
    virtual const cMeshBuffer* getVertexBuffer() const { return m_vertexBuffer.get(); }
    virtual const cMeshBuffer* getIndexBuffer() const { return m_indexBuffer.get(); }
    virtual uint32_t getTriangleCount() const { return m_data.triangleCount; }
    virtual uint32_t getVertexCount() const { return m_data.vertexCount; }
    virtual uint32_t getVertexSize() const { return meshVertexSize(m_data.format); }
    // One bind matrix per bone; null for a mesh without bones.
    virtual const std::vector<Matrix4>* getBoneMatrices() const { return nullptr; }

protected:
    // Takes over the parsed file and makes the device stores.
    cMesh(const std::string& name, sMeshData data);

    sMeshData m_data;

private:
    std::unique_ptr<cMeshBuffer> m_vertexBuffer;
    std::unique_ptr<cMeshBuffer> m_indexBuffer;
};

// Position, normal, texture coordinates (32 bytes).
class cMeshPosNormTex : public cMesh {
public:
    cMeshPosNormTex(const std::string& name, sMeshData data) : cMesh(name, std::move(data)) {}
};

// Position, texture coordinates (20 bytes).
class cMeshPosTex : public cMesh {
public:
    cMeshPosTex(const std::string& name, sMeshData data) : cMesh(name, std::move(data)) {}
};

// Position, normal (24 bytes).
class cMeshPosNorm : public cMesh {
public:
    cMeshPosNorm(const std::string& name, sMeshData data) : cMesh(name, std::move(data)) {}
};

// Position, three blend weights, four byte bone numbers, normal, texture
// coordinates (48 bytes), and the bind matrices.
class cSkinnedMesh : public cMesh {
public:
    cSkinnedMesh(const std::string& name, sMeshData data) : cMesh(name, std::move(data)) {}
    const std::vector<Matrix4>* getBoneMatrices() const override { return &m_data.boneMatrices; }
};

// Reads the mesh file through the file system and makes the class its
// format names; the texts of meshFormat.h for a damaged file.
std::unique_ptr<cMesh> createMesh(const std::string& path);
// The mesh of parsed file bytes (the part of createMesh after the read).
std::unique_ptr<cMesh> createMesh(const std::string& name, const uint8_t* data, size_t size);

// The resource manager's loader of kind 5.
std::unique_ptr<cResource> loadMeshResource(const std::string& name);

// The resource manager's typed get of kind 5: the mesh of that path, loaded
// on first use, with one more reference for the caller.
cMesh* getMesh(cResourceManager& resources, const std::string& path);

} // namespace Engine
