// The animated button: a button that shows one frame of its picture sheet
// per state. The sheet does not play: the state alone picks the frame.
#pragma once

#include "engine/ui/buttonPrototype.h"

#include <array>
#include <cstdint>

namespace Engine {

class cAnimButton : public cButtonPrototype {
public:
    explicit cAnimButton(cView* parent);
    cAnimButton(const cAnimButton& source) = default;

    // The prototype's keys, "frame_normal", "frame_pressed", "frame_hover",
    // "frame_disabled" (each 0 when missing); the animation stops, and the
    // frame of the enabled or the disabled state shows.
    void load(const iXmlNode& node) override;
    // The state's frame; values outside 0 to 3 change nothing.
    void applyButtonState(eButtonState state) override;

    // The frame that shows in a state from 0 to 3.
    uint32_t getStateFrame(eButtonState state) const;

private:
    // By state: disabled, normal, hover, pressed.
    std::array<uint32_t, 4> m_frames{};
};

} // namespace Engine
