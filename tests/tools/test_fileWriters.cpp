// Each file writer that tests, benchmarks and the data tools share gives
// files that the engine's own readers read back as they were written.
#include "engine/core/engineString.h"
#include "engine/core/packFile.h"
#include "engine/platform/audio.h"
#include "engine/platform/image.h"
#include "tests/support/engineTest.h"
#include "tests/support/testFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using rwtest::tArgb;

class FileWriters : public rwtest::EngineTest {};

// What the member reads as through the engine's pack streams.
std::string packMember(const std::string& archive, const std::string& member)
{
    // The string is cut to the count that read returns, so a member that gives fewer bytes than
    // getSize promised shows up as a mismatch in the caller's comparison instead of being padded
    // with zeros.
    Engine::cPackFile file(archive, member);
    std::string bytes(file.getSize(), '\0');
    bytes.resize(file.read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes;
}

// A linear congruential generator with a fixed seed, so each run gets the same bytes. The
// arithmetic wraps modulo 2^32, and the top byte is taken because the low bits of such a generator
// repeat after short periods. The first byte is 0xCC: 7 steps to 3429651764, whose top byte is
// 204.
std::string noise(size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 7;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

TEST_F(FileWriters, ZipMembersReadBackThroughThePackStreams)
{
    // One long run that deflate shrinks well, one stored member of bytes with no pattern, and one
    // with no bytes at all, where size and read must both come to zero.
    const std::vector<rwtest::ZipMember> members = {
        {"sys/text.xml", std::string(5000, 'a').append("<end/>"), rwtools::zipDeflated, {}},
        {"Art/Noise.bin", noise(3000), rwtools::zipStored, {}},
        {"empty.txt", "", rwtools::zipDeflated, {}},
    };
    const std::string archive = (workDir() / "packs/a.pack").string();
    rwtest::writeZip(archive, members);
    for (const rwtest::ZipMember& m : members)
        EXPECT_EQ(packMember(archive, m.name), m.data) << m.name;
}

// A member whose directory claims more than it holds is what a damaged
// archive looks like: the engine refuses to read it.
TEST_F(FileWriters, AClaimedSizeIsWhatTheDirectoryRecords)
{
    const std::string archive = (workDir() / "claims.pack").string();
    // The member holds the four bytes of <a/>, while the last field makes the directory record
    // 1000.
    rwtest::writeZip(archive, {{"claims.xml", "<a/>", rwtools::zipStored, 1000u}});
    Engine::cPackFile file(archive, "claims.xml");
    EXPECT_EQ(file.getSize(), 1000u);
    // The buffer is as large as the claim, so a read of 1000 bytes has room for them whatever the
    // engine does before it throws.
    std::string bytes(1000, '\0');
    EXPECT_THROW(file.read(bytes.data(), 1000), Engine::cStringA);
}

TEST_F(FileWriters, AnArchiveThatCannotBeMadeThrowsNamingIt)
{
    // A plain file stands where the archive's path needs a directory, so the path below it cannot
    // be created.
    writeFile(workDir() / "file", "x");
    try {
        rwtest::writeZip(workDir() / "file/inside.pack", {{"a", "b"}});
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("inside.pack"), std::string::npos) << e.what();
    }
}

// Packs pixels stored as B, G, R, A bytes into 0xAARRGGBB words: 20 40 C0 FF becomes 0xFFC04020.
// The bytes are widened before the shift because 0xFF << 24 does not fit a signed int. Testing i +
// 3 also keeps an empty image out of the loop.
tArgb argbOf(const Engine::platform::sImage& image)
{
    tArgb out;
    for (size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const uint8_t* p = &image.pixels[i];
        out.push_back(uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
    }
    return out;
}

// Rows from the top, with a different formula for each channel, so that swapped channels, columns
// or rows change the result. The pixel at (1, 1) is 0x85203C0B: alpha 133, red 32, green 60, blue
// 11.
tArgb pattern(uint32_t width, uint32_t height)
{
    tArgb out;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            out.push_back(((x * 37 + y * 91 + 5) & 0xFF) << 24 | ((x * 29 + 3) & 0xFF) << 16
                          | ((y * 53 + 7) & 0xFF) << 8 | ((x * y * 11) & 0xFF));
    return out;
}

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
// After a failed decode the callers still get an image to compare.
Engine::platform::sImage decode(const std::string& file)
{
    Engine::platform::sImage image;
    std::string error;
    EXPECT_TRUE(Engine::platform::decodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error))
        << error;
    return image;
}

// Lossless formats give back every pixel exactly.
TEST_F(FileWriters, PngAndTgaImagesDecodeToTheirPixels)
{
    rwtools::sPngLayout grey;
    grey.width = 3;
    grey.height = 1;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    // The length is given because the first byte is zero, where a plain C string would end.
    grey.rows = {std::string("\x00\x80\xFF", 3)};
    rwtools::sPngLayout palette;
    palette.width = 2;
    palette.height = 1;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{255, 0, 0}, {0, 0, 255}};
    // One alpha for each palette entry: red is opaque, blue has 0x40. The row below picks entry 1
    // and then entry 0, which gives 0x400000FF and 0xFFFF0000.
    palette.transparency = std::string("\xFF\x40", 2);
    palette.rows = {std::string("\x01\x00", 2)};
    rwtools::sTgaLayout bottomUp;
    bottomUp.width = 2;
    bottomUp.height = 2;
    bottomUp.depth = 24;
    // B, G, R; the bottom row first.
    bottomUp.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C", 12);
    struct Case {
        const char* what;
        std::string file;
        uint32_t width, height;
        tArgb pixels;
    };
    const Case cases[] = {
        {"RGBA PNG", rwtest::pngOf(7, 5, pattern(7, 5)), 7, 5, pattern(7, 5)},
        {"interlaced PNG", rwtest::pngOf(9, 9, pattern(9, 9), true), 9, 9, pattern(9, 9)},
        {"grey PNG", rwtools::encodePng(grey), 3, 1, {0xFF000000, 0xFF808080, 0xFFFFFFFF}},
        {"palette PNG", rwtools::encodePng(palette), 2, 1, {0x400000FF, 0xFFFF0000}},
        {"32-bit TGA", rwtest::tgaOf(6, 4, pattern(6, 4)), 6, 4, pattern(6, 4)},
        {"24-bit TGA from the bottom", rwtools::encodeTga(bottomUp), 2, 2,
         {0xFF090807, 0xFF0C0B0A, 0xFF030201, 0xFF060504}},
    };
    for (const Case& c : cases) {
        const Engine::platform::sImage image = decode(c.file);
        EXPECT_EQ(image.width, c.width) << c.what;
        EXPECT_EQ(image.height, c.height) << c.what;
        EXPECT_EQ(argbOf(image), c.pixels) << c.what;
    }
}

