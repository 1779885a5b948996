// Internal to the image decoders (image*.cpp): where a decoder puts its
// rows, and the decoders of each format.
#pragma once

#include "engine/platform/image.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine::platform::detail {

// Receives a decoder's output: told the size once it is known, then asked
// for each row. Rows hold 4 bytes a pixel (B, G, R, A), or one byte a pixel
// for the grey JPEG streams of a JNG alpha channel.
class iRowSink {
public:
    // False, with the reason in `error`, when the size is not accepted.
    virtual bool begin(uint32_t width, uint32_t height, std::string& error) = 0;
    virtual uint8_t* row(uint32_t y) = 0;

protected:
    ~iRowSink() = default;
};

// The checks every decoder makes before it allocates: a size of 0 or one
// beyond the limits of image.h is refused with a reason.
bool checkImageSize(uint32_t width, uint32_t height, std::string& error);

// The pixels of one decoded image, optionally placed on a power-of-two
// canvas. New rows are transparent black, so that a canvas is clear where
// the image does not cover it.
class cCanvas final : public iRowSink {
public:
    explicit cCanvas(sImage& image, bool powerOfTwo) : m_image(image), m_powerOfTwo(powerOfTwo) {}

    bool begin(uint32_t width, uint32_t height, std::string& error) override;
    uint8_t* row(uint32_t y) override { return m_image.pixels.data() + size_t(y) * m_image.width * 4; }

    // The image's own size (the canvas may be larger).
    uint32_t width() const { return m_width; }
    uint32_t height() const { return m_height; }

private:
    sImage& m_image;
    bool m_powerOfTwo;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
};

// Each decoder calls canvas.begin() once, after reading the header and
// before any pixel, then fills every row. False with a reason on failure.
bool decodePng(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error);
bool decodeJpeg(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error);
bool decodeBmp(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error);
bool decodeTga(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error);
bool decodeJng(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error);

// A grey JPEG stream (one byte a pixel, the luminance of colour streams);
// the JNG decoder reads its JPEG alpha channels with it.
bool decodeJpegGrey(const uint8_t* data, size_t size, iRowSink& sink, std::string& error);

// Whether the bytes start a TGA header this decoder accepts.
bool looksLikeTga(const uint8_t* data, size_t size);

// Little- and big-endian reads; the caller has checked the length.
inline uint16_t readLe16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint32_t readLe32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t readBe32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

} // namespace Engine::platform::detail
