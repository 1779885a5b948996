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
    const auto* start = dynamic_cast<const iStartPoint*>(getParent());
    if (!start || start->getPrevLevel() == -1)
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(kStep, eTutorialTipKind::Arrow, this, true, Vector2{0.0f, 0.0f}, false);
}

cTutuorialUpgradeButton::cTutuorialUpgradeButton(Engine::cView* parent, int32_t stepId)
    : cTips<cBuyButton>(parent), m_stepId(stepId)
{
}

cTutuorialUpgradeButton::~cTutuorialUpgradeButton()
{
    if (iTutorialManager* tutorial = getTutorialManager(); tutorial && tutorial->isCurrentTipTarget(this))
        tutorial->closeCurrentTip();
}

void cTutuorialUpgradeButton::update()
{
    cTips<cBuyButton>::update();
    if (!isEnabled() || !isAffordable())
        return;
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(m_stepId, eTutorialTipKind::Arrow, this, true, Vector2{0.0f, 0.0f}, false);
}

namespace {

void askPanelStep(Engine::cView* button, int32_t step)
{
    if (iTutorialManager* tutorial = getTutorialManager())
        tutorial->tryStep(step, eTutorialTipKind::Action, button, true, Vector2{0.0f, 0.0f}, false);
}

} // namespace

cTutuorialManButton::cTutuorialManButton(Engine::cView* parent) : cTips<cBuyButton>(parent) {}

void cTutuorialManButton::update()
{
    cTips<cBuyButton>::update();
    if (isAffordable() && isVisible())
        askPanelStep(this, kStep);
}

cTutuorialIdolButton::cTutuorialIdolButton(Engine::cView* parent) : cTips<cBuyButton>(parent) {}

void cTutuorialIdolButton::update()
{
    cTips<cBuyButton>::update();
    if (isAffordable() && isVisible() && isEnabled())
        askPanelStep(this, kStep);
}

cTutuorialCatapultButton::cTutuorialCatapultButton(Engine::cView* parent) : cTips<cBuyButton>(parent) {}

void cTutuorialCatapultButton::update()
{
    cTips<cBuyButton>::update();
    if (isAffordable() && isVisible())
        askPanelStep(this, kStep);
}
