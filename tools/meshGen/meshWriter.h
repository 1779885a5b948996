// Writes the engine's binary mesh and animation files (the layouts that
// engine/media/meshFormat.h and animation.h read): little-endian fields,
// each section closed by the signature "alem". Used by the data build's
// mesh generator and by the tests, which also write damaged files with it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace meshgen {

using tMatrix = std::array<float, 16>;

constexpr uint32_t signature = 0x6D656C61;

inline tMatrix identity()
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

inline tMatrix translation(float x, float y, float z)
{
    tMatrix m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

// Turns row vectors about z: (0, 1) goes to (-sin, cos).
inline tMatrix turnZ(float radians, float x = 0, float y = 0, float z = 0)
{
    const float c = std::cos(radians), s = std::sin(radians);
    return {c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

class cWriter {
public:
    cWriter& u32(uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    cWriter& f32(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, 4);
        return u32(bits);
    }
    cWriter& u16(uint16_t value)
    {
        m_bytes.push_back(static_cast<char>(value & 0xFF));
        m_bytes.push_back(static_cast<char>(value >> 8));
        return *this;
    }
    cWriter& u8(uint8_t value)
    {
        m_bytes.push_back(static_cast<char>(value));
        return *this;
    }
    cWriter& sig() { return u32(signature); }
    cWriter& matrix(const tMatrix& m)
    {
        for (float e : m)
            f32(e);
        return *this;
    }
    cWriter& raw(const std::string& bytes)
    {
        m_bytes += bytes;
        return *this;
    }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// A mesh file: the head, the vertex bytes as given, the indices (their
// count is written as indexCount, which may exceed indices.size() by a
// remainder that is not stored), and for the skinned format the bones.
inline std::string meshFile(uint32_t format, uint32_t vertexCount, const std::string& vertexBytes,
                            const std::vector<uint16_t>& indices, uint32_t indexCount,
                            const std::vector<tMatrix>* bones = nullptr)
{
    cWriter w;
    w.sig().u32(format).u32(vertexCount).u32(indexCount).sig().raw(vertexBytes).sig();
    for (uint16_t i : indices)
        w.u16(i);
    w.sig();
    if (bones) {
        w.u32(static_cast<uint32_t>(bones->size()));
        for (const tMatrix& m : *bones)
            w.matrix(m);
        w.sig();
    }
    return w.bytes();
}

struct sKey {
    tMatrix matrix;
    float time;
};
struct sBone {
    uint32_t parent;
    std::vector<sKey> keys;
};

inline std::string animationFile(float length, const std::vector<sBone>& bones)
{
    cWriter w;
    w.sig().u32(static_cast<uint32_t>(bones.size())).f32(length);
    for (const sBone& bone : bones) {
        w.u32(static_cast<uint32_t>(bone.keys.size())).u32(bone.parent);
        for (const sKey& key : bone.keys)
            w.matrix(key.matrix).f32(key.time);
        w.sig();
    }
    return w.bytes();
}

// Vertex writers of the four layouts.
inline void posNormTex(cWriter& w, float x, float y, float z, float nx, float ny, float nz, float u, float v)
{
    w.f32(x).f32(y).f32(z).f32(nx).f32(ny).f32(nz).f32(u).f32(v);
}
inline void posTex(cWriter& w, float x, float y, float z, float u, float v)
{
    w.f32(x).f32(y).f32(z).f32(u).f32(v);
}
inline void posNorm(cWriter& w, float x, float y, float z, float nx, float ny, float nz)
{
    w.f32(x).f32(y).f32(z).f32(nx).f32(ny).f32(nz);
}
// Weights of bones 1 to 3 (the fourth is what they leave), four bone
// numbers, normal, texture coordinates.
inline void skinned(cWriter& w, float x, float y, float z, std::array<float, 3> weights, std::array<uint8_t, 4> bones,
                    float nx, float ny, float nz, float u, float v)
{
    w.f32(x).f32(y).f32(z).f32(weights[0]).f32(weights[1]).f32(weights[2]);
    for (uint8_t b : bones)
        w.u8(b);
    w.f32(nx).f32(ny).f32(nz).f32(u).f32(v);
}

} // namespace meshgen
