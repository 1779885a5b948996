/*
 * Requests the attack-icon step during updates.
 */
#include "game/level/tutuorialPicture.h"

#include "game/level/tutorialGate.h"

cTutuorialPicture::~cTutuorialPicture()
{
    closeTutorialTipOn(this);
}

void cTutuorialPicture::update()
{
    Engine::cPicture::update();
    // The base update has already run; a disabled or hidden icon only skips the request.
    if (!isEnabled() || !isVisible())
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::AttackIcon, .kind = eTipKind::Arrow, .target = this});
}
