#include "tests/support/engineStack.h"

#include "engine/core/core.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/timer.h"
#include "engine/core/windowProc.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/platform/window.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <stdexcept>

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

} // namespace

void EngineStack::TearDown()
{
    if (m_app)
        stopEngine();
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
    Engine::setServiceFactory(eServiceSlot::renderDevice, Engine::cRenderDevice::createService);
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
    while (ms > 0) {
        const uint32_t frame = std::min(ms, kFrameMs);
        tick(frame);
        ms -= frame;
    }
}

bool EngineStack::tickUntil(const std::function<bool()>& done, int most, uint32_t ms)
{
    for (int i = 0; i < most; ++i) {
        if (done())
            return true;
        tick(ms);
    }
    return done();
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
