/*
 * Asks the tutorial for the catapult-target step on each update, and turns a press into a shot at
 * the stored target.
 */
#include "game/level/tutorialTargetUI.h"

#include "game/level/levelScreen.h"
#include "game/level/tutorialGate.h"

cTutorialTargetUI::~cTutorialTargetUI()
{
    closeTutorialTipOn(this);
}

void cTutorialTargetUI::update()
{
    Engine::cAnimButton::update();
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::CatapultTarget, .kind = eTipKind::Action, .target = this});
}

void cTutorialTargetUI::onHide()
{
    Engine::cAnimButton::onHide();
    closeTutorialTipOn(this);
}

void cTutorialTargetUI::onMouseDown()
{
    Engine::cAnimButton::onMouseDown();
    // The screen it was made on, while it lives.
    if (iLevelView* screen = getLevelView(); screen && screen->getScreenView() == getParent() && getTarget())
        screen->fireAtTarget(getTarget());
    // Runs even when the checks above let no shot through, so a press closes the tip either way.
    closeTutorialTipOn(this);
}
