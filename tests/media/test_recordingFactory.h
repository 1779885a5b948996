// A device factory over the recording graphics layer: it keeps every
// texture and mesh store the factory's policies ask the device for (size,
// pool and the pixels), can be told to refuse the next requests with given
// result codes, and keeps the texture-memory count.
#pragma once

#include "engine/media/deviceFactory.h"
#include "engine/media/meshBuffer.h"
#include "tests/media/test_meshRecording.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace rwtest {

class RecordingFactory final : public Engine::iDeviceFactory {
public:
    struct Request {
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t pool = 0;
        bool hasPixels = false;
        std::vector<uint8_t> pixels;
    };

    Engine::tResult makeTexture(uint32_t width, uint32_t height, uint32_t pool, const uint8_t* pixels,
                                std::unique_ptr<Engine::cDeviceTexture>& texture) override
    {
        Request r{width, height, pool, pixels != nullptr, {}};
        if (pixels)
            r.pixels.assign(pixels, pixels + size_t(width) * height * 4);
        requests.push_back(std::move(r));
        if (!refusals.empty()) {
            const Engine::tResult result = refusals.front();
            refusals.pop_front();
            return result;
        }
        texture = Engine::cDeviceTexture::create(graphics, width, height, pixels);
        return texture ? Engine::D3D_OK : Engine::E_OUTOFMEMORY;
    }
    // Mesh stores: the size and pool of each request are kept, and the
    // refusals answer them as they answer textures.
    Engine::tResult makeBuffer(uint32_t bytes, uint32_t pool, std::unique_ptr<Engine::cMeshBuffer>& buffer) override
    {
        bufferRequests.push_back({bytes, pool});
        if (!refusals.empty()) {
            const Engine::tResult result = refusals.front();
            refusals.pop_front();
            return result;
        }
        return Engine::cMeshBuffer::create(graphics, bytes, buffer);
    }
    bool takesAnyTextureSize() const override { return anyTextureSize; }
    void addTextureMemory(uint32_t bytes) override { textureMemory += bytes; }
    void removeTextureMemory(uint32_t bytes) override { textureMemory -= bytes; }

    std::shared_ptr<RecordingMeshGraphics> graphics = std::make_shared<RecordingMeshGraphics>();
    std::vector<Request> requests;
    // Bytes and pool of each mesh store asked for.
    std::vector<std::pair<uint32_t, uint32_t>> bufferRequests;
    // Results for the next requests, in order; then they succeed.
    std::deque<Engine::tResult> refusals;
    uint32_t textureMemory = 0;
    // A device that takes textures of any size.
    bool anyTextureSize = false;
};

} // namespace rwtest
