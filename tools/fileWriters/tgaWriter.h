// TGA images written byte by byte: the 18-byte header, the image id, the
// colour map and the pixels exactly as a layout gives them, so that a
// decoder can be tested on every type, depth and orientation (and on
// headers that lie).
#pragma once

#include <cstdint>
#include <string>

namespace rwtools {

struct sTgaLayout {
    // 1 colour-mapped, 2 true colour, 3 grey; + 8 run-length encoded.
    uint8_t type = 2;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    // Alpha bits in 0x0F; 0x20: rows from the top; 0x10: columns from the right.
    uint8_t descriptor = 0;
    std::string id;
    // Colour map: first index, entry bits, entries as stored.
    uint16_t mapFirst = 0;
    uint8_t mapEntryBits = 0;
    uint16_t mapLength = 0;
    std::string map;
    std::string pixels;
};

std::string encodeTga(const sTgaLayout& layout);

// An uncompressed 32-bit TGA with 8 alpha bits, rows from the top, of
// width x height pixels given as B, G, R, A bytes.
std::string tgaFromBgra(uint16_t width, uint16_t height, const uint8_t* bgra);

} // namespace rwtools
