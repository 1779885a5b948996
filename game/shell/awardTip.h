// The tool tip of an award button: the award's description on a plate,
// placed on the side of the button that faces the middle of the screen
// (its corner look says which: "UpLeftImage" for a tip up and left of its
// anchor, and so on) and placed again every frame while it sticks out of
// the screen (a tip larger than the screen never settles). It fades in and out on the real time, whatever the game's time scale.
// Layout: "Awards/AwardTip.xml" ("Text", and "Podlogka" with "Offset" and
// the four corner looks).
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"
#include "engine/ui/state.h"

#include <array>
#include <string>

namespace Engine {
class cMultiText;
}

class cAwardTip : public Engine::cPicture {
public:
    static constexpr const char* kLayoutFile = "Awards/AwardTip.xml";
    static constexpr float kFadeSpeed = 3.3f;

    explicit cAwardTip(Engine::cView* parent);

    void load(const Engine::iXmlNode& root) override;
    void update() override;

    void setText(const std::wstring& text);
    void showTip();
    // Fades out; hidden once the alpha is below 0.
    void hideTip();
    // Beside the anchor, towards the middle of the screen.
    void placeTip(const Vector2& anchor);

    // 0 up-left, 1 up-right, 2 down-left, 3 down-right.
    int32_t getCorner() const { return m_corner; }
    Engine::cMultiText* getText() const { return m_text; }

private:
    Engine::cMultiText* m_text;
    Vector2 m_offset{0.0f, 0.0f};
    float m_fade = 0.0f;
    std::array<Engine::cState, 4> m_corners{};
    int32_t m_corner = 3;
};
