// A change of the player's goods shown where it happens: a signed amount
// with the icon of its cargo kind ("Effects/FlyingNumber.xml") that rises
// by the file's fly-up vector and fades from 1 to 0 over the fly-up time,
// then removes itself, in the first frame after that time. Level objects
// make one and forget it: amounts taken negative, amounts gained positive.
//
// Gains read "+25" in the text's own colour, losses "-7" in
// "DisableTextColor"; no change reads "0" in the text's own colour, neither
// gain nor loss. A fly-up time that is not above 0 cannot move or fade the
// number: it is removed on its first update instead of staying for good.
//
// Each number rises and fades from the frame it is made, whatever other
// numbers stand where it stands: the places their makers give them and
// the plate's size in the file keep them apart.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"

#include <cstdint>
#include <string>

namespace Engine {
class cTextLine;
}

class cFlyingNumber : public Engine::cPicture {
public:
    // At the position plus the file's "offset" (plus a random scatter of up
    // to "random_radius" on each axis when scatter is asked for), one depth
    // above a parent that is a control, shown.
    cFlyingNumber(Engine::cView* parent, const Vector2& position, int32_t number, int32_t cargoKind, bool scatter);
    ~cFlyingNumber() override;

    // The picture's keys; "Number" loads the text; the child of "Icons" at
    // the cargo kind loads the icon; "offset", "fly_up_dir", "fly_up_time",
    // "random_radius", "DisableTextColor".
    void load(const Engine::iXmlNode& node) override;
    void update() override;

    Engine::cTextLine& getText() { return *m_text; }
    Engine::cPicture& getIcon() { return *m_icon; }
    const Vector2& getVelocity() const { return m_velocity; }
    float getRemainingTime() const { return m_remaining; }

private:
    void setAllAlpha(float alpha);

    int32_t m_cargoKind = 0;
    Engine::cTextLine* m_text = nullptr;
    Engine::cPicture* m_icon = nullptr;
    float m_scatterRadius = 0.0f;
    Vector2 m_offset{0.0f, 0.0f};
    Vector2 m_velocity{0.0f, 0.0f};
    float m_fadeRate = 0.0f;
    float m_remaining = 1.0f;
    Vector2 m_flyUp{0.0f, 1.0f};
    DXColor m_negativeColor{1.0f, 96.0f / 255.0f, 96.0f / 255.0f, 1.0f};
};

// The value in decimal digits, a minus sign before negative values, no
// grouping.
std::wstring intToWString(int64_t value);
