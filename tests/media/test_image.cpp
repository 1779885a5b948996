// The image decoders: every format and layout to the right BGRA pixels, the
// power-of-two canvas of textures, and format detection.
#include "engine/platform/image.h"

#include "tests/media/test_imageFixtures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Engine::platform::eImageFormat;
using Engine::platform::sImage;
using namespace rwtest::images;

// A file in memory and the picture it must decode to. The expected pixels are 0xAARRGGBB values,
// row by row from the top, whatever order the file stores them in.
struct DecodeCase {
    std::string name;
    std::string file;
    uint32_t width;
    uint32_t height;
    tArgb expected;
};


// Decodes a case's file and compares size and pixels. A failed assertion here leaves only this
// function, so a caller's loop goes on with its remaining cases; the case name in the messages
// tells them apart.
void expectDecodes(const DecodeCase& c)
{
    sImage image;
    std::string error;
    ASSERT_TRUE(Engine::platform::decodeImage(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), image,
                                              error))
        << c.name << ": " << error;
    EXPECT_EQ(image.width, c.width) << c.name;
    EXPECT_EQ(image.height, c.height) << c.name;
    EXPECT_EQ(argbOf(image), c.expected) << c.name;
}

// PNG's forward row filters, so that tests can store rows with each of them.
std::string filterRow(const std::string& cur, const std::string& prior, int filter, size_t step)
{
    // The filter's number leads the row, as PNG stores it, so the result is one byte longer than
    // the input.
    std::string out(1, char(filter));
    for (size_t i = 0; i < cur.size(); ++i) {
        const int x = uint8_t(cur[i]);
        // The neighbours are bytes, not pixels: left, above and above left, at a distance of
        // `step` bytes. Those before the start of the row count as 0. `prior` must be as long as
        // `cur`.
        const int a = i >= step ? uint8_t(cur[i - step]) : 0;
        const int b = uint8_t(prior[i]);
        const int c = i >= step ? uint8_t(prior[i - step]) : 0;
        int predicted = 0;
        switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        // The sum is taken in int and may pass 255: 200 and 100 give 150, where a sum kept in 8
        // bits would give 22.
        case 3: predicted = (a + b) / 2; break;
        case 4: {
            // The Paeth predictor takes the neighbour closest to a + b - c and settles ties in the
            // order left, above, above left. With a = 10, b = 20 and c = 15, p is 15 and the
            // distances are 5, 5 and 0, so 15 is predicted.
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            break;
        }
        default: break;
        }
        // Differences wrap modulo 256: 5 with a prediction of 10 is stored as 251, and the
        // decoder's addition wraps back to 5.
        out += char(x - predicted);
    }
    return out;
}

// A colour JNG whose alpha is stored as rows of `depth` bits, row y with
// the filter y % 5.
std::string jngWithAlphaRows(uint32_t width, uint32_t height, uint8_t depth, const std::vector<std::string>& rows,
                             const tArgb& colours)
{
    std::string raw;
    // The first row has no row above it, and PNG filters then count that row as zeros.
    std::string prior(rows[0].size(), '\0');
    for (size_t y = 0; y < rows.size(); ++y) {
        // The filter distance is a whole pixel but at least one byte: 2 for 16-bit alpha, 1 for 8
        // bits and for the packed depths below.
        raw += filterRow(rows[y], prior, int(y % 5), depth == 16 ? 2 : 1);
        // The next row is predicted from the unfiltered bytes, which are what a decoder has
        // rebuilt by then.
        prior = rows[y];
    }
    std::string out = rwtools::jngSignature();
    // Colour type 14 is colour with alpha. The colours are 8-bit JPEG data in JDAT, and the alpha
    // is deflated as in a PNG, in IDAT.
    rwtools::appendChunk(out, "JHDR", rwtools::jngHeader(width, height, 14, 8, depth, 0));
    rwtools::appendChunk(out, "JDAT", jpegOf(width, height, colours, 90));
    rwtools::appendChunk(out, "IDAT", rwtools::zlibCompress(raw));
    rwtools::appendChunk(out, "IEND", {});
    return out;
}

