/*
 * Compresses 32-bit pixels to a JPEG in memory. Each source row is repacked into one reused row
 * buffer of the wanted component count and handed to libjpeg, whose output is copied into a string
 * at the end.
 */
#include "tools/fileWriters/jpegWriter.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <cstdlib>
#include <vector>

namespace rwtools {

std::string jpegFromBgra(uint32_t width, uint32_t height, const uint8_t* pixels, int quality, int components,
                         int greyByte)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // Set before the compressor is created, which can already report errors. The standard handler
    // prints a fatal error and exits the process.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    // Must precede jpeg_set_defaults, which derives the file's colour space from it. Counts other
    // than 3 and 4 are taken as grey.
    cinfo.in_color_space = components == 3 ? JCS_RGB : components == 4 ? JCS_CMYK : JCS_GRAYSCALE;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(size_t(width) * components);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = pixels + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            if (components == 4) {
                for (int c = 0; c < 4; ++c)
                    row[x * 4 + c] = src[x * 4 + c];
            } else if (components == 3) {
                row[x * 3] = src[x * 4 + 2];
                row[x * 3 + 1] = src[x * 4 + 1];
                row[x * 3 + 2] = src[x * 4];
            } else {
                row[x] = src[x * 4 + greyByte];
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffer and size are final only after jpeg_finish_compress; libjpeg allocated the buffer with
    // malloc, so free releases it.
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

} // namespace rwtools
