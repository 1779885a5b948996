// The JPEG writer: the bitmap converter's pixel formats and row order, the
// input checks and their texts, a round trip through libjpeg, and that a
// failed write keeps the previous file.
#include "engine/media/jpegWriter.h"

#include "tests/core/test_fileSystemFixture.h"
#include "tests/media/test_imageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Engine::sBitmapHeader;
using namespace rwtest::images;

// The converter's rows joined, or its error text.
std::string convert(const sBitmapHeader* header, const std::string& bits, int32_t rowBytes)
{
    // A null header still gets one row, so that the converter itself can be seen to refuse it.
    const int32_t height = header ? header->height : 1;
    // The filler 0xEE makes bytes the converter failed to write show up in the comparison. The
    // storage must not grow after this, since rows points into it, and 64 bytes hold at most 21
    // pixels.
    std::vector<std::vector<uint8_t>> storage(size_t(std::max(height, 1)), std::vector<uint8_t>(64, 0xEE));
    std::vector<uint8_t*> rows;
    for (auto& r : storage)
        rows.push_back(r.data());
    std::wstring error = L"left over";
    // The header is dereferenced below only after a success, so a null one has to be refused here.
    if (!Engine::bitmapToRgbRows(header, reinterpret_cast<const uint8_t*>(bits.data()), rowBytes, rows.data(), &error))
        return "error: " + Engine::utf8FromWide(error);
    std::string out;
    for (const auto& r : storage)
        out += std::string(r.begin(), r.begin() + header->width * 3);
    return out;
}

// Five bits are widened by a factor of 8, except near the ends: 1 gives 16, the same as 2, and 31
// gives 255 instead of 248, so that full intensity stays full.
TEST(BitmapConverter, Expand555Table)
{
    EXPECT_EQ(Engine::expand555[0], 0);
    EXPECT_EQ(Engine::expand555[1], 16);
    for (int i = 2; i <= 30; ++i)
        EXPECT_EQ(Engine::expand555[i], 8 * i) << i;
    EXPECT_EQ(Engine::expand555[31], 255);
}

TEST(BitmapConverter, FormatsAndRowOrder)
{
    const sBitmapHeader high{3, 1, 16};
    const sBitmapHeader true24{3, 2, 24};
    const sBitmapHeader true32{2, 1, 32};
    const sBitmapHeader indexed{2, 1, 8};
    const sBitmapHeader empty{0, 1, 24};
    struct Case {
        const char* name;
        const sBitmapHeader* header;
        std::string bits;
        int32_t rowBytes;
        std::string expected;
    };
    // The sources are little-endian and blue first. In the 16-bit row FF 7F is 0x7FFF, white; 21
    // 04 is 0x0421, a 1 in each channel and so 0x10 three times; 00 7C is 0x7C00, red. A 24-bit
    // row of three pixels takes 9 bytes and is padded to 12. The fourth byte of a 32-bit pixel is
    // dropped. An output row needs width * 3 bytes, so 5 is too few for two pixels.
    const Case cases[] = {
        // All bits set, 1 in every channel, red alone; the row is padded
        // to an even number of pixels.
        {"16-bit", &high, std::string("\xFF\x7F\x21\x04\x00\x7C\xAA\xAA", 8), 9,
         std::string("\xFF\xFF\xFF\x10\x10\x10\xFF\x00\x00", 9)},
        // 12-byte rows; output row 0 is the last row of the bitmap.
        {"24-bit", &true24, std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09PAD\x11\x12\x13\x14\x15\x16\x17\x18\x19PAD", 24),
         9, std::string("\x13\x12\x11\x16\x15\x14\x19\x18\x17\x03\x02\x01\x06\x05\x04\x09\x08\x07", 18)},
        {"32-bit", &true32, std::string("\x01\x02\x03\x99\x04\x05\x06\x99", 8), 6,
         std::string("\x03\x02\x01\x06\x05\x04", 6)},
        {"8-bit", &indexed, std::string(4, '\0'), 6, "error: Invalid bitmap bit count"},
        {"no header", nullptr, std::string(4, '\0'), 6, "error: Invalid input data"},
        {"row size 0", &true32, std::string(8, '\0'), 0, "error: Invalid input data"},
        {"rows shorter than the width", &true32, std::string(8, '\0'), 5, "error: Invalid input data"},
        {"no pixels", &empty, std::string(4, '\0'), 3, "error: Invalid input data"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(convert(c.header, c.bits, c.rowBytes), c.expected) << c.name;
}

class JpegWriter : public rwtest::FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        start();
    }

    // A 24-bit bottom-up bitmap of smooth colours.
    static std::string gradient(int32_t width, int32_t height, const tArgb* top = nullptr)
    {
        // Rows are rounded up to a multiple of 4 bytes: 5 pixels take 15 bytes and so 16, while 64
        // pixels take exactly 192.
        const int32_t stride = (width * 3 + 3) / 4 * 4;
        std::string bits(size_t(stride) * height, '\0');
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // Here y counts from the top of the picture, but the bottom row is stored first,
                // so y = 0 goes into the last row.
                char* p = &bits[size_t(height - 1 - y) * stride + size_t(x) * 3];
                // The bytes are blue, green and red: blue grows to the right, green downwards, and
                // red stays at 128. At width 64 blue ends at 63 * 255 / 64 = 251, so nothing
                // overflows the byte.
                p[0] = char(x * 255 / width);
                p[1] = char(y * 255 / height);
                p[2] = char(128);
            }
        return bits;
    }

    bool write(const sBitmapHeader* header, const std::string& bits, uint32_t quality, const std::wstring& path,
               std::wstring* error)
    {
        return Engine::writeJpeg(header, reinterpret_cast<const uint8_t*>(bits.data()), quality, path, error);
    }
};