// The colours libjpeg gives for a JPEG of `argb`, with the alphas given.
tArgb jpegColours(uint32_t width, uint32_t height, const tArgb& argb, const std::vector<uint8_t>& alphas)
{
    uint32_t w = 0, h = 0;
    // JPEG changes the colours, so the expectation takes the same stream through libjpeg instead
    // of using the source. The quality of 90 has to match that of the JNG under test, or the
    // colours differ.
    tArgb out = libjpegDecode(jpegOf(width, height, argb, 90), w, h);
    // Replaces the alpha byte alone; `alphas` needs an entry for each pixel.
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = (out[i] & 0x00FFFFFF) | uint32_t(alphas[i]) << 24;
    return out;
}

TEST(ImageDecode, PngColourTypesExpandToBgra)
{
    std::vector<DecodeCase> cases;
    const tArgb rgba = pattern(5, 4, true);
    cases.push_back({"RGBA 8-bit", pngOf(5, 4, rgba), 5, 4, rgba});
    const tArgb wide = pattern(9, 7, true);
    // Nine columns reach past the 8 x 8 block in which PNG interlacing works, so some passes end
    // in a partial block.
    cases.push_back({"RGBA interlaced", pngOf(9, 7, wide, true), 9, 7, wide});

    PngSpec rgb = pngSpec(2, 1, PNG_COLOR_TYPE_RGB, 8, {std::string("\x10\x20\x30\xA0\xB0\xC0", 6)});
    cases.push_back({"RGB 8-bit", encodePng(rgb), 2, 1, {0xFF102030, 0xFFA0B0C0}});

    // Ten pixels of one bit take two bytes, highest bit first: 0xAC is 10101100 and 0xC0 adds 11.
    // The last six bits are filling and must not become pixels.
    PngSpec grey1 = pngSpec(10, 1, PNG_COLOR_TYPE_GRAY, 1, {std::string("\xAC\xC0", 2)});
    const uint32_t K = 0xFF000000, W = 0xFFFFFFFF;
    cases.push_back({"grey 1-bit", encodePng(grey1), 10, 1, {W, K, W, K, W, W, K, K, W, W}});

    // Only the high byte of a 16-bit sample is kept: grey 0x1234 becomes 0x12 and alpha 0xABCD
    // becomes 0xAB.
    PngSpec greyAlpha16 = pngSpec(1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, {std::string("\x12\x34\xAB\xCD", 4)});
    cases.push_back({"grey and alpha 16-bit", encodePng(greyAlpha16), 1, 1, {0xAB121212}});

    // 0x1B is 00 01 10 11 in binary, so the four pixels use the entries 0 to 3 in turn.
    PngSpec palette = pngSpec(4, 1, PNG_COLOR_TYPE_PALETTE, 2, {std::string("\x1B", 1)});
    palette.palette = {{0xFF, 0, 0}, {0, 0xFF, 0}, {0, 0, 0xFF}, {0x11, 0x22, 0x33}};
    // Two alphas for four palette entries: entries beyond the end of the tRNS data are opaque.
    palette.transparency = std::string("\x00\x80", 2);
    cases.push_back({"palette with tRNS", encodePng(palette), 4, 1, {0x00FF0000, 0x8000FF00, 0xFF0000FF, 0xFF112233}});

    // Pixels equal to the transparent value get alpha 0 but keep their grey, 0x00050505 and not 0.
    PngSpec greyKey = pngSpec(3, 1, PNG_COLOR_TYPE_GRAY, 8, {std::string("\x05\x40\x05", 3)});
    greyKey.transparency = std::string("\x05", 1);
    cases.push_back({"grey with a transparent value", encodePng(greyKey), 3, 1, {0x00050505, 0xFF404040, 0x00050505}});

    for (const DecodeCase& c : cases)
        expectDecodes(c);
}

TEST(ImageDecode, JpegGivesWhatLibjpegGivesWithOpaqueAlpha)
{
    const tArgb colours = pattern(24, 16, false);
    // Three components are a colour JPEG, one is a grey one that must be spread over all the
    // colour channels.
    for (int components : {3, 1}) {
        const std::string jpeg = jpegOf(24, 16, colours, 90, components);
        uint32_t w = 0, h = 0;
        const tArgb expected = libjpegDecode(jpeg, w, h);
        expectDecodes({"JPEG of " + std::to_string(components) + " components", jpeg, w, h, expected});
    }
}

