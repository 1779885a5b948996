// The sprite batch: every picture, button, glyph and effect reaches the
// screen as a sprite, a quad given by four corners with a colour each, a
// rectangle of texture coordinates and a texture, optionally cut into a
// grid of cells.
//
// During a frame each sprite becomes vertices and 16-bit indices in two
// arrays, and consecutive sprites that share texture, render type, vertex
// shader and shader constants (the key) form one run. A mesh is a run of
// its own. At the end of the frame the runs are drawn in submission order,
// one indexed draw each, with the states that the run's render type
// selects; a state is sent to the device only when it changes.
//
// Limits that the arrays do not have: they grow past the reserved capacity
// when a frame needs more, and a frame may hold more vertices than 16-bit
// indices reach. Indices count from the frame's first vertex until a sprite
// would need a vertex number past 65535; from then on they count from that
// sprite's first vertex (the run is closed there and continued with the same
// key), and so on.
#pragma once

#include "engine/core/vectorMath.h"
#include "engine/media/deviceTexture.h"
#include "engine/platform/graphics.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

class cRenderStates;
class cResource;
struct sMeshRecord;

// The render type: the word of flags every control carries. Bits not named
// here have no effect on drawing.
enum eRenderType : uint32_t {
    // Multiplicative blend as renderMultiply; in full screen the run's
    // magnification is point sampling.
    renderMultiplyPoint = 0x1,
    // No alpha blending and no alpha test.
    renderOpaque = 0x2,
    // Before its normal draw the run writes 1 into the stencil where its
    // alpha exceeds 0x88, without changing colour.
    renderStencilWrite = 0x4,
    // Draws only where the stencil holds 1.
    renderStencilTest = 0x8,
    renderLinear = 0x20,
    // source x destination colour + destination x source alpha.
    renderMultiply = 0x40,
    // Anisotropic filtering unless renderLinear is set.
    renderAnisotropic = 0x80,
    // Alpha reference 0xA0 instead of 0, unless a stencil bit is set.
    renderAlphaRefHigh = 0x100,
    // Mirrored texture addressing instead of clamped.
    renderMirror = 0x200,
};

// One entry of a sprite's vertex-shader constants: `count` registers of
// four floats from `firstRegister` on.
struct sShaderConstant {
    uint32_t firstRegister = 0;
    const float* registers = nullptr;
    uint32_t count = 0;
};
using tShaderConstants = std::vector<sShaderConstant>;

struct sSprite {
    // Corner 1 lies along the grid's first axis from corner 0, corner 2
    // along the second, corner 3 opposite corner 0. Colours are 0xAARRGGBB.
    float x0 = 0, y0 = 0;
    uint32_t color0 = 0xFFFFFFFF;
    float x1 = 0, y1 = 0;
    uint32_t color1 = 0xFFFFFFFF;
    float x2 = 0, y2 = 0;
    uint32_t color2 = 0xFFFFFFFF;
    float x3 = 0, y3 = 0;
    uint32_t color3 = 0xFFFFFFFF;
    // Cells per side; 1 for a plain quad. 0, or more than maxSubdivisions,
    // draws nothing.
    uint32_t subdivisions = 1;
    // The vertex-shader resource (one reference held), or null for the
    // fixed vertex format.
    cResource* vertexShader = nullptr;
    // u start at corner 0's column, u end at corner 1's; v start at corner
    // 0's row, v end at corner 2's.
    float uStart = 0, vStart = 0, uEnd = 1, vEnd = 1;
    const tShaderConstants* constants = nullptr;

    // Releases the shader's reference and clears the field.
    void releaseShader();
};

// One draw of the batch.
struct sRenderRun {
    const cDeviceTexture* texture = nullptr;
    // First index of the run in the frame's indices.
    uint32_t startIndex = 0;
    uint32_t primitiveCount = 0;
    uint32_t vertexCount = 0;
    uint32_t renderType = 0;
    // The run's first vertex in the frame's vertices.
    uint32_t baseVertex = 0;
    // The vertex that the run's indices count from: 0 unless the frame holds
    // more vertices than 16-bit indices reach.
    uint32_t indexBase = 0;
    const cResource* vertexShader = nullptr;
    const tShaderConstants* constants = nullptr;
    // Set for a mesh run.
    sMeshRecord* mesh = nullptr;
};

