// The render device: the engine's one drawing service.
//
// It owns the graphics device on the application's window, chooses between
// a window and full screen, maps the game's fixed design space (x from 0 to
// the configured width, y from 0 to the height, y growing downwards) onto
// the back buffer, and runs the frame: beginFrame presents the previous
// frame and opens the sprite batch, the views queue sprites, endFrame
// clears, draws the runs in order and the letterbox, assembles the
// statistics, and leaves the frame to be presented by the next beginFrame
// (so that the game updates its views while the frame waits, and the back
// buffer keeps the last frame for a screenshot). It is also the device
// factory that the resources make their textures with.
//
// In a window the client area has exactly the design size. In full screen
// the back buffer has the display's size and the design space is scaled
// into the largest centred 4:3 area of it; black bars cover the rest.
//
// A mode change (Alt+Enter, the options screen) is a request that the next
// beginFrame applies by setting the mode up again, which re-reads every
// configuration key. A mode that the window system refuses is tried once;
// the device then stays in the mode the window is in.
//
// The statistics and debug text of each frame (getShownText) is drawn last,
// at the top left, in the system font (systemFont.h).
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/mathTypes.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/singleton.h"
#include "engine/core/vectorMath.h"
#include "engine/media/deviceFactory.h"
#include "engine/media/mask.h"
#include "engine/media/meshRenderer.h"
#include "engine/media/renderDeviceState.h"
#include "engine/media/spriteBatch.h"
#include "engine/media/systemFont.h"
#include "engine/platform/graphics.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// The render device as the engine's views and layout code see it.
class iRenderDevice : public cSingleton<iRenderDevice> {
public:
    virtual ~iRenderDevice() = default;

    virtual void beginFrame() = 0;
    virtual void endFrame() = 0;
    // The design size.
    virtual int32_t getHeight() const = 0;
    virtual int32_t getWidth() const = 0;
    virtual void requestModeChange(bool request) = 0;
    virtual bool isModeChangeRequested() const = 0;
    virtual uint32_t getSpriteCapacity() const = 0;
    virtual void setSpriteCapacity(uint32_t capacity) = 0;
    // A JPEG of a design-space rectangle into the common folder; all zero
    // is the whole design area.
    virtual void saveScreenshot(const std::wstring& name, float x0, float y0, float x1, float y1) = 0;
    virtual void drawMesh(sMeshRecord* record, uint32_t renderType) = 0;
    virtual void drawSprite(const sSprite& sprite, const sSpriteTexture* texture, uint32_t renderType) = 0;
    // An empty name draws without texture; otherwise the texture resource
    // of that name is taken (loaded when needed), drawn and released.
    virtual void drawSpriteByName(const sSprite& sprite, const std::string& textureName, uint32_t renderType) = 0;
    // Appends the text and a line break to the frame's debug text.
    virtual void setDebugText(const std::wstring& text) = 0;
    // The window (full screen) or its client area, in screen pixels: left,
    // top, right, bottom; unchanged when the window is gone.
    virtual void getWindowSize(float rect[4]) = 0;
    virtual void setWireframe(bool on) = 0;
    // Two members of the device that do nothing: the first takes its
    // argument and leaves it, the second answers a flag nothing sets.
    virtual void reserved(void* argument) {}
    virtual bool reservedFlag() const { return false; }
    // The hit mask of a picture (mask.h).
    virtual void loadMask(const std::string& path, tHitMask& mask) = 0;
    // Window pixels to design coordinates, and design coordinates to screen
    // pixels.
    virtual void screenToView(const Vector2& in, Vector2& out) = 0;
    virtual void windowToView(const Vector2& in, Vector2& out) = 0;
    // Design space to back buffer: identity in a window, scale then offset
    // in full screen.
    virtual const Matrix4& getScreenTransform() const = 0;
    virtual const Matrix4& getProjectionMatrix() const = 0;
    virtual const Matrix4& getViewMatrix() const = 0;
};

// Null outside the device's lifetime.
inline iRenderDevice* getRenderDevice() { return iRenderDevice::getInstance(); }