TEST(ImageDecode, BmpLayouts)
{
    std::vector<DecodeCase> cases;
    // Rows of 9 bytes padded to 12, stored from the bottom.
    BmpSpec bottomUp = bmpSpec(3, 2, 24);
    // Pixels are stored blue first, so 01 02 03 becomes 0xFF030201. The first stored row is the
    // bottom one and appears second in the expectation, and the PAD bytes must not show up in it.
    bottomUp.pixels = std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09PAD"
                                  "\x11\x12\x13\x14\x15\x16\x17\x18\x19PAD",
                                  24);
    cases.push_back(
        {"24-bit from the bottom", encodeBmp(bottomUp), 3, 2, {0xFF131211, 0xFF161514, 0xFF191817, 0xFF030201, 0xFF060504, 0xFF090807}});
    BmpSpec topDown = bottomUp;
    // A negative height means that the rows run from the top; the same bytes then give the two
    // rows exchanged.
    topDown.height = -2;
    cases.push_back(
        {"24-bit from the top", encodeBmp(topDown), 3, 2, {0xFF030201, 0xFF060504, 0xFF090807, 0xFF131211, 0xFF161514, 0xFF191817}});

    BmpSpec plain32 = bmpSpec(2, 1, 32);
    // The fourth byte of a pixel, 0x40 and 0x00 here, has no meaning without an alpha mask. Taking
    // it as alpha would make the second pixel vanish.
    plain32.pixels = std::string("\x01\x02\x03\x40\x04\x05\x06\x00", 8);
    cases.push_back({"32-bit without masks is opaque", encodeBmp(plain32), 2, 1, {0xFF030201, 0xFF060504}});

    // Compression 3 stands for bit masks. The 56-byte header has room for the alpha mask, so the
    // same pixel bytes as above now keep 0x40 and 0x00 as their alpha.
    BmpSpec alpha32 = bmpSpec(2, 1, 32, 3, 56, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000});
    alpha32.pixels = std::string("\x01\x02\x03\x40\x04\x05\x06\x00", 8);
    cases.push_back({"32-bit with an alpha mask", encodeBmp(alpha32), 2, 1, {0x40030201, 0x00060504}});

    BmpSpec rgb555 = bmpSpec(2, 1, 16);
    // The values are little-endian: 0x7FFF has all three 5-bit fields full, and 0x001F only the
    // blue one. A full field must become 255, not 31 x 8 = 248.
    rgb555.pixels = std::string("\xFF\x7F\x1F\x00", 4);
    cases.push_back({"16-bit 5-5-5", encodeBmp(rgb555), 2, 1, {0xFFFFFFFF, 0xFF0000FF}});

    BmpSpec rgb565 = bmpSpec(3, 1, 16, 3, 40, {0xF800, 0x07E0, 0x001F});
    // The third pixel, 0x0010, has 16 of 31 in blue, which scales to 132 (0x84). Three pixels take
    // 6 bytes, and two more fill the row to a multiple of 4.
    rgb565.pixels = std::string("\x00\xF8\xE0\x07\x10\x00\x00\x00", 8);
    cases.push_back({"16-bit 5-6-5 with masks after the header", encodeBmp(rgb565), 3, 1,
                     {0xFFFF0000, 0xFF00FF00, 0xFF000084}});

    BmpSpec indexed8 = bmpSpec(2, 1, 8);
    // Palette entries are blue, green, red and an unused byte that must not be read as alpha.
    // Entry 255 is blue 255, green 0 and red 127, hence 0xFF7F00FF.
    for (int i = 0; i < 256; ++i)
        indexed8.palette += {char(i), char(255 - i), char(i / 2), '\0'};
    indexed8.pixels = std::string("\x00\xFF\x00\x00", 4);
    cases.push_back({"8-bit palette", encodeBmp(indexed8), 2, 1, {0xFF00FF00, 0xFF7F00FF}});

    BmpSpec indexed1 = bmpSpec(9, 1, 1);
    indexed1.palette = std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8);
    // 0xA5 is 10100101, highest bit first, and the ninth pixel is the top bit of 0x80. The rest is
    // filling up to 4 bytes.
    indexed1.pixels = std::string("\xA5\x80\x00\x00", 4);
    const uint32_t K = 0xFF000000, W = 0xFFFFFFFF;
    cases.push_back({"1-bit palette", encodeBmp(indexed1), 9, 1, {W, K, W, K, K, W, K, W, W}});

    // The 12-byte header goes with palette entries of 3 bytes. Read with a stride of 4, the
    // entries 5 and 6 would come out wrong.
    BmpSpec os2 = bmpSpec(2, 1, 8, 0, 12);
    for (int i = 0; i < 256; ++i)
        os2.palette += {char(i), '\x10', '\x20'};
    os2.pixels = std::string("\x05\x06\x00\x00", 4);
    cases.push_back({"OS/2 header with 3-byte palette entries", encodeBmp(os2), 2, 1, {0xFF201005, 0xFF201006}});

    for (const DecodeCase& c : cases)
        expectDecodes(c);
}

