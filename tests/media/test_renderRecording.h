// A graphics layer that draws nothing and writes every call into a journal,
// for the tests of what the render device and the sprite batch decide: the
// states they send, the draws, the order, the modes. The display, work area
// and window frame are the test's to choose.
#pragma once

#include "engine/platform/graphics.h"

#include <array>
#include <cstdio>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <vector>

namespace rwtest {

// Takes the place of a real graphics layer: questions are answered from public fields, and actions
// such as state changes and draws add a line of text to `log`. A test sets the fields before the
// device uses them, lets it work, and then compares the lines, or a part of them picked by
// linesFrom. Lines for geometry hold only counts, so the vertices, indices and projection are
// copied into fields of their own. stateName supplies the word for a render state in those lines.
inline const char* stateName(Engine::platform::eRenderState state)
{
    // The enum's value is the index, so the words must stand in the enum's order.
    static constexpr std::array names{"alphaBlendEnable", "alphaTestEnable", "alphaRef", "srcBlend",  "destBlend",
                                      "stencilEnable",    "stencilFunc",     "stencilRef", "stencilPass", "fillMode",
                                      "minFilter",        "magFilter",       "addressU",   "addressV"};
    // This stops the build when a state is added without a word; it cannot notice two words in the
    // wrong order.
    static_assert(names.size() == static_cast<size_t>(Engine::platform::eRenderState::count));
    return names[static_cast<size_t>(state)];
}

// The vertex program methods and takesAnyTextureSize are not overridden here, so the base class's
// versions answer them.
class RecordingGraphics : public Engine::platform::iGraphics {
public:
    bool getDisplaySize(int& width, int& height) override
    {
        width = displayWidth;
        height = displayHeight;
        return true;
    }
    bool getWorkAreaSize(int& width, int& height) override
    {
        width = workWidth;
        height = workHeight;
        return true;
    }
    void getWindowFrame(int out[4]) override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = frame[i];
    }
    bool enterFullscreen() override
    {
        // The line is written before the answer, so a refused attempt shows in the journal too.
        // With fullscreenWorks false a test can see what the device does next.
        log.push_back("fullscreen");
        return fullscreenWorks;
    }
    bool enterWindow(int left, int top, int width, int height) override
    {
        log.push_back("window " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " "
                      + std::to_string(height));
        return windowWorks;
    }
    void showWindow() override { log.push_back("show"); }
    void restoreWindow() override { log.push_back("restore"); }
    bool getWindowRect(float rect[4]) override
    {
        for (int i = 0; i < 4; ++i)
            rect[i] = windowRect[i];
        return true;
    }
    float pixelCenterShift() const override { return pixelShift; }

