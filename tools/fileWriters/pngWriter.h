// PNG images written with libpng's own encoder: any colour type, bit depth,
// palette and transparency that a layout gives (to test a decoder on each),
// or plain 8-bit RGBA. Failures throw std::runtime_error.
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace rwtools {

struct sPngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    // Rows of packed samples as PNG stores them (before filtering).
    std::vector<std::string> rows;
    std::vector<png_color> palette;
    // Palette images: one alpha byte per entry; grey images: the grey
    // sample (first byte) that is transparent.
    std::string transparency;
    bool interlaced = false;
};

std::string encodePng(const sPngLayout& layout);

// An 8-bit RGBA PNG of width x height pixels, 4 bytes each, rows from the top.
std::string pngFromRgba(uint32_t width, uint32_t height, const uint8_t* rgba);

} // namespace rwtools
