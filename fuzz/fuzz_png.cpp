// PNG data as a texture file would bring it, with its chunk checksums made
// right so that the fuzzer reaches what libpng and our expansion do with
// the chunks.
#include "fuzz/imageTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> repaired = fuzzimage::withRepairedCrcs(data, size);
    fuzzimage::decodeAndCheck(&Engine::platform::detail::decodePng, repaired.data(), repaired.size());
    return 0;
}