    void setViewport(int width, int height) override
    {
        log.push_back("viewport " + std::to_string(width) + " " + std::to_string(height));
    }
    void setProjection(const float matrix[16]) override
    {
        // The sixteen values are copied, because the pointer need only be valid during the call.
        projection.assign(matrix, matrix + 16);
        log.push_back("projection");
    }
    void setRenderState(Engine::platform::eRenderState state, uint32_t value) override
    {
        // Values are written in decimal: 0x88 appears as 136.
        log.push_back(std::string(stateName(state)) + " " + std::to_string(value));
    }
    void setTexture(Engine::platform::tTextureId texture) override
    {
        log.push_back("texture " + std::to_string(texture));
    }
    void setSpriteGeometry(const Engine::platform::sGraphicsVertex* v, uint32_t vertexCount, const uint16_t* i,
                           uint32_t indexCount) override
    {
        // Each call replaces the geometry of the one before. Four vertices with six indices give
        // the line "geometry 4 6".
        vertices.assign(v, v + vertexCount);
        indices.assign(i, i + indexCount);
        log.push_back("geometry " + std::to_string(vertexCount) + " " + std::to_string(indexCount));
    }
    void drawIndexed(uint32_t baseVertex, uint32_t startIndex, uint32_t triangleCount) override
    {
        // The last number counts triangles, not indices.
        log.push_back("draw " + std::to_string(baseVertex) + " " + std::to_string(startIndex) + " "
                      + std::to_string(triangleCount));
        ++drawCalls;
    }
    void drawTriangles(const Engine::platform::sGraphicsVertex* v, uint32_t vertexCount) override
    {
        // Kept apart from `vertices`, so that a direct draw does not overwrite the sprite
        // geometry.
        triangles.assign(v, v + vertexCount);
        log.push_back("triangles " + std::to_string(vertexCount));
        ++drawCalls;
    }
    void clear(uint32_t color, float depth, uint8_t stencil) override
    {
        char text[64];
        // The colour always takes eight hex digits: 0xFF404040 with depth 1 and stencil 0 gives
        // "clear FF404040 1 0".
        std::snprintf(text, sizeof text, "clear %08X %g %u", color, depth, stencil);
        log.push_back(text);
    }
    void present() override
    {
        log.push_back("present");
        // The count covers one frame, so it has to be read before present.
        drawCalls = 0;
    }
    bool readPixels(int left, int top, int width, int height, std::vector<uint8_t>& rows) override
    {
        log.push_back("read " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(width) + " "
                      + std::to_string(height));
        if (width <= 0 || height <= 0)
            return false;
        // Rows of three bytes a pixel are rounded up to a multiple of 4: a width of 30 gives 90
        // bytes, padded to 92, and 20 such rows make 1840 zero bytes.
        rows.assign(static_cast<size_t>(height) * ((static_cast<size_t>(width) * 3 + 3) & ~size_t(3)), 0);
        return true;
    }
    uint32_t getDrawCalls() const override { return drawCalls; }

    Engine::platform::tTextureId createTexture(uint32_t width, uint32_t height, const uint8_t*) override
    {
        // Ids count up from 1 and are not reused after a delete. A side of 0 yields 0 and uses up
        // no id.
        return width && height ? ++lastTexture : 0;
    }
    bool updateTexture(Engine::platform::tTextureId, uint32_t, uint32_t, uint32_t, uint32_t, const uint8_t*) override
    {
        // Updates succeed whatever the id or area, and leave no line.
        return true;
    }
    void deleteTexture(Engine::platform::tTextureId texture) override
    {
        log.push_back("delete texture " + std::to_string(texture));
    }

    // The journal's lines from `first` on that begin with one of the
    // prefixes.
    std::vector<std::string> linesFrom(size_t first, std::initializer_list<const char*> prefixes = {}) const
    {
        std::vector<std::string> out;
        for (size_t i = first; i < log.size(); ++i) {
            // Without prefixes every line from `first` on is kept.
            bool keep = prefixes.size() == 0;
            // A prefix must match at the very start: "texture" keeps "texture 1" but not "delete
            // texture 1".
            for (const char* p : prefixes)
                keep = keep || log[i].rfind(p, 0) == 0;
            if (keep)
                out.push_back(log[i]);
        }
        return out;
    }

    int displayWidth = 1024;
    int displayHeight = 768;
    // The work area is 28 lower than the display, so a test can tell which of the two the device
    // used.
    int workWidth = 1024;
    int workHeight = 740;
    int frame[4] = {0, 0, 0, 0};
    float windowRect[4] = {0, 0, 800, 600};
    // Pixel centres on whole coordinates, so that a test sees the shift
    // applied (the OpenGL device's is 0).
    float pixelShift = -0.5f;
    bool fullscreenWorks = true;
    bool windowWorks = true;

    // Nothing here empties the journal; a test can note its size and pass that to linesFrom as
    // `first`.
    std::vector<std::string> log;
    std::vector<float> projection;
    std::vector<Engine::platform::sGraphicsVertex> vertices;
    std::vector<uint16_t> indices;
    std::vector<Engine::platform::sGraphicsVertex> triangles;
    uint32_t drawCalls = 0;
    Engine::platform::tTextureId lastTexture = 0;
};

} // namespace rwtest