TEST(ImageDecode, BmpShortPaletteGivesBlackBeyondIt)
{
    // clrUsed 2 (bytes 46..49 of the file) with a 4-bit index of 7.
    BmpSpec layout = bmpSpec(2, 1, 4);
    layout.palette = std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8);
    // The byte 0x17 holds the indices 1 and 7, high half first. Entry 1 is 0x605040; index 7 lies
    // past the two entries and gives opaque black.
    layout.pixels = std::string("\x17\x00\x00\x00", 4);
    std::string file = encodeBmp(layout);
    // A count of 0 would stand for the full 16 entries of a 4-bit picture, so the short palette
    // has to be declared.
    file[46] = 2;
    expectDecodes({"4-bit with a short palette", file, 2, 1, {0xFF605040, 0xFF000000}});
}

TEST(ImageDecode, TgaLayouts)
{
    std::vector<DecodeCase> cases;
    // Descriptor 0 puts the origin at the bottom left: the first stored row becomes the lower one.
    // TGA rows are not padded.
    TgaSpec bottomLeft = tgaSpec(2, 2, 2, 24, 0);
    bottomLeft.pixels = std::string("\x01\x02\x03\x04\x05\x06\x11\x12\x13\x14\x15\x16", 12);
    cases.push_back({"24-bit from the bottom left", encodeTga(bottomLeft), 2, 2, {0xFF131211, 0xFF161514, 0xFF030201, 0xFF060504}});

    // In the descriptor 0x28 the bit 0x20 means rows from the top, and the low four bits say that
    // 8 bits of a pixel are alpha.
    TgaSpec alpha = tgaSpec(2, 2, 1, 32, 0x28);
    // The id text lies between the header and the pixels. A decoder that doesn't skip it takes its
    // letters for colours.
    alpha.id = "made by hand";
    alpha.pixels = std::string("\x01\x02\x03\x80\x04\x05\x06\x00", 8);
    cases.push_back({"32-bit with alpha from the top", encodeTga(alpha), 2, 1, {0x80030201, 0x00060504}});

    TgaSpec noAlpha = alpha;
    // The same pixels with an alpha depth of 0: the fourth byte is then ignored and the picture
    // opaque.
    noAlpha.descriptor = 0x20;
    cases.push_back({"32-bit without alpha bits is opaque", encodeTga(noAlpha), 2, 1, {0xFF030201, 0xFF060504}});

    TgaSpec rightToLeft = bottomLeft;
    // Bit 0x10 runs the rows from right to left and 0x20 from the top, so both rows of the first
    // case appear mirrored and in stored order.
    rightToLeft.descriptor = 0x30;
    cases.push_back({"24-bit from the top right", encodeTga(rightToLeft), 2, 2, {0xFF060504, 0xFF030201, 0xFF161514, 0xFF131211}});

    // A run of 4 that crosses into the second row, then a raw packet of 2.
    TgaSpec rle = tgaSpec(10, 3, 2, 24, 0x20);
    // The top bit of a packet's first byte marks a run, and the low seven bits hold the count less
    // one: 0x83 is one pixel four times, 0x01 is two pixels as they stand. Together they fill the
    // 3 x 2 picture.
    rle.pixels = std::string("\x83\x01\x02\x03\x01\x0A\x0B\x0C\x1A\x1B\x1C", 11);
    cases.push_back({"run-length 24-bit across rows", encodeTga(rle), 3, 2,
                     {0xFF030201, 0xFF030201, 0xFF030201, 0xFF030201, 0xFF0C0B0A, 0xFF1C1B1A}});

    TgaSpec grey = tgaSpec(3, 2, 1, 8, 0x20);
    grey.pixels = std::string("\x00\x7F", 2);
    cases.push_back({"grey", encodeTga(grey), 2, 1, {0xFF000000, 0xFF7F7F7F}});

    TgaSpec greyRle = tgaSpec(11, 3, 1, 8, 0x20);
    greyRle.pixels = std::string("\x82\x40", 2);
    cases.push_back({"run-length grey", encodeTga(greyRle), 3, 1, {0xFF404040, 0xFF404040, 0xFF404040}});

    TgaSpec mapped = tgaSpec(1, 3, 1, 8, 0x20);
    // The map starts at index 2 and has two entries, so the indices 2 and 3 use its first and
    // second. Index 1 lies before the map and gives opaque black, not a read outside it.
    mapped.mapFirst = 2;
    mapped.mapEntryBits = 24;
    mapped.mapLength = 2;
    mapped.map = std::string("\x01\x02\x03\x04\x05\x06", 6);
    mapped.pixels = std::string("\x02\x03\x01", 3);
    cases.push_back({"colour-mapped with indices outside the map", encodeTga(mapped), 3, 1,
                     {0xFF030201, 0xFF060504, 0xFF000000}});

    TgaSpec highColour = tgaSpec(2, 2, 1, 16, 0x21);
    // Little-endian 0x801F is the alpha bit with full blue, 0x03E0 full green with the bit clear.
    // The descriptor 0x21 declares that one alpha bit.
    highColour.pixels = std::string("\x1F\x80\xE0\x03", 4);
    cases.push_back({"16-bit with an alpha bit", encodeTga(highColour), 2, 1, {0xFF0000FF, 0x0000FF00}});

    for (const DecodeCase& c : cases)
        expectDecodes(c);
}

