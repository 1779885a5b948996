/*
 * Drops a state change whose value equals the recorded one and forwards others to the device.
 */
#include "engine/media/renderDeviceState.h"

namespace Engine {

void cRenderStates::set(platform::eRenderState state, uint32_t value)
{
    uint32_t& known = m_values[static_cast<size_t>(state)];
    if (known == value)
        return;
    known = value;
    m_graphics.setRenderState(state, value);
}

} // namespace Engine
