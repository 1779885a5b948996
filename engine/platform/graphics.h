// The graphics device, and the calls that the render device makes on its
// window (display mode, work area, window frame, placement, full screen,
// showing).
//
// The engine's render device decides everything (modes, transforms, which
// state each draw needs, when to present); this layer only carries it out,
// so a recording implementation can stand beneath the device in tests. One
// implementation draws with OpenGL 3.3 core (graphicsGl.cpp).
//
// The drawing model that the render device and the data's pictures,
// meshes and vertex shaders are made for:
//   - one vertex format: position (x, y, z), a colour word 0xAARRGGBB, one
//     texture coordinate (24 bytes);
//   - colour and alpha = texel x vertex colour; with no texture the texel is
//     opaque white;
//   - the alpha test passes a fragment whose alpha as a byte is greater than
//     the reference; blending adds source x srcBlend and destination x
//     destBlend;
//   - the stencil test compares the reference with the stored value by the
//     stencil function (mask 0xFF) and on pass stores by the pass operation;
//     failing fragments keep the stored value;
//   - sprites: no culling, no depth test, no depth writes (meshes cull,
//     test and write depth: iMeshGraphics);
//   - matrices are row-major and transform row vectors (p' = p x M).
#pragma once

#include "engine/platform/window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::platform {

struct sGraphicsVertex {
    float x = 0;
    float y = 0;
    float z = 0;
    uint32_t color = 0;
    float u = 0;
    float v = 0;
};
static_assert(sizeof(sGraphicsVertex) == 24, "the vertex layout is shared with the device's buffers");

// A texture of the device; 0 is none.
using tTextureId = uint32_t;

// The states that drawing changes; each takes a number or one of the value
// enums below.
enum class eRenderState : uint32_t {
    alphaBlendEnable, // 0 or 1
    alphaTestEnable,  // 0 or 1
    alphaRef,         // 0..255
    srcBlend,         // eBlend
    destBlend,        // eBlend
    stencilEnable,    // 0 or 1
    stencilFunc,      // eStencilFunc
    stencilRef,       // 0..255
    stencilPass,      // eStencilOp
    fillMode,         // eFillMode
    minFilter,        // eFilter
    magFilter,        // eFilter
    addressU,         // eAddress
    addressV,         // eAddress
    count,
};

enum class eBlend : uint32_t { zero, one, srcAlpha, invSrcAlpha, destColor };
enum class eStencilFunc : uint32_t { always, equal };
enum class eStencilOp : uint32_t { keep, replace };
enum class eFillMode : uint32_t { solid, wireframe };
enum class eFilter : uint32_t { point, linear, anisotropic };
enum class eAddress : uint32_t { clamp, mirror };

// Meshes: static vertex and index stores, and one lit, optionally skinned,
// indexed draw of them (per-vertex lights, a material, and vertex blending
// by bone indices).
using tBufferId = uint32_t;

// The vertex format codes that mesh files give (bit flags of the parts a
// vertex has, as the files store them).
enum eMeshVertexFormat : uint32_t {
    meshPosNormTex = 0x112,
    meshPosTex = 0x102,
    meshPosNorm = 0x012,
    // Position, three blend weights, four byte bone indices, normal, uv.
    meshSkinned = 0x111C,
};

// A light, with the fields of the light tables (meshLights.h). Type 1
// point, 2 spot, 3 directional.
struct sMeshLight {
    uint32_t type = 0;
    float diffuse[4] = {};
    float specular[4] = {};
    float ambient[4] = {};
    float position[3] = {};
    float direction[3] = {};
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0;
    float attenuation1 = 0;
    float attenuation2 = 0;
    float theta = 0;
    float phi = 0;
};

// A mesh material; colours red, green, blue, alpha.
struct sMeshMaterial {
    float diffuse[4] = {1, 1, 1, 1};
    float ambient[4] = {1, 1, 1, 1};
    float specular[4] = {1, 1, 1, 1};
    float emissive[4] = {1, 1, 1, 1};
    float power = 0;
};

