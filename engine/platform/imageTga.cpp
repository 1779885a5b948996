// TGA images: true-colour (15, 16, 24 and 32 bits), grey (8 bits) and
// colour-mapped (8-bit indices into 15 to 32-bit maps) images, plain or
// run-length encoded, in any of the four row and column orders. Alpha comes
// from the pixels only when the header declares alpha bits; otherwise it is
// 255.
#include "engine/platform/imageDecoders.h"

#include <algorithm>
#include <vector>

namespace Engine::platform::detail {

namespace {

constexpr size_t kHeader = 18;

struct sHeader {
    uint8_t idLength, mapType, type;
    uint16_t mapFirst, mapLength;
    uint8_t mapEntryBits;
    uint16_t width, height;
    uint8_t depth, descriptor;

    explicit sHeader(const uint8_t* p)
        : idLength(p[0]), mapType(p[1]), type(p[2]), mapFirst(readLe16(p + 3)), mapLength(readLe16(p + 5)),
          mapEntryBits(p[7]), width(readLe16(p + 12)), height(readLe16(p + 14)), depth(p[16]), descriptor(p[17])
    {
    }
    bool mapped() const { return (type & 7) == 1; }
    bool grey() const { return (type & 7) == 3; }
    bool runLength() const { return type & 8; }
    bool hasAlpha() const { return (descriptor & 0x0F) != 0; }
};

bool trueColourDepth(uint8_t bits)
{
    return bits == 15 || bits == 16 || bits == 24 || bits == 32;
}

uint8_t expand5(uint32_t value)
{
    return uint8_t(value << 3 | value >> 2);
}

// One pixel of `bits` bits (15 to 32) as B, G, R, A.
void colourAt(const uint8_t* src, uint8_t bits, bool alpha, uint8_t* dst)
{
    if (bits == 15 || bits == 16) {
        const uint32_t v = readLe16(src);
        dst[0] = expand5(v & 31);
        dst[1] = expand5(v >> 5 & 31);
        dst[2] = expand5(v >> 10 & 31);
        dst[3] = bits == 16 && alpha ? ((v & 0x8000) ? 255 : 0) : 255;
    } else {
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = bits == 32 && alpha ? src[3] : 255;
    }
}

bool fail(std::string& error, const char* reason)
{
    error = reason;
    return false;
}

} // namespace

bool looksLikeTga(const uint8_t* data, size_t size)
{
    if (!data || size < kHeader)
        return false;
    const sHeader h(data);
    if (h.mapType > 1 || h.width == 0 || h.height == 0 || (h.descriptor & 0xC0) != 0)
        return false;
    switch (h.type) {
    case 1:
    case 9:
        return h.mapType == 1 && h.depth == 8 && trueColourDepth(h.mapEntryBits);
    case 2:
    case 10:
        return trueColourDepth(h.depth);
    case 3:
    case 11:
        return h.depth == 8;
    default:
        return false;
    }
}

bool decodeTga(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error)
{
    if (!looksLikeTga(data, size))
        return fail(error, "the TGA header is not valid");
    const sHeader h(data);
    size_t at = kHeader + h.idLength;
    const size_t mapEntryBytes = (h.mapEntryBits + 7) / 8;
    const size_t mapBytes = h.mapType == 1 ? size_t(h.mapLength) * mapEntryBytes : 0;
    if (at > size || size - at < mapBytes)
        return fail(error, "the TGA data ends early");
    std::vector<uint8_t> map;
    if (h.mapped()) {
        map.resize(size_t(h.mapLength) * 4);
        for (size_t i = 0; i < h.mapLength; ++i)
            colourAt(data + at + i * mapEntryBytes, h.mapEntryBits, h.hasAlpha(), &map[i * 4]);
    }
    at += mapBytes;

    const uint32_t width = h.width, height = h.height;
    const size_t pixelBytes = (h.depth + 7) / 8;
    const uint64_t total = uint64_t(width) * height;
    // The least data the pixels need (a run-length packet covers at most
    // 128 pixels), checked before they are allocated.
    const uint64_t least = h.runLength() ? (total + 127) / 128 * (1 + pixelBytes) : total * pixelBytes;
    if (!checkImageSize(width, height, error))
        return false;
    if (size - at < least)
        return fail(error, "the TGA pixel data ends early");
    if (!canvas.begin(width, height, error))
        return false;
    const bool topDown = h.descriptor & 0x20;
    const bool rightToLeft = h.descriptor & 0x10;

    // One pixel of the file into dst.
    auto convert = [&](const uint8_t* src, uint8_t* dst) {
        if (h.grey()) {
            dst[0] = dst[1] = dst[2] = src[0];
            dst[3] = 255;
        } else if (h.mapped()) {
            const uint32_t index = src[0];
            // Indices outside the map are black.
            if (index < h.mapFirst || index - h.mapFirst >= h.mapLength) {
                dst[0] = dst[1] = dst[2] = 0;
                dst[3] = 255;
            } else {
                const uint8_t* entry = &map[(index - h.mapFirst) * 4];
                dst[0] = entry[0], dst[1] = entry[1], dst[2] = entry[2], dst[3] = entry[3];
            }
        } else {
            colourAt(src, h.depth, h.hasAlpha(), dst);
        }
    };
    // Pixel number i of the file, in file order.
    auto target = [&](uint64_t i) {
        const uint32_t fileRow = uint32_t(i / width), fileColumn = uint32_t(i % width);
        const uint32_t y = topDown ? fileRow : height - 1 - fileRow;
        const uint32_t x = rightToLeft ? width - 1 - fileColumn : fileColumn;
        return canvas.row(y) + size_t(x) * 4;
    };

    if (!h.runLength()) {
        for (uint64_t i = 0; i < total; ++i)
            convert(data + at + i * pixelBytes, target(i));
        return true;
    }
    // Packets may run across rows, as most writers let them.
    uint64_t i = 0;
    while (i < total) {
        if (at >= size)
            return fail(error, "the TGA pixel data ends early");
        const uint8_t packet = data[at++];
        const uint64_t count = std::min<uint64_t>((packet & 0x7F) + 1, total - i);
        const bool run = packet & 0x80;
        const uint64_t needed = run ? 1 : count;
        if ((size - at) / pixelBytes < needed)
            return fail(error, "the TGA pixel data ends early");
        for (uint64_t k = 0; k < count; ++k, ++i)
            convert(data + at + (run ? 0 : k * pixelBytes), target(i));
        at += needed * pixelBytes;
    }
    return true;
}

} // namespace Engine::platform::detail
