// The tutorial's pointing tip: a plain tip whose panel stands beside a point
// (its target's place, or a point the step gives) with an arrow between
// panel and point. The panel goes to the side of the point that faces the
// middle of an 800 x 600 screen (the split stays at 400, 300 whatever the
// screen's size, so layouts read the same everywhere); the arrow bobs
// toward the panel, 8 pixels each half second.
//
// It closes by OK, when its target is gone, or when its step is done.
//
// Layout ("Tutorial/ArrowHelpTip.xml"): the plain tip's, plus the child
// "Arrow" and the attributes "PointedOffset" (panel from the point) and
// "ArrowOffset" (arrow's rest from the panel), two numbers each.
#pragma once

#include "game/interface/commonHelpTip.h"

class cArrowHelpTip : public cCommonHelpTip {
public:
    static constexpr const char* kLayoutFile = "Tutorial/ArrowHelpTip.xml";
    // Where the screen is split into quarters.
    static constexpr float kSplitX = 400.0f;
    static constexpr float kSplitY = 300.0f;
    static constexpr float kBobLength = 8.0f;

    explicit cArrowHelpTip(Engine::cView* parent);
    ~cArrowHelpTip() override;

    void update() override;
    void load(const Engine::iXmlNode& node) override;
    void loadFromFile() override;
    void place() override;
    Engine::cView* getTarget() const override { return m_target; }

    // A point of (0, 0) takes the target's place.
    void setup(const std::wstring& text, Engine::cView* target, const Vector2& point, bool follow);

    Engine::cPicture* getArrow() const { return m_arrow; }
    const Vector2& getArrowBase() const { return m_arrowBase; }
    const Vector2& getBob() const { return m_bob; }
    float getBobPhase() const { return m_bobPhase; }
    const Vector2& getAnchor() const { return m_anchor; }
    bool isFollowing() const { return m_follow; }

protected:
    // One frame of the arrow; false when the tip closed instead.
    bool step();

private:
    Engine::cView* m_target = nullptr;
    bool m_hadTarget = false;
    bool m_follow = false;
    Vector2 m_anchor{0.0f, 0.0f};
    Vector2 m_pointedOffset{0.0f, 0.0f};
    Vector2 m_arrowOffset{0.0f, 0.0f};
    Engine::cPicture* m_arrow = nullptr;
    Vector2 m_arrowBase{0.0f, 0.0f};
    Vector2 m_bob{0.0f, 0.0f};
    float m_bobPhase = 0.0f;
    float m_bobSpeed = 2.0f;
};
