#include "engine/core/application.h"

#include "engine/core/constants.h"
#include "engine/core/core.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/localization.h"
#include "engine/core/log.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/timer.h"
#include "engine/core/utf.h"
#include "engine/core/windowProc.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace Engine {

namespace {

// How long a minimised loop waits for a message before its next tick.
constexpr uint32_t kMinimisedWaitMs = 50;
// How long the pump after a fatal error waits for a message each time.
constexpr uint32_t kAfterErrorWaitMs = 50;

// The window's icon: a picture of the data set, drawn with the rest of the
// art. A data set without it leaves the desktop's
// default icon; one that cannot be decoded is logged, as a missing icon is
// no reason to refuse to start.
constexpr const char* windowIconPath = "UI/icon.png";

void showWindowIcon(cFileSystem& files, platform::tWindowHandle window)
{
    if (!files.exists(windowIconPath))
        return;
    std::vector<uint8_t> bytes;
    files.readFile(windowIconPath, bytes);
    platform::sImage icon;
    std::string error;
    if (platform::decodeImage(bytes.data(), bytes.size(), icon, error) && platform::setWindowIcon(window, icon))
        return;
    const std::string reason = error.empty() ? "the window refused it" : error;
    if (cLogManager* logs = getLogManager())
        logs->getLog(L"error", false)
            .write("The window icon \"%s\" cannot be shown: %s.", windowIconPath, reason);
}

} // namespace

cApplicationBase::cApplicationBase(const cApplicationDesc& desc)
    : m_onStart(desc.m_onStart), m_onFinish(desc.m_onFinish), m_context(desc.m_context)
{
}

cApplicationBase::~cApplicationBase() = default;

bool cApplicationBase::run()
{
    if (m_idle)
        m_idle(m_idleContext);
    return true;
}

bool cApplicationBase::onStart()
{
    return m_onStart ? m_onStart(m_context) : true;
}

bool cApplicationBase::onFinish()
{
    return m_onFinish ? m_onFinish(m_context) : true;
}

cApplication::cApplication(cApplicationDesc& desc, const sApplicationHost& host)
    : cApplicationBase(desc), m_instance(desc.m_instance), m_window(desc.m_window), m_pump(host.pump)
{
    // Without a desktop there is nothing to run on: say so where a terminal
    // user sees it and end with an error, before anything is made.
    if (!desc.m_window) {
        const std::string noDisplay = platform::missingDisplayReason();
        if (!noDisplay.empty()) {
            std::fprintf(stderr, "%s\n", noDisplay.c_str());
            std::fflush(stderr);
            std::exit(1);
        }
    }

    m_className = classNameFor(host.executablePath);

    if (desc.m_singleInstance && !m_className.empty()) {
        const platform::eInstanceLookup lookup = m_instanceLock.acquire(utf8FromWide(m_className));
        // The lock's holder was asked to restore and raise its window (or
        // takes no requests now): this start has nothing left to do.
        if (lookup == platform::eInstanceLookup::another || lookup == platform::eInstanceLookup::busy)
            std::exit(0);
    }

    const std::string exeFolder = host.executablePath.substr(0, host.executablePath.rfind('/') + 1);

    // The order binds: each service reaches the ones before it through their
    // getters.
    m_fileSystem = std::make_unique<cFileSystem>(desc, wideFromUtf8(exeFolder), "pack", desc.m_fileFilter);
    m_resourceManager = std::make_unique<cResourceManager>();
    m_constants = std::make_unique<cConstants>("sys/constants.xml");
    m_settings = std::make_unique<cSettings>("sys/settings.xml");
    if (!desc.m_window) {
        createWindow();
        desc.m_window = m_window;
    }
    m_renderDevice = createService(eServiceSlot::renderDevice, desc);
    m_inputManager = createService(eServiceSlot::inputManager, desc);
    float minFps = 15.0f;
    float maxFps = 200.0f;
    getPositiveFloat(*m_constants, "Time", "MinFps", minFps);
    getPositiveFloat(*m_constants, "Time", "MaxFps", maxFps);
    m_timer = std::make_unique<cTimer>(*host.clock, minFps, maxFps);
    if (!desc.m_noSound)
        m_soundManager = createService(eServiceSlot::soundManager, desc);
    m_core = std::make_unique<cCore>();
    m_localization = std::make_unique<cLocalization>();
}

