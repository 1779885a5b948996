#include "tests/support/engineStack.h"

#include "engine/core/core.h"
#include "engine/core/profileManager.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/timer.h"
#include "engine/core/windowProc.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/graphics.h"
#include "engine/platform/sdlWindow.h"
#include "engine/platform/window.h"
#include "engine/ui/viewManager.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_set>

namespace fs = std::filesystem;

namespace rwtest {

namespace {

using Engine::eServiceSlot;

// What the service factories of the start being made give the services.
// Set only while startEngine() makes the application.
struct sStarting {
    InputScript* input = nullptr;
    const StackOptions* options = nullptr;
};
sStarting g_starting;

uint64_t g_framesDrawn = 0;

Engine::cOwnedService makeInput(Engine::cApplicationDesc& desc)
{
    return Engine::makeOwnedService<Engine::cInputManager>(
        desc.m_window, std::unique_ptr<Engine::platform::iInputSystem>(
                           std::make_unique<ScriptedInputSystem>(*g_starting.input)));
}

Engine::cOwnedService makeSound(Engine::cApplicationDesc& desc)
{
    if (g_starting.options->soundDevice)
        return Engine::makeOwnedService<Engine::cSoundManager>(g_starting.options->soundDevice());
    return Engine::cSoundManager::createService(desc);
}

// The OpenGL driver is loaded with the first OpenGL window and unloaded with
// the last; what it keeps for itself would then show as leaks of an unknown
// module. One window for the whole test program, which every application
// takes as its main window, keeps it loaded. It is never deleted (the
// static keeps it reachable): the process's end takes it with SDL.
Engine::platform::tWindowHandle programWindow()
{
    static Engine::platform::cWindow* window = [] {
        std::string error;
        std::unique_ptr<Engine::platform::cWindow> made = Engine::platform::cWindow::create("roadwright test", error);
        if (!made)
            throw std::runtime_error("no window for the engine stack: " + error);
        return made.release();
    }();
    return window->handle();
}

// The OpenGL device of the test program. A new context costs most of an
// engine start under the software rasterizer, which compiles its shaders
// again for each one (about a second of a processor per start); one
// context with its programs on the program's window, made with the first
// start, serves every start after it. Each start gets a fresh face of it
// (KeptGraphics below), so that no test sees what an earlier one left.
struct sProgramGraphics {
    std::shared_ptr<Engine::platform::iGraphics> graphics;
    SDL_GLContext context = nullptr;
};

sProgramGraphics& programGraphics()
{
    // Never deleted, as the window: the process's end takes it with SDL.
    static sProgramGraphics* kept = [] {
        Engine::platform::eGraphicsFailure failure = Engine::platform::eGraphicsFailure::none;
        std::string reason;
        std::unique_ptr<Engine::platform::iGraphics> made =
            Engine::platform::createGraphics(programWindow(), failure, reason);
        if (!made)
            throw std::runtime_error("no OpenGL for the engine stack: " + reason);
        return new sProgramGraphics{std::move(made), SDL_GL_GetCurrentContext()};
    }();
    return *kept;
}

// The program's OpenGL device as one engine start sees it: made, it leaves
// the device as a new context is after its set-up (its context current, every
// render state at its first value, no texture bound, a black back buffer);
// deleted, it deletes the textures and mesh stores that start left, so that
// a later start can neither draw nor count them.
class KeptGraphics final : public Engine::platform::iGraphics, public Engine::platform::iMeshGraphics {
public:
    KeptGraphics() : m_kept(programGraphics()), m_device(*m_kept.graphics)
    {
        using Engine::platform::eRenderState;
        SDL_GL_MakeCurrent(Engine::platform::sdlWindowFromHandle(programWindow()), m_kept.context);
        // What the device's set-up leaves: blending off with one and zero,
        // no alpha or stencil test, solid fill, point filters, clamped edges.
        for (uint32_t state = 0; state < static_cast<uint32_t>(eRenderState::count); ++state)
            m_device.setRenderState(static_cast<eRenderState>(state), 0);
        m_device.setRenderState(eRenderState::srcBlend, static_cast<uint32_t>(Engine::platform::eBlend::one));
        m_device.setTexture(0);
        m_device.clear(0, 1.0f, 0);
    }

    ~KeptGraphics() override
    {
        SDL_GL_MakeCurrent(Engine::platform::sdlWindowFromHandle(programWindow()), m_kept.context);
        for (Engine::platform::tTextureId texture : m_textures)
            m_device.deleteTexture(texture);
        for (Engine::platform::tProgramId program : m_programs)
            m_device.deleteVertexProgram(program);
        m_device.useVertexProgram(0);
        if (Engine::platform::iMeshGraphics* meshes = m_device.getMeshGraphics())
            for (Engine::platform::tBufferId buffer : m_buffers)
                meshes->deleteBuffer(buffer);
    }