// Where design coordinates land in the back buffer.
struct sSpritePlacement {
    bool fullscreen = false;
    // Full screen: x x scaleX + offsetX, y x scaleY + offsetY.
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;
    // Window: added to x and y (the device's pixel-centre convention).
    float pixelShift = 0;
};

class cSpriteBatch {
public:
    // Draws a mesh run's record and returns its triangles.
    using tMeshDrawer = uint32_t (*)(platform::iGraphics& graphics, sMeshRecord& record, void* context);

    // The largest grid whose vertices still fit one run's 16-bit indices.
    static constexpr uint32_t maxSubdivisions = 255;
    // Vertex numbers that 16-bit indices reach.
    static constexpr uint32_t indexRange = 65536;

    // With its arrays made for the capacity.
    explicit cSpriteBatch(uint32_t capacity = 1024);

    // Sprites a frame is expected to hold; setting it leaves the arrays as
    // they are until createBuffers().
    uint32_t getCapacity() const { return m_capacity; }
    void setCapacity(uint32_t capacity) { m_capacity = capacity; }
    // Makes the frame's arrays anew for the capacity: the old ones' memory
    // is given back and room for 4 x capacity vertices and 6 x capacity
    // indices reserved. Between frames; in an open frame the queued sprites
    // are kept and room is only added.
    void createBuffers();
    void setPlacement(const sSpritePlacement& placement) { m_placement = placement; }
    // The device's view times projection; a run with a vertex shader gets
    // its transpose in constants 0 to 3, so that "m4x4 oPos, v0, c0" places
    // vertices as the fixed format does.
    void setViewProjection(const Matrix4& viewProjection);
    // Who draws mesh runs; without a drawer a mesh run keeps its place and
    // its states and draws nothing.
    void setMeshDrawer(tMeshDrawer drawer, void* context)
    {
        m_meshDrawer = drawer;
        m_meshDrawerContext = context;
    }

    // Empties the frame and accepts sprites until close().
    void open();
    bool isOpen() const { return m_open; }
    // Queue one sprite or one mesh; ignored while the batch is closed.
    void drawSprite(const sSprite& sprite, const sSpriteTexture* texture, uint32_t renderType);
    void drawMesh(sMeshRecord* record, uint32_t renderType);
    // Ends the frame's queueing: the open run joins the list when it has
    // triangles or a mesh.
    void close();

    // Draws the closed runs in order; returns the triangles drawn.
    uint32_t flush(platform::iGraphics& graphics, cRenderStates& states, bool wireframe);

    const std::vector<sRenderRun>& getRuns() const { return m_runs; }
    const std::vector<platform::sGraphicsVertex>& getVertices() const { return m_vertices; }
    const std::vector<uint16_t>& getIndices() const { return m_indices; }

    // What consecutive sprites share to be one run.
    struct sKey {
        const cDeviceTexture* texture = nullptr;
        uint32_t renderType = 0;
        const cResource* vertexShader = nullptr;
        const tShaderConstants* constants = nullptr;
    };
    // Appends the open run and starts a new one with the key at the frame's
    // next index; the next sprite of that key joins it. Only while open.
    void closeRun(const sKey& key);

private:
    bool sameKey(const sKey& key) const;
    void writeGrid(const sSprite& sprite, uint32_t n, float uScale, float vScale);
    void writeQuad(const sSprite& sprite, float uScale, float vScale);
    // Returns the triangles drawn.
    uint32_t drawRun(platform::iGraphics& graphics, const sRenderRun& run);

    uint32_t m_capacity;
    sSpritePlacement m_placement;
    std::array<float, 16> m_shaderTransform{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    tMeshDrawer m_meshDrawer = nullptr;
    void* m_meshDrawerContext = nullptr;
    bool m_open = false;
    std::vector<platform::sGraphicsVertex> m_vertices;
    std::vector<uint16_t> m_indices;
    std::vector<sRenderRun> m_runs;
    sRenderRun m_openRun;
    // The vertex that the indices being written count from.
    uint32_t m_indexBase = 0;
};

} // namespace Engine
