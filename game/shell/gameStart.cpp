#include "game/shell/gameStart.h"

#include "engine/core/profileManager.h"
#include "game/buildings/buildingMakers.h"
#include "game/common/gameSounds.h"
#include "game/common/gameStrings.h"
#include "game/interface/controlPanel.h"
#include "game/interface/tradeMenus.h"
#include "game/interface/tutorialManager.h"
#include "game/shell/awardManager.h"
#include "game/shell/comicsManager.h"
#include "game/shell/game.h"
#include "game/tips/tipIcons.h"
#include "game/widgets/viewMover.h"

namespace Shell {

sGameServices::sGameServices() = default;
sGameServices::sGameServices(sGameServices&&) noexcept = default;
sGameServices& sGameServices::operator=(sGameServices&&) noexcept = default;
sGameServices::~sGameServices() = default;

sGameServices installGame(const sGameParts& parts)
{
    // Before any profile manager exists: making one runs the hook.
    Engine::setNewProfileHook(resetProfileProgress);
    sGameServices services;
    services.sounds = std::make_unique<cGameSounds>();
    services.strings = std::make_unique<cGameStrings>();
    // The player's awards, the tutorial and the comics player live for
    // the whole run; the screens' closing at exit takes them.
    if (parts.awards)
        new cAwardManager();
    if (parts.tutorial)
        new cTutorialManager();
    if (parts.comics)
        new cComicsManager();
    // Before any price list loads its icons.
    useTipIcons();
    if (!parts.levelParts)
        return services;
    // Every level screen gets its control panel.
    useControlPanel();
    // The trading places open their menus; the level transitions move
    // the screen's views.
    if (parts.tradeMenus == eTradeMenus::game)
        useTradeMenus();
    useViewMovers();
    // The level's objects and the goals they order, by the layers that
    // build them.
    registerGameMakers();
    return services;
}

} // namespace Shell
