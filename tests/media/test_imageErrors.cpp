// The image decoders on damaged, truncated and oversized data: a clear
// reason and no pixels, never a crash or an allocation of the claimed size.
#include "engine/platform/image.h"
#include "engine/platform/imageDecoders.h"

#include "tests/media/test_imageFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::platform::sImage;
using namespace rwtest::images;

// The reason the bytes do not decode; "<decoded>" when they do.
std::string reasonFor(const std::string& file)
{
    // Each call starts with a fresh image, so the checks for emptiness below can only fail because
    // of this decode.
    sImage image;
    std::string error;
    if (Engine::platform::decodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), image, error))
        return "<decoded>";
    // A refusal must leave the image empty. These are EXPECTs rather than ASSERTs so that the
    // reason still reaches the caller, and every test that goes through this helper makes the
    // check as well.
    EXPECT_TRUE(image.pixels.empty());
    EXPECT_EQ(image.width, 0u);
    return error;
}

std::string pngSignature()
{
    // The hex escape \x89 ends at the P, because P is no hex digit. The length counts the eight
    // signature bytes without the literal's closing zero.
    return std::string("\x89PNG\r\n\x1A\n", 8);
}

// A PNG that has its header and a token IDAT: enough for the size check.
std::string pngClaiming(uint32_t width, uint32_t height)
{
    std::string header;
    rwtools::appendBe32(header, width);
    rwtools::appendBe32(header, height);
    // Bit depth 8, colour type 6 (RGBA), then zeros for compression, filter and interlace, which
    // completes the 13 bytes of IHDR. The explicit length is needed because a string built from
    // the bare literal would stop at the first zero.
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string file = pngSignature();
    rwtools::appendChunk(file, "IHDR", header);
    // The stream is valid zlib but unpacks to 16 bytes. At a width of 4000 a single row already
    // takes 1 + 4000 * 4 = 16001 bytes, so the data cannot fill any of the sizes the tests claim.
    rwtools::appendChunk(file, "IDAT", rwtools::zlibCompress(std::string(16, '\0')));
    rwtools::appendChunk(file, "IEND", {});
    return file;
}

// The JPEG with the size in its SOF0 marker replaced.
std::string jpegClaiming(uint16_t width, uint16_t height)
{
    std::string file = jpegOf(8, 8, pattern(8, 8, false), 80);
    // The claim is patched into a real picture, so jpegOf must write a baseline frame for this
    // marker to be found.
    const size_t sof = file.find("\xFF\xC0");
    // After the two marker bytes come two of segment length and one of precision, so the height is
    // at +5 and the width at +7, height first and both big-endian. A width of 20000 is 0x4E20 and
    // is stored as 4E 20.
    file[sof + 5] = char(height >> 8), file[sof + 6] = char(height);
    file[sof + 7] = char(width >> 8), file[sof + 8] = char(width);
    return file;
}

// Only JHDR carries the claimed size, while the JPEG inside stays 8 x 8. The size limit must
// therefore be applied before the two are compared, or the reason would be the mismatch that
// DamagedDataNamesWhatIsWrong expects for its 9 x 8 header.
std::string jngClaiming(uint32_t width, uint32_t height)
{
    std::string file = rwtools::jngSignature();
    // Colour type 10 is colour without alpha at 8 bits a sample, so the alpha depth is 0 and no
    // alpha chunk is expected.
    rwtools::appendChunk(file, "JHDR", rwtools::jngHeader(width, height, 10, 8, 0, 0));
    rwtools::appendChunk(file, "JDAT", jpegOf(8, 8, pattern(8, 8, false), 80));
    rwtools::appendChunk(file, "IEND", {});
    return file;
}

std::string cmykJpeg()
{
    // Four bytes a pixel make 256 bytes. Their value does not matter, since the picture is to be
    // refused for its colour space alone.
    const std::vector<uint8_t> cmyk(8 * 8 * 4, 0x40);
    return rwtools::jpegFromBgra(8, 8, cmyk.data(), 75, 4);
}

