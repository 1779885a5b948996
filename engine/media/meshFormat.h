// The binary mesh and animation files: little-endian, every section closed
// by the same 32-bit signature, the bytes "a", "l", "e", "m".
//
// Mesh file: signature, vertex format code, vertex count V, index count I,
// signature, V vertices of the format's size, signature, 3 x (I / 3) 16-bit
// indices (a remainder of I is not stored), signature; the skinned format
// continues with a bone matrix count M, M matrices of 16 floats, signature.
//
// The readers trust no count: every field is read only when the bytes left
// hold it, so a damaged file ends in one of two texts, "Unexpected end of
// source" or "Invalid resource format", thrown as std::string, and never in
// a read past the end or an allocation that the file's size does not back.
#pragma once

#include "engine/core/vectorMath.h"
#include "engine/media/meshMemoryBlock.h"
#include "engine/platform/graphics.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

inline constexpr uint32_t meshSignature = 0x6D656C61;

// The four vertex formats, by the codes that mesh files give.
inline constexpr uint32_t formatPosNormTex = platform::meshPosNormTex;
inline constexpr uint32_t formatPosTex = platform::meshPosTex;
inline constexpr uint32_t formatPosNorm = platform::meshPosNorm;
inline constexpr uint32_t formatSkinned = platform::meshSkinned;

// Bytes per vertex of a format code; 0 for a code that is none of the four.
uint32_t meshVertexSize(uint32_t format);

// Reads the fields of a file held in memory, front to back.
class cMeshReader {
public:
    cMeshReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    size_t left() const { return m_size - m_at; }
    // Each throws "Unexpected end of source" when the bytes left are fewer
    // than the field.
    uint32_t u32();
    float f32();
    Matrix4 matrix();
    // `count` bytes, copied.
    sMemoryBlock block(uint64_t count);
    // A field that must be the signature: "Invalid resource format" when it
    // is not.
    void signature();

private:
    void need(uint64_t count) const;

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

[[noreturn]] void throwUnexpectedEnd();
[[noreturn]] void throwInvalidFormat();

// What a mesh file holds.
struct sMeshData {
    uint32_t format = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    sMemoryBlock vertices;
    sMemoryBlock indices;
    // The skinned format's bind matrices.
    std::vector<Matrix4> boneMatrices;
};

// Parses a whole mesh file. `path` only names the file in the two texts of
// the file's head: "Invalid mesh format. File:" + path when the first
// signature is wrong, "Undefined vertex format. Resource:" + path for a
// format code that is none of the four. Indices that name no vertex make
// the file invalid ("Invalid resource format"): drawing would read past
// the vertices.
sMeshData parseMeshFile(const uint8_t* data, size_t size, const std::string& path);

} // namespace Engine
