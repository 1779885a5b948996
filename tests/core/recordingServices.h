// Recording stand-ins for the services of the higher layers, as the core
// reaches them (serviceHooks.h): every call is written to one journal, in
// order, so that tests can read the order of a tick, of a window message or
// of the application's making and unmaking.
#pragma once

#include "engine/core/serviceHooks.h"
#include "engine/platform/window.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

inline std::vector<std::string>& journal()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void note(std::string line)
{
    journal().push_back(std::move(line));
}

// The journal's lines that begin with `prefix`, in order.
inline std::vector<std::string> linesStartingWith(const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& line : journal())
        if (line.rfind(prefix, 0) == 0)
            out.push_back(line);
    return out;
}

class RecordingRenderDevice : public Engine::iCoreRenderDevice {
public:
    ~RecordingRenderDevice() { note("render.destroy"); }
    void beginFrame() override { note("render.beginFrame"); }
    void endFrame() override { note("render.endFrame"); }
    void getWindowSize(float rect[4]) override
    {
        for (int i = 0; i < 4; ++i)
            rect[i] = window[i];
    }
    // Design space is half the window's pixels here, so that the mapping shows.
    void screenToView(const Vector2& in, Vector2& out) override
    {
        lastScreenPoint = in;
        out = {in.x * 0.5f, in.y * 0.5f};
    }
    void saveScreenshot(const std::wstring& name, float x0, float y0, float x1, float y1) override
    {
        note("render.screenshot " + std::string(name.begin(), name.end()) + " " + std::to_string(x0 + y0 + x1 + y1));
    }
    void requestModeChange(bool request) override { note("render.modeChange " + std::to_string(request)); }

    float window[4] = {100, 50, 900, 650};
    Vector2 lastScreenPoint;
};

class RecordingInput : public Engine::iCoreInput {
public:
    ~RecordingInput() { note("input.destroy"); }
    bool acquire() override
    {
        note("input.acquire");
        return true;
    }
    bool unacquire() override
    {
        note("input.unacquire");
        return true;
    }
    void poll() override
    {
        note("input.poll");
        if (onPoll)
            onPoll();
    }
    void queueKeyDown(uint32_t virtualKey) override { note("input.keyDown " + std::to_string(virtualKey)); }
    void queueChar(wchar_t character) override { note("input.char " + std::to_string(character)); }
    void addEventListener(uint32_t code, Engine::tInputListener listener, void* context) override
    {
        listeners.emplace_back(code, listener);
        note("input.listen " + std::to_string(code));
    }
    void removeEventListener(uint32_t code, Engine::tInputListener listener, void* context) override
    {
        std::erase(listeners, std::make_pair(code, listener));
        note("input.unlisten " + std::to_string(code));
    }

    void getCursorScreenPos(int& x, int& y) override { Engine::platform::getCursorScreenPos(x, y); }

    // Calls the listeners of a code, as a poll would.
    void fire(uint32_t code)
    {
        for (const auto& [c, listener] : std::vector(listeners))
            if (c == code)
                listener(nullptr);
    }

    std::vector<std::pair<uint32_t, Engine::tInputListener>> listeners;
    std::function<void()> onPoll;
};

class RecordingSound : public Engine::iCoreSound {
public:
    ~RecordingSound() { note("sound.destroy"); }
    void setPaused(bool paused) override { note(paused ? "sound.pause" : "sound.resume"); }
};

class RecordingViews : public Engine::iCoreViews {
public:
    bool isFading() const override { return fading; }
    void runAbsoluteUpdates() override { note("views.absoluteUpdates"); }
    void runUpdates() override
    {
        note("views.updates");
        if (onUpdate)
            onUpdate();
    }
    void stepFades() override { note("views.fades"); }
    void drawViews() override { note("views.draw"); }
    void destroyPendingViews() override { note("views.destroy"); }

    bool fading = false;
    std::function<void()> onUpdate;
};

} // namespace rwtest
