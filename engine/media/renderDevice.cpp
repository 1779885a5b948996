/*
 * Runs the game's drawing on one graphics device: it settles the window or full-screen mode,
 * collects sprites and meshes in a batch and draws them once a frame. Both constructors end in
 * create(), and resetDevice() repeats its mode-dependent steps when a mode change is applied. In
 * each, setupMode() must precede initRenderState(), which builds the projection and screen
 * transform from the mode and scales found there. endFrame() flushes the batch, which calls back
 * into drawMeshRun() for mesh runs, and the next beginFrame() presents the result.
 */
#include "engine/media/renderDevice.h"

#include "engine/core/constants.h"
#include "engine/core/errors.h"
#include "engine/core/keyValueStore.h"
#include "engine/core/log.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/timer.h"
#include "engine/media/meshBuffer.h"
#include "engine/media/meshRecord.h"

#include <algorithm>

namespace Engine {

namespace {

using platform::eBlend;
using platform::eFillMode;
using platform::eRenderState;

// The shortest time over which measureFrameRate() averages; a longer one gives a steadier figure
// that reacts later.
constexpr float fpsInterval = 0.2f;
// Depth is cleared to the far end so that whatever tests depth in front of
// the sprites passes.
constexpr float clearDepth = 1.0f;

std::shared_ptr<platform::iGraphics> openGraphics(platform::tWindowHandle window)
{
    platform::eGraphicsFailure failure = platform::eGraphicsFailure::none;
    std::string reason;
    std::unique_ptr<platform::iGraphics> graphics = platform::createGraphics(window, failure, reason);
    // The first two failures throw bare string literals, so a handler must catch const char* to
    // see them; the last goes through throwError() with the reason from the graphics layer.
    switch (failure) {
    case platform::eGraphicsFailure::none:
        break;
    case platform::eGraphicsFailure::noApi:
        throw "Can't create Direct3D.";
    case platform::eGraphicsFailure::noStencil:
        throw "Default video card dosn't support stensil buffer.";
    case platform::eGraphicsFailure::noDevice:
        throwError("Can't create the graphics device (OpenGL 3.3 core is needed): " + reason
                   + ". Check the graphics driver.");
    }
    return graphics;
}

// Runs inside the constructor's initializer list, because m_states is bound to *m_graphics right
// after it and a null handle would be dereferenced before the constructor body could test it.
std::shared_ptr<platform::iGraphics> checked(std::shared_ptr<platform::iGraphics> graphics)
{
    if (!graphics)
        throw "Can't create Direct3D.";
    return graphics;
}

// Splits 0xAARRGGBB into red, green, blue, alpha order, each from 0 to 1: 0x80FF0000 gives (1, 0,
// 0, 0.502).
DXColor unpackColor(uint32_t argb)
{
    return {static_cast<float>((argb >> 16) & 0xFF) / 255.0f, static_cast<float>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(argb & 0xFF) / 255.0f, static_cast<float>(argb >> 24) / 255.0f};
}

// Colours go through the store's float colour and back to 0xAARRGGBB.
void readColor(cKeyValueStore& store, const char* section, const char* key, uint32_t& argb)
{
    // The present value is the starting colour, so when getColor() leaves it alone the default is
    // what gets packed again.
    DXColor color = unpackColor(argb);
    store.getColor(section, key, color);
    argb = packColor(color);
}

void logError(const std::string& text)
{
    // Without a log manager the message is dropped, so a refused mode does not become an error of
    // its own.
    if (cLogManager* logs = getLogManager())
        logs->getLog(L"error", false).write("%s", text);
}

// The colour as the 32-bit render state keeps it.
void quantize(const DXColor& color, float out[4])
{
    const uint32_t packed = packColor(color);
    out[0] = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(packed & 0xFF) / 255.0f;
    out[3] = static_cast<float>(packed >> 24) / 255.0f;
}

} // namespace

// m_graphics is declared before m_states in the class and so is initialized first; swapping the
// two members would bind m_states to a handle not yet set.
cRenderDevice::cRenderDevice(const cApplicationDesc& desc)
    : m_graphics(openGraphics(desc.m_window)), m_states(*m_graphics)
{
    create();
}

cRenderDevice::cRenderDevice(const cApplicationDesc& desc, std::shared_ptr<platform::iGraphics> graphics)
    : m_graphics(checked(std::move(graphics))), m_states(*m_graphics)
{
    create();
}

cOwnedService cRenderDevice::createService(cApplicationDesc& desc)
{
    return makeOwnedService<cRenderDevice>(desc);
}

void cRenderDevice::create()
{
    // A scale of 1 on each axis is the identity, so the three matrices are usable until
    // initRenderState() sets the real ones.
    m_view.fromScale({1, 1, 1});
    m_screenTransform = m_view;
    m_projection = m_view;

    m_workWidth = m_workHeight = 0;
    m_graphics->getWorkAreaSize(m_workWidth, m_workHeight);
    m_displayWidth = m_displayHeight = 0;
    m_graphics->getDisplaySize(m_displayWidth, m_displayHeight);
    // The display is measured only here, so m_area and the display size stay the same through
    // later mode changes. The scales that follow assume an 800 x 600 design until setupMode() has
    // read the configured size.
    m_area = fitDisplayArea(m_displayWidth, m_displayHeight);
    m_scaleX = static_cast<float>(m_area.width) / 800.0f;
    m_scaleY = static_cast<float>(m_area.height) / 600.0f;

    // The batch keeps a plain function and this pointer for mesh runs, so the device has to stay
    // at its address as long as the batch may draw.
    m_batch.setMeshDrawer(&cRenderDevice::drawMeshRun, this);
    // The mode is set before the window is shown, and it also reads the sprite capacity that
    // createSpriteBuffers() works from.
    setupMode();
    m_graphics->showWindow();
    createSpriteBuffers();
    initRenderState();
    createSystemFont();
}

cRenderDevice::~cRenderDevice()
{
    saveConfiguration();
}

// A size below one pixel is not a design space: that side stays as it was,
// and the log says why.
void cRenderDevice::readConfiguration()
{
    // This runs again at each reset and replaces the members with the stored values. A size, mode
    // or capacity that is to outlast a mode change must therefore be in the settings before the
    // reset.
    if (cSettings* settings = getSettings()) {
        getPositiveInt(*settings, "graphics", "width", m_width);
        getPositiveInt(*settings, "graphics", "height", m_height);
        settings->getBool("graphics", "fullscreen", m_fullscreen);
        uint32_t capacity = m_batch.getCapacity();
        // The capacity changes only when the key was read; the arrays follow in
        // createSpriteBuffers(), which both callers of setupMode() run afterwards.
        if (settings->getUInt("graphics", "reserve_sprite_count", capacity))
            m_batch.setCapacity(capacity);
    }
    if (cConstants* constants = getConstants()) {
        readColor(*constants, "graphics", "sys_font_color", m_fontColor);
        constants->getBool("graphics", "show_triangles", m_showTriangles);
        constants->getBool("graphics", "show_fps", m_showFps);
        constants->getBool("graphics", "show_cursor_pos", m_showCursorPos);
        readColor(*constants, "graphics", "back_color", m_backColor);
        m_meshes.setLightTables(readLightTables(*constants));
    }
}

void cRenderDevice::saveConfiguration()
{
    cSettings* settings = getSettings();
    if (!settings)
        return;
    // These are the values in force, not those first asked for: after a refused full screen, false
    // is stored.
    settings->setInt("graphics", "width", m_width);
    settings->setInt("graphics", "height", m_height);
    settings->setBool("graphics", "fullscreen", m_fullscreen);
    settings->setUInt("graphics", "reserve_sprite_count", m_batch.getCapacity());
}

bool cRenderDevice::windowFitsWorkArea()
{
    int frame[4] = {0, 0, 0, 0};
    m_graphics->getWindowFrame(frame);
    // The frame holds the border widths left, top, right and bottom. With borders 8, 31, 8, 8 an
    // 800 x 600 design needs 816 x 639, and an exact fit counts as fitting.
    return m_width + frame[0] + frame[2] <= m_workWidth && m_height + frame[1] + frame[3] <= m_workHeight;
}

// The window system may refuse a mode. Then the device keeps the mode the
// window is in instead of retrying forever: full screen refused leaves a
// window, a window refused leaves full screen.
void cRenderDevice::setupMode()
{
    readConfiguration();
    // A window too big for the work area is replaced by full screen. The setting is changed along
    // with the member, or the next readConfiguration() would bring the window back.
    if (!m_fullscreen && !windowFitsWorkArea()) {
        m_fullscreen = true;
        if (cSettings* settings = getSettings())
            settings->setBool("graphics", "fullscreen", true);
    }
    // On a 1920 x 1080 display the 4:3 area is 1440 x 1080, so an 800 x 600 design gets a scale of
    // 1.8 on both axes.
    m_scaleX = static_cast<float>(m_area.width) / static_cast<float>(m_width);
    m_scaleY = static_cast<float>(m_area.height) / static_cast<float>(m_height);

    if (m_fullscreen) {
        if (m_graphics->enterFullscreen())
            return;
        logError("Full screen is not available; the game stays in a window.");
        m_fullscreen = false;
    }
    int frame[4] = {0, 0, 0, 0};
    m_graphics->getWindowFrame(frame);
    // Centres the client area, not the outer frame. With a work width and design width of 800 and
    // a left border of 8, left is 0, the outer corner would be at -8 and is held at 0, and the
    // client area starts at 8.
    const int left = static_cast<int>(static_cast<float>(m_workWidth - m_width) * 0.5f);
    const int top = static_cast<int>(static_cast<float>(m_workHeight - m_height) * 0.5f);
    // The frame's outer corner may not leave the screen; the size stays.
    const int outerLeft = std::max(left - frame[0], 0);
    const int outerTop = std::max(top - frame[1], 0);
    if (!m_graphics->enterWindow(outerLeft + frame[0], outerTop + frame[1], m_width, m_height)) {
        logError("The window cannot leave full screen; the game stays in full screen.");
        // The member must tell the mode the window is really in, because initRenderState() chooses
        // the projection, viewport and placement by it.
        m_fullscreen = true;
    }
}

void cRenderDevice::initRenderState()
{
    m_states.forget();
    m_states.set(eRenderState::alphaBlendEnable, 1);
    m_states.set(eRenderState::alphaTestEnable, 1);
    m_states.set(eRenderState::srcBlend, eBlend::srcAlpha);
    m_states.set(eRenderState::destBlend, eBlend::invSrcAlpha);
    m_states.set(eRenderState::alphaRef, 0);
    m_states.set(eRenderState::addressU, platform::eAddress::clamp);
    m_states.set(eRenderState::addressV, platform::eAddress::clamp);
    // Taken from the member so that wireframe drawing survives a reset.
    m_states.set(eRenderState::fillMode, m_wireframe ? eFillMode::wireframe : eFillMode::solid);

    sSpritePlacement placement;
    placement.pixelShift = m_graphics->pixelCenterShift();
    // Full screen projects display pixels and moves the design space into them by scale, then
    // offset. At scale 1.8 and offset (240, 0) the design point (400, 300) lands on (960, 540),
    // the centre of a 1920 x 1080 display. Passing the height as bottom and 0 as top makes y grow
    // downwards.
    if (m_fullscreen) {
        m_projection = orthoOffCenter(0, static_cast<float>(m_displayWidth), static_cast<float>(m_displayHeight), 0,
                                      -8000, 8000);
        Matrix4 scale, offset;
        scale.fromScale({m_scaleX, m_scaleY, 1});
        offset.fromAxes({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {m_area.offsetX, m_area.offsetY, 0});
        scale.multiply(m_screenTransform, offset);
        m_graphics->setViewport(m_displayWidth, m_displayHeight);
        // The bars depend only on the area and the display size, so they are built once and kept
        // until resetDevice() clears the flag.
        if (!m_letterboxBuilt) {
            m_letterbox = buildLetterbox(m_area, m_displayWidth, m_displayHeight);
            m_letterboxBuilt = true;
        }
        // The braced list is evaluated before the assignment, so the pixel shift fetched above
        // carries over.
        placement = {true, m_scaleX, m_scaleY, m_area.offsetX, m_area.offsetY, placement.pixelShift};
    } else {
        // In a window one design unit is one pixel, so the projection spans the design size and no
        // scaling or offset is needed.
        m_projection = orthoOffCenter(0, static_cast<float>(m_width), static_cast<float>(m_height), 0, -8000, 8000);
        m_screenTransform.fromScale({1, 1, 1});
        m_graphics->setViewport(m_width, m_height);
    }
    m_batch.setPlacement(placement);
    m_view.fromScale({1, 1, 1});
    Matrix4 viewProjection;
    m_view.multiply(viewProjection, m_projection);
    m_batch.setViewProjection(viewProjection);
    m_graphics->setProjection(m_projection.m);
}

void cRenderDevice::createSpriteBuffers()
{
    m_batch.createBuffers();
}

void cRenderDevice::setSpriteCapacity(uint32_t capacity)
{
    m_batch.setCapacity(capacity);
    createSpriteBuffers();
}

void cRenderDevice::createSystemFont()
{
    // An existing font is kept, which is why resetDevice() drops it first to get a new one.
    if (!m_systemFont)
        m_systemFont = std::make_unique<cSystemFont>(*m_graphics);
}

void cRenderDevice::releaseSystemFont()
{
    m_systemFont.reset();
}

void cRenderDevice::resetDevice()
{
    m_letterboxBuilt = false;
    m_systemFont.reset();
    setupMode();
    initRenderState();
    createSystemFont();
    createSpriteBuffers();
    // Cleared whether or not the window system accepted the mode, so a refused change is not tried
    // again each frame.
    m_modeChangeRequested = false;
    m_graphics->restoreWindow();
}

void cRenderDevice::beginFrame()
{
    // The finished frame is presented before a reset can change the mode under it. The flag starts
    // out true, so the first call has nothing to present.
    if (!m_presented) {
        m_graphics->present();
        m_presented = true;
    }
    // In full screen a window that does not fit could not be left for.
    if (m_modeChangeRequested && (!m_fullscreen || windowFitsWorkArea()))
        resetDevice();
    // Opened after a possible reset, which makes the batch's arrays anew.
    m_batch.open();
    m_inFrame = true;
    measureFrameRate();
}

void cRenderDevice::measureFrameRate()
{
    cTimer* timer = getTimer();
    if (!timer)
        return;
    const float t = timer->getTime();
    // Counts frames until the interval has passed, then averages: 12 counted frames over 0.24 give
    // 50. Until then m_fps keeps its last value.
    if (t - m_fpsTime > fpsInterval) {
        m_fps = static_cast<float>(m_frameCount) / (t - m_fpsTime);
        m_fpsTime = t;
        m_frameCount = 0;
    } else {
        ++m_frameCount;
    }
}

void cRenderDevice::flush()
{
    m_triangleCount += m_batch.flush(*m_graphics, m_states, m_wireframe);
}

void cRenderDevice::endFrame()
{
    if (!m_inFrame)
        return;
    // The batch is closed before it is flushed, and the clear comes between the two so that the
    // runs draw onto a fresh buffer.
    m_batch.close();
    m_graphics->clear(m_showTriangles ? 0xFF000000 : m_backColor, clearDepth, 0);
    flush();
    // A run may leave the stencil test on, which would cut holes into the bars and the text drawn
    // next.
    m_states.set(eRenderState::stencilEnable, 0);

    // Drawn after the runs so that the bars cover sprites reaching beyond the 4:3 area. Blending
    // and texture are set again because the runs may have left others.
    if (m_fullscreen) {
        m_states.set(eRenderState::srcBlend, eBlend::srcAlpha);
        m_states.set(eRenderState::destBlend, eBlend::invSrcAlpha);
        m_graphics->setTexture(0);
        m_graphics->drawTriangles(m_letterbox.data(), static_cast<uint32_t>(m_letterbox.size()));
    }

    // Comes after flush(), which adds up the triangles, and before the count is zeroed for the
    // next frame. The statistics are appended behind the text gathered during the frame.
    setDebugText(statisticsText());
    m_triangleCount = 0;
    m_shownText = std::move(m_debugText);
    // A string that was moved from has unspecified contents, so it is emptied before the next
    // frame appends to it.
    m_debugText.clear();
    if (m_systemFont)
        m_systemFont->draw(m_shownText, m_fontColor, m_width, m_height, m_states);

    m_inFrame = false;
    m_presented = false;
}

void cRenderDevice::setWireframe(bool on)
{
    m_states.set(eRenderState::fillMode, on ? eFillMode::wireframe : eFillMode::solid);
    // Remembered as well as set, since flush() hands it to the batch and initRenderState() reads
    // it after a reset.
    m_wireframe = on;
}

void cRenderDevice::drawSprite(const sSprite& sprite, const sSpriteTexture* texture, uint32_t renderType)
{
    m_batch.drawSprite(sprite, texture, renderType);
}

void cRenderDevice::drawMesh(sMeshRecord* record, uint32_t renderType)
{
    m_batch.drawMesh(record, renderType);
}

void cRenderDevice::closeRun(const cSpriteBatch::sKey& key)
{
    if (m_inFrame)
        m_batch.closeRun(key);
}

uint32_t cRenderDevice::drawMeshRun(platform::iGraphics& graphics, sMeshRecord& record, void* device)
{
    // The pointer is the one create() registered with the batch.
    auto* self = static_cast<cRenderDevice*>(device);
    uint32_t triangles = 0;
    platform::sMeshDraw draw;
    // The mesh program is looked for first, so no pose is sampled for a layer that cannot draw it.
    // Lighting is filled in after prepare(), which would otherwise wipe it. The sprite state is
    // restored even when nothing was drawn.
    if (graphics.getMeshGraphics() && self->m_meshes.prepare(record, self->m_screenTransform, draw)) {
        self->setupMeshLighting(record, draw);
        triangles = self->m_meshes.draw(graphics, record, draw);
    }
    self->restoreSpriteState();
    return triangles;
}

void cRenderDevice::setupMeshLighting(const sMeshRecord& record, platform::sMeshDraw& draw) const
{
    draw.lighting = record.lighting;
    draw.lights = nullptr;
    draw.lightCount = 0;
    const std::vector<sLightTable>& tables = m_meshes.getLightTables();
    // With three tables, numbers 0 to 2 choose one; from 3 on the draw stays lit but has no lights
    // and keeps the ambient colour it came with.
    if (record.lighting && record.lightTable < tables.size()) {
        const sLightTable& table = tables[record.lightTable];
        quantize(table.ambient, draw.ambient);
        // Points into the table itself, so the draw must be used before the light tables are
        // replaced.
        draw.lights = table.lights.data();
        draw.lightCount = static_cast<uint32_t>(table.lights.size());
    }
}

void cRenderDevice::restoreSpriteState()
{
    m_states.set(eRenderState::magFilter, platform::eFilter::point);
}

tResult cRenderDevice::makeTexture(uint32_t width, uint32_t height, uint32_t pool, const uint8_t* pixels,
                                   std::unique_ptr<cDeviceTexture>& texture)
{
    texture = cDeviceTexture::create(m_graphics, width, height, pixels);
    if (texture)
        return D3D_OK;
    // A missing texture is told apart by its size: 0 x 64 is an invalid call, a refused 64 x 64
    // counts as out of video memory.
    return width == 0 || height == 0 ? D3DERR_INVALIDCALL : D3DERR_OUTOFVIDEOMEMORY;
}

tResult cRenderDevice::makeBuffer(uint32_t bytes, uint32_t pool, std::unique_ptr<cMeshBuffer>& buffer)
{
    return cMeshBuffer::create(m_graphics, bytes, buffer);
}

void cRenderDevice::loadMask(const std::string& path, tHitMask& mask)
{
    loadHitMask(path, mask);
}

// A texture resource is found behind the resource by what it draws with.
void cRenderDevice::drawSpriteByName(const sSprite& sprite, const std::string& textureName, uint32_t renderType)
{
    if (textureName.empty()) {
        drawSprite(sprite, nullptr, renderType);
        return;
    }
    cResourceManager* resources = getResourceManager();
    // Without a resource manager the sprite is skipped altogether, unlike a name whose resource is
    // no texture, which is still drawn.
    if (!resources)
        return;
    cResource* resource = resources->get(textureName, eResourceType::Texture);
    // The cast gives null for a null resource or one that is not a texture, and the sprite is then
    // drawn untextured. The release() below pairs with get().
    drawSprite(sprite, dynamic_cast<const sSpriteTexture*>(resource), renderType);
    if (resource)
        resource->release();
}

} // namespace Engine
