// A static vertex or index store of the graphics device, as a mesh keeps
// them. Like a device texture it forgets its object when the device died
// first.
#pragma once

#include "engine/media/deviceFactory.h"
#include "engine/platform/graphics.h"

#include <cstdint>
#include <memory>

namespace Engine {

class cMeshBuffer {
public:
    // A store of `bytes` bytes on that graphics device, its content given
    // afterwards by write(). D3DERR_OUTOFVIDEOMEMORY when the device has no
    // room for it, or D3DERR_INVALIDCALL when there is no device or it
    // draws no meshes; `buffer` is then empty.
    static tResult create(const std::shared_ptr<platform::iGraphics>& graphics, uint32_t bytes,
                          std::unique_ptr<cMeshBuffer>& buffer);
    ~cMeshBuffer();

    // Copies the bytes into the store from its start: as many as the store
    // holds at most. Nothing happens when the device is gone.
    void write(const void* data, uint32_t bytes);

    cMeshBuffer(const cMeshBuffer&) = delete;
    cMeshBuffer& operator=(const cMeshBuffer&) = delete;

    platform::tBufferId getId() const { return m_id; }
    uint32_t getSize() const { return m_size; }

private:
    cMeshBuffer(std::weak_ptr<platform::iGraphics> graphics, platform::tBufferId id, uint32_t size)
        : m_graphics(std::move(graphics)), m_id(id), m_size(size)
    {
    }

    std::weak_ptr<platform::iGraphics> m_graphics;
    platform::tBufferId m_id;
    uint32_t m_size;
};

} // namespace Engine
