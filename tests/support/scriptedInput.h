// A scripted input system beneath the input manager: each device answers
// its reads from what the test put in its script, and counts what was asked
// of it, so that the manager's logic can be tested without any window, and
// the engine stack (engineStack.h) can play a player's mouse and keys.
#pragma once

#include "engine/platform/input.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

using Engine::platform::eInputRead;
using Engine::platform::sInputRecord;

struct DeviceScript {
    // Whether the system can create the device.
    bool exists = true;
    // The answer of the next reads, with the records they give (once).
    eInputRead result = eInputRead::ok;
    std::vector<sInputRecord> records;
    bool acquireSucceeds = true;
    bool exclusive = false;
    int acquires = 0;
    int unacquires = 0;
    int reads = 0;
    int stateReads = 0;
    // Journal of acquire, unacquire and exclusive changes.
    std::vector<std::string> calls;
};

inline DeviceScript absent()
{
    DeviceScript script;
    script.exists = false;
    return script;
}

// The cursor the script starts with: none that a real screen knows.
inline const Engine::platform::tCursorHandle kScriptedCursor = reinterpret_cast<Engine::platform::tCursorHandle>(0x1000);

struct InputScript {
    DeviceScript keyboard;
    DeviceScript mouse;
    DeviceScript joystick = absent();
    Engine::platform::tKeyboardState keys{};
    Engine::platform::sMouseState mouseState;
    Engine::platform::sJoystickState joystickState;
    bool swapped = false;
    int swapQueries = 0;
    Engine::platform::tCursorHandle cursor = kScriptedCursor;
    std::vector<Engine::platform::tCursorHandle> cursorsSet;
    // When set, the cursors the program makes are shown on the real screen
    // too.
    Engine::platform::iInputSystem* screen = nullptr;
    // Where the cursor is, in screen coordinates.
    int cursorX = 0;
    int cursorY = 0;
    bool systemGone = false;
};

template <class tInterface>
class ScriptedDevice : public tInterface {
public:
    explicit ScriptedDevice(DeviceScript& script) : m_script(script) {}

    bool acquire() override
    {
        ++m_script.acquires;
        m_script.calls.push_back("acquire");
        return m_script.acquireSucceeds;
    }
    bool unacquire() override
    {
        ++m_script.unacquires;
        m_script.calls.push_back("unacquire");
        return true;
    }
    void setExclusive(bool exclusive) override
    {
        m_script.exclusive = exclusive;
        m_script.calls.push_back(exclusive ? "exclusive" : "shared");
    }
    eInputRead read(std::vector<sInputRecord>& records) override
    {
        ++m_script.reads;
        records.clear();
        if (m_script.result == eInputRead::ok || m_script.result == eInputRead::bufferOverflow)
            records = std::exchange(m_script.records, {});
        return m_script.result;
    }

protected:
    template <class tState>
    eInputRead answer(tState& out, const tState& state)
    {
        ++m_script.stateReads;
        if (m_script.result == eInputRead::ok || m_script.result == eInputRead::bufferOverflow)
            out = state;
        return m_script.result;
    }

    DeviceScript& m_script;
};

class ScriptedKeyboard final : public ScriptedDevice<Engine::platform::iKeyboardDevice> {
public:
    ScriptedKeyboard(InputScript& script) : ScriptedDevice(script.keyboard), m_all(script) {}
    eInputRead getState(Engine::platform::tKeyboardState& keys) override { return answer(keys, m_all.keys); }

private:
    InputScript& m_all;
};

class ScriptedMouse final : public ScriptedDevice<Engine::platform::iMouseDevice> {
public:
    ScriptedMouse(InputScript& script) : ScriptedDevice(script.mouse), m_all(script) {}
    eInputRead getState(Engine::platform::sMouseState& state) override
    {
        const eInputRead result = answer(state, m_all.mouseState);
        // Movement is counted since the last read.
        m_all.mouseState.x = m_all.mouseState.y = m_all.mouseState.z = 0;
        return result;
    }

private:
    InputScript& m_all;
};

class ScriptedJoystick final : public ScriptedDevice<Engine::platform::iJoystickDevice> {
public:
    ScriptedJoystick(InputScript& script) : ScriptedDevice(script.joystick), m_all(script) {}
    eInputRead getState(Engine::platform::sJoystickState& state) override
    {
        return answer(state, m_all.joystickState);
    }

private:
    InputScript& m_all;
};

class ScriptedInputSystem final : public Engine::platform::iInputSystem {
public:
    explicit ScriptedInputSystem(InputScript& script) : m_script(script) {}
    ~ScriptedInputSystem() override { m_script.systemGone = true; }

    std::unique_ptr<Engine::platform::iKeyboardDevice> createKeyboard(Engine::platform::tWindowHandle) override
    {
        return m_script.keyboard.exists ? std::make_unique<ScriptedKeyboard>(m_script) : nullptr;
    }
    std::unique_ptr<Engine::platform::iMouseDevice> createMouse(Engine::platform::tWindowHandle) override
    {
        return m_script.mouse.exists ? std::make_unique<ScriptedMouse>(m_script) : nullptr;
    }
    std::unique_ptr<Engine::platform::iJoystickDevice> createJoystick(Engine::platform::tWindowHandle) override
    {
        return m_script.joystick.exists ? std::make_unique<ScriptedJoystick>(m_script) : nullptr;
    }
    bool mouseButtonsSwapped() override
    {
        ++m_script.swapQueries;
        return m_script.swapped;
    }
    Engine::platform::tCursorHandle getCursor() override { return m_script.cursor; }
    void setCursor(Engine::platform::tCursorHandle cursor) override
    {
        if (m_script.screen && cursor != kScriptedCursor)
            m_script.screen->setCursor(cursor);
        m_script.cursor = cursor;
        m_script.cursorsSet.push_back(cursor);
    }
    void getCursorScreenPos(int& x, int& y) override
    {
        x = m_script.cursorX;
        y = m_script.cursorY;
    }

private:
    InputScript& m_script;
};

} // namespace rwtest
