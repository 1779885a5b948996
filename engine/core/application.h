// The application: the root of the engine.
//
// It lets only one instance of the program run per user (by the executable's
// file name), creates every engine service in a fixed order and owns them,
// creates the main window, runs the message loop (one message per pass, one
// core tick whenever no message waits; while minimised it waits in the pump
// between ticks) and, when it is deleted, deletes the
// services in a fixed order. Should a service fail to construct, the ones
// already made are deleted in the reverse order of their making before the
// error leaves createApplication.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/singleton.h"
#include "engine/platform/clock.h"
#include "engine/platform/executable.h"
#include "engine/platform/singleInstance.h"
#include "engine/platform/window.h"

#include <memory>
#include <string>

namespace Engine {

class cConstants;
class cCore;
class cFileSystem;
class cLocalization;
class cResourceManager;
class cSettings;
class cTimer;

// Where the application runs from and what paces it. The program takes the
// defaults; tests give a temp folder and a clock of their own.
struct sApplicationHost {
    // The executable's path: names the instance and locates the data folder.
    std::string executablePath = platform::executablePath();
    platform::iClock* clock = &platform::systemClock();
    // Where the message loop takes and waits for its messages.
    platform::iMessagePump* pump = &platform::windowMessagePump();
};

class cApplicationBase : public cSingleton<cApplicationBase> {
public:
    using tIdle = void (*)(void* context);

    virtual ~cApplicationBase();
    // Calls the idle function once when there is one.
    virtual bool run();
    virtual void toggleFullscreen() {}
    // The callbacks of the start parameters, with their context; true
    // when there is none.
    virtual bool onStart();
    virtual bool onFinish();
    virtual void pumpMessages() {}
    virtual platform::tWindowHandle getWindow() const = 0;
    virtual void* getInstance() const = 0;

protected:
    explicit cApplicationBase(const cApplicationDesc& desc);

    // Called after every tick; nothing sets it.
    tIdle m_idle = nullptr;
    void* m_idleContext = nullptr;
    cApplicationDesc::tCallback m_onStart = nullptr;
    cApplicationDesc::tCallback m_onFinish = nullptr;
    void* m_context = nullptr;
};

class cApplication : public cApplicationBase {
public:
    // Ends the process with code 0, after a line on stdout, when another
    // instance runs (see createApplication), and with code 1, after a line
    // on stderr, when it
    // is to make the window and there is no display to make it on.
    cApplication(cApplicationDesc& desc, const sApplicationHost& host);
    ~cApplication() override;

    // onStart, then the loop until the quit message; returns onFinish.
    bool run() override;
    // Alt+Enter: switches between window and full screen as the settings'
    // "graphics"/"fullscreen" and the constants' "graphics"/"only_windowed"
    // allow; the render device applies it at its next frame.
    void toggleFullscreen() override;
    // Takes and dispatches messages until the quit message, without ticks.
    void pumpMessages() override;
    platform::tWindowHandle getWindow() const override { return m_window; }
    void* getInstance() const override { return m_instance; }

    // The name that makes an instance: "vantor_" and the executable's file
    // name, lower-cased (ASCII); empty when the path has no file name.
    static std::wstring classNameFor(const std::string& executablePath);
    const std::wstring& getClassName() const { return m_className; }

private:
    void createWindow();
    // One message; false when none waits, after waiting up to `waitMs` for
    // one. The quit message is returned too.
    bool takeMessage(platform::sWindowMessage& message, uint32_t waitMs = 0);
    cOwnedService createService(eServiceSlot slot, cApplicationDesc& desc);

    void* m_instance = nullptr;
    platform::tWindowHandle m_window = nullptr;
    platform::iMessagePump* m_pump = nullptr;
    std::wstring m_className;

    // Declared in the order of their making, so that a construction that
    // fails half-way unwinds in reverse; the destructor keeps its own order.
    platform::cInstanceLock m_instanceLock;
    std::unique_ptr<cFileSystem> m_fileSystem;
    std::unique_ptr<cResourceManager> m_resourceManager;
    std::unique_ptr<cConstants> m_constants;
    std::unique_ptr<cSettings> m_settings;
    std::unique_ptr<platform::cWindow> m_ownWindow;
    cOwnedService m_renderDevice{nullptr, nullptr};
    cOwnedService m_inputManager{nullptr, nullptr};
    std::unique_ptr<cTimer> m_timer;
    cOwnedService m_soundManager{nullptr, nullptr};
    std::unique_ptr<cCore> m_core;
    std::unique_ptr<cLocalization> m_localization;
};

// Null outside the application's lifetime.
inline cApplicationBase* getApplication() { return cSingleton<cApplicationBase>::getInstance(); }

// The application for the start parameters. Without a display (see
// platform::missingDisplayReason) the process ends with code 1 and says so
// on stderr, before any service exists. When single-instance is on and
// another instance of this user's program runs, that one is asked to show
// its window and this process says so in a line on stdout and ends with
// code 0 before any service exists.
// Errors of the services' constructors leave here.
std::unique_ptr<cApplication> createApplication(cApplicationDesc& desc,
                                                const sApplicationHost& host = sApplicationHost());

} // namespace Engine
