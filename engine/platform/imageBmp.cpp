// BMP images: uncompressed Windows and OS/2 bitmaps of 1, 4 and 8 bits with a
// palette, and of 16, 24 and 32 bits, with the BI_BITFIELDS masks of 16 and
// 32-bit images (an alpha mask gives alpha; otherwise alpha is 255).
// Bottom-up and top-down rows. RLE-compressed bitmaps are refused.
#include "engine/platform/imageDecoders.h"

#include <bit>

namespace Engine::platform::detail {

namespace {

// Turns a BMP file in memory into rows of blue, green, red and alpha bytes. decodeBmp reads either
// kind of header into one set of values, refuses what it cannot decode, then loads the palette or
// builds an sChannel for each colour mask. Only when the pixel data is known to be long enough
// does it call begin() on the sink, and the row loop then reads without further length checks. The
// order of the checks therefore matters: each read relies on a bound proved before it.
constexpr size_t kFileHeader = 14;
constexpr uint32_t kRgb = 0;
constexpr uint32_t kBitfields = 3;
// BI_ALPHABITFIELDS: the same with an alpha mask after the three.
constexpr uint32_t kAlphaBitfields = 6;

// One channel of a bit-field pixel, scaled to 8 bits.
struct sChannel {
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit sChannel(uint32_t m) : mask(m)
    {
        // A zero mask would give a shift of 32, which is undefined for a 32-bit value. For 0x03E0
        // the shift is 5 and max is 31.
        if (mask) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    uint8_t get(uint32_t pixel, uint8_t absent) const
    {
        if (!mask)
            return absent;
        const uint64_t value = (pixel & mask) >> shift;
        // Scales with rounding to the nearest: 16 of 31 gives (16 * 255 + 15) / 31 = 132. The
        // 64-bit value matters for wide masks, where the product would overflow 32 bits. As value
        // never exceeds max, the result stays within 255.
        return uint8_t((value * 255 + max / 2) / max);
    }
};

bool fail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

} // namespace

bool decodeBmp(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error)
{
    const std::string early = "the BMP data ends early";
    if (size < kFileHeader + 4)
        return fail(error, early);
    const uint32_t offset = readLe32(data + 10);
    const uint32_t headerSize = readLe32(data + kFileHeader);
    // The size is at least 18 here, so the subtraction cannot wrap. From now on the whole header,
    // as long as it claims to be, lies inside the data.
    if (headerSize > size - kFileHeader)
        return fail(error, early);
    const uint8_t* header = data + kFileHeader;

    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = kRgb, colorsUsed = 0;
    size_t paletteEntry = 4;
    // Where the palette (or the masks of a 40-byte header) begin.
    size_t tablesAt = kFileHeader + headerSize;
    uint32_t masks[4] = {};
    // The 12-byte header has 16-bit sizes without a sign, three-byte palette entries and no colour
    // count, so colorsUsed stays 0 and the full palette is expected.
    if (headerSize == 12) {
        width = readLe16(header + 4);
        height = readLe16(header + 6);
        bitCount = readLe16(header + 10);
        paletteEntry = 3;
    } else if (headerSize >= 40) {
        width = int32_t(readLe32(header + 4));
        height = int32_t(readLe32(header + 8));
        bitCount = readLe16(header + 14);
        compression = readLe32(header + 16);
        colorsUsed = readLe32(header + 32);
        if (compression == kBitfields || compression == kAlphaBitfields) {
            const size_t count = compression == kAlphaBitfields ? 4 : 3;
            const uint8_t* at = header + 40;
            // A header too short to contain the masks has them right behind it, and what follows
            // then starts later: with a 40-byte header and three masks, tablesAt moves from 54 to
            // 66.
            if (headerSize < 40 + count * 4) {
                if (size - tablesAt < count * 4)
                    return fail(error, early);
                at = data + tablesAt;
                tablesAt += count * 4;
            }
            for (size_t i = 0; i < count; ++i)
                masks[i] = readLe32(at + i * 4);
            // Headers of 56 bytes or more have room for a fourth mask, which is read even though
            // the compression value announces three.
            if (count == 3 && headerSize >= 56)
                masks[3] = readLe32(header + 52);
        }
    } else {
        return fail(error, "the BMP header has an unknown size (" + std::to_string(headerSize) + " bytes)");
    }

    // A negative height marks rows stored from the top. The 64-bit type lets even the lowest
    // 32-bit value be negated without overflow.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width <= 0 || height <= 0)
        return fail(error, "the BMP image has a bad size (" + std::to_string(width) + " x " +
                               std::to_string(height) + ")");
    if (!checkImageSize(uint32_t(width), uint32_t(height), error))
        return false;
    if (compression == 1 || compression == 2)
        return fail(error, "RLE-compressed BMP images are not supported");
    const bool bitfields = compression == kBitfields || compression == kAlphaBitfields;
    if (compression != kRgb && !(bitfields && (bitCount == 16 || bitCount == 32)))
        return fail(error, "the BMP compression " + std::to_string(compression) + " with " +
                               std::to_string(bitCount) + " bits a pixel is not supported");
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return fail(error, "BMP images of " + std::to_string(bitCount) + " bits a pixel are not supported");

    uint8_t palette[256][4] = {};
    uint32_t paletteCount = 0;
    if (bitCount <= 8) {
        paletteCount = 1u << bitCount;
        // A file may store fewer colours than its depth allows, but a larger count is ignored,
        // which keeps the loop within the 256 entries.
        if (colorsUsed != 0 && colorsUsed < paletteCount)
            paletteCount = colorsUsed;
        if (tablesAt > size || (size - tablesAt) / paletteEntry < paletteCount)
            return fail(error, early);
        for (uint32_t i = 0; i < paletteCount; ++i) {
            const uint8_t* entry = data + tablesAt + i * paletteEntry;
            palette[i][0] = entry[0];
            palette[i][1] = entry[1];
            palette[i][2] = entry[2];
            palette[i][3] = 255;
        }
    }
    // The alpha mask stays 0 here, so the fourth byte of a plain 32-bit pixel is ignored and alpha
    // becomes 255.
    if (!bitfields) {
        masks[0] = bitCount == 16 ? 0x7C00 : 0xFF0000;
        masks[1] = bitCount == 16 ? 0x03E0 : 0x00FF00;
        masks[2] = bitCount == 16 ? 0x001F : 0x0000FF;
    }
    const sChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);

