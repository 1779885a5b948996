// BMP data as a texture file would bring it: headers, palettes, bit
// fields and row lengths are all checked against the bytes there are.
#include "fuzz/imageTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzimage::decodeAndCheck(&Engine::platform::detail::decodeBmp, data, size);
    return 0;
}
