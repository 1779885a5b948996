// JPEG data as a texture file would bring it: libjpeg's errors and warnings
// must come back as a refusal, and a decoded picture must have its size.
#include "fuzz/imageTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzimage::decodeAndCheck(&Engine::platform::detail::decodeJpeg, data, size);
    return 0;
}