    bool getDisplaySize(int& width, int& height) override { return m_device.getDisplaySize(width, height); }
    bool getWorkAreaSize(int& width, int& height) override { return m_device.getWorkAreaSize(width, height); }
    void getWindowFrame(int frame[4]) override { m_device.getWindowFrame(frame); }
    bool enterFullscreen() override { return m_device.enterFullscreen(); }
    bool enterWindow(int left, int top, int width, int height) override
    {
        return m_device.enterWindow(left, top, width, height);
    }
    void showWindow() override { m_device.showWindow(); }
    void restoreWindow() override { m_device.restoreWindow(); }
    bool getWindowRect(float rect[4]) override { return m_device.getWindowRect(rect); }
    float pixelCenterShift() const override { return m_device.pixelCenterShift(); }

    void setViewport(int width, int height) override { m_device.setViewport(width, height); }
    void setProjection(const float matrix[16]) override { m_device.setProjection(matrix); }
    void setRenderState(Engine::platform::eRenderState state, uint32_t value) override
    {
        m_device.setRenderState(state, value);
    }
    void setTexture(Engine::platform::tTextureId texture) override { m_device.setTexture(texture); }
    void setSpriteGeometry(const Engine::platform::sGraphicsVertex* vertices, uint32_t vertexCount,
                           const uint16_t* indices, uint32_t indexCount) override
    {
        m_device.setSpriteGeometry(vertices, vertexCount, indices, indexCount);
    }
    void drawIndexed(uint32_t indexBase, uint32_t startIndex, uint32_t triangleCount) override
    {
        m_device.drawIndexed(indexBase, startIndex, triangleCount);
    }
    void drawTriangles(const Engine::platform::sGraphicsVertex* vertices, uint32_t vertexCount) override
    {
        m_device.drawTriangles(vertices, vertexCount);
    }
    // The render device clears the back buffer once a frame, as it closes it.
    void clear(uint32_t color, float depth, uint8_t stencil) override
    {
        ++g_framesDrawn;
        m_device.clear(color, depth, stencil);
    }
    void present() override { m_device.present(); }
    bool readPixels(int left, int top, int width, int height, std::vector<uint8_t>& rows) override
    {
        return m_device.readPixels(left, top, width, height, rows);
    }
    uint32_t getDrawCalls() const override { return m_device.getDrawCalls(); }

    Engine::platform::tTextureId createTexture(uint32_t width, uint32_t height, const uint8_t* pixels) override
    {
        const Engine::platform::tTextureId texture = m_device.createTexture(width, height, pixels);
        if (texture)
            m_textures.insert(texture);
        return texture;
    }
    bool updateTexture(Engine::platform::tTextureId texture, uint32_t left, uint32_t top, uint32_t width,
                       uint32_t height, const uint8_t* pixels) override
    {
        return m_device.updateTexture(texture, left, top, width, height, pixels);
    }
    void deleteTexture(Engine::platform::tTextureId texture) override
    {
        m_device.deleteTexture(texture);
        m_textures.erase(texture);
    }
    bool takesAnyTextureSize() const override { return m_device.takesAnyTextureSize(); }
    Engine::platform::tProgramId createVertexProgram(const std::string& source, std::string& reason) override
    {
        const Engine::platform::tProgramId program = m_device.createVertexProgram(source, reason);
        if (program)
            m_programs.insert(program);
        return program;
    }
    void deleteVertexProgram(Engine::platform::tProgramId program) override
    {
        m_device.deleteVertexProgram(program);
        m_programs.erase(program);
    }
    void useVertexProgram(Engine::platform::tProgramId program) override { m_device.useVertexProgram(program); }
    void setVertexConstants(uint32_t first, const float* registers, uint32_t count) override
    {
        m_device.setVertexConstants(first, registers, count);
    }

