/*
 * Wraps one buffer of the graphics device and deletes it with the wrapper. The device is held
 * weakly, so a buffer does not keep it alive; write and the destructor lock it for the length of
 * the call and do nothing if it is gone.
 */
#include "engine/media/meshBuffer.h"

#include <algorithm>

namespace Engine {

tResult cMeshBuffer::create(const std::shared_ptr<platform::iGraphics>& graphics, uint32_t bytes,
                            std::unique_ptr<cMeshBuffer>& buffer)
{
    // Emptied first, so both failure returns leave the caller without a store.
    buffer.reset();
    if (!graphics || !graphics->getMeshGraphics())
        return D3DERR_INVALIDCALL;
    const platform::tBufferId id = graphics->getMeshGraphics()->createBuffer(nullptr, bytes);
    if (!id)
        return D3DERR_OUTOFVIDEOMEMORY;
    buffer.reset(new cMeshBuffer(graphics, id, bytes));
    return D3D_OK;
}

void cMeshBuffer::write(const void* data, uint32_t bytes)
{
    // The size is capped to m_size, so a longer source is cut off rather than written past the
    // buffer's end.
    if (std::shared_ptr<platform::iGraphics> graphics = m_graphics.lock())
        if (platform::iMeshGraphics* meshes = graphics->getMeshGraphics())
            meshes->writeBuffer(m_id, data, std::min(bytes, m_size));
}

cMeshBuffer::~cMeshBuffer()
{
    if (std::shared_ptr<platform::iGraphics> graphics = m_graphics.lock())
        if (platform::iMeshGraphics* meshes = graphics->getMeshGraphics())
            meshes->deleteBuffer(m_id);
}

} // namespace Engine
