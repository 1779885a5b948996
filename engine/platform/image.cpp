// Image loading from memory: the format by signature, the size limits and
// the power-of-two canvas.
#include "engine/platform/image.h"

#include "engine/platform/imageDecoders.h"

#include <cstring>
#include <iterator>
#include <new>

namespace Engine::platform {

namespace detail {

// Picks a decoder from the first bytes of a buffer and runs it into a zeroed pixel buffer, either
// at the image's own size or on a canvas rounded up to powers of two. decodeImage and
// decodeTextureImage both go through decodeOnto, which detects the format, looks its decoder up in
// kFormats and hands it a cCanvas. The decoder calls begin() on that canvas, which applies
// checkImageSize before it rounds or allocates. A failure in decodeOnto leaves the image empty, so
// callers see whole pictures or none.
bool checkImageSize(uint32_t width, uint32_t height, std::string& error)
{
    if (width == 0 || height == 0) {
        error = "the image has no pixels (" + std::to_string(width) + " x " + std::to_string(height) + ")";
        return false;
    }
    if (width > MaxImageSide || height > MaxImageSide || uint64_t(width) * height > MaxImagePixels) {
        error = "the image is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than the " + std::to_string(MaxImageSide) + " on a side and " +
                std::to_string(MaxImagePixels) + " in all that are accepted";
        return false;
    }
    return true;
}

bool cCanvas::begin(uint32_t width, uint32_t height, std::string& error)
{
    if (!checkImageSize(width, height, error))
        return false;
    m_width = width;
    m_height = height;
    // Each side is at most 16384, itself a power of two, once the check has passed, so
    // nextPowerOfTwo cannot give its 0 here. A 100 x 60 image gets a 128 x 64 canvas while m_width
    // and m_height keep 100 and 60.
    m_image.width = m_powerOfTwo ? nextPowerOfTwo(width) : width;
    m_image.height = m_powerOfTwo ? nextPowerOfTwo(height) : height;
    m_image.pixels.assign(size_t(m_image.width) * m_image.height * 4, 0);
    return true;
}

} // namespace detail

namespace {

using namespace detail;

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

using tDecoder = bool (*)(const uint8_t*, size_t, iRowSink&, std::string&);

struct sFormat {
    eImageFormat format;
    const char* name;
    tDecoder decode;
};

// Indexed by eImageFormat.
constexpr sFormat kFormats[] = {
    {eImageFormat::Unknown, "unknown", nullptr}, {eImageFormat::Png, "PNG", &decodePng},
    {eImageFormat::Jpeg, "JPEG", &decodeJpeg},   {eImageFormat::Bmp, "BMP", &decodeBmp},
    {eImageFormat::Tga, "TGA", &decodeTga},      {eImageFormat::Jng, "JNG", &decodeJng},
    {eImageFormat::Dds, "DDS", nullptr},
};
// A format put into the enum before Dds without a row here stops the build. Only the count is
// compared, so the order of the rows must be kept by hand.
static_assert(std::size(kFormats) == size_t(eImageFormat::Dds) + 1);

bool decodeOnto(const uint8_t* data, size_t size, sImage& image, bool powerOfTwo, uint32_t& width, uint32_t& height,
                std::string& error)
{
    image = {};
    const eImageFormat format = detectImageFormat(data, size);
    const sFormat& entry = kFormats[size_t(format)];
    if (format == eImageFormat::Unknown) {
        error = "the data is not an image of a known format (PNG, JPEG, BMP, TGA or JNG)";
        return false;
    }
    // DDS is recognised but has no decoder, which lets the message name the format instead of
    // calling it unknown.
    if (!entry.decode) {
        error = std::string(entry.name) + " images are not supported; use PNG, JPEG, BMP, TGA or JNG";
        return false;
    }
    cCanvas canvas(image, powerOfTwo);
    bool ok = false;
    try {
        ok = entry.decode(data, size, canvas, error);
    } catch (const std::bad_alloc&) {
        error = "there is not enough memory for the image";
    }
    // After a bad_alloc ok is still false, so this also drops a buffer that was begun and only
    // partly filled.
    if (!ok) {
        image = {};
        return false;
    }
    width = canvas.width();
    height = canvas.height();
    return true;
}

} // namespace

eImageFormat detectImageFormat(const uint8_t* data, size_t size)
{
    if (!data)
        return eImageFormat::Unknown;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0)
        return eImageFormat::Png;
    if (hasJngSignature(data, size))
        return eImageFormat::Jng;
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return eImageFormat::Jpeg;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M')
        return eImageFormat::Bmp;
    if (size >= 4 && std::memcmp(data, "DDS ", 4) == 0)
        return eImageFormat::Dds;
    // Has to stay last: it judges the header's plausibility, not a signature, so data of another
    // format might pass it.
    if (looksLikeTga(data, size))
        return eImageFormat::Tga;
    return eImageFormat::Unknown;
}

const char* imageFormatName(eImageFormat format)
{
    return kFormats[size_t(format)].name;
}

bool decodeImage(const uint8_t* data, size_t size, sImage& image, std::string& error)
{
    uint32_t width = 0, height = 0;
    return decodeOnto(data, size, image, false, width, height, error);
}

bool decodeTextureImage(const uint8_t* data, size_t size, sImage& canvas, uint32_t& imageWidth,
                        uint32_t& imageHeight, std::string& error)
{
    return decodeOnto(data, size, canvas, true, imageWidth, imageHeight, error);
}

uint32_t nextPowerOfTwo(uint32_t value)
{
    // Without this guard result would be shifted from 2^31 to 0, stay below value and loop for
    // ever.
    if (value > (uint32_t(1) << 31))
        return 0;
    uint32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

bool readMNG(const uint8_t* data, size_t size, sImage& image, std::string& error)
{
    if (!hasJngSignature(data, size)) {
        image = {};
        error = "the data is not a JNG image";
        return false;
    }
    return decodeImage(data, size, image, error);
}

void freeData(sImage& image)
{
    // Swapping with an empty temporary frees the memory; clear() would keep the capacity.
    std::vector<uint8_t>().swap(image.pixels);
}

bool hasJngSignature(const uint8_t* data, size_t size)
{
    return data && size >= 4 && data[0] == 0x8B && data[1] == 'J' && data[2] == 'N' && data[3] == 'G';
}

} // namespace Engine::platform
