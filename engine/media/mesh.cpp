/*
 * Creates mesh resources from file bytes and keeps their vertex and index stores on the render
 * device. createMesh parses the bytes and picks the class by vertex format; the cMesh constructor
 * then takes over the parsed data and calls load, so a mesh that was constructed has its stores.
 * unload drops only the stores, and m_data stays behind for the next load. The render device must
 * therefore exist before a mesh is created.
 */
#include "engine/media/mesh.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/media/deviceFactory.h"

namespace Engine {

// During construction the virtual call reaches cMesh::load, not an override in a derived class. An
// exception from it means that no mesh comes into being.
cMesh::cMesh(const std::string& name, sMeshData data) : cResource(name), m_data(std::move(data))
{
    load();
}

cMesh::~cMesh()
{
    unload();
}

void cMesh::unload()
{
    m_vertexBuffer.reset();
    m_indexBuffer.reset();
}

void cMesh::load()
{
    iDeviceFactory* factory = getDeviceFactory();
    if (!factory)
        throwError("The mesh \"" + getName() + "\" cannot be loaded before the render device exists.");
    // Both stores are built in locals and moved into the members at the end, so an exception on
    // the way releases the new ones and leaves the members as they were.
    std::unique_ptr<cMeshBuffer> vertices, indices;
    // Takes a number of indices, not bytes: 100 triangles ask for 300 indices, which
    // m_data.indices holds as 600 bytes.
    const tResult indexResult = factory->createIndexBuffer(3 * m_data.triangleCount, indices, PoolManaged);
    if (indexResult < 0)
        reportD3DError(indexResult, "CreateIndexBuffer(...)");
    const tResult vertexResult =
        factory->createVertexBuffer(m_data.vertexCount, getVertexSize(), m_data.format, vertices, PoolManaged);
    if (vertexResult < 0)
        reportD3DError(vertexResult, "CreateVertexBuffer(...)");
    vertices->write(m_data.vertices.data(), m_data.vertices.size());
    indices->write(m_data.indices.data(), m_data.indices.size());
    m_vertexBuffer = std::move(vertices);
    m_indexBuffer = std::move(indices);
}

std::unique_ptr<cMesh> createMesh(const std::string& name, const uint8_t* data, size_t size)
{
    sMeshData parsed = parseMeshFile(data, size, name);
    switch (parsed.format) {
    case formatPosNormTex:
        return std::make_unique<cMeshPosNormTex>(name, std::move(parsed));
    case formatPosTex:
        return std::make_unique<cMeshPosTex>(name, std::move(parsed));
    case formatPosNorm:
        return std::make_unique<cMeshPosNorm>(name, std::move(parsed));
    // Only the skinned format is left here, since parseMeshFile throws for codes outside the four.
    default:
        return std::make_unique<cSkinnedMesh>(name, std::move(parsed));
    }
}

std::unique_ptr<cMesh> createMesh(const std::string& path)
{
    cFileSystem* files = getFileSystem();
    if (!files)
        throwError("The mesh \"" + path + "\" cannot be loaded before the file system exists.");
    std::vector<uint8_t> bytes;
    files->readFile(path, bytes);
    return createMesh(path, bytes.data(), bytes.size());
}

std::unique_ptr<cResource> loadMeshResource(const std::string& name)
{
    return createMesh(name);
}

cMesh* getMesh(cResourceManager& resources, const std::string& path)
{
    // The cast is unchecked and relies on the loader for the Mesh kind making cMesh objects, as
    // loadMeshResource does.
    return static_cast<cMesh*>(resources.get(path, eResourceType::Mesh));
}

cMesh* cResourceManager::getMesh(const std::string& path)
{
    // The qualification is needed: inside the class the member's name hides the free function.
    return Engine::getMesh(*this, path);
}

} // namespace Engine
