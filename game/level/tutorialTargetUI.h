// The button over a target while the player aims a catapult: a click picks
// the target (the level screen fires at it). It offers the tutorial its
// step while it shows, and closes a tip pointing at it when it hides or goes.
#pragma once

#include "engine/ui/animButton.h"

class aTarget;

class cTutorialTargetUI : public Engine::cAnimButton {
public:

    explicit cTutorialTargetUI(Engine::cView* parent) : Engine::cAnimButton(parent) {}
    ~cTutorialTargetUI() override;

    void update() override;
    void onHide() override;
    void onMouseDown() override;

    // The target kept in the user data word.
    aTarget* getTarget() const { return reinterpret_cast<aTarget*>(getUserData()); }
    void setTarget(aTarget* target) { setUserData(reinterpret_cast<uintptr_t>(target)); }
};
