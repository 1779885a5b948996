/*
 * Turns a frame's sprites and meshes into vertices, 16-bit indices and a list of runs for flush()
 * to draw. open() empties the arrays, drawSprite() and drawMesh() extend or replace the single
 * open run, and close() lists the last one. The open run lives outside m_runs, so it is not in the
 * list until something closes it. Texture, shader, constants and mesh are kept as plain pointers,
 * so what they point to must live until the runs have been flushed.
 */
#include "engine/media/spriteBatch.h"

#include "engine/core/resource.h"

#include <algorithm>

namespace Engine {

namespace {

using platform::sGraphicsVertex;

// Reserving for more than this many sprites up front only costs memory; a
// frame that needs more grows the arrays. It also keeps a huge
// "reserve_sprite_count" from failing at start-up.
constexpr uint32_t maxReservedSprites = 1u << 18;

struct sColorF {
    float a, r, g, b;
};

sColorF unpackColor(uint32_t c)
{
    return {static_cast<float>(c >> 24) / 255.0f, static_cast<float>((c >> 16) & 0xFF) / 255.0f,
            static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f};
}

// Clamps, then rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128. Without the clamp, a sum
// slightly above 1 or below 0 could spill into the neighbouring channel when packColor() shifts
// it.
uint32_t packChannel(float c)
{
    if (c >= 1.0f)
        return 255;
    if (c <= 0.0f)
        return 0;
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

uint32_t packColor(const sColorF& c)
{
    return packChannel(c.a) << 24 | packChannel(c.r) << 16 | packChannel(c.g) << 8 | packChannel(c.b);
}

} // namespace

void sSprite::releaseShader()
{
    if (vertexShader)
        vertexShader->release();
    // With the field cleared, a second call does nothing instead of releasing the reference twice.
    vertexShader = nullptr;
}

cSpriteBatch::cSpriteBatch(uint32_t capacity) : m_capacity(capacity)
{
    createBuffers();
}

void cSpriteBatch::createBuffers()
{
    // Swapping with an empty vector gives the memory back, which clear() would not do. In an open
    // frame the arrays hold queued sprites, so they stay.
    if (!m_open) {
        std::vector<platform::sGraphicsVertex>().swap(m_vertices);
        std::vector<uint16_t>().swap(m_indices);
    }
    // Room is counted for plain quads, 4 vertices and 6 indices each. A grid takes more: 2 cells
    // per side need 9 vertices and 24 indices.
    const size_t reserved = std::min(m_capacity, maxReservedSprites);
    m_vertices.reserve(4 * reserved);
    m_indices.reserve(6 * reserved);
}

void cSpriteBatch::open()
{
    // Clearing keeps the allocated memory, so later frames reuse what an earlier one grew to.
    m_vertices.clear();
    m_indices.clear();
    m_runs.clear();
    m_openRun = sRenderRun();
    m_indexBase = 0;
    m_open = true;
}

// Compares addresses, not contents: two constant lists with equal values at different addresses
// still split the run.
bool cSpriteBatch::sameKey(const sKey& key) const
{
    return m_openRun.texture == key.texture && m_openRun.renderType == key.renderType
           && m_openRun.vertexShader == key.vertexShader && m_openRun.constants == key.constants;
}

void cSpriteBatch::closeRun(const sKey& key)
{
    if (!m_open)
        return;
    m_runs.push_back(m_openRun);
    m_openRun = sRenderRun();
    m_openRun.texture = key.texture;
    m_openRun.renderType = key.renderType;
    m_openRun.vertexShader = key.vertexShader;
    m_openRun.constants = key.constants;
    // The new run starts where the arrays end now, so this must happen before the next sprite's
    // vertices and indices are written.
    m_openRun.startIndex = static_cast<uint32_t>(m_indices.size());
    m_openRun.baseVertex = static_cast<uint32_t>(m_vertices.size());
    m_openRun.indexBase = m_indexBase;
}

// The order matters: first the index base is settled, then the run is chosen, which copies that
// base, and only then is the geometry appended and counted in the open run.
void cSpriteBatch::drawSprite(const sSprite& sprite, const sSpriteTexture* texture, uint32_t renderType)
{
    if (!m_open)
        return;
    const uint32_t n = sprite.subdivisions;
    if (n == 0 || n > maxSubdivisions)
        return;
    const uint32_t vertexCount = (n + 1) * (n + 1);

    const sKey key{texture ? texture->deviceTexture.get() : nullptr, renderType, sprite.vertexShader,
                   sprite.constants};
    const auto frameVertices = static_cast<uint32_t>(m_vertices.size());
    // With base 0 and 65532 vertices queued, a quad makes 65536, which still fits, as its last
    // vertex is number 65535. The quad after that would make 65540, so the base moves to 65536 and
    // its indices start at 0 again.
    const bool pastIndexRange = frameVertices - m_indexBase + vertexCount > indexRange;
    if (pastIndexRange)
        m_indexBase = frameVertices;
    // A mesh adds no vertices, so an empty vertex array alone does not show that the open run is
    // unused. The frame's first sprite only fills in the key, as the fresh run already starts at
    // 0; closing it would list an empty run.
    if (!m_vertices.empty() || m_openRun.mesh) {
        if (m_openRun.mesh || !sameKey(key) || pastIndexRange)
            closeRun(key);
    } else {
        m_openRun.texture = key.texture;
        m_openRun.renderType = key.renderType;
        m_openRun.vertexShader = key.vertexShader;
        m_openRun.constants = key.constants;
    }

    const float uScale = texture ? texture->uExtent : 1.0f;
    const float vScale = texture ? texture->vExtent : 1.0f;
    if (n == 1)
        writeQuad(sprite, uScale, vScale);
    else
        writeGrid(sprite, n, uScale, vScale);
    m_openRun.vertexCount += vertexCount;
    // Two triangles per cell: n = 2 adds 8 triangles over 9 vertices.
    m_openRun.primitiveCount += 2 * n * n;
}

// A plain quad: the grid's four corners, where the interpolation gives
// exactly the corners' positions and colours.
void cSpriteBatch::writeQuad(const sSprite& sprite, float uScale, float vScale)
{
    const sSpritePlacement& p = m_placement;
    auto place = [&p](float x, float y, uint32_t color, float u, float v) {
        if (p.fullscreen)
            return sGraphicsVertex{x * p.scaleX + p.offsetX, y * p.scaleY + p.offsetY, 0, color, u, v};
        return sGraphicsVertex{x + p.pixelShift, y + p.pixelShift, 0, color, u, v};
    };
    // Fits 16 bits because drawSprite() has already moved m_indexBase if this quad would have
    // passed the index range.
    const auto a = static_cast<uint16_t>(m_vertices.size() - m_indexBase);
    const float u0 = uScale * sprite.uStart, u1 = uScale * sprite.uEnd;
    const float v0 = vScale * sprite.vStart, v1 = vScale * sprite.vEnd;
    m_vertices.push_back(place(sprite.x0, sprite.y0, sprite.color0, u0, v0));
    m_vertices.push_back(place(sprite.x1, sprite.y1, sprite.color1, u1, v0));
    m_vertices.push_back(place(sprite.x2, sprite.y2, sprite.color2, u0, v1));
    m_vertices.push_back(place(sprite.x3, sprite.y3, sprite.color3, u1, v1));
    const uint16_t d = a + 2;
    // Two triangles, (a, d, a+1) and (a+1, d, d+1), share the diagonal between corners 1 and 2.
    // writeGrid() cuts its cells the same way.
    const uint16_t cell[6] = {a, d, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), d,
                              static_cast<uint16_t>(d + 1)};
    m_indices.insert(m_indices.end(), cell, cell + 6);
}

void cSpriteBatch::writeGrid(const sSprite& sprite, uint32_t n, float uScale, float vScale)
{
    const sSpritePlacement& p = m_placement;
    const sColorF c0 = unpackColor(sprite.color0), c1 = unpackColor(sprite.color1);
    const sColorF c2 = unpackColor(sprite.color2), c3 = unpackColor(sprite.color3);
    // P0 + (P1 - P0) s + (P2 - P0) t + (P3 - P1 - P2 + P0) s t
    const float ax = sprite.x1 - sprite.x0, ay = sprite.y1 - sprite.y0;
    const float bx = sprite.x2 - sprite.x0, by = sprite.y2 - sprite.y0;
    // The s t term is zero for a parallelogram and bends the grid for other shapes. With corner x
    // values 0, 10, 0 and 14, ax is 10, bx 0 and cx 4, so the centre lies at 5 + 0 + 1 = 6, the
    // mean of the four.
    const float cx = sprite.x3 - sprite.x1 - sprite.x2 + sprite.x0;
    const float cy = sprite.y3 - sprite.y1 - sprite.y2 + sprite.y0;

    const uint32_t base = static_cast<uint32_t>(m_vertices.size()) - m_indexBase;
    for (uint32_t i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        for (uint32_t j = 0; j <= n; ++j) {
            const float s = static_cast<float>(j) / static_cast<float>(n);
            float x = sprite.x0 + ax * s + bx * t + cx * s * t;
            float y = sprite.y0 + ay * s + by * t + cy * s * t;
            if (p.fullscreen) {
                x = x * p.scaleX + p.offsetX;
                y = y * p.scaleY + p.offsetY;
            } else {
                x += p.pixelShift;
                y += p.pixelShift;
            }
            // The corner weights sum to 1. At a corner one weight is 1 and the others 0, so that
            // corner keeps its own colour.
            const float w0 = (1 - s) * (1 - t), w1 = s * (1 - t), w2 = (1 - s) * t, w3 = s * t;
            const sColorF c{w0 * c0.a + w1 * c1.a + w2 * c2.a + w3 * c3.a, w0 * c0.r + w1 * c1.r + w2 * c2.r + w3 * c3.r,
                            w0 * c0.g + w1 * c1.g + w2 * c2.g + w3 * c3.g, w0 * c0.b + w1 * c1.b + w2 * c2.b + w3 * c3.b};
            const float u = uScale * (sprite.uStart + s * (sprite.uEnd - sprite.uStart));
            const float v = vScale * (sprite.vStart + t * (sprite.vEnd - sprite.vStart));
            m_vertices.push_back({x, y, 0, packColor(c), u, v});
        }
    }
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c) {
            // a is the cell's first vertex and d the one a row further on; a row has n + 1
            // vertices. For n = 2 and base 0, the cell at r = 1, c = 0 has a = 3 and d = 6, giving
            // 3, 6, 4 and 4, 6, 7.
            const auto a = static_cast<uint16_t>(base + r * (n + 1) + c);
            const auto d = static_cast<uint16_t>(base + (r + 1) * (n + 1) + c);
            const uint16_t cell[6] = {a, d, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1), d,
                                      static_cast<uint16_t>(d + 1)};
            m_indices.insert(m_indices.end(), cell, cell + 6);
        }
}

void cSpriteBatch::drawMesh(sMeshRecord* record, uint32_t renderType)
{
    if (!m_open)
        return;
    // Lists the open run before replacing it, unless the frame has nothing queued yet.
    if (!m_vertices.empty() || m_openRun.mesh)
        m_runs.push_back(m_openRun);
    m_openRun = sRenderRun();
    m_openRun.startIndex = static_cast<uint32_t>(m_indices.size());
    m_openRun.baseVertex = static_cast<uint32_t>(m_vertices.size());
    m_openRun.indexBase = m_indexBase;
    m_openRun.renderType = renderType;
    m_openRun.mesh = record;
}

void cSpriteBatch::close()
{
    if (!m_open)
        return;
    // A run just started by closeRun() may have received no sprite; it is dropped here. The arrays
    // and the list stay as they are for flush() until the next open().
    if (m_openRun.primitiveCount > 0 || m_openRun.mesh)
        m_runs.push_back(m_openRun);
    m_openRun = sRenderRun();
    m_open = false;
}

} // namespace Engine