struct sMeshDraw {
    tBufferId vertices = 0;
    tBufferId indices = 0;
    uint32_t vertexFormat = 0;
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    // Row-major, row vectors. Unskinned: one matrix, the whole placement.
    // Skinned: one per bone, each the bone's pose times the placement.
    const float* matrices = nullptr;
    uint32_t matrixCount = 0;
    bool skinned = false;
    sMeshMaterial material;
    // Lit: colour = emissive + material ambient x (ambient + the lights'
    // ambient) + material diffuse x the lights' diffuse, alpha = material
    // diffuse alpha. Unlit: the texel as it is.
    bool lighting = false;
    float ambient[4] = {};
    const sMeshLight* lights = nullptr;
    uint32_t lightCount = 0;
};

class iMeshGraphics {
public:
    virtual ~iMeshGraphics() = default;
    // Bones a skinned draw can use; indices past it use the last one.
    virtual uint32_t maxBones() const = 0;
    // A store of `bytes` bytes filled from `data` (null: content not yet
    // given); 0 when the device has no room for it.
    virtual tBufferId createBuffer(const void* data, uint32_t bytes) = 0;
    // Copies `bytes` bytes into the store from its start; the store holds
    // at least that many.
    virtual void writeBuffer(tBufferId buffer, const void* data, uint32_t bytes) = 0;
    virtual void deleteBuffer(tBufferId buffer) = 0;
    // Culls counter-clockwise triangles (as seen), tests and writes depth
    // (less or equal), then draws with the current texture, filters,
    // blending, alpha test and stencil; the sprite state is back afterwards.
    virtual void drawMesh(const sMeshDraw& draw) = 0;
};

// Vertex programs: the data's vertex shaders, translated by the media
// layer, on this layer. A program is a sprite vertex stage in GLSL 3.30
// that defines
//   void vertexStage(vec4 position, vec4 color, vec4 texCoord,
//                    out vec4 clipPosition, out vec4 diffuse, out vec4 texCoord0)
// and may read `uniform vec4 uConstants[vertexConstantCount]`. It is given
// the sprite vertex's position (x, y, z, 1), colour (red, green, blue,
// alpha in 0..1) and texture coordinate (u, v, 0, 1); it gives the position
// in the engine's clip space (depth 0..w, as the projection maps it), the
// colour (clamped to 0..1) that multiplies the texel as the vertex colour
// does, and the texture coordinate in its x and y. The texture stage, the
// alpha test, blending and stencil are those of every sprite.
using tProgramId = uint32_t;
inline constexpr uint32_t vertexConstantCount = 96;

class iGraphics {
public:
    virtual ~iGraphics() = default;

    // Display and window.
    // The desktop's size (GetAdapterDisplayMode).
    virtual bool getDisplaySize(int& width, int& height) = 0;
    // The desktop without panels and task bars (SPI_GETWORKAREA).
    virtual bool getWorkAreaSize(int& width, int& height) = 0;
    // What the window system adds around a client area, as the thickness of
    // the left, top, right and bottom edges (AdjustWindowRect); zeros when it
    // cannot tell.
    virtual void getWindowFrame(int frame[4]) = 0;
    // The window covers the whole display; false when the window system
    // refuses.
    virtual bool enterFullscreen() = 0;
    // A window whose client area is at (left, top) with that size.
    virtual bool enterWindow(int left, int top, int width, int height) = 0;
    // Shows the window and brings it to the front.
    virtual void showWindow() = 0;
    // Restores a minimised window and brings it to the front.
    virtual void restoreWindow() = 0;
    // The drawing area in screen pixels: left, top, right, bottom; false
    // when the window is gone (the rectangle is then left as it was).
    virtual bool getWindowRect(float rect[4]) = 0;
    // What a vertex position must be shifted by so that a texel lands on a
    // pixel: -0.5 where pixel centres sit on whole coordinates, 0 where they
    // sit on halves (OpenGL).
    virtual float pixelCenterShift() const = 0;

