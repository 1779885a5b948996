#include "engine/core/application.h"

#include "engine/core/core.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/utf.h"
#include "engine/core/windowProc.h"

#include <cstdlib>

namespace Engine {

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
    : cApplicationBase(desc), m_instance(desc.m_instance), m_window(desc.m_window)
{
    m_className = classNameFor(host.executablePath);

    if (desc.m_singleInstance && !m_className.empty()
        && m_instanceLock.acquire(utf8FromWide(m_className)) == platform::eInstanceLookup::another)
        std::exit(0);

    const std::string exeFolder = host.executablePath.substr(0, host.executablePath.rfind('/') + 1);

    // The order binds; each service reaches the ones before it through their
    // getters. The constants store ("sys/constants.xml") and the settings
    // store ("sys/settings.xml") take their places after the resource
    // manager, and the localisation ("sys/strings.xml") after the core, as
    // they join the engine.
    m_fileSystem = std::make_unique<cFileSystem>(desc, wideFromUtf8(exeFolder), "pack", desc.m_fileFilter);
    m_resourceManager = std::make_unique<cResourceManager>();
    if (!desc.m_window) {
        createWindow();
        desc.m_window = m_window;
    }
    m_renderDevice = createService(eServiceSlot::renderDevice, desc);
    m_inputManager = createService(eServiceSlot::inputManager, desc);
    // "Time"/"MinFps" and "Time"/"MaxFps" come from the constants store;
    // without one the timer keeps its defaults.
    m_timer = std::make_unique<cTimer>(*host.clock);
    if (!desc.m_noSound)
        m_soundManager = createService(eServiceSlot::soundManager, desc);
    m_core = std::make_unique<cCore>();
}

std::wstring cApplication::classNameFor(const std::string& executablePath)
{
    const std::size_t slash = executablePath.rfind('/');
    if (slash == std::string::npos || slash + 1 == executablePath.size())
        return {};
    cString<std::wstring> name(L"Vantor_" + wideFromUtf8(executablePath.substr(slash + 1)));
    return name.toLower();
}

// Not the reverse of the making: the core goes first, and the window last.
cApplication::~cApplication()
{
    m_core.reset();
    m_soundManager.reset();
    m_timer.reset();
    m_inputManager.reset();
    m_renderDevice.reset();
    m_resourceManager.reset();
    m_fileSystem.reset();
    m_ownWindow.reset();
}

cOwnedService cApplication::createService(eServiceSlot slot, cApplicationDesc& desc)
{
    if (tServiceFactory factory = getServiceFactory(slot))
        return factory(desc);
    return cOwnedService(nullptr, nullptr);
}

// The title is the constants' "game"/"window_title", empty without a
// constants store; the system cursor shows only when the constants'
// "graphics"/"ShowSysCursor" says so, which without one it does not. There
// is no window class to register on this platform: the class name only
// names the instance lock, and the window's icon is the desktop's business.
void cApplication::createWindow()
{
    const std::wstring title;
    if (m_className.empty())
        m_className = title;
    std::string error;
    m_ownWindow = platform::cWindow::create(utf8FromWide(title), error);
    if (!m_ownWindow)
        throwError("Can't create the main window: " + error);
    m_window = m_ownWindow->handle();
    platform::hideSystemCursor();
}

bool cApplication::takeMessage(platform::sWindowMessage& message)
{
    if (platform::takeWindowMessage(message))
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
        if (takeMessage(message)) {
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

// Spins without waiting: it runs only between a fatal error and the end.
void cApplication::pumpMessages()
{
    platform::sWindowMessage message;
    for (;;) {
        if (!takeMessage(message))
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