TEST_F(JpegWriter, InvalidInputWritesNothing)
{
    const sBitmapHeader header{4, 4, 24};
    const std::string bits = gradient(4, 4);
    struct Case {
        const char* name;
        const sBitmapHeader* header;
        uint32_t quality;
        std::wstring path;
    };
    const Case cases[] = {
        {"quality 101", &header, 101, L"shot.jpg"},
        {"no header", nullptr, 80, L"shot.jpg"},
        {"no path", &header, 80, L""},
    };
    for (const Case& c : cases) {
        // Filled anew for each case, so the text has to come from this call and not from the one
        // before.
        std::wstring error = L"left over";
        EXPECT_FALSE(write(c.header, bits, c.quality, c.path, &error)) << c.name;
        EXPECT_EQ(error, L"Invalid input data") << c.name;
    }
    // Every other argument is valid here, so it is the missing error string that is refused.
    EXPECT_FALSE(write(&header, bits, 80, L"shot.jpg", nullptr));
    // Checked once after all the calls, so it covers each of them that named this file.
    EXPECT_FALSE(std::filesystem::exists(commonFolder() / "shot.jpg"));
}

// The name climbs out of the folder with "..", and the error repeats the path as the caller gave
// it.
TEST_F(JpegWriter, APathTheFileSystemRefusesCannotBeOpened)
{
    const sBitmapHeader header{4, 4, 24};
    std::wstring error;
    EXPECT_FALSE(write(&header, gradient(4, 4), 80, L"../outside.jpg", &error));
    EXPECT_EQ(error, L"Cannot open ../outside.jpg");
}

TEST_F(JpegWriter, RoundTripIsCloseToTheBitmap)
{
    // Quality 0 is valid, unlike 101. For it only the markers and the size are checked, since its
    // colours are too coarse for the limit below.
    for (const uint32_t quality : {90u, 0u}) {
        const sBitmapHeader header{64, 48, 24};
        const std::string bits = gradient(64, 48);
        std::wstring error = L"left over";
        ASSERT_TRUE(write(&header, bits, quality, L"screenshot.jpg", &error)) << Engine::utf8FromWide(error);
        // A success has to clear the text left from before.
        EXPECT_EQ(error, L"");
        const std::string file = readFile(commonFolder() / "screenshot.jpg");
        // Baseline: a SOF0 marker, no progressive one.
        EXPECT_NE(file.find("\xFF\xC0"), std::string::npos);
        // Within the compressed image data a 0xFF byte is followed by a zero or a restart number,
        // so pixels cannot imitate this marker.
        EXPECT_EQ(file.find("\xFF\xC2"), std::string::npos);
        uint32_t width = 0, height = 0;
        const tArgb decodedPixels = libjpegDecode(file, width, height);
        ASSERT_EQ(width, 64u);
        ASSERT_EQ(height, 48u);
        if (quality == 0)
            continue;
        long difference = 0;
        const int32_t stride = 64 * 3;
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                // The decoded picture starts at the top and the bitmap at the bottom, so row y is
                // compared with row 47 - y. Red is the third byte in the source but bits 16 to 23
                // of the decoded pixel.
                const uint8_t* source = reinterpret_cast<const uint8_t*>(&bits[size_t(47 - y) * stride + x * 3]);
                const uint32_t c = decodedPixels[size_t(y) * 64 + x];
                difference += std::abs(int(c >> 16 & 0xFF) - source[2]) + std::abs(int(c >> 8 & 0xFF) - source[1]) +
                              std::abs(int(c & 0xFF) - source[0]);
            }
        // The mean error per channel value: 64 * 48 * 3 is 9216 values, so the sum has to stay
        // below 18432.
        EXPECT_LT(double(difference) / (64 * 48 * 3), 2.0);
    }
}

TEST_F(JpegWriter, FailedConversionKeepsThePreviousFile)
{
    const sBitmapHeader good{8, 8, 24};
    std::wstring error;
    ASSERT_TRUE(write(&good, gradient(8, 8), 80, L"screenshot.jpg", &error));
    const std::string before = readFile(commonFolder() / "screenshot.jpg");

    // Eight bits per pixel pass the first input checks and are turned down by the converter, as
    // its error text shows.
    const sBitmapHeader indexed{8, 8, 8};
    EXPECT_FALSE(write(&indexed, std::string(64, '\0'), 80, L"screenshot.jpg", &error));
    EXPECT_EQ(error, L"Invalid bitmap bit count");
    EXPECT_EQ(readFile(commonFolder() / "screenshot.jpg"), before);
    // The folder holds nothing but the old file, so the failed write left no partial or temporary
    // one behind.
    EXPECT_EQ(folderNames(commonFolder()), std::vector<std::string>{"screenshot.jpg"});
}

} // namespace