TEST(ImageDecode, JngColourAndAlphaChannels)
{
    std::vector<DecodeCase> cases;
    const uint32_t w = 12, h = 10;
    const tArgb source = pattern(w, h, true);
    std::vector<uint8_t> sourceAlpha, opaque(size_t(w) * h, 255);
    for (uint32_t c : source)
        sourceAlpha.push_back(uint8_t(c >> 24));

    cases.push_back({"colour without alpha", jngOf(w, h, source, rwtools::eJngAlpha::none, 90), w, h,
                     jpegColours(w, h, source, opaque)});
    cases.push_back({"deflated 8-bit alpha", jngOf(w, h, source, rwtools::eJngAlpha::deflate, 90), w, h,
                     jpegColours(w, h, source, sourceAlpha)});

    // JPEG alpha: what libjpeg gives for the grey stream.
    const std::vector<uint8_t> bgra = bgraOf(source);
    uint32_t aw = 0, ah = 0;
    // The alpha channel is coded as a grey JPEG of its own at quality 100, so the expected alphas
    // are those libjpeg reads back and not the source's. Any colour byte of the result will do, as
    // they are equal in grey.
    const tArgb greyAlpha = libjpegDecode(rwtools::jpegFromBgra(w, h, bgra.data(), 100, 1, 3), aw, ah);
    std::vector<uint8_t> jpegAlpha;
    for (uint32_t c : greyAlpha)
        jpegAlpha.push_back(uint8_t(c));
    cases.push_back({"JPEG alpha", jngOf(w, h, source, rwtools::eJngAlpha::jpeg, 90), w, h,
                     jpegColours(w, h, source, jpegAlpha)});

    // A grey picture.
    std::string grey = rwtools::jngSignature();
    // Colour type 8 is grey without alpha, so the alpha depth is 0 and no alpha chunk follows.
    rwtools::appendChunk(grey, "JHDR", rwtools::jngHeader(w, h, 8, 8, 0, 0));
    const std::string greyJpeg = jpegOf(w, h, source, 90, 1);
    rwtools::appendChunk(grey, "JDAT", greyJpeg);
    rwtools::appendChunk(grey, "IEND", {});
    uint32_t gw = 0, gh = 0;
    cases.push_back({"grey", grey, w, h, libjpegDecode(greyJpeg, gw, gh)});

    for (const DecodeCase& c : cases)
        expectDecodes(c);
}

