/*
 * Parses mesh files from memory into sMeshData. parseMeshFile walks the file front to back with
 * cMeshReader, whose reads check the remaining bytes before they advance. Signatures between the
 * sections reveal a count that does not match the data. Errors are thrown as std::string, so a
 * handler for std::exception does not catch them.
 */
#include "engine/media/meshFormat.h"

#include <cstring>

namespace Engine {

namespace {

struct sFormatSize {
    uint32_t format;
    uint32_t size;
};

constexpr sFormatSize formatSizes[] = {
    {formatPosNormTex, 32},
    {formatPosTex, 20},
    {formatPosNorm, 24},
    {formatSkinned, 48},
};

uint32_t readLe32(const uint8_t* p)
{
    // Each byte is widened before its shift, since shifting a promoted int by 24 could run into
    // the sign bit.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

uint32_t meshVertexSize(uint32_t format)
{
    for (const sFormatSize& entry : formatSizes)
        if (entry.format == format)
            return entry.size;
    return 0;
}

void throwUnexpectedEnd()
{
    throw std::string("Unexpected end of source");
}

void throwInvalidFormat()
{
    throw std::string("Invalid resource format");
}

void cMeshReader::need(uint64_t count) const
{
    // The count is 64 bits wide so that products of file counts arrive unwrapped. As every advance
    // follows this check, m_at never passes m_size and left() cannot underflow.
    if (count > left())
        throwUnexpectedEnd();
}

uint32_t cMeshReader::u32()
{
    need(4);
    const uint32_t value = readLe32(m_data + m_at);
    m_at += 4;
    return value;
}

float cMeshReader::f32()
{
    const uint32_t bits = u32();
    float value;
    // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

Matrix4 cMeshReader::matrix()
{
    need(64);
    Matrix4 m;
    for (float& e : m.m)
        e = f32();
    return m;
}

sMemoryBlock cMeshReader::block(uint64_t count)
{
    need(count);
    sMemoryBlock copy(m_data + m_at, static_cast<uint32_t>(count));
    m_at += static_cast<size_t>(count);
    return copy;
}

void cMeshReader::signature()
{
    if (u32() != meshSignature)
        throwInvalidFormat();
}

sMeshData parseMeshFile(const uint8_t* data, size_t size, const std::string& path)
{
    cMeshReader reader(data, size);
    // Checked by hand rather than through signature(), so that a short or foreign file gets the
    // text with its path. The reader then skips the same four bytes.
    if (size < 4 || readLe32(data) != meshSignature)
        throw std::string("Invalid mesh format. File:" + path);
    reader.u32();
    sMeshData mesh;
    mesh.format = reader.u32();
    const uint32_t vertexSize = meshVertexSize(mesh.format);
    if (vertexSize == 0)
        throw std::string("Undefined vertex format. Resource:" + path);

    mesh.vertexCount = reader.u32();
    const uint32_t indexCount = reader.u32();
    // Rounds down: an index count of 10 gives 3 triangles, so 18 index bytes are read below.
    mesh.triangleCount = indexCount / 3;
    reader.signature();
    mesh.vertices = reader.block(uint64_t{mesh.vertexCount} * vertexSize);
    reader.signature();
    mesh.indices = reader.block(uint64_t{mesh.triangleCount} * 6);
    reader.signature();
    for (uint32_t i = 0; i < mesh.indices.size(); i += 2) {
        const uint32_t index = uint32_t(mesh.indices.bytes[i]) | uint32_t(mesh.indices.bytes[i + 1]) << 8;
        if (index >= mesh.vertexCount)
            throwInvalidFormat();
    }

    if (mesh.format == formatSkinned) {
        const uint32_t count = reader.u32();
        // Checked before the reserve, so a damaged count cannot ask for more memory than the file
        // could fill.
        if (uint64_t{count} * 64 > reader.left())
            throwUnexpectedEnd();
        mesh.boneMatrices.reserve(count);
        for (uint32_t i = 0; i < count; ++i)
            mesh.boneMatrices.push_back(reader.matrix());
        reader.signature();
    }
    return mesh;
}

} // namespace Engine
