/*
 * Sets up the window's input devices, keeps the listener sets, and stores what is reported between
 * ticks until poll hands it out. The listener sets all share m_contexts, so a context has one
 * serial across every kind of listener. The queue and notify methods only store and call no
 * listener. Acquiring, exclusive mode and cursor changes go to the platform at once, and a device
 * that could not be created is passed over.
 */
#include "engine/media/inputManager.h"

namespace Engine {

namespace {

constexpr std::size_t queueCapacity = 1024;

} // namespace

cInputManager::cInputManager(platform::tWindowHandle window, void*)
    : cInputManager(window, platform::createInputSystem())
{
}

cInputManager::cInputManager(platform::tWindowHandle window, std::unique_ptr<platform::iInputSystem> system)
    : m_window(window), m_system(std::move(system))
{
    // Both queues get their full size here, and poll's clear keeps it, so queueing never
    // allocates.
    m_chars.reserve(queueCapacity);
    m_keyDowns.reserve(queueCapacity);
    // Must be read before anything sets a cursor through the manager, since restoreCursor and the
    // destructor return to this one.
    m_defaultCursor = m_system->getCursor();
    buildKeyNames();
    // Shared, in the foreground, until someone asks for more; the window's
    // activation acquires them.
    m_keyboard = m_system->createKeyboard(m_window);
    m_mouse = m_system->createMouse(m_window);
    if (m_mouse)
        m_mouse->setExclusive(false);
    m_joystick = m_system->createJoystick(m_window);
    if (m_joystick)
        m_joystick->setExclusive(false);
}

cInputManager::~cInputManager()
{
    // The devices go before the system that created them, and before the cursor is set back.
    m_joystick.reset();
    m_mouse.reset();
    m_keyboard.reset();
    m_system->setCursor(m_defaultCursor);
}

cOwnedService cInputManager::createService(cApplicationDesc& desc)
{
    return makeOwnedService<cInputManager>(desc.m_window, desc.m_instance);
}

void cInputManager::addEventListener(uint32_t code, tInputListener listener, void* context)
{
    // The array holds one set per code, so 1101 is the first code refused.
    if (code < inputEventCount)
        m_eventListeners[code].add(listener, context, m_contexts);
}

void cInputManager::removeEventListener(uint32_t code, tInputListener listener, void* context)
{
    if (code < inputEventCount)
        m_eventListeners[code].remove(listener, context, m_contexts);
}

void cInputManager::clearEventListeners(uint32_t code)
{
    // Each listener removed gives up one membership of its context; a context still in another set
    // keeps its serial.
    if (code < inputEventCount)
        m_eventListeners[code].clear(m_contexts);
}

void cInputManager::clearAllEventListeners()
{
    // Covers the event codes only; character, key-down, mouse-move and joystick listeners stay
    // registered.
    for (tEventSet& set : m_eventListeners)
        set.clear(m_contexts);
}

void cInputManager::addCharListener(tCharListener listener, void* context)
{
    m_charListeners.add(listener, context, m_contexts);
}

void cInputManager::clearCharListeners()
{
    m_charListeners.clear(m_contexts);
}

void cInputManager::removeCharListener(tCharListener listener, void* context)
{
    m_charListeners.remove(listener, context, m_contexts);
}

void cInputManager::addMouseMoveListener(tValueListener listener, void* context)
{
    m_mouseMoveListeners.add(listener, context, m_contexts);
}

void cInputManager::removeMouseMoveListener(tValueListener listener, void* context)
{
    m_mouseMoveListeners.remove(listener, context, m_contexts);
}

void cInputManager::addKeyDownListener(tKeyDownListener listener, void* context)
{
    m_keyDownListeners.add(listener, context, m_contexts);
}

void cInputManager::removeKeyDownListener(tKeyDownListener listener, void* context)
{
    m_keyDownListeners.remove(listener, context, m_contexts);
}

void cInputManager::clearKeyDownListeners()
{
    m_keyDownListeners.clear(m_contexts);
}

void cInputManager::addJoystickListener(tValueListener listener, void* context)
{
    m_joystickListeners.add(listener, context, m_contexts);
}

void cInputManager::removeJoystickListener(tValueListener listener, void* context)
{
    m_joystickListeners.remove(listener, context, m_contexts);
}

void cInputManager::queueChar(wchar_t character)
{
    const auto c = static_cast<uint32_t>(character);
    // Reached only where wchar_t is wider than 16 bits. U+1F600 less 0x10000 is 0xF600; its upper
    // bits 0x3D give 0xD83D and its lower ten bits 0x200 give 0xDE00.
    if (c > 0xFFFF && c <= 0x10FFFF) {
        // Both units go in or neither does, so a full queue never leaves half a pair: with 1023
        // waiting, the character is dropped.
        if (m_chars.size() + 2 > queueCapacity)
            return;
        m_chars.push_back(static_cast<uint16_t>(0xD800 + ((c - 0x10000) >> 10)));
        m_chars.push_back(static_cast<uint16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        return;
    }
    if (m_chars.size() < queueCapacity)
        m_chars.push_back(static_cast<uint16_t>(c));
}

void cInputManager::queueKeyDown(uint32_t virtualKey)
{
    if (m_keyDowns.size() < queueCapacity)
        m_keyDowns.push_back(virtualKey);
}

void cInputManager::notifyLeftButtonDown()
{
    // A flag, not a count: several calls before one poll give a single click.
    m_pendingLeftClick = true;
}

void cInputManager::notifyMouseMove()
{
    m_pendingMouseMove = true;
}

bool cInputManager::isKeyDown(uint32_t code)
{
    if (code >= m_keys.size())
        return false;
    // poll clears the flag as its last step, so answers between two polls come from one reading,
    // and a listener asking during poll may get the state read before it.
    if (!m_keysValid) {
        // A failed read leaves every key up.
        m_keys.fill(0);
        if (m_keyboard)
            m_keyboard->getState(m_keys);
        m_keysValid = true;
    }
    return (m_keys[code] & platform::inputDown) != 0;
}

void cInputManager::setMouseExclusive(bool exclusive)
{
    if (exclusive == m_mouseExclusive)
        return;
    // Remembered even without a mouse, so isMouseExclusive reports what was last asked for. The
    // joystick's flag, in contrast, stays false when there is no joystick.
    m_mouseExclusive = exclusive;
    if (!m_mouse)
        return;
    // The mode changes while the device is released, and acquiring comes last so that it takes
    // effect under the new mode.
    m_mouse->unacquire();
    m_mouse->setExclusive(exclusive);
    m_mouse->acquire();
}

void cInputManager::setJoystickExclusive(bool exclusive)
{
    if (!m_joystick || exclusive == m_joystickExclusive)
        return;
    m_joystickExclusive = exclusive;
    m_joystick->unacquire();
    m_joystick->setExclusive(exclusive);
    m_joystick->acquire();
}

void cInputManager::setCursor(platform::tCursorHandle cursor)
{
    // Compares with the last cursor set through the manager, which is null at first, even though
    // the default cursor is showing.
    if (cursor == m_cursor)
        return;
    m_cursor = cursor;
    m_system->setCursor(cursor);
}

void cInputManager::restoreCursor()
{
    // Recorded as current too, so that a later setCursor with the previous cursor is not taken for
    // a repeat.
    m_cursor = m_defaultCursor;
    m_system->setCursor(m_defaultCursor);
}

std::array<platform::iInputDevice*, 3> cInputManager::devices() const
{
    return {m_keyboard.get(), m_mouse.get(), m_joystick.get()};
}

// Every device is asked, even after one failed.
bool cInputManager::acquire()
{
    // One failure makes the result false but does not end the loop; with no devices at all the
    // result is true.
    bool ok = true;
    for (platform::iInputDevice* device : devices())
        if (device && !device->acquire())
            ok = false;
    return ok;
}

bool cInputManager::unacquire()
{
    bool ok = true;
    for (platform::iInputDevice* device : devices())
        if (device && !device->unacquire())
            ok = false;
    return ok;
}

} // namespace Engine
