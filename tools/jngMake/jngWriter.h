// Writes JNG images (a JPEG picture with an optional alpha channel in
// PNG-style chunks) from 32-bit BGRA pixels. Used by the data build's
// jngMake tool and by the tests that need JNG files, so that both make
// them the same way.
#pragma once

#include "tools/fileWriters/jpegWriter.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rwtools {

inline void appendBe32(std::string& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>(value >> shift & 0xFF));
}

// One chunk: length, type, body, CRC of type and body.
inline void appendChunk(std::string& out, std::string_view type, std::string_view body)
{
    appendBe32(out, static_cast<uint32_t>(body.size()));
    const std::string typed = std::string(type) + std::string(body);
    out += typed;
    appendBe32(out, static_cast<uint32_t>(
                        crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typed.data()), uInt(typed.size()))));
}

inline std::string jngSignature()
{
    return std::string("\x8BJNG\r\n\x1A\n", 8);
}

// JHDR's 16 bytes.
inline std::string jngHeader(uint32_t width, uint32_t height, uint8_t colourType, uint8_t sampleDepth, uint8_t alphaDepth,
                             uint8_t alphaCompression)
{
    std::string body;
    appendBe32(body, width);
    appendBe32(body, height);
    const uint8_t rest[8] = {colourType, sampleDepth, 8, 0, alphaDepth, alphaCompression, 0, 0};
    body.append(reinterpret_cast<const char*>(rest), 8);
    return body;
}

inline std::string zlibCompress(std::string_view raw)
{
    uLongf size = compressBound(uLong(raw.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
                  uLong(raw.size()), 9) != Z_OK)
        throw std::runtime_error("zlib could not compress the alpha channel");
    out.resize(size);
    return out;
}

enum class eJngAlpha { none, deflate, jpeg };

// A colour JNG of the pixels. With alpha, the alpha bytes are stored as 8-bit
// rows with the Paeth filter, deflated (IDAT), or as a grey JPEG (JDAA).
inline std::string encodeJng(uint32_t width, uint32_t height, const uint8_t* pixels, int quality, eJngAlpha alpha)
{
    std::string out = jngSignature();
    const uint8_t colourType = alpha == eJngAlpha::none ? 10 : 14;
    appendChunk(out, "JHDR",
                jngHeader(width, height, colourType, 8, alpha == eJngAlpha::none ? 0 : 8,
                          alpha == eJngAlpha::jpeg ? 8 : 0));
    appendChunk(out, "JDAT", jpegFromBgra(width, height, pixels, quality, 3));
    if (alpha == eJngAlpha::deflate) {
        std::string raw;
        for (uint32_t y = 0; y < height; ++y) {
            raw.push_back(4);
            for (uint32_t x = 0; x < width; ++x) {
                auto at = [&](uint32_t px, uint32_t py) { return int(pixels[(size_t(py) * width + px) * 4 + 3]); };
                const int a = x > 0 ? at(x - 1, y) : 0;
                const int b = y > 0 ? at(x, y - 1) : 0;
                const int c = x > 0 && y > 0 ? at(x - 1, y - 1) : 0;
                const int p = a + b - c;
                const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                const int predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                raw.push_back(static_cast<char>(at(x, y) - predicted));
            }
        }
        appendChunk(out, "IDAT", zlibCompress(raw));
    } else if (alpha == eJngAlpha::jpeg) {
        appendChunk(out, "JDAA", jpegFromBgra(width, height, pixels, 100, 1, 3));
    }
    appendChunk(out, "IEND", {});
    return out;
}

} // namespace rwtools