    // Rows are padded to a multiple of four bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 words, so 16 bytes.
    const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    // Dividing the space that is left, rather than multiplying stride by height, avoids overflow.
    // The stride is at least 4, as width and depth are not zero by now.
    if (offset > size || (size - offset) / stride < uint64_t(height))
        return fail(error, "the BMP pixel data ends early");
    const uint32_t w = uint32_t(width), h = uint32_t(height);
    if (!canvas.begin(w, h, error))
        return false;

    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* src = data + offset + y * stride;
        uint8_t* dst = canvas.row(topDown ? y : h - 1 - y);
        for (uint32_t x = 0; x < w; ++x, dst += 4) {
            switch (bitCount) {
            case 1:
            case 4:
            case 8: {
                const uint32_t bitAt = x * bitCount;
                // The leftmost pixel sits in the highest bits. At 4 bits, x = 1 gives bitAt 4 and
                // a shift of 0, the low half of the byte; x = 0 shifts by 4 for the high half.
                const uint32_t index =
                    (src[bitAt / 8] >> (8 - bitCount - bitAt % 8)) & ((1u << bitCount) - 1);
                // Indices beyond a short palette are black.
                static constexpr uint8_t black[4] = {0, 0, 0, 255};
                const uint8_t* colour = index < paletteCount ? palette[index] : black;
                dst[0] = colour[0], dst[1] = colour[1], dst[2] = colour[2], dst[3] = colour[3];
                break;
            }
            case 24:
                dst[0] = src[x * 3], dst[1] = src[x * 3 + 1], dst[2] = src[x * 3 + 2], dst[3] = 255;
                break;
            default: {
                const uint32_t pixel = bitCount == 16 ? readLe16(src + x * 2) : readLe32(src + x * 4);
                dst[0] = blue.get(pixel, 0);
                dst[1] = green.get(pixel, 0);
                dst[2] = red.get(pixel, 0);
                dst[3] = alpha.get(pixel, 255);
                break;
            }
            }
        }
    }
    return true;
}

} // namespace Engine::platform::detail
