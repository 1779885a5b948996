#include "engine/media/meshBuffer.h"

namespace Engine {

tResult cMeshBuffer::create(const std::shared_ptr<platform::iGraphics>& graphics, const void* data, uint32_t bytes,
                            uint32_t pool, std::unique_ptr<cMeshBuffer>& buffer)
{
    buffer.reset();
    if (!graphics || !graphics->getMeshGraphics())
        return D3DERR_INVALIDCALL;
    return createWithPoolFallback(pool, [&](uint32_t) {
        const platform::tBufferId id = graphics->getMeshGraphics()->createBuffer(data, bytes);
        if (!id)
            return D3DERR_OUTOFVIDEOMEMORY;
        buffer.reset(new cMeshBuffer(graphics, id, bytes));
        return D3D_OK;
    });
}

cMeshBuffer::~cMeshBuffer()
{
    if (std::shared_ptr<platform::iGraphics> graphics = m_graphics.lock())
        if (platform::iMeshGraphics* meshes = graphics->getMeshGraphics())
            meshes->deleteBuffer(m_id);
}

} // namespace Engine