// The largest centred 4:3 area of a display and the scale of the design
// space into it.
struct sDisplayArea {
    int32_t width = 0;
    int32_t height = 0;
    float offsetX = 0;
    float offsetY = 0;
};
sDisplayArea fitDisplayArea(int32_t displayWidth, int32_t displayHeight);
// The left-handed off-centre orthographic projection: x from left to right
// and y from bottom to top onto -1..1, z from zNear to zFar onto 0..1.
Matrix4 orthoOffCenter(float left, float right, float bottom, float top, float zNear, float zFar);

// Pixels read back from the back buffer: height rows of width pixels, three
// bytes each (blue, green, red), bottom row first, each row padded to a
// multiple of 4 bytes, as a 24-bit device-independent bitmap holds them.
struct sScreenCapture {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rows;
};

// Also the device factory of the resources (deviceFactory.h) and the core's
// render device (serviceHooks.h).
class cRenderDevice final : public iRenderDevice, public iDeviceFactory, public iCoreRenderDevice {
public:
    // The OpenGL device on the start description's window. Fails with
    // "Object already exist." for a second device, "Can't create
    // Direct3D." without a usable window or OpenGL, "Default video card
    // dosn't support stensil buffer." without a stencil buffer (these three
    // as plain texts), and with an engine error naming the reason when
    // OpenGL 3.3 core cannot be had.
    explicit cRenderDevice(const cApplicationDesc& desc);
    // On a given graphics device (the window's is not made).
    cRenderDevice(const cApplicationDesc& desc, std::shared_ptr<platform::iGraphics> graphics);
    // Writes the mode and the capacity back into the settings.
    ~cRenderDevice() override;

    // The application's factory for the render-device slot.
    static cOwnedService createService(cApplicationDesc& desc);

    void beginFrame() override;
    void endFrame() override;
    int32_t getHeight() const override { return m_height; }
    int32_t getWidth() const override { return m_width; }
    void requestModeChange(bool request) override { m_modeChangeRequested = request; }
    bool isModeChangeRequested() const override { return m_modeChangeRequested; }
    uint32_t getSpriteCapacity() const override { return m_batch.getCapacity(); }
    // Stores the capacity and makes the sprite arrays anew for it.
    void setSpriteCapacity(uint32_t capacity) override;
    void saveScreenshot(const std::wstring& name, float x0, float y0, float x1, float y1) override;
    void drawMesh(sMeshRecord* record, uint32_t renderType) override;
    void drawSprite(const sSprite& sprite, const sSpriteTexture* texture, uint32_t renderType) override;
    void drawSpriteByName(const sSprite& sprite, const std::string& textureName, uint32_t renderType) override;
    // Ends the frame's open run of sprites; the next sprite with the key
    // continues in a run of its own, even one with the same key. Nothing
    // outside a frame.
    void closeRun(const cSpriteBatch::sKey& key);
    // The light state of a mesh run's draw: with the record's lighting on,
    // the light table it names (its ambient colour as the 32-bit render
    // state keeps it, and its lights), and none when the number is past the
    // last table; with it off, lighting off and no lights. Depth and culling
    // are the graphics layer's mesh draw's own.
    void setupMeshLighting(const sMeshRecord& record, platform::sMeshDraw& draw) const;
    void setDebugText(const std::wstring& text) override;
    void getWindowSize(float rect[4]) override;
    void setWireframe(bool on) override;
    void loadMask(const std::string& path, tHitMask& mask) override;
    void screenToView(const Vector2& in, Vector2& out) override;
    void windowToView(const Vector2& in, Vector2& out) override;
    const Matrix4& getScreenTransform() const override { return m_screenTransform; }
    const Matrix4& getProjectionMatrix() const override { return m_projection; }
    const Matrix4& getViewMatrix() const override { return m_view; }

    bool takesAnyTextureSize() const override { return m_graphics->takesAnyTextureSize(); }
    // The texture resources count the bytes of the textures they make.
    void addTextureMemory(uint32_t bytes) override { m_textureMemory += bytes; }
    void removeTextureMemory(uint32_t bytes) override { m_textureMemory -= bytes; }
    uint32_t getTextureMemory() const { return m_textureMemory; }

    // The system font, made when there is none (at creation and after each
    // reset); releasing it drops it with what it had drawn, and frames then
    // show their text nowhere until it is made again.
    void createSystemFont();
    void releaseSystemFont();
    bool hasSystemFont() const { return m_systemFont != nullptr; }

