// TGA data as a texture file would bring it: colour maps, run-length
// packets and the four row orders.
#include "fuzz/imageTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzimage::decodeAndCheck(&Engine::platform::detail::decodeTga, data, size);
    return 0;
}
