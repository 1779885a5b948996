// The animated picture of one award. As the pop-up of a newly won award it
// grows out of its start point to the panel position, plays its animation
// "loop_count" times, waits for the awards screen and under the
// congratulation panel, then flies to its button, shrinking to the button's
// size. As the hover picture of a won award's button it rests hidden, grows
// to "HoveringScale" and animates while the pointer is over the button and
// shrinks back, finishing its current cycle, when the pointer leaves.
//
// The look comes from the award's element of "Awards/Awards.xml" (the
// child of "Awards" at the award's index): "PanelText", "Congratulation",
// "Effect" (the picture and its motion keys) and the "size" of "Button".
// The root's "Sound" plays when the pop-up reaches full size.
//
// Every step is driven by the scaled frame time, and every wait ends: a
// loop count below 1 plays once, a growth speed not above 0 reaches full
// size on the first frame, an animation without length ends its cycle at
// once, and a flight without speed lands at once. The picture advances its
// animation itself ("PlayAnimation" is not needed), so that a cycle's end
// is the picture's own business.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/resource.h"
#include "engine/ui/picture.h"

#include <cstdint>
#include <string>

namespace Engine {
class cSoundResource;
}

enum class eAwardState : int32_t {
    Appearing = 0,
    // The animation has played; the awards screen is awaited.
    Waiting = 1,
    Animating = 2,
    UnderPanel = 3,
    Flying = 4,
    Rest = 5,
    HoverGrowing = 6,
    HoverHeld = 7,
    HoverShrinking = 8,
};

class cAward : public Engine::cPicture {
public:
    // Linear filtering while it scales.
    static constexpr uint32_t kLinearFilter = 0x20;

    // Loaded from the awards file; size (0, 0) until it appears.
    cAward(Engine::cView* parent, int32_t id);
    // Hidden and disabled; the sound let go.
    ~cAward() override;

    void update() override;
    void load(const Engine::iXmlNode& root) override;

    // Rest also sets the scale to 1; every state but the hover growing and
    // shrinking starts the animation again.
    void setState(eAwardState state);
    eAwardState getState() const { return m_state; }
    int32_t getId() const { return m_id; }
    void setTarget(const Vector2& target) { m_target = target; }
    const Vector2& getTarget() const { return m_target; }
    const std::wstring& getPanelText() const { return m_panelText; }
    const std::wstring& getCongratulation() const { return m_congratulation; }

    float getScaleFactor() const { return m_scaleFactor; }
    int32_t getLoopCount() const { return m_loopCount; }
    bool isHoverAnimating() const { return m_hoverAnimating; }
    const Vector2& getFullSize() const { return m_fullSize; }
    const Vector2& getButtonSize() const { return m_buttonSize; }
    const Vector2& getPanelPosition() const { return m_panelPosition; }
    // How many times the sound was played.
    int32_t getSoundsPlayed() const { return m_soundsPlayed; }

private:
    void updateAppearing(float dt);
    void updateAnimating(float dt);
    void updateFlying(float dt);
    void updateHoverGrowing(float dt);
    void updateHoverShrinking(float dt);
    void setLinearFilter(bool on);
    float animationLength() const;

    eAwardState m_state = eAwardState::Appearing;
    float m_baseDepth = 0.0f;
    Vector2 m_fullSize{0.0f, 0.0f};
    Vector2 m_buttonSize{0.0f, 0.0f};
    float m_scaleFactor = 0.0f;
    float m_appearSpeed = 1.0f;
    float m_hoverScale = 1.0f;
    float m_hoverSpeed = 1.0f;
    int32_t m_loopCount = 1;
    bool m_hoverAnimating = false;
    // While hovered the animation repeats; when the hover ends it stops at
    // the end of the cycle.
    bool m_looping = false;
    std::wstring m_panelText;
    std::wstring m_congratulation;
    Vector2 m_target{0.0f, 0.0f};
    Vector2 m_panelPosition{0.0f, 0.0f};
    Vector2 m_startPosition{0.0f, 0.0f};
    float m_moveSpeed = 0.0f;
    Engine::tHeldResource<Engine::cSoundResource> m_sound;
    int32_t m_soundsPlayed = 0;
    int32_t m_id = 0;
};
