// Image files made in code for the decoder, texture and mask tests: PNG and
// JPEG through the libraries' own encoders, BMP and TGA byte by byte, JNG
// with the data build's writer. Pixels are written as 0xAARRGGBB words so
// that expected results read naturally.
#pragma once

#include "engine/platform/image.h"
#include "tools/jngMake/jngWriter.h"

#include <png.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace rwtest::images {

using tArgb = std::vector<uint32_t>;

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

// BGRA bytes of 0xAARRGGBB words.
inline std::vector<uint8_t> bgraOf(const tArgb& argb)
{
    std::vector<uint8_t> out;
    for (uint32_t c : argb) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        out.push_back(uint8_t(c >> 24));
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

struct PngSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    // Rows of packed samples as PNG stores them (before filtering).
    std::vector<std::string> rows;
    std::vector<png_color> palette;
    std::string transparency;
    bool interlaced = false;
};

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

inline std::string encodePng(const PngSpec& layout)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng could not write the test image");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.transparency.empty()) {
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, reinterpret_cast<png_const_bytep>(layout.transparency.data()),
                         int(layout.transparency.size()), nullptr);
        } else {
            png_color_16 colour{};
            colour.gray = uint8_t(layout.transparency[0]);
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    std::vector<std::string> copy = layout.rows;
    for (std::string& r : copy)
        rows.push_back(reinterpret_cast<png_bytep>(r.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An 8-bit RGBA PNG of the pixels.
inline std::string pngOf(uint32_t width, uint32_t height, const tArgb& argb, bool interlaced = false)
{
    PngSpec layout;
    layout.width = width;
    layout.height = height;
    layout.interlaced = interlaced;
    for (uint32_t y = 0; y < height; ++y) {
        std::string row;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t c = argb[size_t(y) * width + x];
            row += {char(c >> 16), char(c >> 8), char(c), char(c >> 24)};
        }
        layout.rows.push_back(row);
    }
    return encodePng(layout);
}

inline std::string jpegOf(uint32_t width, uint32_t height, const tArgb& argb, int quality, int components = 3)
{
    const std::vector<uint8_t> bgra = bgraOf(argb);
    return rwtools::jpegFromBgra(width, height, bgra.data(), quality, components, 1);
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

struct TgaSpec {
    uint8_t type = 2;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 24;
    uint8_t descriptor = 0;
    std::string id;
    // Colour map: first index, entry bits, entries as stored.
    uint16_t mapFirst = 0;
    uint8_t mapEntryBits = 0;
    uint16_t mapLength = 0;
    std::string map;
    std::string pixels;
};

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

inline std::string encodeTga(const TgaSpec& layout)
{
    std::string out;
    out += char(layout.id.size());
    out += char(layout.mapLength ? 1 : 0);
    out += char(layout.type);
    putLe16(out, layout.mapFirst);
    putLe16(out, layout.mapLength);
    out += char(layout.mapEntryBits);
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, layout.width);
    putLe16(out, layout.height);
    out += char(layout.depth);
    out += char(layout.descriptor);
    return out + layout.id + layout.map + layout.pixels;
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
