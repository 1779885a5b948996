/*
 * Gives a level object its button behaviour: pulsing, named looks read from XML, and mouse input
 * that asks the tutorial before it acts. Registering for updates swaps the engine's press and
 * release listeners for gated ones, which pass permitted events back to the engine's handlers. A
 * flag records that the gated pair is joined, so unregistering and destruction can both ask to
 * leave. Hiding or destroying the object closes a tutorial tip that targets it.
 */
#include "game/level/levelObject.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/media/inputManager.h"
#include "game/level/tutorialGate.h"

#include <string>

cLevelObject::cLevelObject(Engine::cView* parent) : cScaleOscillator<Engine::cOverlayButton>(parent) {}

cLevelObject::~cLevelObject()
{
    // The button's own destructor only knows its own listeners.
    leaveGatedInput();
    if (iTutorialManager* tutorial = getTutorialManager())
        if (tutorial->isCurrentTipTarget(this))
            tutorial->closeCurrentTip();
}

void cLevelObject::init()
{
    // The object starts out hidden; updateView(false) shows it.
    hide();
}

void cLevelObject::updateView(bool hideIt)
{
    if (hideIt)
        hide();
    else if (!isVisible())
        show();
    // Applied again even if the button state is the same, because isPlayerUsable() may answer
    // differently since the last call.
    applyButtonState(getButtonState());
}

bool cLevelObject::isEnemyBuilding() const
{
    const eLevelObjectType type = getTypeId();
    return type == eLevelObjectType::Bunker || type == eLevelObjectType::EnemyCatapult;
}

void cLevelObject::setVisualState(const Engine::cState& state)
{
    // The cast limits the assignment to the cState part, leaving the rest of the button as it was.
    static_cast<Engine::cState&>(*this) = state;
    invalidate(false);
}

void cLevelObject::changeVisualState(const Engine::cState& state)
{
    // An equal state is skipped, which spares the invalidate.
    if (state != static_cast<const Engine::cState&>(*this))
        setVisualState(state);
}

void cLevelObject::update()
{
    cScaleOscillator<Engine::cOverlayButton>::update();
}

void cLevelObject::absoluteUpdate()
{
    // An object on the absolute-update list pulses and runs its button
    // there; one on both lists pulses twice a frame.
    Engine::cView::absoluteUpdate();
    cScaleOscillator<Engine::cOverlayButton>::update();
}

void cLevelObject::load(const Engine::iXmlNode& node)
{
    cScaleOscillator<Engine::cOverlayButton>::load(node);
    Engine::iXmlNode* states = nullptr;
    if (!node.getChild("States", states))
        return;
    Engine::iXmlNode* child = nullptr;
    // The walk ends at the first index that yields no child. When two states share an id, the
    // later one replaces the earlier.
    for (uint32_t i = 0; states->getChildAt(i, child); ++i) {
        Engine::cState state;
        state.load(*child);
        std::wstring id;
        child->getAttribute(id, L"id");
        std::string key;
        Engine::parseString(key, id);
        m_states.insert_or_assign(key, state);
    }
}

const Engine::cState* cLevelObject::findState(std::string_view name) const
{
    // An unknown name gives null, so callers must check. The pointer leads into m_states, where a
    // later load can overwrite the state behind it.
    const auto found = m_states.find(name);
    return found == m_states.end() ? nullptr : &found->second;
}

void cLevelObject::onHide()
{
    cScaleOscillator<Engine::cOverlayButton>::onHide();
    if (iTutorialManager* tutorial = getTutorialManager())
        if (tutorial->isCurrentTipTarget(this))
            tutorial->closeCurrentTip();
}

void cLevelObject::registerUpdate()
{
    cScaleOscillator<Engine::cOverlayButton>::registerUpdate();
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        // The engine's own pair has to go, or a click would reach the button past the tutorial's
        // gate.
        auto* button = static_cast<Engine::cButtonPrototype*>(this);
        input->removeEventListener(Engine::inputMousePressed, onPressEvent, button);
        input->removeEventListener(Engine::inputMouseReleased, onReleaseEvent, button);
    }
    joinGatedInput();
}

void cLevelObject::unregisterUpdate()
{
    leaveGatedInput();
    cScaleOscillator<Engine::cOverlayButton>::unregisterUpdate();
}

void cLevelObject::joinGatedInput()
{
    m_gatedListening = true;
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        auto* button = static_cast<Engine::cButtonPrototype*>(this);
        input->addEventListener(Engine::inputMousePressed, pressListener, button);
        input->addEventListener(Engine::inputMouseReleased, releaseListener, button);
    }
}

void cLevelObject::leaveGatedInput()
{
    if (!m_gatedListening)
        return;
    // Cleared first, so the destructor's call after an unregisterUpdate returns early.
    m_gatedListening = false;
    if (Engine::cInputManager* input = Engine::getInputManager()) {
        auto* button = static_cast<Engine::cButtonPrototype*>(this);
        input->removeEventListener(Engine::inputMousePressed, pressListener, button);
        input->removeEventListener(Engine::inputMouseReleased, releaseListener, button);
    }
}

void cLevelObject::applyButtonState(Engine::eButtonState state)
{
    // Whatever state is asked for, an object the player can't use gets Disabled and stays silent.
    if (isPlayerUsable()) {
        cScaleOscillator<Engine::cOverlayButton>::applyButtonState(state);
        setSoundsEnabled(true);
    } else {
        cScaleOscillator<Engine::cOverlayButton>::applyButtonState(Engine::eButtonState::Disabled);
        setSoundsEnabled(false);
    }
}

void cLevelObject::pressListener(void* context)
{
    // The void pointer was made from a cButtonPrototype, so it must be cast back to that type
    // before going down to cLevelObject; a direct cast could give a wrong address.
    auto* object = static_cast<cLevelObject*>(static_cast<Engine::cButtonPrototype*>(context));
    if (!object->hitTest(cursorPosition()) || !isTutorialTargetAllowed(object))
        return;
    onPressEvent(context);
}

void cLevelObject::releaseListener(void* context)
{
    auto* object = static_cast<cLevelObject*>(static_cast<Engine::cButtonPrototype*>(context));
    // The engine's release also presses a button whose press of the same
    // tick is still waiting, and releases only a pressed one.
    if (!isTutorialTargetAllowed(object))
        return;
    onReleaseEvent(context);
}

bool isConnectedStorage(const cLevelObject& object)
{
    // The test relies on the enum's order: a type inserted between StartPoint and FoodMill counts
    // as storage too.
    const auto type = static_cast<int32_t>(object.getTypeId());
    return object.isPlayerConnected() && type >= static_cast<int32_t>(eLevelObjectType::StartPoint)
        && type <= static_cast<int32_t>(eLevelObjectType::FoodMill);
}

bool compareByPathLength(const sStorageByDistance& a, const sStorageByDistance& b)
{
    // Shorter paths sort first; equal lengths rank neither way, as a sort's ordering requires.
    return a.pathLength < b.pathLength;
}