// Cuts each file at every length from zero to one byte short of whole. Even a file that lacks only
// its last byte must be refused, and always with some reason, though the wording is left open
// because it depends on where the cut falls.
TEST(ImageErrors, EveryTruncationIsRefused)
{
    const tArgb colours = pattern(6, 5, true);
    BmpSpec bmp = bmpSpec(6, 5, 24);
    // Six pixels of 24 bits take 18 bytes, padded to a multiple of four as BMP rows are: 20 bytes
    // for each of the five rows.
    bmp.pixels = std::string(5 * 20, '\x33');
    // Type 10 is run-length coded true colour. The descriptor 0x28 means 8 alpha bits and rows
    // stored from the top.
    TgaSpec tga = tgaSpec(10, 6, 5, 32, 0x28);
    // One row is two packets: 0x84 repeats the pixel that follows 4 + 1 = 5 times, and 0x00 is a
    // raw packet of one pixel, which gives the width of 6. The second literal begins with a zero
    // byte, hence the explicit lengths.
    for (int i = 0; i < 5; ++i)
        tga.pixels += std::string("\x84\x01\x02\x03\x04", 5) + std::string("\x00\x05\x06\x07\x08", 5);
    const std::pair<const char*, std::string> files[] = {
        {"PNG", pngOf(6, 5, colours)},
        {"interlaced PNG", pngOf(6, 5, colours, true)},
        {"JPEG", jpegOf(6, 5, colours, 90)},
        {"BMP", encodeBmp(bmp)},
        {"TGA", encodeTga(tga)},
        {"JNG with deflated alpha", jngOf(6, 5, colours, rwtools::eJngAlpha::deflate)},
        {"JNG with JPEG alpha", jngOf(6, 5, colours, rwtools::eJngAlpha::jpeg)},
    };
    for (const auto& [name, file] : files) {
        // The whole file has to decode first, otherwise refusing its prefixes would prove nothing.
        // ASSERT ends the test here if it does not.
        ASSERT_EQ(reasonFor(file), "<decoded>") << name;
        for (size_t length = 0; length < file.size(); ++length) {
            const std::string reason = reasonFor(file.substr(0, length));
            EXPECT_NE(reason, "<decoded>") << name << " cut to " << length << " bytes";
            EXPECT_FALSE(reason.empty()) << name << " cut to " << length << " bytes";
        }
    }
}

TEST(ImageErrors, OversizedImagesAreRefusedBeforeTheirPixelsExist)
{
    // 20000 x 4 is only 80000 pixels, so this size breaks the limit on a side and not the one on
    // the total.
    const std::string tooWide = "the image is 20000 x 4 pixels, more than the 16384 on a side and 16777216 in all "
                                "that are accepted";
    // Here each side is within 16384, but 5000 * 5000 = 25000000 is more than 16777216, so only
    // the total is broken.
    const std::string tooMany = "the image is 5000 x 5000 pixels, more than the 16384 on a side and 16777216 in all "
                                "that are accepted";
    // The BMP and the TGA get no pixel bytes at all. Their expected reason is still the size,
    // which shows that the header is judged before the data is looked for.
    BmpSpec bmp = bmpSpec(20000, 4, 24);
    TgaSpec tga = tgaSpec(2, 20000, 4, 24, 0);
    const std::pair<std::string, std::string> table[] = {
        {pngClaiming(20000, 4), tooWide},   {pngClaiming(5000, 5000), tooMany}, {jpegClaiming(20000, 4), tooWide},
        {jpegClaiming(5000, 5000), tooMany}, {encodeBmp(bmp), tooWide},         {encodeTga(tga), tooWide},
        {jngClaiming(20000, 4), tooWide},    {jngClaiming(5000, 5000), tooMany},
    };
    for (const auto& [file, reason] : table)
        EXPECT_EQ(reasonFor(file), reason);

    // Within the limits, but with far too little data for the size.
    TgaSpec shortTga = tgaSpec(2, 4000, 4000, 24, 0);
    shortTga.pixels = std::string(300, '\x10');
    TgaSpec shortRle = tgaSpec(10, 4000, 4000, 24, 0);
    // 0x7F announces a raw packet of 128 pixels, which needs 384 bytes. Only 299 follow, so the
    // data runs out inside the very first packet.
    shortRle.pixels = std::string(300, '\x7F');
    const std::pair<std::string, std::string> tooShort[] = {
        {pngClaiming(4000, 4000), "the PNG data is too short for an image of 4000 x 4000 pixels"},
        {encodeTga(shortTga), "the TGA pixel data ends early"},
        {encodeTga(shortRle), "the TGA pixel data ends early"},
    };
    for (const auto& [file, reason] : tooShort)
        EXPECT_EQ(reasonFor(file), reason);
}

