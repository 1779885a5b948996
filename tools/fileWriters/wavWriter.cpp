/*
 * Writes a header worked out from the sample count, rate and channels, then the samples, low byte
 * first.
 */
#include "tools/fileWriters/wavWriter.h"

namespace rwtools {

namespace {

void putLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

std::string wavFromSamples(int rate, int channels, const std::vector<int16_t>& samples)
{
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    // The size after this field: 4 for "WAVE", 24 for the fmt chunk, 8 for the data chunk's
    // header, then the samples.
    putLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    // Bytes per second: 44100 Hz stereo gives 176400.
    putLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataSize, 4);
    for (int16_t s : samples)
        putLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

} // namespace rwtools
