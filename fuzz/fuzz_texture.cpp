// An image file in the data folder loaded as a texture: the capped read
// through the file system, the format chosen by signature (JNG or the
// others), the decoding onto a power-of-two canvas, and what the device is
// handed. The device here only checks what it is given and refuses it, as
// a device out of memory would, which the texture reports as an error.
#include "engine/media/deviceFactory.h"
#include "engine/media/textureResource.h"
#include "engine/platform/image.h"
#include "fuzz/fileSystemTarget.h"

namespace {

class cCheckingFactory final : public Engine::iDeviceFactory {
public:
    void addTextureMemory(uint32_t) override {}
    void removeTextureMemory(uint32_t) override {}

protected:
    // Textures only: no mesh is loaded here.
    Engine::tResult makeBuffer(uint32_t, uint32_t, std::unique_ptr<Engine::cMeshBuffer>&) override
    {
        return Engine::D3DERR_INVALIDCALL;
    }
    Engine::tResult makeTexture(uint32_t width, uint32_t height, uint32_t, const uint8_t* pixels,
                                std::unique_ptr<Engine::cDeviceTexture>&) override
    {
        using namespace Engine::platform;
        // JNG textures come at their own size, the others on a power-of-two
        // canvas; either way within the image limits (a canvas side may be
        // rounded up to the next power of two).
        if (width == 0 || height == 0 || width > 2 * MaxImageSide || height > 2 * MaxImageSide || !pixels)
            std::abort();
        // Every row is there: its last byte is read.
        volatile uint8_t last = 0;
        for (uint32_t y = 0; y < height; ++y)
            last = last + pixels[(size_t(y) + 1) * width * 4 - 1];
        return Engine::D3DERR_OUTOFVIDEOMEMORY;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& folders = fuzzfiles::folders();
    folders.clearCommon();
    fuzzfiles::cFolders::write(folders.data() / "ui/picture.png", data, size);
    fuzzfiles::expectingEngineErrors([] {
        fuzzfiles::sServices services;
        cCheckingFactory factory;
        Engine::cTexture texture("ui/picture.png");
        // Only a device that takes the pixels makes a texture.
        std::abort();
    });
    return 0;
}