// Forwards to a canvas, noting each size the decoder asks it to hold.
class WatchedCanvas final : public Engine::platform::detail::iRowSink {
public:
    explicit WatchedCanvas(sImage& image) : m_canvas(image, false) {}
    bool begin(uint32_t width, uint32_t height, std::string& error) override
    {
        // Noted before the call is passed on, so a request is on record even if the canvas itself
        // refuses the size.
        asked.push_back(std::to_string(width) + " x " + std::to_string(height));
        return m_canvas.begin(width, height, error);
    }
    uint8_t* row(uint32_t y) override { return m_canvas.row(y); }

    // Stays empty as long as the decoder has not called begin(), which is what the test below
    // checks.
    std::vector<std::string> asked;

private:
    Engine::platform::detail::cCanvas m_canvas;
};

// A few hundred bytes claiming 4096 x 4096 pixels (64 MiB of canvas) are
// refused from the header, before the canvas is asked for any pixels.
TEST(ImageErrors, DataTooShortForItsClaimedSizeNeverReachesTheCanvas)
{
    namespace detail = Engine::platform::detail;
    using tDecode = bool (*)(const uint8_t*, size_t, detail::iRowSink&, std::string&);
    std::string arithmetic = jpegOf(8, 8, pattern(8, 8, false), 80);
    // 0xC9 in place of 0xC0 turns the frame marker into SOF9, sequential with arithmetic coding.
    // The size stays 8 x 8, so only the coding can be the reason.
    arithmetic[arithmetic.find("\xFF\xC0") + 1] = '\xC9';
    std::string greyClaiming = jpegOf(8, 8, pattern(8, 8, false), 80, 1);
    const size_t sof = greyClaiming.find("\xFF\xC0");
    // The bytes 10 00 are 4096, written to height and width. This is done by hand because
    // jpegClaiming() has no parameter for the number of components.
    greyClaiming[sof + 5] = '\x10', greyClaiming[sof + 6] = 0, greyClaiming[sof + 7] = '\x10', greyClaiming[sof + 8] = 0;
    // The decoders are called directly through a pointer, because decodeImage() takes an image and
    // leaves no place to put in the watching sink.
    struct Case {
        const char* what;
        std::string file;
        tDecode decode;
        std::string reason;
    };
    // 4096 * 4096 is exactly 16777216, the largest total accepted, so the size limit lets these
    // claims through and the lack of data must stop them.
    const Case cases[] = {
        {"JPEG", jpegClaiming(4096, 4096), &detail::decodeJpeg,
         "the JPEG data is too short for an image of 4096 x 4096 pixels"},
        {"JPEG 64 x 4096", jpegClaiming(64, 4096), &detail::decodeJpeg,
         "the JPEG data is too short for an image of 64 x 4096 pixels"},
        {"grey JPEG", greyClaiming, &detail::decodeJpegGrey,
         "the JPEG data is too short for an image of 4096 x 4096 pixels"},
        {"arithmetic-coded JPEG", arithmetic, &detail::decodeJpeg, "arithmetic-coded JPEG images are not supported"},
        {"PNG", pngClaiming(4096, 4096), &detail::decodePng,
         "the PNG data is too short for an image of 4096 x 4096 pixels"},
    };
    for (const Case& c : cases) {
        sImage image;
        WatchedCanvas canvas(image);
        std::string error;
        EXPECT_FALSE(c.decode(reinterpret_cast<const uint8_t*>(c.file.data()), c.file.size(), canvas, error)) << c.what;
        EXPECT_EQ(error, c.reason) << c.what;
        // The text after << is only evaluated when the check fails, and then the list has an
        // element, so front() is not called on an empty one.
        EXPECT_TRUE(canvas.asked.empty()) << c.what << " asked for " << canvas.asked.front();
        // Guards the premise of the test: the inputs must stay tiny next to the size they claim.
        EXPECT_LT(c.file.size(), 1000u) << c.what;
    }
    // The same data at its own size still decodes.
    for (int components : {1, 3}) {
        // The counterpart to the refusals: a check on data length that is too strict would reject
        // these small grey and colour pictures.
        const std::string file = jpegOf(8, 8, pattern(8, 8, false), 80, components);
        EXPECT_EQ(reasonFor(file), "<decoded>") << components;
    }
}