// JPEG is lossy: flat blocks of colour come back within a few steps.
TEST_F(FileWriters, JpegImagesDecodeToNearlyTheirColours)
{
    struct Case {
        int components;
        uint32_t colour;
        uint32_t expected;
    };
    // The grey image takes the second byte (green) of each pixel.
    const Case cases[] = {{3, 0xFFC04020, 0xFFC04020}, {3, 0xFF10E0F0, 0xFF10E0F0}, {1, 0xFF00A000, 0xFFA0A0A0}};
    for (const Case& c : cases) {
        // The 256 pixels fill the 16 x 16 image with a single colour.
        const Engine::platform::sImage image = decode(rwtest::jpegOf(16, 16, tArgb(256, c.colour), 100, c.components));
        ASSERT_EQ(image.width, 16u);
        ASSERT_EQ(image.height, 16u);
        // All four channels are compared, alpha included. They are turned into int first, since an
        // unsigned difference would wrap when the decoded value is the smaller one.
        for (uint32_t pixel : argbOf(image))
            for (int shift = 0; shift < 32; shift += 8)
                ASSERT_LE(std::abs(int(pixel >> shift & 0xFF) - int(c.expected >> shift & 0xFF)), 3)
                    << std::hex << pixel << " for " << c.expected;
    }
}

TEST_F(FileWriters, WavSamplesDecodeToThemselves)
{
    struct Case {
        int rate, channels;
        std::vector<int16_t> samples;
    };
    // The samples include both ends of the 16-bit range. In the stereo case the six values are
    // three left and right pairs.
    const Case cases[] = {
        {22050, 1, {0, 1, -1, 32767, -32768, 1234}},
        {44100, 2, {100, -100, 32767, -32768, 7, 8}},
        {11025, 1, rwtest::toneSamples(300, 11025, 440, 0.5)},
    };
    for (const Case& c : cases) {
        const std::string bytes = rwtest::wavBytes(c.rate, c.channels, c.samples);
        Engine::platform::sDecodedSound sound;
        std::string error;
        ASSERT_TRUE(Engine::platform::decodeSound(bytes.data(), bytes.size(), sound, error)) << error;
        EXPECT_EQ(sound.frequency, c.rate);
        EXPECT_EQ(sound.channels, c.channels);
        EXPECT_EQ(sound.samples, c.samples);
    }
}

} // namespace