// The decoded pixels go as soon as they are freed; the size stays.
TEST(ImageDecode, FreeingTheDataGivesThePixelsBackAndKeepsTheSize)
{
    const uint32_t w = 12, h = 10;
    const std::string file = jngOf(w, h, pattern(w, h, true), rwtools::eJngAlpha::deflate, 90);
    Engine::platform::sImage image;
    std::string error;
    ASSERT_TRUE(Engine::platform::readMNG(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error))
        << error;
    ASSERT_EQ(image.pixels.size(), size_t(w) * h * 4);
    // Clearing a vector keeps its capacity, so an empty vector alone would not prove that memory
    // was released; hence the capacity check below.
    Engine::platform::freeData(image);
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.pixels.capacity(), 0u) << "the memory is given back";
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
}

// The JNG decoder takes JNG data only: another format's image is refused
// and leaves nothing.
TEST(ImageDecode, TheJngDecoderRefusesAnImageOfAnotherFormat)
{
    // The PNG is complete and valid, so the refusal can only come from its format.
    const std::string file = pngOf(2, 2, {0xFF000000, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF});
    Engine::platform::sImage image;
    std::string error;
    EXPECT_FALSE(Engine::platform::readMNG(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error));
    EXPECT_EQ(error, "the data is not a JNG image");
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0u);
}

TEST(ImageDecode, JngAlphaDepthsAndEveryRowFilter)
{
    // Five rows use the filters 0 to 4 once each for every depth.
    const uint32_t w = 10, h = 5;
    const tArgb colours = pattern(w, h, false);
    struct Depth {
        uint8_t bits;
        // Row y: bytes as stored, and the alpha of each pixel.
        std::vector<std::string> rows;
        std::vector<uint8_t> alphas;
    };
    std::vector<Depth> depths;
    for (uint8_t bits : {1, 2, 4, 8, 16}) {
        Depth d{bits, {}, {}};
        // The highest value of the depth: 1, 3, 15, 255 or 65535.
        const uint32_t levels = bits == 16 ? 65535 : (1u << bits) - 1;
        for (uint32_t y = 0; y < h; ++y) {
            // Rounded up to whole bytes: 10 pixels take 2 bytes at 1 bit and 5 bytes at 4 bits.
            std::string row((size_t(w) * bits + 7) / 8, '\0');
            for (uint32_t x = 0; x < w; ++x) {
                // The values change along both axes, so wrong neighbours in a filter show. At 16
                // bits the factor 257 repeats the byte: 75 becomes 0x4B4B, whose high byte is 75
                // again.
                const uint32_t value = (x * 7 + y * 3) % (levels + 1) * (bits == 16 ? 257 : 1);
                if (bits == 16) {
                    row[x * 2] = char(value >> 8);
                    row[x * 2 + 1] = char(value);
                    d.alphas.push_back(uint8_t(value >> 8));
                } else if (bits == 8) {
                    row[x] = char(value);
                    d.alphas.push_back(uint8_t(value));
                } else {
                    const size_t bit = size_t(x) * bits;
                    // Pixels fill a byte from its top bits. At 2 bits pixel 1 starts at bit 2 and
                    // is shifted by 8 - 2 - 2 = 4. The row starts as zeros, so OR is enough.
                    row[bit / 8] = char(uint8_t(row[bit / 8]) | value << (8 - bits - bit % 8));
                    // Scales the depth's range to 0..255, so that the highest value is fully
                    // opaque: 5 of 15 gives 85. The division is exact for 1, 2 and 4 bits.
                    d.alphas.push_back(uint8_t(value * 255 / levels));
                }
            }
            d.rows.push_back(row);
        }
        depths.push_back(d);
    }
    for (const Depth& d : depths)
        expectDecodes({"alpha of " + std::to_string(d.bits) + " bits", jngWithAlphaRows(w, h, d.bits, d.rows, colours),
                       w, h, jpegColours(w, h, colours, d.alphas)});
}

TEST(ImageDecode, JngSkipsAncillaryChunksAndJoinsSplitData)
{
    const uint32_t w = 8, h = 8;
    const tArgb colours = pattern(w, h, false);
    const std::string jpeg = jpegOf(w, h, colours, 90);
    // A 20-bit image: the 8-bit stream, JSEP, then a 12-bit stream that is
    // not read (here: bytes that are no JPEG).
    std::string file = rwtools::jngSignature();
    rwtools::appendChunk(file, "JHDR", rwtools::jngHeader(w, h, 10, 20, 0, 0));
    // The stream is cut at an arbitrary byte. Neither part is a JPEG by itself, so the decoder has
    // to join them across the text chunk in between.
    rwtools::appendChunk(file, "JDAT", jpeg.substr(0, 100));
    rwtools::appendChunk(file, "tEXt", std::string("Comment\0split data", 18));
    rwtools::appendChunk(file, "JDAT", jpeg.substr(100));
    rwtools::appendChunk(file, "JSEP", {});
    // Joining this chunk to the data before JSEP would spoil the stream; JSEP has to end the
    // collecting.
    rwtools::appendChunk(file, "JDAT", "not a JPEG stream");
    rwtools::appendChunk(file, "IEND", {});
    uint32_t jw = 0, jh = 0;
    expectDecodes({"split 20-bit JNG", file, w, h, libjpegDecode(jpeg, jw, jh)});
}

