/*
 * Runs each button's base update first and then, while that button's own conditions hold, offers
 * the tutorial manager one step with the button itself as the target. Nothing here remembers an
 * offer, so it is simply made again on the next update. Without a manager the buttons behave as
 * their base classes do.
 */
#include "game/tips/tutuorialButtons.h"

#include "game/level/buildingsSeam.h"
#include "game/level/tutorialGate.h"

cTutuorialBackButton::cTutuorialBackButton(Engine::cView* parent) : cFieldObject<cTileButton>(parent)
{
}

void cTutuorialBackButton::update()
{
    cFieldObject<cTileButton>::update();
    if (!isEnabled() || !isVisible())
        return;
    // The cast gives null for a parent that is no start point, and -1 stands for no previous
    // level; in both cases no step is asked.
    const auto* start = dynamic_cast<const iStartPoint*>(getParent());
    if (!start || start->getPrevLevel() == -1)
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = eTutorialStep::BackButton, .kind = eTipKind::Arrow, .target = this});
}

cTutuorialUpgradeButton::cTutuorialUpgradeButton(Engine::cView* parent, eTutorialStep step)
    : cTips<cBuyButton>(parent), m_step(step)
{
}

cTutuorialUpgradeButton::~cTutuorialUpgradeButton()
{
    // Done while the button still exists, so that no tip is left pointing at a destroyed target; a
    // tip on another target stays open.
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->isCurrentTipTarget(this))
        tutorial->closeCurrentTip();
}

void cTutuorialUpgradeButton::update()
{
    cTips<cBuyButton>::update();
    if (!isEnabled() || !isAffordable())
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = m_step, .kind = eTipKind::Arrow, .target = this});
}

namespace {

// The request shared by the three panel buttons; its tip kind is Action, where the back and
// upgrade buttons use Arrow.
void askPanelStep(Engine::cView* button, eTutorialStep step)
{
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep({.step = step, .kind = eTipKind::Action, .target = button});
}

} // namespace

cTutuorialManButton::cTutuorialManButton(Engine::cView* parent) : cTips<cBuyButton>(parent) {}

void cTutuorialManButton::update()
{
    cTips<cBuyButton>::update();
    if (isAffordable() && isVisible())
        askPanelStep(this, eTutorialStep::BuyMan);
}

cTutuorialIdolButton::cTutuorialIdolButton(Engine::cView* parent) : cTips<cBuyButton>(parent) {}

void cTutuorialIdolButton::update()
{
    cTips<cBuyButton>::update();
    if (isAffordable() && isVisible() && isEnabled())
        askPanelStep(this, eTutorialStep::IdolButton);
}

cTutuorialCatapultButton::cTutuorialCatapultButton(Engine::cView* parent) : cTips<cBuyButton>(parent) {}

void cTutuorialCatapultButton::update()
{
    cTips<cBuyButton>::update();
    if (isAffordable() && isVisible())
        askPanelStep(this, eTutorialStep::CatapultButton);
}
