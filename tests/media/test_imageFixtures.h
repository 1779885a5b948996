// Image files made in code for the decoder, texture and mask tests: PNG,
// JPEG and TGA with the shared writers (tests/support/testFiles.h), BMP
// byte by byte, JNG with the data build's writer. Pixels are written as
// 0xAARRGGBB words so that expected results read naturally.
#pragma once

#include "engine/platform/image.h"
#include "tests/support/testFiles.h"
#include "tools/jngMake/jngWriter.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace rwtest::images {

using rwtest::bgraOf;
using rwtest::jpegOf;
using rwtest::pngOf;
using rwtest::tArgb;
using rwtools::encodePng;
using rwtools::encodeTga;
using PngSpec = rwtools::sPngLayout;
using TgaSpec = rwtools::sTgaLayout;

// The image's pixels as 0xAARRGGBB words, row by row.
inline tArgb argbOf(const Engine::platform::sImage& image)
{
    tArgb out;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        out.push_back(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
    return out;
}

// A pattern in which every pixel differs from its neighbours.
inline tArgb pattern(uint32_t width, uint32_t height, bool alpha)
{
    tArgb out;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t a = alpha ? (x * 37 + y * 91 + 5) & 0xFF : 0xFF;
            out.push_back(a << 24 | ((x * 29 + 3) & 0xFF) << 16 | ((y * 53 + 7) & 0xFF) << 8 | ((x * y * 11) & 0xFF));
        }
    return out;
}

inline std::string bytes(const std::vector<uint8_t>& v)
{
    return std::string(v.begin(), v.end());
}

inline PngSpec pngSpec(uint32_t width, uint32_t height, int colorType, int bitDepth, std::vector<std::string> rows)
{
    PngSpec layout;
    layout.width = width;
    layout.height = height;
    layout.colorType = colorType;
    layout.bitDepth = bitDepth;
    layout.rows = std::move(rows);
    return layout;
}

// The JPEG decoded by bare libjpeg as 0xFFRRGGBB words: what ours must give.
inline tArgb libjpegDecode(const std::string& jpeg, uint32_t& width, uint32_t& height)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    width = cinfo.output_width;
    height = cinfo.output_height;
    tArgb out;
    std::vector<uint8_t> row(size_t(width) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_read_scanlines(&cinfo, rows, 1);
        for (uint32_t x = 0; x < width; ++x)
            out.push_back(0xFF000000u | uint32_t(row[x * 3]) << 16 | uint32_t(row[x * 3 + 1]) << 8 | row[x * 3 + 2]);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

inline void putLe16(std::string& out, uint32_t v)
{
    out += {char(v), char(v >> 8)};
}

inline void putLe32(std::string& out, uint32_t v)
{
    out += {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
}

struct BmpSpec {
    int32_t width = 0;
    // Negative: rows from the top.
    int32_t height = 0;
    uint16_t bitCount = 24;
    uint32_t compression = 0;
    // 12 (OS/2), 40, 56 or 124.
    uint32_t headerSize = 40;
    std::vector<uint32_t> masks;
    // Entries as B, G, R (and a fourth byte unless the header is 12 bytes).
    std::string palette;
    // The rows exactly as stored, padding included.
    std::string pixels;
};

inline BmpSpec bmpSpec(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression = 0,
                       uint32_t headerSize = 40, std::vector<uint32_t> masks = {})
{
    BmpSpec layout;
    layout.width = width;
    layout.height = height;
    layout.bitCount = bitCount;
    layout.compression = compression;
    layout.headerSize = headerSize;
    layout.masks = std::move(masks);
    return layout;
}

inline std::string encodeBmp(const BmpSpec& layout)
{
    std::string header;
    putLe32(header, layout.headerSize);
    if (layout.headerSize == 12) {
        putLe16(header, uint32_t(layout.width));
        putLe16(header, uint32_t(layout.height));
        putLe16(header, 1);
        putLe16(header, layout.bitCount);
    } else {
        putLe32(header, uint32_t(layout.width));
        putLe32(header, uint32_t(layout.height));
        putLe16(header, 1);
        putLe16(header, layout.bitCount);
        putLe32(header, layout.compression);
        putLe32(header, uint32_t(layout.pixels.size()));
        putLe32(header, 2835);
        putLe32(header, 2835);
        putLe32(header, 0);
        putLe32(header, 0);
        std::string masks;
        for (uint32_t m : layout.masks)
            putLe32(masks, m);
        if (layout.headerSize == 40) {
            header += masks;
        } else {
            masks.resize(layout.headerSize - 40, '\0');
            header += masks;
        }
    }
    header += layout.palette;
    std::string out = "BM";
    putLe32(out, uint32_t(14 + header.size() + layout.pixels.size()));
    putLe32(out, 0);
    putLe32(out, uint32_t(14 + header.size()));
    return out + header + layout.pixels;
}

inline TgaSpec tgaSpec(uint8_t type, uint16_t width, uint16_t height, uint8_t depth, uint8_t descriptor)
{
    TgaSpec layout;
    layout.type = type;
    layout.width = width;
    layout.height = height;
    layout.depth = depth;
    layout.descriptor = descriptor;
    return layout;
}

// A JNG of the pixels with the data build's writer.
inline std::string jngOf(uint32_t width, uint32_t height, const tArgb& argb, rwtools::eJngAlpha alpha, int quality = 95)
{
    const std::vector<uint8_t> bgra = bgraOf(argb);
    return rwtools::encodeJng(width, height, bgra.data(), quality, alpha);
}

inline Engine::platform::sImage decoded(const std::string& file)
{
    Engine::platform::sImage image;
    std::string error;
    if (!Engine::platform::decodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error))
        throw std::runtime_error("the test image does not decode: " + error);
    return image;
}

} // namespace rwtest::images
