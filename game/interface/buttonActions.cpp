#include "game/interface/buttonActions.h"

#include "engine/ui/buttonPrototype.h"
#include "engine/ui/viewManager.h"
#include "game/level/tutorialGate.h"
#include "game/level/viewHandle.h"

#include <map>

namespace {

struct sButtonAction {
    tButtonAction handler = nullptr;
    cViewHandle<Engine::cButtonPrototype> button;
};

using tButtonActions = std::map<const Engine::cButtonPrototype*, sButtonAction>;

// Lives from the first registration to the program's end: buttons may
// click as late as the last tick.
tButtonActions& buttonActionRegistry()
{
    static tButtonActions* const registry = new tButtonActions;
    return *registry;
}

void sweepButtonActions()
{
    tButtonActions& registry = buttonActionRegistry();
    for (auto it = registry.begin(); it != registry.end();) {
        Engine::cButtonPrototype* button = it->second.button.get();
        if (!button || Engine::cViewManager::isQueuedForDestroy(button))
            it = registry.erase(it);
        else
            ++it;
    }
}

} // namespace

void registerButtonAction(tButtonAction handler, Engine::cButtonPrototype* button)
{
    if (!button)
        return;
    buttonActionRegistry()[button] = sButtonAction{handler, cViewHandle<Engine::cButtonPrototype>(button)};
    button->setOnClick([](Engine::cButtonPrototype* clicked) { dispatchButtonAction(clicked); });
}

void dispatchButtonAction(Engine::cView* clicked)
{
    auto* button = dynamic_cast<Engine::cButtonPrototype*>(clicked);
    // Taken out before it runs: the handler may register again, or end
    // the button.
    const tButtonAction handler = findButtonAction(button);
    // The program always has its tutorial; a click that comes while there
    // is none has nobody to ask, and is lost.
    const iTutorialManager* tutorial = getTutorialManager();
    if (handler && tutorial && tutorial->isAllowedTarget(button))
        handler(clicked);
    sweepButtonActions();
}

tButtonAction findButtonAction(const Engine::cButtonPrototype* button)
{
    if (!button)
        return nullptr;
    const tButtonActions& registry = buttonActionRegistry();
    const auto found = registry.find(button);
    if (found == registry.end() || found->second.button.get() != button)
        return nullptr;
    return found->second.handler;
}

std::size_t getButtonActionCount()
{
    return buttonActionRegistry().size();
}
