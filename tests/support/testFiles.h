// The files tests make: zip archives, PNG, JPEG, TGA and WAV files through
// the one set of writers that the data build's tools share
// (tools/fileWriters), with the forms tests write them in. Pixels are
// 0xAARRGGBB words, rows from the top, so that expected results read
// naturally; samples are 16-bit, interleaved.
#pragma once

#include "tools/fileWriters/jpegWriter.h"
#include "tools/fileWriters/pngWriter.h"
#include "tools/fileWriters/tgaWriter.h"
#include "tools/fileWriters/wavWriter.h"
#include "tools/fileWriters/zipWriter.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace rwtest {

using tArgb = std::vector<uint32_t>;
using ZipMember = rwtools::sZipMember;
using rwtools::writeZip;

// B, G, R, A bytes of 0xAARRGGBB words.
inline std::vector<uint8_t> bgraOf(const tArgb& argb)
{
    std::vector<uint8_t> out;
    out.reserve(argb.size() * 4);
    for (uint32_t c : argb)
        out.insert(out.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    return out;
}

// An 8-bit RGBA PNG of the pixels.
inline std::string pngOf(uint32_t width, uint32_t height, const tArgb& argb, bool interlaced = false)
{
    rwtools::sPngLayout layout;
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
    return rwtools::encodePng(layout);
}

// A baseline JPEG of the colours (3 components) or of the alpha bytes (1).
inline std::string jpegOf(uint32_t width, uint32_t height, const tArgb& argb, int quality, int components = 3)
{
    const std::vector<uint8_t> bgra = bgraOf(argb);
    return rwtools::jpegFromBgra(width, height, bgra.data(), quality, components, 1);
}

// A 32-bit uncompressed TGA, rows from the top.
inline std::string tgaOf(uint32_t width, uint32_t height, const tArgb& argb)
{
    const std::vector<uint8_t> bgra = bgraOf(argb);
    return rwtools::tgaFromBgra(uint16_t(width), uint16_t(height), bgra.data());
}

// A 2 x 2 TGA of one colour.
inline std::string solidTga(uint32_t argb)
{
    return tgaOf(2, 2, tArgb(4, argb));
}

// A sine tone, interleaved over the channels, in 16-bit samples.
inline std::vector<int16_t> toneSamples(int frames, int rate, double frequency, double amplitude, int channels = 1)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979323846 * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return samples;
}

// The bytes of a 16-bit PCM WAV file.
inline std::string wavBytes(int rate, int channels, const std::vector<int16_t>& samples)
{
    return rwtools::wavFromSamples(rate, channels, samples);
}

} // namespace rwtest
