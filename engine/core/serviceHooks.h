// The engine services of the higher layers as the core sees them.
//
// The application, the core tick and the window procedure call the render
// device, the input manager, the sound manager and the view manager, which
// live in the media and UI layers above the core. The core reaches each
// through a small interface here that the service's implementation derives
// from: while an implementation lives it is the registered one (get()), and
// every call on a service is skipped when none is registered, that is, when
// the service does not exist.
//
// The application creates the render device, the input manager and the
// sound manager at their places in its order through factories that their
// layer installs with setServiceFactory() before the application is created;
// a slot without a factory is a service that this program does not have.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/mathTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace Engine {

// Registration of the one live implementation of interface T.
template <class T>
class cServiceHook {
public:
    // Null when the service does not exist.
    static T* get() { return static_cast<T*>(s_current); }

    cServiceHook(const cServiceHook&) = delete;
    cServiceHook& operator=(const cServiceHook&) = delete;

protected:
    // Stored as the base: the derived object does not exist yet.
    cServiceHook() { s_current = this; }
    ~cServiceHook()
    {
        if (s_current == this)
            s_current = nullptr;
    }

private:
    static inline cServiceHook* s_current = nullptr;
};

// What the core, the application and the window procedure ask of the render
// device.
class iCoreRenderDevice : public cServiceHook<iCoreRenderDevice> {
public:
    // Opens a frame; the views are drawn between the two.
    virtual void beginFrame() = 0;
    // Flushes what was drawn and closes the frame.
    virtual void endFrame() = 0;
    // The drawing area in screen pixels: left, top, right, bottom.
    virtual void getWindowSize(float rect[4]) = 0;
    // A point in window pixels to design coordinates.
    virtual void screenToView(const Vector2& in, Vector2& out) = 0;
    // A JPEG of the design-space rectangle (all zero: the whole design area).
    virtual void saveScreenshot(const std::wstring& name, float x0, float y0, float x1, float y1) = 0;
    // Applied at the start of the next frame.
    virtual void requestModeChange(bool request) = 0;

protected:
    virtual ~iCoreRenderDevice() = default;
};

// Listeners take the context they were registered with.
using tInputListener = void (*)(void* context);

// What the core and the window procedure ask of the input manager.
class iCoreInput : public cServiceHook<iCoreInput> {
public:
    // Take and release the devices with the window's activation.
    virtual bool acquire() = 0;
    virtual bool unacquire() = 0;
    // One input step: what happened since the last one goes to the listeners.
    virtual void poll() = 0;
    // From the window procedure: a key that went down (a virtual-key code)
    // and a typed character.
    virtual void queueKeyDown(uint32_t virtualKey) = 0;
    virtual void queueChar(wchar_t character) = 0;
    virtual void addEventListener(uint32_t code, tInputListener listener, void* context) = 0;
    virtual void removeEventListener(uint32_t code, tInputListener listener, void* context) = 0;
    // The cursor in screen coordinates, from the system the devices read.
    virtual void getCursorScreenPos(int& x, int& y) = 0;

protected:
    virtual ~iCoreInput() = default;
};

// What the window procedure asks of the sound manager.
class iCoreSound : public cServiceHook<iCoreSound> {
public:
    virtual void setPaused(bool paused) = 0;

protected:
    virtual ~iCoreSound() = default;
};

// What the core tick asks of the view manager.
class iCoreViews : public cServiceHook<iCoreViews> {
public:
    // True while any view fades in or out.
    virtual bool isFading() const = 0;
    // The walks over the absolute-update list and the update list: each view
    // on the list in its order, except the ones removed earlier in the same
    // walk; views that join or leave during the walk do so after it.
    virtual void runAbsoluteUpdates() = 0;
    virtual void runUpdates() = 0;
    // Each fading view advances its fade; the ones done leave the fading set.
    virtual void stepFades() = 0;
    // Every visible control in the order of its depth, inside an open frame.
    virtual void drawViews() = 0;
    // Detaches and deletes every view queued for destruction.
    virtual void destroyPendingViews() = 0;

protected:
    virtual ~iCoreViews() = default;
};

// A service created by a factory, deleted as its own type.
using cOwnedService = std::unique_ptr<void, void (*)(void*)>;
using tServiceFactory = cOwnedService (*)(cApplicationDesc& desc);

template <class T, class... A>
cOwnedService makeOwnedService(A&&... args)
{
    return cOwnedService(new T(std::forward<A>(args)...), [](void* p) { delete static_cast<T*>(p); });
}

// The services of the higher layers that the application creates.
enum class eServiceSlot {
    renderDevice,
    inputManager,
    soundManager,
    count,
};

// Null removes the factory.
void setServiceFactory(eServiceSlot slot, tServiceFactory factory);
tServiceFactory getServiceFactory(eServiceSlot slot);

} // namespace Engine
