// The tutorial's waiting tip: a pointing tip that also closes by itself as
// soon as the player has done what it asks, which its completion test (the
// step's exclusion) tells. It does not pause the level: the player acts
// while it shows.
//
// Layout: "Tutorial/ActionTip.xml", with the pointing tip's keys.
#pragma once

#include "game/interface/arrowHelpTip.h"
#include "game/interface/tutorialScript.h"

class cActionTip : public cArrowHelpTip {
public:
    static constexpr const char* kLayoutFile = "Tutorial/ActionTip.xml";

    explicit cActionTip(Engine::cView* parent);
    ~cActionTip() override;

    void update() override;
    void loadFromFile() override;

    void setup(const std::wstring& text, Engine::cView* target, tutorialStepCallback done, const Vector2& point,
               bool follow);

private:
    tutorialStepCallback m_done = nullptr;
};