    // Drawing.
    // The back buffer's area that drawing covers, from its top left.
    virtual void setViewport(int width, int height) = 0;
    virtual void setProjection(const float matrix[16]) = 0;
    virtual void setRenderState(eRenderState state, uint32_t value) = 0;
    virtual void setTexture(tTextureId texture) = 0;
    // The vertices and 16-bit indices that drawIndexed reads; they stay
    // until the next call replaces them.
    virtual void setSpriteGeometry(const sGraphicsVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                                   uint32_t indexCount) = 0;
    // Triangles from the indices at startIndex on; each index counts from
    // the vertex indexBase. Draws that share an indexBase are cheapest.
    virtual void drawIndexed(uint32_t indexBase, uint32_t startIndex, uint32_t triangleCount) = 0;
    // Triangles from the vertices as given, three a triangle.
    virtual void drawTriangles(const sGraphicsVertex* vertices, uint32_t vertexCount) = 0;
    // Colour 0xAARRGGBB, depth and stencil of the whole back buffer.
    virtual void clear(uint32_t color, float depth, uint8_t stencil) = 0;
    // Shows the back buffer.
    virtual void present() = 0;
    // The back buffer's pixels in the rectangle (from the top left) as 24-bit
    // rows, blue, green, red, bottom row first, each row padded to a
    // multiple of 4 bytes; false when the rectangle is empty.
    virtual bool readPixels(int left, int top, int width, int height, std::vector<uint8_t>& rows) = 0;
    // Draw calls since the last present.
    virtual uint32_t getDrawCalls() const = 0;

    // Textures of 32-bit pixels in memory order blue, green, red, alpha, rows
    // from the top, one level. Null pixels give transparent black. 0 when
    // the device cannot make it.
    virtual tTextureId createTexture(uint32_t width, uint32_t height, const uint8_t* pixels) = 0;
    // Replaces the rectangle with tightly packed pixels; false when the
    // rectangle does not fit the texture.
    virtual bool updateTexture(tTextureId texture, uint32_t left, uint32_t top, uint32_t width, uint32_t height,
                               const uint8_t* pixels) = 0;
    virtual void deleteTexture(tTextureId texture) = 0;
    // Textures of any size, with every addressing mode; a device without
    // (it takes powers of two only) is given pictures on a canvas padded to
    // the next powers of two.
    virtual bool takesAnyTextureSize() const { return false; }

    // A vertex program (above) from its source; 0 with the reason when it
    // does not build or the device has none.
    virtual tProgramId createVertexProgram(const std::string& source, std::string& reason)
    {
        reason = "this device runs no vertex programs";
        return 0;
    }
    // Also stops using it.
    virtual void deleteVertexProgram(tProgramId program) {}
    // The program that drawIndexed and drawTriangles draw with from now on;
    // 0 (or one that does not exist) for the fixed vertex stage.
    virtual void useVertexProgram(tProgramId program) {}
    // The constant registers are the device's, not a program's, so that a
    // draw that sets some of them finds the others as earlier draws left
    // them: they keep their values from program to program, start at 0, and
    // take `count` registers of four floats from `first` on; those past the
    // last register are dropped.
    virtual void setVertexConstants(uint32_t first, const float* registers, uint32_t count) {}

    // The mesh drawing of the device; null for a device that draws no
    // meshes.
    virtual iMeshGraphics* getMeshGraphics() { return nullptr; }
};

// Why no graphics device could be made.
enum class eGraphicsFailure {
    none,
    // No window to draw on, or no OpenGL at all.
    noApi,
    // The window's pixel format has no stencil buffer.
    noStencil,
    // OpenGL 3.3 core cannot be had, or the drawing program does not build
    // (CreateDevice).
    noDevice,
};

// The OpenGL device on an engine window that was created with an OpenGL
// pixel format (window.h). Null on failure, with the kind and the system's
// reason.
std::unique_ptr<iGraphics> createGraphics(tWindowHandle window, eGraphicsFailure& failure, std::string& reason);

} // namespace Engine::platform