TEST(ImageDecode, TextureCanvasIsPowerOfTwoWithTheImageAtTheTopLeft)
{
    const tArgb source = pattern(300, 200, true);
    const std::string file = pngOf(300, 200, source);
    sImage canvas;
    uint32_t width = 0, height = 0;
    std::string error;
    // The canvas carries its own padded size, while width and height return that of the image.
    ASSERT_TRUE(Engine::platform::decodeTextureImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), canvas,
                                                     width, height, error))
        << error;
    EXPECT_EQ(width, 300u);
    EXPECT_EQ(height, 200u);
    ASSERT_EQ(canvas.width, 512u);
    ASSERT_EQ(canvas.height, 256u);
    const tArgb pixels = argbOf(canvas);
    size_t wrong = 0;
    for (uint32_t y = 0; y < 256; ++y)
        for (uint32_t x = 0; x < 512; ++x) {
            // The source has rows of 300 pixels and the canvas rows of 512, so the two indices
            // differ. Outside the image the canvas must be transparent black.
            const uint32_t expected = x < 300 && y < 200 ? source[y * 300 + x] : 0;
            // Mismatches are counted and checked once, as 131072 separate expectations could flood
            // the output.
            wrong += pixels[y * 512 + x] != expected;
        }
    EXPECT_EQ(wrong, 0u);
}

TEST(ImageDecode, NextPowerOfTwo)
{
    // Powers of two stay as they are, and 0 gives 1. Above 2 to the power of 31 no larger power
    // fits in 32 bits, and the result is 0.
    const std::pair<uint32_t, uint32_t> table[] = {{0, 1},       {1, 1},       {2, 2},          {3, 4},
                                                   {30, 32},     {100, 128},   {1024, 1024},    {1025, 2048},
                                                   {1u << 31, 1u << 31}, {(1u << 31) + 1, 0}};
    for (const auto& [value, expected] : table)
        EXPECT_EQ(Engine::platform::nextPowerOfTwo(value), expected) << value;
}

TEST(ImageDecode, FormatsAreKnownBySignature)
{
    // TGA has no signature at its start, so it has to be told by its header fields. For JNG the
    // first four bytes are enough, and empty data is simply unknown.
    const std::pair<std::string, eImageFormat> table[] = {
        {pngOf(1, 1, {0xFF000000}), eImageFormat::Png},
        {jpegOf(8, 8, pattern(8, 8, false), 50), eImageFormat::Jpeg},
        {jngOf(8, 8, pattern(8, 8, false), rwtools::eJngAlpha::none), eImageFormat::Jng},
        {[] {
             BmpSpec layout = bmpSpec(1, 1, 24);
             // One 24-bit pixel is padded to a row of 4 bytes in a BMP; the TGA below needs just
             // 3.
             layout.pixels = std::string(4, '\0');
             return encodeBmp(layout);
         }(),
         eImageFormat::Bmp},
        {[] {
             TgaSpec layout = tgaSpec(2, 1, 1, 24, 0);
             layout.pixels = std::string(3, '\0');
             return encodeTga(layout);
         }(),
         eImageFormat::Tga},
        {std::string("DDS |") + std::string(124, '\0'), eImageFormat::Dds},
        {std::string("\x8BJNG", 4), eImageFormat::Jng},
        {"plain text that is no image", eImageFormat::Unknown},
        {"", eImageFormat::Unknown},
    };
    for (const auto& [file, format] : table)
        EXPECT_EQ(Engine::platform::detectImageFormat(reinterpret_cast<const uint8_t*>(file.data()), file.size()),
                  format)
            << Engine::platform::imageFormatName(format);
}

} // namespace
