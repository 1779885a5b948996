// The graphics device's life over SDL2 and OpenGL 3.3 core: making it,
// presenting, clearing and reading the back buffer back, and the calls on
// the device's window.
#include "engine/platform/graphicsGl.h"

#include "engine/platform/sdlWindow.h"

#include <cstddef>
#include <vector>
#include <malloc.h>

namespace Engine::platform {

namespace {

int toInt(uint32_t value)
{
    return static_cast<int>(value);
}

// Mesa's software rasterizer allocates and frees megabytes every frame (the
// frame's vertex and index stores among them). With the C library's default
// thresholds those blocks are handed back to the system at every free and
// faulted in again at the next frame, which costs several times the drawing
// itself; kept in the process, they are reused.
void keepLargeBlocks()
{
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

} // namespace

std::unique_ptr<iGraphics> createGraphics(tWindowHandle handle, eGraphicsFailure& failure, std::string& reason)
{
    failure = eGraphicsFailure::none;
    keepLargeBlocks();
    reason.clear();
    SDL_Window* window = sdlWindowFromHandle(handle);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL)) {
        failure = eGraphicsFailure::noApi;
        reason = window ? "the window was not made for OpenGL" : "there is no window";
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        failure = eGraphicsFailure::noDevice;
        reason = SDL_GetError();
        return nullptr;
    }
    int stencilBits = 0;
    if (SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits) != 0 || stencilBits < 1) {
        SDL_GL_DeleteContext(context);
        failure = eGraphicsFailure::noStencil;
        reason = "the pixel format has no stencil buffer";
        return nullptr;
    }
    auto graphics = std::make_unique<cGlGraphics>(handle, window, context);
    if (!graphics->init(reason)) {
        failure = eGraphicsFailure::noDevice;
        return nullptr;
    }
    return graphics;
}

cGlGraphics::cGlGraphics(tWindowHandle handle, SDL_Window* window, SDL_GLContext context)
    : m_handle(handle), m_window(window), m_context(context)
{
}

cGlGraphics::~cGlGraphics()
{
    SDL_GL_MakeCurrent(m_window, m_context);
    if (gl.DeleteProgram) {
        gl.DeleteProgram(m_sprite.name);
        gl.DeleteSamplers(1, &m_sampler);
        gl.DeleteTextures(1, &m_white);
        const GLuint buffers[] = {m_spriteVertices, m_spriteIndices, m_streamVertices};
        gl.DeleteBuffers(3, buffers);
        const GLuint arrays[] = {m_spriteArray, m_streamArray};
        gl.DeleteVertexArrays(2, arrays);
        deleteMeshObjects();
        deleteVertexPrograms();
    }
    SDL_GL_DeleteContext(m_context);
}