// Each input is made to fail for one reason, and the whole text is compared, so changing a message
// in a decoder means changing it here too.
TEST(ImageErrors, DamagedDataNamesWhatIsWrong)
{
    const tArgb colours = pattern(8, 8, true);
    // Supplies the signature and leaves the chunks to the callback, so that a table row shows just
    // the chunks that matter to it.
    auto jng = [&](auto&& build) {
        std::string file = rwtools::jngSignature();
        build(file);
        return file;
    };
    const std::string jpeg = jpegOf(8, 8, colours, 80);

    std::string badPngCrc = pngOf(8, 8, colours);
    // Signature 8, length 4, type 4 and 13 bytes of IHDR data come to 29, so this is the first
    // byte of the chunk's checksum. Flipping a bit with XOR changes the byte whatever its value
    // was.
    badPngCrc[29] = char(badPngCrc[29] ^ 1);
    std::string badJngCrc = jngOf(8, 8, colours, rwtools::eJngAlpha::none);
    // JHDR data is 16 bytes and fills offsets 16 to 31, so this damages the data and not the
    // checksum. The expected reason shows that the checksum is reported ahead of any complaint
    // about the altered field.
    badJngCrc[30] = char(badJngCrc[30] ^ 1);
    BmpSpec rle = bmpSpec(2, 1, 8, 1);
    rle.palette = std::string(1024, '\0');
    // Well-formed RLE8: a run of two pixels of colour 0, then the end-of-bitmap code. The
    // compression is thus the only thing to object to.
    rle.pixels = std::string("\x02\x00\x00\x01", 4);
    BmpSpec twoBit = bmpSpec(2, 1, 2);
    twoBit.pixels = std::string(4, '\0');

    // The bad JNG signature differs from the real one in its last byte alone, \r for \n. The last
    // two rows stop after JHDR, so their header fields must be judged before any further chunk is
    // missed.
    const std::pair<std::string, std::string> table[] = {
        {"plain text that is no image", "the data is not an image of a known format (PNG, JPEG, BMP, TGA or JNG)"},
        {std::string("DDS |") + std::string(124, '\0'), "DDS images are not supported; use PNG, JPEG, BMP, TGA or JNG"},
        {badPngCrc, "the PNG data is damaged (IHDR: CRC error)"},
        {cmykJpeg(), "CMYK JPEG images are not supported"},
        {encodeBmp(rle), "RLE-compressed BMP images are not supported"},
        {encodeBmp(twoBit), "BMP images of 2 bits a pixel are not supported"},
        {badJngCrc, "the JNG data is damaged (chunk JHDR has a bad checksum)"},
        {std::string("\x8BJNG\r\n\x1A\r", 8), "the JNG signature is not valid"},
        {jng([&](std::string& f) { rwtools::appendChunk(f, "JDAT", jpeg); }),
         "the JNG data does not begin with its header (JHDR)"},
        {jng([&](std::string& f) {
             rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(8, 8, 10, 8, 0, 0));
             // The capital first letter marks a chunk as critical by the PNG naming rule, so a
             // decoder that does not know it may not skip it.
             rwtools::appendChunk(f, "ABCD", "x");
         }),
         "the JNG data has an unknown critical chunk ABCD"},
        {jng([&](std::string& f) {
             // Colour type 14 announces alpha, here 8 bits deep, but no IDAT follows before IEND.
             rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(8, 8, 14, 8, 8, 0));
             rwtools::appendChunk(f, "JDAT", jpeg);
             rwtools::appendChunk(f, "IEND", {});
         }),
         "the JNG alpha channel is missing"},
        {jng([&](std::string& f) {
             rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(8, 8, 10, 8, 0, 0));
             rwtools::appendChunk(f, "JDAT", jpeg);
             rwtools::appendChunk(f, "IDAT", rwtools::zlibCompress("abc"));
             rwtools::appendChunk(f, "IEND", {});
         }),
         "the JNG data has an alpha chunk (IDAT) its header does not announce"},
        {jng([&](std::string& f) {
             rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(9, 8, 10, 8, 0, 0));
             rwtools::appendChunk(f, "JDAT", jpeg);
             rwtools::appendChunk(f, "IEND", {});
         }),
         "the JNG JPEG picture is 8 x 8 pixels, but the header says 9 x 8"},
        {jng([&](std::string& f) {
             rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(8, 8, 14, 8, 8, 0));
             rwtools::appendChunk(f, "JDAT", jpeg);
             // A row of alpha is one filter byte and eight samples, so eight rows take 72 bytes.
             // With every byte 7 the first filter is 7, and PNG defines only 0 to 4.
             rwtools::appendChunk(f, "IDAT", rwtools::zlibCompress(std::string(9 * 8, '\x07')));
             rwtools::appendChunk(f, "IEND", {});
         }),
         "the JNG alpha channel is damaged (row filter 7)"},
        {jng([&](std::string& f) { rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(8, 8, 10, 12, 0, 0)); }),
         "12-bit JNG images are not supported"},
        {jng([&](std::string& f) { rwtools::appendChunk(f, "JHDR", rwtools::jngHeader(8, 8, 14, 8, 3, 0)); }),
         "the JNG alpha depth 3 is not valid"},
    };
    for (const auto& [file, reason] : table)
        EXPECT_EQ(reasonFor(file), reason);
}

TEST(ImageErrors, DamagedAlphaStreamsAreRefused)
{
    // Deflated alpha that stops a row short, and data that is not zlib.
    const std::string jpeg = jpegOf(8, 8, pattern(8, 8, false), 80);
    // The first stream unpacks without error to 63 bytes, seven rows of nine, where the header
    // asks for 72. The second fails in zlib itself.
    for (const std::string& alpha : {rwtools::zlibCompress(std::string(9 * 7, '\0')), std::string("no zlib data")}) {
        std::string file = rwtools::jngSignature();
        rwtools::appendChunk(file, "JHDR", rwtools::jngHeader(8, 8, 14, 8, 8, 0));
        rwtools::appendChunk(file, "JDAT", jpeg);
        rwtools::appendChunk(file, "IDAT", alpha);
        rwtools::appendChunk(file, "IEND", {});
        // rfind() from position 0 can only match at the start, so this tests the prefix. The
        // detail in the brackets differs between the two streams and is left open.
        EXPECT_EQ(reasonFor(file).rfind("the JNG alpha channel is damaged (", 0), 0u) << reasonFor(file);
    }
}

} // namespace
