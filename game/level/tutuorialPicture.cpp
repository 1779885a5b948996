#include "game/level/tutuorialPicture.h"

#include "game/level/tutorialGate.h"

cTutuorialPicture::~cTutuorialPicture()
{
    closeTutorialTipOn(this);
}

void cTutuorialPicture::update()
{
    Engine::cPicture::update();
    if (!isEnabled() || !isVisible())
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(kTutorialStep, eTutorialTipKind::Arrow, this, true, {0.0f, 0.0f}, false);
}