// The states that never change while sprites are drawn are set here once;
// the rest start at the values m_states records and are set by the device.
bool cGlGraphics::init(std::string& reason)
{
    if (!loadGlFunctions(gl, reason)) {
        reason = "OpenGL lacks " + reason;
        return false;
    }
    m_programBinaries = keepsProgramBinaries();
    if (!buildProgram(reason))
        return false;
    findMaxBones();
    // The frame rate is the timer's business, not the display's.
    SDL_GL_SetSwapInterval(0);

    gl.GetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize);
    // OpenGL 2.0 and later take textures of any size with every wrap mode;
    // a picture then needs no canvas padded to powers
    // of two, which for a screen-sized one more than doubles its memory.
    GLint major = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    m_anyTextureSize = major >= 2;
    gl.Disable(GL_CULL_FACE);
    gl.Disable(GL_DEPTH_TEST);
    gl.DepthMask(GL_FALSE);
    gl.Disable(GL_BLEND);
    gl.BlendEquation(GL_FUNC_ADD);
    gl.Disable(GL_STENCIL_TEST);
    gl.StencilMask(0xFF);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);

    m_states.fill(0);
    m_states[static_cast<size_t>(eRenderState::srcBlend)] = static_cast<uint32_t>(eBlend::one);
    m_states[static_cast<size_t>(eRenderState::destBlend)] = static_cast<uint32_t>(eBlend::zero);
    applyBlend();
    applyStencil();

    gl.GenSamplers(1, &m_sampler);
    gl.SamplerParameteri(m_sampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.SamplerParameteri(m_sampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.SamplerParameteri(m_sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.ActiveTexture(GL_TEXTURE0);
    gl.BindSampler(0, m_sampler);

    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    m_white = makeTexture(1, 1, white, false);
    if (!m_white) {
        reason = "OpenGL cannot make a texture";
        return false;
    }
    bindTexture(m_white);

    createVertexArray(m_spriteArray, m_spriteVertices, &m_spriteIndices);
    createVertexArray(m_streamArray, m_streamVertices, nullptr);
    if (gl.GetError() != GL_NO_ERROR) {
        reason = "OpenGL failed while setting up";
        return false;
    }
    return true;
}

bool cGlGraphics::getDisplaySize(int& width, int& height)
{
    return getDesktopSize(m_handle, width, height);
}

bool cGlGraphics::getWorkAreaSize(int& width, int& height)
{
    sScreenRect area;
    if (!getWorkArea(m_handle, area))
        return false;
    width = area.right - area.left;
    height = area.bottom - area.top;
    return true;
}

// The frame is known only once the window manager has framed the window.
void cGlGraphics::getWindowFrame(int frame[4])
{
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    frame[0] = left;
    frame[1] = top;
    frame[2] = right;
    frame[3] = bottom;
}

// The window is first laid over the whole display by hand: without a
// window manager (a bare X server) asking for full screen changes nothing
// else.
bool cGlGraphics::enterFullscreen()
{
    int width = 0, height = 0;
    if (getDesktopSize(m_handle, width, height)) {
        SDL_SetWindowPosition(m_window, 0, 0);
        SDL_SetWindowSize(m_window, width, height);
    }
    return SDL_SetWindowFullscreen(m_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

bool cGlGraphics::enterWindow(int left, int top, int width, int height)
{
    if (SDL_SetWindowFullscreen(m_window, 0) != 0)
        return false;
    SDL_SetWindowSize(m_window, width, height);
    SDL_SetWindowPosition(m_window, left, top);
    SDL_ShowWindow(m_window);
    return true;
}

void cGlGraphics::showWindow()
{
    SDL_ShowWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void cGlGraphics::restoreWindow()
{
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

bool cGlGraphics::getWindowRect(float rect[4])
{
    sScreenRect client;
    if (!getWindowClientRect(m_handle, client))
        return false;
    rect[0] = static_cast<float>(client.left);
    rect[1] = static_cast<float>(client.top);
    rect[2] = static_cast<float>(client.right);
    rect[3] = static_cast<float>(client.bottom);
    return true;
}

// Only the next call's error may decide; older ones are dropped (a bounded
// number, as a lost context may keep reporting).
void cGlGraphics::clearErrors()
{
    for (int i = 0; i < 16 && gl.GetError() != GL_NO_ERROR; ++i) {
    }
}

int cGlGraphics::drawableHeight() const
{
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(m_window, &width, &height);
    return height;
}

void cGlGraphics::setViewport(int width, int height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
    applyViewport();
}

// OpenGL counts from the bottom left: the area is kept at the top left of a
// drawable that the window system made larger than asked.
void cGlGraphics::applyViewport()
{
    gl.Viewport(0, drawableHeight() - m_viewportHeight, m_viewportWidth, m_viewportHeight);
}

// Clears honour the write masks, so depth writing is opened for the clear
// and closed again (sprites never write depth).
void cGlGraphics::clear(uint32_t color, float depth, uint8_t stencil)
{
    applyViewport();
    gl.ClearColor(static_cast<float>((color >> 16) & 0xFF) / 255.0f, static_cast<float>((color >> 8) & 0xFF) / 255.0f,
                  static_cast<float>(color & 0xFF) / 255.0f, static_cast<float>(color >> 24) / 255.0f);
    gl.ClearDepth(depth);
    gl.ClearStencil(stencil);
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFF);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    gl.DepthMask(GL_FALSE);
}

// A window without a back buffer to swap (the offscreen driver's single
// buffer) makes the swap a no-op that submits nothing: the software
// rasterizer then gathers frame after frame of commands and their vertex
// data into one scene, hundreds of megabytes before it is ever drawn. Each
// frame is handed over here, whatever the window system does with it.
void cGlGraphics::present()
{
    gl.Flush();
    SDL_GL_SwapWindow(m_window);
    m_drawCalls = 0;
}

// The default framebuffer's read buffer is the back buffer of a
// double-buffered window and the only buffer of a single-buffered one
// (the offscreen driver's); either holds the last frame drawn.
bool cGlGraphics::readPixels(int left, int top, int width, int height, std::vector<uint8_t>& rows)
{
    if (width <= 0 || height <= 0)
        return false;
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~static_cast<size_t>(3);
    rows.assign(stride * static_cast<size_t>(height), 0);
    clearErrors();
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.ReadPixels(left, drawableHeight() - top - height, width, height, GL_BGR, GL_UNSIGNED_BYTE, rows.data());
    return gl.GetError() == GL_NO_ERROR;
}

// A picture whose texels are all white (a glyph texture: the coverage in
// its alpha) is kept as its alpha alone, a quarter of the memory, and read
// back as white with that alpha.
namespace {

bool isCoverageOnly(const uint8_t* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i, pixels += 4)
        if (pixels[0] != 0xFF || pixels[1] != 0xFF || pixels[2] != 0xFF)
            return false;
    return true;
}

std::vector<uint8_t> coverageOf(const uint8_t* pixels, size_t count)
{
    std::vector<uint8_t> alpha(count);
    for (size_t i = 0; i < count; ++i)
        alpha[i] = pixels[i * 4 + 3];
    return alpha;
}

} // namespace

tTextureId cGlGraphics::createTexture(uint32_t width, uint32_t height, const uint8_t* pixels)
{
    return makeTexture(width, height, pixels, true);
}

tTextureId cGlGraphics::makeTexture(uint32_t width, uint32_t height, const uint8_t* pixels, bool coverageAllowed)
{
    if (width == 0 || height == 0 || width > static_cast<uint32_t>(m_maxTextureSize)
        || height > static_cast<uint32_t>(m_maxTextureSize))
        return 0;
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> zeros;
    if (!pixels) {
        zeros.assign(count * 4, 0);
        pixels = zeros.data();
    }
    const bool coverage = coverageAllowed && isCoverageOnly(pixels, count);
    clearErrors();
    GLuint name = 0;
    gl.GenTextures(1, &name);
    gl.BindTexture(GL_TEXTURE_2D, name);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (coverage)
        specifyCoverage(width, height, coverageOf(pixels, count).data());
    else
        specifyColour(width, height, pixels);
    const bool made = gl.GetError() == GL_NO_ERROR;
    gl.BindTexture(GL_TEXTURE_2D, m_boundTexture);
    if (!made) {
        gl.DeleteTextures(1, &name);
        return 0;
    }
    if (coverage)
        m_coverage.insert(name);
    return name;
}

void cGlGraphics::specifyColour(uint32_t width, uint32_t height, const uint8_t* pixels)
{
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, toInt(width), toInt(height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                  pixels);
}

void cGlGraphics::specifyCoverage(uint32_t width, uint32_t height, const uint8_t* alpha)
{
    static const GLint whiteWithAlpha[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, toInt(width), toInt(height), 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, whiteWithAlpha);
}

// Coloured pixels written into a texture kept as coverage: it becomes a
// texture of colours first, white with the alpha it had.
void cGlGraphics::expandCoverage(tTextureId texture, uint32_t width, uint32_t height)
{
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<uint8_t> alpha(count);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.GetTexImage(GL_TEXTURE_2D, 0, GL_RED, GL_UNSIGNED_BYTE, alpha.data());
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<uint8_t> pixels(count * 4, 0xFF);
    for (size_t i = 0; i < count; ++i)
        pixels[i * 4 + 3] = alpha[i];
    static const GLint identity[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA};
    specifyColour(width, height, pixels.data());
    gl.TexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, identity);
    m_coverage.erase(texture);
}

bool cGlGraphics::updateTexture(tTextureId texture, uint32_t left, uint32_t top, uint32_t width, uint32_t height,
                                const uint8_t* pixels)
{
    if (!texture || !pixels)
        return false;
    GLint textureWidth = 0, textureHeight = 0;
    gl.BindTexture(GL_TEXTURE_2D, texture);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &textureWidth);
    gl.GetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &textureHeight);
    const bool fits = static_cast<uint64_t>(left) + width <= static_cast<uint64_t>(textureWidth)
                      && static_cast<uint64_t>(top) + height <= static_cast<uint64_t>(textureHeight);
    if (fits) {
        const size_t count = static_cast<size_t>(width) * height;
        bool coverage = m_coverage.count(texture) != 0;
        if (coverage && !isCoverageOnly(pixels, count)) {
            expandCoverage(texture, static_cast<uint32_t>(textureWidth), static_cast<uint32_t>(textureHeight));
            coverage = false;
        }
        if (coverage) {
            gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, toInt(left), toInt(top), toInt(width), toInt(height), GL_RED,
                             GL_UNSIGNED_BYTE, coverageOf(pixels, count).data());
            gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
        } else {
            gl.TexSubImage2D(GL_TEXTURE_2D, 0, toInt(left), toInt(top), toInt(width), toInt(height), GL_BGRA,
                             GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        }
    }
    gl.BindTexture(GL_TEXTURE_2D, m_boundTexture);
    return fits;
}

void cGlGraphics::deleteTexture(tTextureId texture)
{
    if (!texture || texture == m_white)
        return;
    if (m_boundTexture == texture)
        bindTexture(m_white);
    GLuint name = texture;
    gl.DeleteTextures(1, &name);
    m_coverage.erase(name);
}

} // namespace Engine::platform
