// One input step per core tick: the queued characters and key-downs, then
// the buttons of the keyboard, the mouse and the joystick in the order the
// devices buffered them, then the movements of the mouse and the positions
// of the joystick.
#include "engine/media/inputManager.h"

namespace Engine {

namespace {

using platform::eInputRead;

bool succeeded(eInputRead result)
{
    return result == eInputRead::ok || result == eInputRead::bufferOverflow;
}

// A device that is not acquired, or lost, is asked to acquire again and
// gives nothing this tick. (A lost device is not a reason to end the game:
// it comes back with the window's next activation, or not at all.)
bool readable(platform::iInputDevice& device, eInputRead result)
{
    if (succeeded(result))
        return true;
    if (result == eInputRead::notAcquired || result == eInputRead::inputLost)
        device.acquire();
    return false;
}

} // namespace

// Called while the set is walked, as the queues' listeners are: but a
// listener that leaves the set (its view closes on Return) is not called
// any more, and one that joins waits for the next character.
template <class tSet, class tValue>
void cInputManager::callLive(tSet& set, tValue value)
{
    set.forEachNow([&](const auto& listener) {
        if (set.contains(listener.function, listener.context, m_contexts))
            listener.function(value, listener.context);
    });
}

void cInputManager::poll()
{
    if (!m_charListeners.empty())
        for (uint16_t c : m_chars)
            callLive(m_charListeners, uint32_t{c});
    m_chars.clear();
    if (!m_keyDownListeners.empty())
        for (uint32_t vk : m_keyDowns)
            callLive(m_keyDownListeners, vk);
    m_keyDowns.clear();

    // The frame's button listeners, in a buffer kept between polls.
    tPending pending = std::move(m_pending);
    pending.clear();
    readKeyboard(pending);
    readMouse(pending);
    readJoystick(pending);
    if (m_pendingLeftClick) {
        m_pendingLeftClick = false;
        m_eventListeners[inputMousePressed].appendTo(pending);
        m_eventListeners[inputMouseReleased].appendTo(pending);
    }
    for (const tEventSet::sListener& listener : pending)
        listener.function(listener.context);
    pending.clear();
    if (pending.capacity() > m_pending.capacity())
        m_pending = std::move(pending);

    if (m_pendingMouseMove) {
        m_pendingMouseMove = false;
        m_mouseMoveListeners.forEachNow(
            [](const auto& listener) { listener.function(inputMouseWheel, 0, listener.context); });
    }
    sendMouseState();
    sendJoystickState();
    m_keysValid = false;
}

void cInputManager::appendButton(tPending& pending, uint32_t code) const
{
    m_eventListeners[code].appendTo(pending);
    m_eventListeners[inputAnyButton].appendTo(pending);
}

void cInputManager::readKeyboard(tPending& pending)
{
    if (!m_keyboard || !readable(*m_keyboard, m_keyboard->read(m_records)))
        return;
    for (const platform::sInputRecord& record : m_records) {
        if (record.offset > 0xFF)
            continue;
        appendButton(pending, record.offset + ((record.data & platform::inputDown) ? inputKeyPressed : inputKeyReleased));
    }
}

void cInputManager::readMouse(tPending& pending)
{
    if (!m_mouse)
        return;
    const eInputRead result = m_mouse->read(m_records);
    const bool swapped = !m_records.empty() && m_system->mouseButtonsSwapped();
    if (!readable(*m_mouse, result))
        return;
    for (const platform::sInputRecord& record : m_records) {
        // Movement comes from the state read below.
        if (record.offset < platform::mouseOffsetButton0 ||
            record.offset >= platform::mouseOffsetButton0 + platform::mouseButtonCount)
            continue;
        uint32_t button = record.offset - platform::mouseOffsetButton0;
        if (swapped && button < 2)
            button ^= 1;
        appendButton(pending, button + ((record.data & platform::inputDown) ? inputMousePressed : inputMouseReleased));
    }
}

void cInputManager::readJoystick(tPending& pending)
{
    if (!m_joystick || !readable(*m_joystick, m_joystick->read(m_records)))
        return;
    for (const platform::sInputRecord& record : m_records) {
        if (record.offset < platform::joystickOffsetButton0 ||
            record.offset >= platform::joystickOffsetButton0 + platform::joystickButtonCount)
            continue;
        const uint32_t button = record.offset - platform::joystickOffsetButton0;
        appendButton(pending,
                     button + ((record.data & platform::inputDown) ? inputJoystickPressed : inputJoystickReleased));
    }
}

void cInputManager::sendMouseState()
{
    if (!m_mouse)
        return;
    platform::sMouseState state;
    if (!readable(*m_mouse, m_mouse->getState(state)))
        return;
    m_mouseMoveListeners.forEachNow([&](const auto& listener) {
        if (state.x != 0)
            listener.function(inputMouseX, state.x, listener.context);
        if (state.y != 0)
            listener.function(inputMouseY, state.y, listener.context);
        if (state.z != 0)
            listener.function(inputMouseWheel, state.z, listener.context);
    });
}

void cInputManager::sendJoystickState()
{
    if (!m_joystick)
        return;
    platform::sJoystickState state;
    if (!readable(*m_joystick, m_joystick->getState(state)))
        return;
    m_joystickListeners.forEachNow([&](const auto& listener) {
        for (uint32_t i = 0; i < platform::joystickAxisCount; ++i)
            listener.function(inputJoystickAxis + i, state.axes[i], listener.context);
        for (uint32_t i = 0; i < platform::joystickPovCount; ++i)
            if (state.pov[i] != platform::joystickPovCentered)
                listener.function(inputJoystickPov + i, static_cast<int32_t>(state.pov[i]), listener.context);
    });
}

} // namespace Engine
