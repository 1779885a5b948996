#include "engine/ui/buttonPrototype.h"

#include "engine/core/converters.h"
#include "engine/core/core.h"
#include "engine/core/errors.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"
#include "engine/media/inputManager.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/layoutKeys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace Engine {

namespace {

enum class ePendingEvent : int32_t {
    None = 0,
    Enter = 1,
    Press = 2,
};

// The hover arbitration between deep-processing buttons.
cButtonPrototype* g_hoverOwner = nullptr;
ePendingEvent g_pending = ePendingEvent::None;

// The sound of that attribute, held by the field; an empty one leaves it.
void loadSound(const iXmlNode& sounds, const wchar_t* key, cSoundResource*& field)
{
    std::wstring text;
    sounds.getAttribute(text, key);
    if (text.empty())
        return;
    // The manager hands the sound over with a reference of its own.
    const std::string path = utf8FromWide(text);
    cSoundResource* sound = getSound(cButtonPrototype::resourcesFor(path), path);
    holdResource(field, sound);
    sound->release();
}

void call(cButtonPrototype::tCallback callback, cButtonPrototype* button)
{
    if (callback)
        callback(button);
}

} // namespace

cButtonPrototype::cButtonPrototype(cView* parent) : cPicture(parent) {}

cButtonPrototype::cButtonPrototype(const cButtonPrototype& source)
    : cPicture(source), m_state(source.m_state), m_onClick(source.m_onClick), m_onEnter(source.m_onEnter),
      m_onLeave(source.m_onLeave), m_onPress(source.m_onPress), m_spare(source.m_spare),
      m_mask(source.m_hasMask ? source.m_mask : tHitMask{}), m_hasMask(source.m_hasMask),
      m_deepProcessing(source.m_deepProcessing), m_soundOnUnclick(source.m_soundOnUnclick)
{
    holdResource(m_clickSound, source.m_clickSound);
    holdResource(m_hoverSound, source.m_hoverSound);
    // The view's copy joined the update list without the registration of
    // this class, which did not exist yet.
    if (isVisible() && isEnabled())
        joinInput();
}

cButtonPrototype::~cButtonPrototype()
{
    cButtonPrototype::unregisterUpdate();
    holdResource(m_clickSound, nullptr);
    holdResource(m_hoverSound, nullptr);
    if (g_hoverOwner == this)
        g_hoverOwner = nullptr;
}

cButtonPrototype* cButtonPrototype::getHoverOwner()
{
    return g_hoverOwner;
}

cResourceManager& cButtonPrototype::resourcesFor(const std::string& path)
{
    cResourceManager* manager = getResourceManager();
    if (!manager)
        throwError("The resource \"" + path + "\" cannot be loaded: there is no resource manager.");
    return *manager;
}

Vector2 cButtonPrototype::cursorPosition()
{
    const cCore* core = getCore();
    return core ? *core->getCursorPosition() : Vector2{0.0f, 0.0f};
}

void cButtonPrototype::load(const iXmlNode& node)
{
    cPicture::load(node);
    static constexpr std::array kButtonKeys{
        bindKey<&cButtonPrototype::m_deepProcessing, parseBool>(L"IsDeepProcessing"),
        bindKey<&cButtonPrototype::m_soundOnUnclick, parseBool>(L"SoundOnUnclick"),
    };
    readLayoutKeys(node, *this, kButtonKeys);

    std::wstring maskPath;
    node.getAttribute(maskPath, L"texture_mask");
    if (!maskPath.empty()) {
        const std::string path = utf8FromWide(maskPath);
        iRenderDevice* device = getRenderDevice();
        if (!device)
            throwError("The mask \"" + path + "\" cannot be loaded: there is no render device.");
        m_hasMask = true;
        device->loadMask(path, m_mask);
    }

    iXmlNode* sounds = nullptr;
    if (node.getChild("Sounds", sounds)) {
        loadSound(*sounds, L"Click", m_clickSound);
        loadSound(*sounds, L"Hover", m_hoverSound);
    }
}

void cButtonPrototype::registerUpdate()
{
    cPicture::registerUpdate();
    joinInput();
    // Hover is evaluated now rather than at the next movement.
    mouseMoveListener(inputMouseWheel, 0, this);
    if (!hitTest(cursorPosition()))
        setButtonState(eButtonState::Normal);
}

void cButtonPrototype::unregisterUpdate()
{
    cPicture::unregisterUpdate();
    dropHover();
    leaveInput();
    setButtonState(eButtonState::Disabled);
}

void cButtonPrototype::joinInput()
{
    m_listening = true;
    if (cInputManager* input = getInputManager()) {
        input->addEventListener(inputMousePressed, onPressEvent, this);
        input->addEventListener(inputMouseReleased, onReleaseEvent, this);
        input->addMouseMoveListener(mouseMoveListener, this);
    }
}

void cButtonPrototype::leaveInput()
{
    m_listening = false;
    if (cInputManager* input = getInputManager()) {
        input->removeEventListener(inputMousePressed, onPressEvent, this);
        input->removeEventListener(inputMouseReleased, onReleaseEvent, this);
        input->removeMouseMoveListener(mouseMoveListener, this);
    }
}

void cButtonPrototype::dropHover()
{
    if (m_deepProcessing && g_hoverOwner == this)
        g_hoverOwner = nullptr;
}

void cButtonPrototype::update()
{
    cPicture::update();
    if (!m_deepProcessing || g_hoverOwner != this)
        return;
    const ePendingEvent pending = std::exchange(g_pending, ePendingEvent::None);
    if (pending == ePendingEvent::Enter)
        onMouseEnter();
    else if (pending == ePendingEvent::Press)
        pressEntered();
}

