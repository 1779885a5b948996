/*
 * Builds a TGA file in a string by writing the header fields in file order and appending id,
 * colour map and pixels, without checking that they agree.
 */
#include "tools/fileWriters/tgaWriter.h"

namespace rwtools {

namespace {

// Low byte first: 0x1234 is written as 34 12.
void putLe16(std::string& out, uint32_t v)
{
    out += {char(v), char(v >> 8)};
}

} // namespace

std::string encodeTga(const sTgaLayout& layout)
{
    std::string out;
    out += char(layout.id.size());
    out += char(layout.mapLength ? 1 : 0);
    out += char(layout.type);
    putLe16(out, layout.mapFirst);
    putLe16(out, layout.mapLength);
    out += char(layout.mapEntryBits);
    // The image origin, x and y, stays 0.
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, layout.width);
    putLe16(out, layout.height);
    out += char(layout.depth);
    out += char(layout.descriptor);
    return out + layout.id + layout.map + layout.pixels;
}

std::string tgaFromBgra(uint16_t width, uint16_t height, const uint8_t* bgra)
{
    sTgaLayout layout;
    layout.type = 2;
    layout.width = width;
    layout.height = height;
    layout.depth = 32;
    // 0x20 for rows from the top plus 8 alpha bits.
    layout.descriptor = 0x28;
    layout.pixels.assign(reinterpret_cast<const char*>(bgra), size_t(width) * height * 4);
    return encodeTga(layout);
}

} // namespace rwtools
