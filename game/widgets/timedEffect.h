// A picture described by an effect file that fades in, stays, fades out and
// then removes itself (an explosion, a killed enemy, new goods arriving).
// Game code creates it with a parent, places and shows it, and forgets it.
//
// The phases run one per frame on the scaled frame time, each while its
// time left is above 0: the frame in which a phase reaches 0 still belongs
// to it, the next phase starts in the following frame, and a phase of 0 s
// is skipped. The alpha that fades is the control's colour alpha, not the
// view's fade alpha, and it is not clamped: drawing clamps it.
//
// While a level screen lives the effect is one of its scrolled views, so it
// keeps its place on the map; it leaves them when it ends or dies. Without a
// level screen (a menu, a test) it simply stays where it was put.
#pragma once

#include "game/widgets/simpleEffect.h"

class cTimedEffect : public cSimpleEffect {
public:
    cTimedEffect(Engine::cView* parent, const std::string& path);
    ~cTimedEffect() override;

    // The picture's keys, then "time", "show_alpha_time" and
    // "hide_alpha_time" (seconds; absent keys leave 0). A fade-in starts the
    // effect transparent.
    void load(const Engine::iXmlNode& node) override;
    // One frame of the current phase, or the end.
    void update() override;
    // Leaves the scrolled views, disables and hides the effect and queues it
    // for destruction.
    void finish();

private:
    float m_time = 0.0f;
    float m_showAlphaTime = 0.0f;
    float m_hideAlphaTime = 0.0f;
    float m_showRate = 0.0f;
    float m_hideRate = 0.0f;
    bool m_scrolled = false;
};
