// The buttons that ask the tutorial for their step while they can be
// used: the start point's back tile (step 30, while the level has a
// previous one), the upgrade button of a building with a tutorial step
// (while the player can afford it) and the control panel's three buy
// buttons (a man, an idol, a catapult). Each asks every frame; the
// tutorial decides whether the step shows.
#pragma once

#include "game/level/fieldObject.h"
#include "game/level/tutorialGate.h"
#include "game/tips/tileButton.h"
#include "game/tips/tips.h"
#include "game/widgets/buyButton.h"

#include <cstdint>

class cTutuorialBackButton : public cFieldObject<cTileButton> {
public:
    explicit cTutuorialBackButton(Engine::cView* parent);
    // The button's update; then, while it is enabled and shown and its
    // parent (the start point) has a previous level, the step as an arrow
    // tip on it.
    void update() override;
};

class cTutuorialUpgradeButton : public cTips<cBuyButton> {
public:
    cTutuorialUpgradeButton(Engine::cView* parent, eTutorialStep step);
    // Closes the tutorial's tip when it points at this button.
    ~cTutuorialUpgradeButton() override;

    // The panel's update; then, while the button is enabled and
    // affordable, its step as an arrow tip on it.
    void update() override;

    eTutorialStep getStep() const { return m_step; }

private:
    eTutorialStep m_step;
};

// The control panel's buy buttons: after the panel button's update, while
// the button is affordable and shown (the idol's also enabled), the
// button's step as an action tip on it, in the level. The panel's click
// handlers close a tip that points at them.
class cTutuorialManButton : public cTips<cBuyButton> {
public:
    explicit cTutuorialManButton(Engine::cView* parent);
    void update() override;
};

class cTutuorialIdolButton : public cTips<cBuyButton> {
public:
    explicit cTutuorialIdolButton(Engine::cView* parent);
    void update() override;
};

class cTutuorialCatapultButton : public cTips<cBuyButton> {
public:
    explicit cTutuorialCatapultButton(Engine::cView* parent);
    void update() override;
};
