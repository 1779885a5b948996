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
        tutorial->tryStep({.step = eTutorialStep::CatapultTarget, .kind = eTutorialTipKind::Action, .target = this});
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
