/*
 * Encodes an image layout with libpng into a string. The RGBA form only cuts its pixels into rows
 * and passes them on as a layout. Errors inside libpng jump back to one place, which frees its
 * structures and throws.
 */
#include "tools/fileWriters/pngWriter.h"

#include <stdexcept>

namespace rwtools {

std::string encodePng(const sPngLayout& layout)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Filled before the jump can happen, so that it survives the longjmp.
    std::vector<std::string> copy = layout.rows;
    std::vector<png_bytep> rows;
    // If either structure could not be created, `info` is null and the jump buffer is not touched.
    // Otherwise a later libpng error lands here a second time, with a nonzero result.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        throw std::runtime_error("libpng could not write the image");
    }
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t n) {
            static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(data), n);
        },
        nullptr);
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), int(layout.palette.size()));
    if (!layout.transparency.empty()) {
        if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
            png_set_tRNS(png, info, reinterpret_cast<png_const_bytep>(layout.transparency.data()),
                         int(layout.transparency.size()), nullptr);
        } else {
            png_color_16 colour{};
            // The cast keeps bytes above 127 positive: where char is signed, 200 would otherwise
            // become -56 and then 65480.
            colour.gray = uint8_t(layout.transparency[0]);
            png_set_tRNS(png, info, nullptr, 0, &colour);
        }
    }
    // Palette and transparency must be set by now, as they go out ahead of the pixels.
    png_write_info(png, info);
    for (std::string& r : copy)
        rows.push_back(reinterpret_cast<png_bytep>(r.data()));
    // Takes whole rows and makes the passes of an interlaced image itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string pngFromRgba(uint32_t width, uint32_t height, const uint8_t* rgba)
{
    sPngLayout layout;
    layout.width = width;
    layout.height = height;
    const size_t stride = size_t(width) * 4;
    for (uint32_t y = 0; y < height; ++y)
        layout.rows.emplace_back(reinterpret_cast<const char*>(rgba) + y * stride, stride);
    return encodePng(layout);
}

} // namespace rwtools
