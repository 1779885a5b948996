// The engine's JPEG writer: a device-independent bitmap (rows from the
// bottom, as a screen capture gives them) stored as a baseline RGB JPEG.
// Screenshots are written with it.
//
// Failures are reported through the error text and a false result; nothing
// is raised. The file is written through the file system (so into the
// common folder) and replaces the old one only when it is complete: a
// failed write leaves the previous file as it was.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

// What the writer reads of a BITMAPINFOHEADER.
struct sBitmapHeader {
    int32_t width = 0;
    // Positive: the rows are stored from the bottom up.
    int32_t height = 0;
    uint16_t bitCount = 0;
};

// 5-bit channel values to 8 bits: 0, 16, then 8 × index, and 255 for 31.
extern const uint8_t expand555[32];

// Fills `rows` (height rows of at least width × 3 bytes) with red, green,
// blue from the bitmap's bits: output row y from source row height-1-y.
// 16-bit pixels are 5-5-5 (blue in the low bits) in rows of an even number
// of pixels; 24-bit pixels are blue, green, red in rows padded to 4 bytes;
// 32-bit pixels are blue, green, red and an ignored byte. A missing header,
// a row size that is not positive or smaller than width × 3, or a size that
// is not positive sets "Invalid input data"; another bit count sets
// "Invalid bitmap bit count". `error` may be null.
bool bitmapToRgbRows(const sBitmapHeader* header, const uint8_t* bits, int32_t rowBytes, uint8_t* const* rows,
                     std::wstring* error);

// Writes the bitmap as a JPEG of that quality (0 to 100) to the path
// (relative to the common folder). Without an error text it does nothing
// and returns false. A quality above 100, a missing header or an empty path
// give "Invalid input data"; a file that cannot be created gives "Cannot
// open " followed by the path; conversion and compression failures give
// their own texts.
bool writeJpeg(const sBitmapHeader* header, const uint8_t* bits, uint32_t quality, const std::wstring& path,
               std::wstring* error);

} // namespace Engine
