// Mesh file bytes as the mesh reader takes them: a damaged file must end in
// one of the reader's texts, never in a read past the end or an allocation
// the file does not back; a file it accepts has indices within its
// vertices and exactly the bytes its counts say.
#include "engine/media/meshFormat.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try {
        const Engine::sMeshData mesh = Engine::parseMeshFile(data, size, "fuzz.mesh");
        const uint32_t vertexSize = Engine::meshVertexSize(mesh.format);
        if (vertexSize == 0 || mesh.vertices.size() != uint64_t{mesh.vertexCount} * vertexSize
            || mesh.indices.size() != uint64_t{mesh.triangleCount} * 6)
            std::abort();
        for (uint32_t i = 0; i + 1 < mesh.indices.size(); i += 2)
            if ((mesh.indices.bytes[i] | mesh.indices.bytes[i + 1] << 8) >= int(mesh.vertexCount))
                std::abort();
    } catch (const std::string&) {
    }
    return 0;
}
