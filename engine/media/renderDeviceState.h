// The render device's record of the states it has set on the graphics
// device, so that a state is sent only when its value changes: a frame sets
// the same states for run after run, and each change costs the driver.
#pragma once

#include "engine/platform/graphics.h"

#include <array>
#include <cstdint>
#include <type_traits>

namespace Engine {

class cRenderStates {
public:
    explicit cRenderStates(platform::iGraphics& graphics) : m_graphics(graphics) { forget(); }

    // Sends the value unless the device already holds it.
    void set(platform::eRenderState state, uint32_t value);
    template <class E>
        requires std::is_enum_v<E>
    void set(platform::eRenderState state, E value)
    {
        set(state, static_cast<uint32_t>(value));
    }
    // The value last sent; unknownValue when nothing was sent since forget().
    uint32_t get(platform::eRenderState state) const { return m_values[static_cast<size_t>(state)]; }
    // Every value becomes unknown, so the next set of each reaches the
    // device (after the device's states were changed behind our back).
    void forget() { m_values.fill(unknownValue); }

    static constexpr uint32_t unknownValue = 0xFFFFFFFF;

private:
    platform::iGraphics& m_graphics;
    std::array<uint32_t, static_cast<size_t>(platform::eRenderState::count)> m_values{};
};

} // namespace Engine
