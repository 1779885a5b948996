// What the image fuzz targets share: the decoder of one format run on the
// input, and the checks on its result. A decoder must either give pixels
// of the size it reports, within the limits, or refuse with a reason and
// no pixels.
#pragma once

#include "engine/platform/imageDecoders.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace fuzzimage {

using tDecoder = bool (*)(const uint8_t*, size_t, Engine::platform::detail::iRowSink&, std::string&);

inline void decodeAndCheck(tDecoder decode, const uint8_t* data, size_t size)
{
    using namespace Engine::platform;
    sImage image;
    std::string error;
    detail::cCanvas canvas(image, false);
    bool ok = false;
    try {
        ok = decode(data, size, canvas, error);
    } catch (const std::bad_alloc&) {
        // Allocations stay within the size limits, which the fuzzer's
        // memory limit allows; running out is a fault.
        std::abort();
    }
    if (ok) {
        if (image.width == 0 || image.height == 0 || image.width > MaxImageSide || image.height > MaxImageSide ||
            uint64_t(image.width) * image.height > MaxImagePixels ||
            image.pixels.size() != size_t(image.width) * image.height * 4)
            std::abort();
    } else if (error.empty()) {
        std::abort();
    }
}

// PNG-style chunks with their CRCs made right, so that mutations reach the
// chunk contents instead of stopping at the checksum.
inline std::vector<uint8_t> withRepairedCrcs(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> out(data, data + size);
    size_t at = 8;
    while (at + 12 <= out.size()) {
        const uint32_t length = Engine::platform::detail::readBe32(&out[at]);
        if (length > out.size() - at - 12)
            break;
        const uLong crc = crc32(crc32(0, nullptr, 0), &out[at + 4], uInt(length + 4));
        for (int i = 0; i < 4; ++i)
            out[at + 8 + length + i] = uint8_t(crc >> (24 - 8 * i));
        at += 12 + size_t(length);
    }
    return out;
}

} // namespace fuzzimage
