#include "game/level/tutorialTargetUI.h"

#include "game/level/tacticMap.h"
#include "game/level/tutorialGate.h"

cTutorialTargetUI::~cTutorialTargetUI()
{
    closeTutorialTipOn(this);
}

void cTutorialTargetUI::update()
{
    Engine::cAnimButton::update();
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(kTutorialStep, eTutorialTipKind::Action, this, true, {0.0f, 0.0f}, false);
}

void cTutorialTargetUI::onHide()
{
    Engine::cAnimButton::onHide();
    closeTutorialTipOn(this);
}

void cTutorialTargetUI::onMouseDown()
{
    Engine::cAnimButton::onMouseDown();
    if (auto* map = dynamic_cast<cTacticMap*>(getParent()); map && getTarget())
        map->fireAtTarget(getTarget());
    closeTutorialTipOn(this);
}
