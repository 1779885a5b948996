// Image loading from memory: image file bytes (PNG, JPEG, BMP, TGA, JNG) to
// 32-bit pixels.
//
// Pixels are rows from the top, each width × 4 bytes in the order blue,
// green, red, alpha: the colour word 0xAARRGGBB as it lies in memory.
// Formats without alpha give alpha 255.
//
// The bytes come from data files, so every decoder checks sizes, counts and
// lengths against what is there before it allocates or copies. An image
// larger than MaxImageSide on a side or MaxImagePixels in all is refused
// before its pixels are allocated; damaged or truncated data is an error,
// never partial pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine::platform {

inline constexpr uint32_t MaxImageSide = 16384;
// 64 MiB of pixels: four times the largest picture the game draws.
inline constexpr uint64_t MaxImagePixels = uint64_t(1) << 24;

enum class eImageFormat { Unknown, Png, Jpeg, Bmp, Tga, Jng, Dds };

struct sImage {
    uint32_t width = 0;
    uint32_t height = 0;
    // height rows of width × 4 bytes: B, G, R, A.
    std::vector<uint8_t> pixels;
};

// The format by the file's signature. TGA has none: it is what a valid TGA
// header without another signature gives.
eImageFormat detectImageFormat(const uint8_t* data, size_t size);
// "PNG", "JPEG", ... for messages.
const char* imageFormatName(eImageFormat format);

// Decodes a PNG, JPEG, BMP, TGA or JNG image at its own size. On failure
// returns false with the reason in `error` (a lower-case clause such as
// "the PNG data ends early") and leaves `image` empty.
bool decodeImage(const uint8_t* data, size_t size, sImage& image, std::string& error);

// A texture's pixels from a file in memory, at the size the file gives and
// without filtering: the image unscaled at the top left of a canvas whose
// sides are the next powers of two, the rest transparent black. The
// texture is the canvas; sprites draw the image's part of it.
// `imageWidth` and `imageHeight` receive the image's own size.
bool decodeTextureImage(const uint8_t* data, size_t size, sImage& canvas, uint32_t& imageWidth,
                        uint32_t& imageHeight, std::string& error);

// The smallest power of two not below `value` (1 for 0 and 1). Values above
// 2^31 give 0.
uint32_t nextPowerOfTwo(uint32_t value);

// The JNG decoder: a JNG image at its own size, rows from the top, each
// pixel in the layout of every decoded image here. Data that is not JNG is
// refused with the reason in `error`, as a decoding failure is.
bool readMNG(const uint8_t* data, size_t size, sImage& image, std::string& error);

// Gives the decoded pixels' buffer back at once, as soon as they were
// copied where they are drawn from: pixels empty and their memory freed;
// the width and height stay, as the image's size.
void freeData(sImage& image);

// The JNG signature's first four bytes, by which the device factory sends
// data to the JNG decoder.
bool hasJngSignature(const uint8_t* data, size_t size);

} // namespace Engine::platform
