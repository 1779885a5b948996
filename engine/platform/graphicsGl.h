// The graphics device over OpenGL 3.3 core: the implementation of the
// graphics layer (graphics.h), private to the platform folder.
//
// One context on the engine's window, one small program that draws sprites
// by the layer's drawing model (texel x vertex colour, the alpha test by
// discard), one sampler object that carries the filters and addressing of
// the current draw (so they belong to the draw, not to the texture), a 1x1
// white texture for "no texture", and two vertex arrays: the sprite
// geometry and a stream for small vertex lists.
#pragma once

#include "engine/platform/graphics.h"
#include "engine/platform/graphicsGlFunctions.h"

#include <SDL.h>

#include <array>
#include <unordered_map>
#include <unordered_set>

namespace Engine::platform {

class cGlGraphics final : public iGraphics, public iMeshGraphics {
public:
    // Takes over a current context on the window; init() finishes the set-up.
    cGlGraphics(tWindowHandle handle, SDL_Window* window, SDL_GLContext context);
    ~cGlGraphics() override;

    // Loads the functions and builds the program and the fixed state; false
    // with the reason.
    bool init(std::string& reason);

    bool getDisplaySize(int& width, int& height) override;
    bool getWorkAreaSize(int& width, int& height) override;
    void getWindowFrame(int frame[4]) override;
    bool enterFullscreen() override;
    bool enterWindow(int left, int top, int width, int height) override;
    void showWindow() override;
    void restoreWindow() override;
    bool getWindowRect(float rect[4]) override;
    float pixelCenterShift() const override { return 0.0f; }

    void setViewport(int width, int height) override;
    void setProjection(const float matrix[16]) override;
    void setRenderState(eRenderState state, uint32_t value) override;
    void setTexture(tTextureId texture) override;
    void setSpriteGeometry(const sGraphicsVertex* vertices, uint32_t vertexCount, const uint16_t* indices,
                           uint32_t indexCount) override;
    void drawIndexed(uint32_t indexBase, uint32_t startIndex, uint32_t triangleCount) override;
    void drawTriangles(const sGraphicsVertex* vertices, uint32_t vertexCount) override;
    void clear(uint32_t color, float depth, uint8_t stencil) override;
    void present() override;
    bool readPixels(int left, int top, int width, int height, std::vector<uint8_t>& rows) override;
    uint32_t getDrawCalls() const override { return m_drawCalls; }

    tTextureId createTexture(uint32_t width, uint32_t height, const uint8_t* pixels) override;
    bool updateTexture(tTextureId texture, uint32_t left, uint32_t top, uint32_t width, uint32_t height,
                       const uint8_t* pixels) override;
    void deleteTexture(tTextureId texture) override;
    bool takesAnyTextureSize() const override { return m_anyTextureSize; }

    // graphicsGlVertexProgram.cpp
    tProgramId createVertexProgram(const std::string& source, std::string& reason) override;
    void deleteVertexProgram(tProgramId program) override;
    void useVertexProgram(tProgramId program) override;
    void setVertexConstants(uint32_t first, const float* registers, uint32_t count) override;

    // graphicsGlMesh.cpp
    iMeshGraphics* getMeshGraphics() override { return this; }
    uint32_t maxBones() const override { return m_maxBones; }
    tBufferId createBuffer(const void* data, uint32_t bytes) override;
    void writeBuffer(tBufferId buffer, const void* data, uint32_t bytes) override;
    void deleteBuffer(tBufferId buffer) override;
    void drawMesh(const sMeshDraw& draw) override;

private:
    // graphicsGlMesh.cpp
    // The bones a mesh draw can take, from the room for vertex uniforms.
    void findMaxBones();
    bool buildMeshProgram(std::string& reason);
    void deleteMeshObjects();
    void setMeshLights(const sMeshDraw& draw);

