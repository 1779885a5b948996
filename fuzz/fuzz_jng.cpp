// JNG data as a texture or mask file would bring it: the chunk walk, the
// JPEG picture and both kinds of alpha channel. Chunk checksums are made
// right so that the fuzzer reaches the chunk contents.
#include "fuzz/imageTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> repaired = fuzzimage::withRepairedCrcs(data, size);
    fuzzimage::decodeAndCheck(&Engine::platform::detail::decodeJng, repaired.data(), repaired.size());
    return 0;
}