    bool isFullscreen() const { return m_fullscreen; }
    bool isInFrame() const { return m_inFrame; }
    float getFps() const { return m_fps; }
    const sDisplayArea& getDisplayArea() const { return m_area; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The debug text of the last frame, statistics included, as it is to be
    // shown at the top left in getTextColor().
    const std::wstring& getShownText() const { return m_shownText; }
    uint32_t getTextColor() const { return m_fontColor; }
    uint32_t getBackColor() const { return m_backColor; }
    const cSpriteBatch& getBatch() const { return m_batch; }
    // The mesh drawing with the light tables of the configuration.
    const cMeshRenderer& getMeshRenderer() const { return m_meshes; }
    // The back buffer under a design-space rectangle (all zero: the whole
    // design area); false when the rectangle holds no pixel.
    bool captureScreen(float x0, float y0, float x1, float y1, sScreenCapture& capture);

    // The two black bars around the area, two triangles each.
    static std::array<platform::sGraphicsVertex, 12> buildLetterbox(const sDisplayArea& area, int32_t displayWidth,
                                                                    int32_t displayHeight);

    platform::iGraphics& getGraphics() { return *m_graphics; }
    const std::shared_ptr<platform::iGraphics>& getGraphicsHandle() const { return m_graphics; }

protected:
    // The pool is not used: every texture lives where the driver puts it. A
    // texture the device refuses is out of video memory, or an invalid call
    // for an empty size.
    tResult makeTexture(uint32_t width, uint32_t height, uint32_t pool, const uint8_t* pixels,
                        std::unique_ptr<cDeviceTexture>& texture) override;
    // The pool is not used either: the driver places mesh stores too.
    tResult makeBuffer(uint32_t bytes, uint32_t pool, std::unique_ptr<cMeshBuffer>& buffer) override;
    uint32_t makeVertexProgram(const std::string& source, std::string& reason) override
    {
        return m_graphics->createVertexProgram(source, reason);
    }
    void freeVertexProgram(uint32_t program) override { m_graphics->deleteVertexProgram(program); }

private:
    void create();
    void readConfiguration();
    bool windowFitsWorkArea();
    void setupMode();
    void initRenderState();
    // The sprite batch's arrays made anew for the capacity: at creation,
    // after each reset and when the capacity is set.
    void createSpriteBuffers();
    // The frame's sprites drawn from the batch, run by run; counts the
    // triangles.
    void flush();
    void resetDevice();
    void measureFrameRate();
    std::wstring statisticsText() const;
    void saveConfiguration();
    // The batch's drawer of mesh runs: the mesh, then the sprite state back.
    static uint32_t drawMeshRun(platform::iGraphics& graphics, sMeshRecord& record, void* device);
    // The state sprites draw with after a mesh: point magnification (the
    // one filter a sprite run's stencil pass keeps from the run before).
    // Lighting, culling, depth and the sprite program the graphics layer's
    // mesh draw puts back itself.
    void restoreSpriteState();

    std::shared_ptr<platform::iGraphics> m_graphics;
    cRenderStates m_states;
    Matrix4 m_projection;
    Matrix4 m_view;
    bool m_modeChangeRequested = false;
    bool m_fullscreen = false;
    // True while no finished frame waits to be presented.
    bool m_presented = true;
    bool m_inFrame = false;
    uint32_t m_backColor = 0xFF000000;
    cSpriteBatch m_batch;
    cMeshRenderer m_meshes;
    bool m_letterboxBuilt = false;
    std::array<platform::sGraphicsVertex, 12> m_letterbox{};
    std::wstring m_debugText;
    std::wstring m_shownText;
    // Null while released.
    std::unique_ptr<cSystemFont> m_systemFont;
    uint32_t m_triangleCount = 0;
    bool m_showTriangles = false;
    bool m_showFps = false;
    bool m_showCursorPos = false;
    uint32_t m_fontColor = 0xFFFFFFFF;
    bool m_wireframe = false;
    int32_t m_displayWidth = 0;
    int32_t m_displayHeight = 0;
    int32_t m_width = 800;
    int32_t m_height = 600;
    int32_t m_workWidth = 0;
    int32_t m_workHeight = 0;
    sDisplayArea m_area;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    Matrix4 m_screenTransform;
    float m_fpsTime = 0;
    float m_fps = 0;
    uint32_t m_frameCount = 0;
    uint32_t m_textureMemory = 0;
};

} // namespace Engine