    Engine::platform::iMeshGraphics* getMeshGraphics() override
    {
        return m_device.getMeshGraphics() ? this : nullptr;
    }
    uint32_t maxBones() const override { return meshes().maxBones(); }
    Engine::platform::tBufferId createBuffer(const void* data, uint32_t bytes) override
    {
        const Engine::platform::tBufferId buffer = meshes().createBuffer(data, bytes);
        if (buffer)
            m_buffers.insert(buffer);
        return buffer;
    }
    void writeBuffer(Engine::platform::tBufferId buffer, const void* data, uint32_t bytes) override
    {
        meshes().writeBuffer(buffer, data, bytes);
    }
    void deleteBuffer(Engine::platform::tBufferId buffer) override
    {
        meshes().deleteBuffer(buffer);
        m_buffers.erase(buffer);
    }
    void drawMesh(const Engine::platform::sMeshDraw& draw) override { meshes().drawMesh(draw); }

private:
    Engine::platform::iMeshGraphics& meshes() const { return *m_kept.graphics->getMeshGraphics(); }

    sProgramGraphics& m_kept;
    Engine::platform::iGraphics& m_device;
    std::unordered_set<Engine::platform::tTextureId> m_textures;
    std::unordered_set<Engine::platform::tBufferId> m_buffers;
    std::unordered_set<Engine::platform::tProgramId> m_programs;
};

Engine::cOwnedService makeRenderDevice(Engine::cApplicationDesc& desc)
{
    return Engine::makeOwnedService<Engine::cRenderDevice>(desc, std::make_shared<KeptGraphics>());
}

} // namespace

void EngineStack::TearDown()
{
    if (m_app)
        stopEngine();
    // The player's properties (the plans held among them) are the process's:
    // what one test bought must not be held by the next.
    Engine::cProfileManager::clearProperties();
    EngineTest::TearDown();
}

void EngineStack::startEngine(const StackOptions& options)
{
    ASSERT_FALSE(m_app) << "the engine is already running";
    m_options = options;
    if (!options.dataFrom.empty())
        fs::copy(options.dataFrom, dataDir(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    if (!fs::exists(dataDir() / "sys/constants.xml"))
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/><graphics/></main>");
    if (!fs::exists(dataDir() / "sys/settings.xml"))
        writeFile(dataDir() / "sys/settings.xml", "<main><graphics/></main>");

    const Engine::tServiceFactory before[] = {Engine::getServiceFactory(eServiceSlot::renderDevice),
                                              Engine::getServiceFactory(eServiceSlot::inputManager),
                                              Engine::getServiceFactory(eServiceSlot::soundManager)};
    Engine::setServiceFactory(eServiceSlot::renderDevice, makeRenderDevice);
    Engine::setServiceFactory(eServiceSlot::inputManager, makeInput);
    Engine::setServiceFactory(eServiceSlot::soundManager, makeSound);
    g_starting = {&m_input, &m_options};
    m_desc.m_window = programWindow();
    m_desc.m_singleInstance = false;
    Engine::sApplicationHost host;
    host.executablePath = (dataDir().parent_path() / "roadwright").string();
    host.clock = &clock();
    try {
        m_app = Engine::createApplication(m_desc, host);
    } catch (...) {
        g_starting = {};
        throw;
    }
    g_starting = {};
    Engine::setServiceFactory(eServiceSlot::renderDevice, before[0]);
    Engine::setServiceFactory(eServiceSlot::inputManager, before[1]);
    Engine::setServiceFactory(eServiceSlot::soundManager, before[2]);

    // In the foreground, as after the player clicked the window.
    Engine::windowProc({Engine::platform::eWindowMessage::activate, Engine::platform::activationActive,
                        m_app->getWindow()});
    m_mouseX = m_mouseY = 0;
    moveMouse(0, 0);
}

void EngineStack::stopEngine()
{
    Engine::cViewManager::instance().destroyPendingViews();
    m_app.reset();
    // What the window system queued for the application's window goes with it.
    Engine::platform::sWindowMessage message;
    while (Engine::platform::takeWindowMessage(message)) {
    }
}

void EngineStack::tick(uint32_t ms)
{
    runTick(ms, true);
}

void EngineStack::tickUndrawn(uint32_t ms)
{
    runTick(ms, false);
}

void EngineStack::runTick(uint32_t ms, bool draw)
{
    ASSERT_TRUE(m_app) << "startEngine() first";
    Engine::platform::sWindowMessage message;
    while (Engine::platform::takeWindowMessage(message))
        if (message.message != Engine::platform::eWindowMessage::quit)
            Engine::windowProc(message);
    clock().advance(ms);
    Engine::cCore* core = Engine::getCore();
    if (draw) {
        if (Engine::cTimer* timer = Engine::getTimer())
            timer->exchangeDrawFlag(true);
        core->tick();
        return;
    }
    // The timer decides in its step whether the pass draws; the frame
    // callback runs after that step and before the drawing.
    core->setFrameCallback([] {
        if (Engine::cTimer* timer = Engine::getTimer())
            timer->exchangeDrawFlag(false);
    });
    core->tick();
    core->setFrameCallback(nullptr);
}

void EngineStack::advance(uint32_t ms)
{
    for (int count = 1; ms > 0; ++count) {
        const uint32_t frame = std::min(ms, kFrameMs);
        ms -= frame;
        runTick(frame, ms == 0 || count % kWaitDrawEvery == 0);
    }
}

bool EngineStack::tickUntil(const std::function<bool()>& done, int most, uint32_t ms)
{
    bool drawn = true;
    bool held = false;
    for (int i = 0; i < most && !(held = done()); ++i) {
        drawn = i % kWaitDrawEvery == kWaitDrawEvery - 1;
        runTick(ms, drawn);
    }
    if (!held)
        held = done();
    // Whatever follows the wait may read the screen.
    if (!drawn)
        drawAsTheyStand();
    return held;
}

void EngineStack::drawAsTheyStand()
{
    Engine::cCore* core = Engine::getCore();
    Engine::iCoreRenderDevice* device = Engine::iCoreRenderDevice::get();
    if (!m_app || !core || core->isSuspended() || !device)
        return;
    device->beginFrame();
    if (Engine::iCoreViews* views = Engine::iCoreViews::get())
        views->drawViews();
    device->endFrame();
}

uint64_t EngineStack::framesDrawn()
{
    return g_framesDrawn;
}

void EngineStack::clickAt(const Vector2& at)
{
    moveMouse(int(at.x), int(at.y));
    tick();
    mouseDown();
    tick();
    mouseUp();
    tick();
}

void EngineStack::key(uint8_t scanCode)
{
    keyDown(scanCode);
    tick();
    keyUp(scanCode);
    tick();
}

void EngineStack::moveMouse(int x, int y)
{
    float window[4] = {0, 0, 0, 0};
    if (Engine::cRenderDevice* device = renderDevice())
        device->getWindowSize(window);
    m_input.cursorX = static_cast<int>(window[0]) + x;
    m_input.cursorY = static_cast<int>(window[1]) + y;
    // A real mouse reports a movement only when it moved.
    m_input.mouseState.x += x != m_mouseX || y != m_mouseY ? x - m_mouseX : 1;
    m_input.mouseState.y += y - m_mouseY;
    m_mouseX = x;
    m_mouseY = y;
}

void EngineStack::pushMouse(uint32_t offset, uint32_t data)
{
    m_input.mouse.records.push_back({offset, data});
}

void EngineStack::mouseDown(uint32_t button)
{
    m_input.mouseState.buttons.at(button) = Engine::platform::inputDown;
    pushMouse(Engine::platform::mouseOffsetButton0 + button, Engine::platform::inputDown);
}

void EngineStack::mouseUp(uint32_t button)
{
    m_input.mouseState.buttons.at(button) = 0;
    pushMouse(Engine::platform::mouseOffsetButton0 + button, 0);
}

void EngineStack::wheel(int32_t notches)
{
    m_input.mouseState.z += notches * 120;
    pushMouse(Engine::platform::mouseOffsetZ, static_cast<uint32_t>(notches * 120));
}

void EngineStack::keyDown(uint8_t scanCode)
{
    m_input.keys[scanCode] = Engine::platform::inputDown;
    m_input.keyboard.records.push_back({scanCode, Engine::platform::inputDown});
}

void EngineStack::keyUp(uint8_t scanCode)
{
    m_input.keys[scanCode] = 0;
    m_input.keyboard.records.push_back({scanCode, 0});
}

void EngineStack::typeText(const std::wstring& text)
{
    for (wchar_t c : text)
        Engine::windowProc({Engine::platform::eWindowMessage::character, static_cast<uint32_t>(c), m_app->getWindow()});
}

void EngineStack::virtualKeyDown(uint32_t virtualKey)
{
    Engine::windowProc({Engine::platform::eWindowMessage::keyDown, virtualKey, m_app->getWindow()});
}

Engine::cRenderDevice* EngineStack::renderDevice()
{
    return dynamic_cast<Engine::cRenderDevice*>(Engine::getRenderDevice());
}

Picture EngineStack::screenshot(float x0, float y0, float x1, float y1)
{
    Engine::sScreenCapture capture;
    Engine::cRenderDevice* device = renderDevice();
    EXPECT_TRUE(device && device->captureScreen(x0, y0, x1, y1, capture)) << "nothing to read back";
    return Picture{capture.width, capture.height, std::move(capture.rows)};
}

} // namespace rwtest