    // graphicsGlProgram.cpp
    // A program of the vertex stage and the shared texture stage, with the
    // attributes bound in their order; 0 with the reason on failure.
    GLuint linkProgram(const char* vertexSource, const char* const* attributes,
                       GLuint attributeCount, const char* what, std::string& reason);
    // Whether the driver gives linked programs as binaries to keep.
    bool keepsProgramBinaries();
    bool buildProgram(std::string& reason);
    // The projection and the alpha test, as last set, into the sprite
    // program in use: the one place that turns those states into uniforms.
    void applySpriteUniforms();
    void createVertexArray(GLuint& array, GLuint& vertices, GLuint* indices);
    // graphicsGlVertexProgram.cpp
    // The program in use for sprites: the vertex program when one is in
    // use, else the sprite program; with its alpha test and (for a vertex
    // program) its constants.
    void applyVertexProgramUniforms();
    void deleteVertexPrograms();
    // Points the bound array's attributes at the vertex `first` of its buffer.
    void pointAttributes(uint32_t first);

    void bindArray(GLuint array);
    void applyViewport();
    void applyBlend();
    void applyStencil();
    void bindTexture(GLuint name);
    // The draw's minification and magnification filters into the sampler.
    void applyFilters();
    int drawableHeight() const;
    void clearErrors();
    // createTexture, and for the white texture one that always keeps colours.
    tTextureId makeTexture(uint32_t width, uint32_t height, const uint8_t* pixels, bool coverageAllowed);
    // The bound texture's level 0 from 32-bit pixels, or from the alpha alone
    // of white ones, read back as white with that alpha.
    void specifyColour(uint32_t width, uint32_t height, const uint8_t* pixels);
    void specifyCoverage(uint32_t width, uint32_t height, const uint8_t* alpha);
    void expandCoverage(tTextureId texture, uint32_t width, uint32_t height);

    tWindowHandle m_handle;
    SDL_Window* m_window;
    SDL_GLContext m_context;
    sGlFunctions gl;

    struct sSpriteProgram {
        GLuint name = 0;
        GLint projection = -1, alphaTest = -1, alphaRef = -1;
    };
    sSpriteProgram m_sprite;
    GLuint m_sampler = 0;
    GLuint m_white = 0;
    GLuint m_spriteArray = 0, m_spriteVertices = 0, m_spriteIndices = 0;
    uint32_t m_spriteIndexBase = 0;
    GLuint m_streamArray = 0, m_streamVertices = 0;
    GLuint m_boundArray = 0;
    GLuint m_boundTexture = 0;
    // The textures kept as coverage alone (their texels all white).
    std::unordered_set<GLuint> m_coverage;
    // The sampler's filters as last set.
    GLint m_minFilter = GL_NEAREST;
    GLint m_magFilter = GL_NEAREST;
    // Linked programs are kept as binaries and loaded from them.
    bool m_programBinaries = false;
    GLint m_maxTextureSize = 0;
    bool m_anyTextureSize = false;
    // The last projection, which the mesh program needs too.
    std::array<float, 16> m_projection{};
    // Made at the first mesh drawn; a failure is not tried again.
    GLuint m_meshProgram = 0;
    bool m_meshFailed = false;
    GLuint m_meshArray = 0;
    uint32_t m_maxBones = 0;
    struct sMeshUniforms {
        GLint projection = -1, matrices = -1, boneCount = -1, skinned = -1, lighting = -1, ambient = -1;
        GLint materialDiffuse = -1, materialAmbient = -1, materialEmissive = -1;
        GLint lightCount = -1, lightType = -1, lightDiffuse = -1, lightAmbient = -1, lightPosition = -1;
        GLint lightDirection = -1, lightAttenuation = -1, lightSpot = -1, alphaTest = -1, alphaRef = -1;
    } m_mesh;

    struct sVertexProgram {
        GLint constants = -1, alphaTest = -1, alphaRef = -1;
    };
    // By program name; m_vertexProgram is the one in use, or 0.
    std::unordered_map<GLuint, sVertexProgram> m_vertexPrograms;
    GLuint m_vertexProgram = 0;
    std::array<float, vertexConstantCount * 4> m_vertexConstants{};

    std::array<uint32_t, static_cast<size_t>(eRenderState::count)> m_states{};
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    uint32_t m_drawCalls = 0;
};

} // namespace Engine::platform
