/*
 * Answers whether a point on a scaled picture hits a pixel that is not fully transparent.
 * loadHitMask reads and decodes an image file, hitMaskFromImage reduces its alpha channel to bits,
 * and hitMaskBitAt looks up a point in the result. The bits are indexed column first, while the
 * image's pixels are stored row by row.
 */
#include "engine/media/mask.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/media/deviceFactory.h"

#include <algorithm>

namespace Engine {

bool hitMaskBitAt(const tHitMask& mask, float dx, float dy, float width, float height)
{
    if (mask.empty() || mask.front().empty())
        return false;
    const size_t columns = mask.size();
    const size_t rows = mask.front().size();
    // With 10 columns and a width of 100, dx = 50 gives 4.5 and so column 4, and dx = 100 gives 9,
    // the last one. Negative places are raised to 0 before the cast, as a negative float has no
    // valid size_t value.
    const auto column = static_cast<size_t>(std::max(0.0f, static_cast<float>(columns - 1) * dx / width));
    const auto row = static_cast<size_t>(std::max(0.0f, static_cast<float>(rows - 1) * dy / height));
    // Columns of one image all have its height; the bounds only guard
    // against rounding at the far edges.
    const std::vector<bool>& bits = mask[std::min(column, columns - 1)];
    return !bits.empty() && bits[std::min(row, bits.size() - 1)];
}

void hitMaskFromImage(const platform::sImage& image, tHitMask& mask)
{
    // Replaces any earlier content, so a mask can be reused for an image of another size.
    mask.assign(image.width, std::vector<bool>(image.height, false));
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + size_t(y) * image.width * 4;
        for (uint32_t x = 0; x < image.width; ++x)
            if (row[size_t(x) * 4 + 3] != 0)
                mask[x][y] = true;
    }
}

void loadHitMask(const std::string& path, tHitMask& mask)
{
    cFileSystem* files = getFileSystem();
    if (!files)
        throwError("The mask \"" + path + "\" cannot be loaded before the file system exists.");
    std::vector<uint8_t> bytes;
    files->readFile(path, bytes, eResourceType::Texture);
    // Decoding goes into a local image, so the caller's mask is touched only once that has
    // succeeded.
    platform::sImage image;
    std::string reason;
    if (!platform::decodeImage(bytes.data(), bytes.size(), image, reason))
        reportImageFailure(platform::hasJngSignature(bytes.data(), bytes.size()), path, reason);
    hitMaskFromImage(image, mask);
}

} // namespace Engine
