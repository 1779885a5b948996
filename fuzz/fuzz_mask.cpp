// An image file in the data folder read as a button's hit mask: the capped
// read through the file system, the decoding, and the mask made of the
// pixels' alpha, which must have the image's size.
#include "engine/media/mask.h"
#include "fuzz/fileSystemTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& folders = fuzzfiles::folders();
    folders.clearCommon();
    fuzzfiles::cFolders::write(folders.data() / "ui/mask.png", data, size);
    fuzzfiles::expectingEngineErrors([] {
        fuzzfiles::sServices services;
        Engine::tHitMask mask;
        Engine::loadHitMask("ui/mask.png", mask);
        if (mask.empty() || mask.size() > Engine::platform::MaxImageSide)
            std::abort();
        for (const std::vector<bool>& column : mask)
            if (column.size() != mask.front().size() || column.empty())
                std::abort();
    });
    return 0;
}