std::wstring cApplication::classNameFor(const std::string& executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos || slash + 1 == executablePath.size())
        return {};
    cString<std::wstring> name(L"Vantor_" + wideFromUtf8(executablePath.substr(slash + 1)));
    return name.toLower();
}

// Not the reverse of the making: the core goes first, the settings (which
// write "sys/settings.xml") after the render device that stores its mode in
// them, and the window last.
cApplication::~cApplication()
{
    m_core.reset();
    m_localization.reset();
    m_soundManager.reset();
    m_timer.reset();
    m_inputManager.reset();
    m_renderDevice.reset();
    m_settings.reset();
    m_constants.reset();
    m_resourceManager.reset();
    m_fileSystem.reset();
    m_ownWindow.reset();
}

void cApplication::toggleFullscreen()
{
    cSettings* settings = getSettings();
    cConstants* constants = getConstants();
    iCoreRenderDevice* device = iCoreRenderDevice::get();
    if (!settings || !constants || !device)
        return;
    bool fullscreen = false;
    bool onlyWindowed = false;
    settings->getBool("graphics", "fullscreen", fullscreen);
    constants->getBool("graphics", "only_windowed", onlyWindowed);
    if (onlyWindowed && !fullscreen)
        return;
    settings->setBool("graphics", "fullscreen", onlyWindowed ? false : !fullscreen);
    device->requestModeChange(true);
}

cOwnedService cApplication::createService(eServiceSlot slot, cApplicationDesc& desc)
{
    if (tServiceFactory factory = getServiceFactory(slot))
        return factory(desc);
    return cOwnedService(nullptr, nullptr);
}

// There is no window class to register on this platform: the class name
// only names the instance lock.
void cApplication::createWindow()
{
    std::wstring title;
    m_constants->getWString("game", "window_title", title);
    if (m_className.empty())
        m_className = title;
    std::string error;
    m_ownWindow = platform::cWindow::create(utf8FromWide(title), error);
    if (!m_ownWindow)
        throwError("Can't create the main window: " + error);
    m_window = m_ownWindow->handle();
    showWindowIcon(*m_fileSystem, m_window);
    bool showCursor = false;
    m_constants->getBool("graphics", "ShowSysCursor", showCursor);
    if (showCursor)
        platform::showSystemCursor();
    else
        platform::hideSystemCursor();
}

bool cApplication::takeMessage(platform::sWindowMessage& message, uint32_t waitMs)
{
    if (waitMs > 0 ? m_pump->wait(message, waitMs) : m_pump->take(message))
        return true;
    if (m_instanceLock.takeActivationRequest()) {
        message = {platform::eWindowMessage::activationRequest, 0, m_window};
        return true;
    }
    return false;
}

bool cApplication::run()
{
    onStart();
    platform::sWindowMessage message;
    for (;;) {
        // Minimised, nothing is drawn and time stands still, so the loop
        // sleeps in the pump rather than spinning a core through empty
        // ticks. It still ticks whenever a wait runs out: a minimised tick
        // steps the network and empties the destruction queue, and a request
        // from another start to show the window is looked at between waits.
        // Twenty wake-ups a second keep both prompt and cost nothing.
        const uint32_t waitMs = m_core->isSuspended() ? kMinimisedWaitMs : 0;
        if (takeMessage(message, waitMs)) {
            if (message.message == platform::eWindowMessage::quit)
                break;
            windowProc(message);
            continue;
        }
        m_core->tick();
        if (m_idle)
            m_idle(m_idleContext);
    }
    return onFinish();
}

// Runs only between a fatal error and the end. The quit is already posted,
// so the messages before it come at once; should it be late, the pump
// waits for it rather than asking again at once and keeping a core busy.
void cApplication::pumpMessages()
{
    platform::sWindowMessage message;
    for (;;) {
        if (!takeMessage(message, kAfterErrorWaitMs))
            continue;
        if (message.message == platform::eWindowMessage::quit)
            return;
        windowProc(message);
    }
}

std::unique_ptr<cApplication> createApplication(cApplicationDesc& desc, const sApplicationHost& host)
{
    return std::make_unique<cApplication>(desc, host);
}

} // namespace Engine
