// JNG images: a single JNG image (a JPEG picture with an optional alpha
// channel, in PNG-style chunks) to BGRA pixels. There are no animation
// frames: the engine only ever shows single JNG images.
//
// Written over libjpeg and zlib, which the engine links already, rather
// than on libmng: only this small part of the MNG family is needed, and
// here the chunk walk gets the same length and size checks as every other
// decoder of data files.
//
// Accepted: colour types 8 (grey), 10 (colour), 12 (grey and alpha) and 14
// (colour and alpha); 8-bit JPEG data (of a 20-bit image, the 8-bit part
// before JSEP); alpha of 1, 2, 4, 8 or 16 bits in zlib-compressed rows
// with PNG filters (IDAT), or of 8 bits as a grey JPEG stream (JDAA).
// Every chunk's CRC is checked; unknown ancillary chunks are skipped,
// unknown critical ones refused.
#include "engine/platform/imageDecoders.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace Engine::platform::detail {

namespace {

// Decodes a JNG file by collecting its chunks first and making its pixels after. decodeJng walks
// the chunks up to IEND, checks length, name and checksum before it uses a body, and gathers the
// colour and alpha streams in separate buffers. The JPEG decoder then fills the canvas through a
// cSizedSink, which refuses a stream whose size differs from the header's. Alpha comes last,
// written into byte 3 of the finished rows either by readPngAlpha or from a second JPEG decoded
// into a cGreySink. The colour decoder is what begins the canvas, so this order must stay.
constexpr uint8_t kSignature[8] = {0x8B, 'J', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

struct sJngHeader {
    uint32_t width = 0, height = 0;
    uint8_t colourType = 0, sampleDepth = 0, compression = 0, interlace = 0;
    uint8_t alphaDepth = 0, alphaCompression = 0, alphaFilter = 0, alphaInterlace = 0;

    bool hasAlpha() const { return colourType == 12 || colourType == 14; }
};

bool fail(std::string& error, const std::string& reason)
{
    error = reason;
    return false;
}

// Reads exactly 16 bytes at p; the caller has already refused any other chunk length.
bool readHeader(const uint8_t* p, sJngHeader& h, std::string& error)
{
    h.width = readBe32(p);
    h.height = readBe32(p + 4);
    h.colourType = p[8], h.sampleDepth = p[9], h.compression = p[10], h.interlace = p[11];
    h.alphaDepth = p[12], h.alphaCompression = p[13], h.alphaFilter = p[14], h.alphaInterlace = p[15];
    if (!checkImageSize(h.width, h.height, error))
        return false;
    if (h.colourType != 8 && h.colourType != 10 && h.colourType != 12 && h.colourType != 14)
        return fail(error, "the JNG colour type " + std::to_string(h.colourType) + " is not valid");
    if (h.sampleDepth == 12)
        return fail(error, "12-bit JNG images are not supported");
    // A depth of 20 means an 8-bit and a 12-bit stream in one file. It is accepted because
    // decodeJng keeps just the JDAT data before JSEP.
    if (h.sampleDepth != 8 && h.sampleDepth != 20)
        return fail(error, "the JNG sample depth " + std::to_string(h.sampleDepth) + " is not valid");
    if (h.compression != 8 || (h.interlace != 0 && h.interlace != 8))
        return fail(error, "the JNG compression or interlace method is not valid");
    // The alpha fields of types 8 and 10 are left unchecked, since nothing reads them when
    // hasAlpha() is false.
    if (!h.hasAlpha())
        return true;
    const uint8_t depth = h.alphaDepth;
    if (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16)
        return fail(error, "the JNG alpha depth " + std::to_string(depth) + " is not valid");
    // Alpha compression 0 is the deflated form and takes any of the depths above; 8 is the JPEG
    // form and requires a depth of 8.
    if ((h.alphaCompression != 0 && h.alphaCompression != 8) || (h.alphaCompression == 8 && depth != 8) ||
        h.alphaFilter != 0 || h.alphaInterlace != 0)
        return fail(error, "the JNG alpha compression, filter or interlace method is not valid");
    return true;
}

// Passes rows on to another sink once the stream's size matches the header.
class cSizedSink final : public iRowSink {
public:
    cSizedSink(iRowSink& inner, const sJngHeader& header, const char* what)
        : m_inner(inner), m_header(header), m_what(what)
    {
    }
    bool begin(uint32_t width, uint32_t height, std::string& error) override
    {
        // Comparing before the inner begin() means a mismatched stream allocates nothing. It also
        // lets the later alpha loops use the header's width and height on the rows without going
        // past them.
        if (width != m_header.width || height != m_header.height)
            return fail(error, std::string("the JNG ") + m_what + " is " + std::to_string(width) + " x " +
                                   std::to_string(height) + " pixels, but the header says " +
                                   std::to_string(m_header.width) + " x " + std::to_string(m_header.height));
        return m_inner.begin(width, height, error);
    }
    uint8_t* row(uint32_t y) override { return m_inner.row(y); }

private:
    // Both references are borrowed, so the inner sink and the header must outlive this object.
    iRowSink& m_inner;
    const sJngHeader& m_header;
    const char* m_what;
};

// Holds the JPEG alpha apart from the canvas, because decodeJpegGrey writes one byte a pixel and
// the canvas has four.
class cGreySink final : public iRowSink {
public:
    bool begin(uint32_t width, uint32_t height, std::string& error) override
    {
        m_width = width;
        // No size check of its own: decodeJng wraps this sink in a cSizedSink, so the size equals
        // the header's, which has passed checkImageSize.
        pixels.assign(size_t(width) * height, 0);
        return true;
    }
    uint8_t* row(uint32_t y) override { return pixels.data() + size_t(y) * m_width; }

    std::vector<uint8_t> pixels;

private:
    uint32_t m_width = 0;
};

// Picks whichever of left, up and upper left is nearest to a + b - c. For 10, 20 and 15 the
// estimate is 15, so c is returned. Ties must go to a, then b, then c, or the bytes would differ
// from those the encoder predicted.
uint8_t paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return uint8_t(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Inflates the IDAT stream and undoes the PNG row filters; the alpha of
// each pixel goes into byte 3 of the canvas.
bool readPngAlpha(const std::vector<uint8_t>& compressed, const sJngHeader& h, iRowSink& canvas, std::string& error)
{
    const uint32_t depth = h.alphaDepth;
    // Rows are packed bits rounded up to whole bytes: 10 pixels of 1 bit take 2 bytes. In raw each
    // row has one more byte in front for its filter type.
    const size_t rowBytes = (size_t(h.width) * depth + 7) / 8;
    // The filters work on bytes and look back one whole pixel, but at least one byte, so depths
    // below 8 also use 1.
    const size_t step = depth == 16 ? 2 : 1;
    std::vector<uint8_t> raw((rowBytes + 1) * h.height);

    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return fail(error, "there is not enough memory to read the JNG alpha channel");
    stream.next_in = const_cast<Bytef*>(compressed.data());
    stream.avail_in = uInt(compressed.size());
    stream.next_out = raw.data();
    stream.avail_out = uInt(raw.size());
    inflate(&stream, Z_FINISH);
    // Success is judged by whether every expected byte was produced, not by the return value of
    // inflate, so a stream that holds more than the rows still passes.
    const bool complete = stream.avail_out == 0;
    const std::string reason = stream.msg ? stream.msg : "it ends early";
    inflateEnd(&stream);
    // Bytes after the last row are ignored.
    if (!complete)
        return fail(error, "the JNG alpha channel is damaged (" + reason + ")");

    // The row above the first one counts as all zero, which spares the loop a special case.
    std::vector<uint8_t> zero(rowBytes, 0);
    const uint8_t* prior = zero.data();
    const uint32_t levels = (1u << (depth == 16 ? 8 : depth)) - 1;
    for (uint32_t y = 0; y < h.height; ++y) {
        uint8_t* line = raw.data() + y * (rowBytes + 1);
        const uint8_t filter = line[0];
        uint8_t* cur = line + 1;
        // Undone in place and from left to right, as the filters refer to bytes already restored.
        // Sums wrap at 256: 200 + 100 gives 44.
        for (size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= step ? cur[i - step] : 0;
            const int up = prior[i];
            const int upLeft = i >= step ? prior[i - step] : 0;
            switch (filter) {
            case 0: break;
            case 1: cur[i] = uint8_t(cur[i] + left); break;
            case 2: cur[i] = uint8_t(cur[i] + up); break;
            case 3: cur[i] = uint8_t(cur[i] + (left + up) / 2); break;
            case 4: cur[i] = uint8_t(cur[i] + paeth(left, up, upLeft)); break;
            default: return fail(error, "the JNG alpha channel is damaged (row filter " + std::to_string(filter) + ")");
            }
        }
        uint8_t* out = canvas.row(y);
        for (uint32_t x = 0; x < h.width; ++x) {
            uint32_t value;
            if (depth >= 8) {
                // For 16-bit alpha this takes the first, more significant byte of each sample and
                // drops the other.
                value = cur[size_t(x) * step];
            } else {
                const size_t bit = size_t(x) * depth;
                value = (cur[bit / 8] >> (8 - depth - bit % 8)) & levels;
                // Spreads the levels over 0 to 255: at 2 bits, 2 * 255 / 3 = 170. The division is
                // exact, since 255 is a multiple of 1, 3 and 15.
                value = value * 255 / levels;
            }
            out[size_t(x) * 4 + 3] = uint8_t(value);
        }
        // The restored row, not the filtered one, is what the next row's filters refer to. The
        // pointer stays good because raw is not resized.
        prior = cur;
    }
    return true;
}

} // namespace

bool decodeJng(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error)
{
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return fail(error, "the JNG signature is not valid");
    sJngHeader header;
    bool haveHeader = false, separated = false, ended = false;
    std::vector<uint8_t> colour, alphaDeflated, alphaJpeg;
    size_t at = sizeof kSignature;
    while (!ended) {
        // Twelve bytes are the least a chunk takes: length, type and checksum of four each. The
        // position never passes size, so the subtraction cannot wrap.
        if (size - at < 12)
            return fail(error, "the JNG data ends early");
        const uint32_t length = readBe32(data + at);
        const uint8_t* type = data + at + 4;
        // With this bound the body and checksum are inside the data, and length + 4 below cannot
        // overflow.
        if (length > 0x7FFFFFFF || length > size - at - 12)
            return fail(error, "the JNG data ends early");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        for (unsigned char c : name)
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
                return fail(error, "the JNG data is damaged (a chunk has a bad name)");
        // The checksum covers the type and the body but not the length field, hence the start at
        // type and the extra 4.
        const uLong crc = crc32(crc32(0, nullptr, 0), type, uInt(length + 4));
        if (crc != readBe32(data + at + 8 + length))
            return fail(error, "the JNG data is damaged (chunk " + name + " has a bad checksum)");
        const uint8_t* body = type + 4;
        at += 12 + size_t(length);

        // Since the header has to come first, the alpha test below can rely on its fields being
        // filled in.
        if (!haveHeader && name != "JHDR")
            return fail(error, "the JNG data does not begin with its header (JHDR)");
        if (name == "JHDR") {
            if (haveHeader || length != 16)
                return fail(error, "the JNG header (JHDR) is not valid");
            if (!readHeader(body, header, error))
                return false;
            haveHeader = true;
        } else if (name == "JDAT") {
            // A stream may be split over several chunks, which are joined in file order. JDAT data
            // after the separator belongs to the 12-bit version and is skipped.
            if (!separated)
                colour.insert(colour.end(), body, body + length);
        } else if (name == "JSEP") {
            separated = true;
        } else if (name == "IDAT" || name == "JDAA") {
            const bool jpeg = name == "JDAA";
            // Ties the chunk type to the header: JDAA needs alpha compression 8 and IDAT needs 0.
            // So at most one of the two alpha buffers is ever filled.
            if (!header.hasAlpha() || (header.alphaCompression == 8) != jpeg)
                return fail(error, "the JNG data has an alpha chunk (" + name + ") its header does not announce");
            std::vector<uint8_t>& target = jpeg ? alphaJpeg : alphaDeflated;
            target.insert(target.end(), body, body + length);
        } else if (name == "IEND") {
            ended = true;
        } else if (name[0] >= 'A' && name[0] <= 'Z') {
            // A capital first letter marks a chunk as critical, as in PNG; those with a small one
            // fall through and are skipped.
            return fail(error, "the JNG data has an unknown critical chunk " + name);
        }
    }
    if (colour.empty())
        return fail(error, "the JNG image has no JPEG data (JDAT)");
    // Testing both buffers is enough, because the wrong kind of alpha chunk was refused in the
    // loop: if one has data, it is the one the header names.
    if (header.hasAlpha() && alphaDeflated.empty() && alphaJpeg.empty())
        return fail(error, "the JNG alpha channel is missing");

    cSizedSink colourSink(canvas, header, "JPEG picture");
    // Must run before the alpha is read: it begins the canvas and fills whole rows, and would
    // overwrite alpha stored earlier.
    if (!decodeJpeg(colour.data(), colour.size(), colourSink, error))
        return false;
    if (!header.hasAlpha())
        return true;
    if (header.alphaCompression == 0)
        return readPngAlpha(alphaDeflated, header, canvas, error);

    cGreySink grey;
    cSizedSink alphaSink(grey, header, "JPEG alpha channel");
    if (!decodeJpegGrey(alphaJpeg.data(), alphaJpeg.size(), alphaSink, error))
        return false;
    // Only byte 3 of each pixel is replaced; the colour bytes stay as the picture's decoder left
    // them.
    for (uint32_t y = 0; y < header.height; ++y) {
        uint8_t* out = canvas.row(y);
        const uint8_t* in = grey.row(y);
        for (uint32_t x = 0; x < header.width; ++x)
            out[size_t(x) * 4 + 3] = in[x];
    }
    return true;
}

} // namespace Engine::platform::detail