void cButtonPrototype::pressEntered()
{
    // A press that came with the movement onto the button is read before
    // that movement, and the press state then keeps the movement from
    // entering it: the entry is made first, as the movement would have made
    // it a moment earlier. Without it what an entry starts (an information
    // panel, a hover look) never came while the pointer stayed on the
    // button, however long it rested there.
    if (m_state != eButtonState::Hover && m_state != eButtonState::Pressed) {
        onMouseEnter();
        // The entry may have taken the button off the screen.
        if (!m_listening)
            return;
    }
    onMouseDown();
}

void cButtonPrototype::setButtonState(eButtonState state)
{
    if (state == m_state)
        return;
    applyButtonState(state);
    m_state = state;
}

void cButtonPrototype::onPressEvent(void* context)
{
    auto* button = static_cast<cButtonPrototype*>(context);
    if (!button->m_listening || !button->hitTest(cursorPosition()))
        return;
    if (!button->m_deepProcessing) {
        button->pressEntered();
        return;
    }
    // The buttons of a tick are read before its movements, so a press that
    // came with the movement onto this button finds the hover not given
    // yet: it is given here, as the movement would, or the click is lost.
    button->takeHover(cursorPosition());
    if (g_hoverOwner == button)
        g_pending = ePendingEvent::Press;
}

void cButtonPrototype::onReleaseEvent(void* context)
{
    auto* button = static_cast<cButtonPrototype*>(context);
    if (!button->m_listening)
        return;
    // A quick click is read whole in one tick: its press still waits for the
    // update walk. It is pressed now, so that the release finds it pressed
    // and the click is not lost.
    if (button->m_deepProcessing && g_hoverOwner == button && g_pending == ePendingEvent::Press) {
        g_pending = ePendingEvent::None;
        button->pressEntered();
    }
    if (button->m_state == eButtonState::Pressed)
        button->onMouseUp();
}

void cButtonPrototype::mouseMoveListener(uint32_t, int32_t, void* context)
{
    auto* button = static_cast<cButtonPrototype*>(context);
    if (!button->m_listening)
        return;
    if (!button->hitTest(cursorPosition())) {
        if (button->m_state == eButtonState::Hover)
            button->onMouseLeave();
        if (g_hoverOwner == button)
            g_hoverOwner = nullptr;
        return;
    }
    if (button->m_state == eButtonState::Hover || button->m_state == eButtonState::Pressed)
        return;
    if (!button->m_deepProcessing) {
        button->onMouseEnter();
        return;
    }
    button->takeHover(cursorPosition());
}

void cButtonPrototype::takeHover(const Vector2& cursor)
{
    // Its own enter waits for its update.
    if (g_hoverOwner == this)
        return;
    // Equal depths favour the owner, so the hover does not flicker between
    // buttons that lie at one depth. An owner the cursor has left owns
    // nothing any more, even when its own listener has not run yet in this
    // poll: otherwise a button entered in one jump from a deeper one would
    // wait for a second movement, and a click right after the jump would
    // be lost.
    if (g_hoverOwner && g_hoverOwner->getDeep() >= getDeep() && g_hoverOwner->hitTest(cursor))
        return;
    if (g_hoverOwner)
        g_hoverOwner->onMouseLeave();
    g_hoverOwner = this;
    g_pending = ePendingEvent::Enter;
}

bool cButtonPrototype::hitTest(const Vector2& point) const
{
    if (!m_hasMask)
        return isPointInside(point);
    if (!isPointInside(point))
        return false;
    const Vector2& position = getPosition();
    const Vector2& size = getSize();
    const float radians = getAngle() * std::numbers::pi_v<float> / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float px = point.x - position.x, py = point.y - position.y;
    const float qx = px * c - py * s + position.x;
    const float qy = px * s + py * c + position.y;
    const float dx = qx - (position.x - size.x / 2.0f);
    const float dy = qy - (position.y - size.y / 2.0f);
    return hitMaskBitAt(m_mask, dx, dy, size.x, size.y);
}

void cButtonPrototype::playClick()
{
    if (m_soundsEnabled && m_clickSound)
        if (cSoundManager* sound = getSoundManager())
            sound->playSoundOnce(m_clickSound);
}

void cButtonPrototype::onMouseDown()
{
    if (isLocked())
        return;
    if (!m_soundOnUnclick)
        playClick();
    if (!isEnabled()) {
        setButtonState(eButtonState::Disabled);
        return;
    }
    setButtonState(eButtonState::Pressed);
    call(m_onLeave, this);
    call(m_onPress, this);
}

void cButtonPrototype::onMouseUp()
{
    if (isLocked())
        return;
    if (m_soundOnUnclick)
        playClick();
    if (!hitTest(cursorPosition())) {
        onMouseLeave();
        return;
    }
    setButtonState(eButtonState::Hover);
    call(m_onEnter, this);
    call(m_onClick, this);
}

void cButtonPrototype::onMouseEnter()
{
    if (isLocked())
        return;
    setButtonState(eButtonState::Hover);
    call(m_onEnter, this);
    // Played without a channel to hold: a hover sound is short and a
    // channel the button never frees would leak with every hover, and a
    // mixer without a free channel must not end the game over it.
    if (m_soundsEnabled && m_hoverSound && m_state == eButtonState::Hover)
        if (cSoundManager* sound = getSoundManager())
            sound->playSoundOnce(m_hoverSound);
}

void cButtonPrototype::onMouseLeave()
{
    if (isLocked())
        return;
    dropHover();
    setButtonState(eButtonState::Normal);
    call(m_onLeave, this);
}

} // namespace Engine
