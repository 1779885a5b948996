// Baseline JPEG images written with libjpeg's own encoder from 32-bit BGRA
// pixels, as the data build's JNG maker and the tests need them. (The
// engine's screenshot writer, engine/media/jpegWriter.h, is the program's
// own and writes through the file system.)
#pragma once

#include <cstdint>
#include <string>

namespace rwtools {

// A baseline JPEG of `components` (3: the B, G, R bytes of each 4-byte
// pixel; 1: the byte at `greyByte` of each pixel; 4: the four bytes as C,
// M, Y, K, which the engine refuses), rows from the top.
std::string jpegFromBgra(uint32_t width, uint32_t height, const uint8_t* pixels, int quality, int components,
                         int greyByte = 3);

} // namespace rwtools
