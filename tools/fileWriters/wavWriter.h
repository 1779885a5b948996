// WAV files of 16-bit PCM samples, written byte by byte: the RIFF header,
// the 16-byte "fmt " chunk and the "data" chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rwtools {

// Samples interleaved over the channels.
std::string wavFromSamples(int rate, int channels, const std::vector<int16_t>& samples);

} // namespace rwtools
