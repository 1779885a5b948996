// PNG images: libpng reading from memory, every colour type expanded to
// 8-bit BGRA (palettes, grey, 16-bit samples and tRNS transparency
// included). Gamma is not applied: a picture draws with the values it
// stores, whatever gamma its file declares.
//
// libpng reports errors by longjmp, which must not cross a C++ frame that
// owns objects: the jump lands in run(), whose only state is the job it is
// given, and the callbacks hold nothing that needs destroying.
#include "engine/platform/imageDecoders.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace Engine::platform::detail {

namespace {

// Ancillary chunks (text, profiles) larger than this are refused.
constexpr png_alloc_size_t kMaxChunkBytes = 8u << 20;
constexpr uint64_t kMaxDeflateRatio = 1032;

struct sPngJob {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
    iRowSink* canvas = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::vector<png_bytep> rows;
    // Set by the canvas when it refuses the size.
    std::string canvasError;
    char message[160] = {};
    std::jmp_buf jump;
};

void onError(png_structp png, png_const_charp text)
{
    auto* job = static_cast<sPngJob*>(png_get_error_ptr(png));
    std::strncpy(job->message, text ? text : "unknown error", sizeof job->message - 1);
    std::longjmp(job->jump, 1);
}

// Warnings (odd colour profiles, unknown ancillary chunks) do not spoil
// the pixels.
void onWarning(png_structp, png_const_charp) {}

void onRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* job = static_cast<sPngJob*>(png_get_io_ptr(png));
    if (count > job->size - job->position)
        png_error(png, "the data ends early");
    std::memcpy(out, job->data + job->position, count);
    job->position += count;
}

// Everything that can jump; see the file's comment.
bool run(sPngJob& job)
{
    if (setjmp(job.jump))
        return false;
    png_set_read_fn(job.png, &job, &onRead);
    // The size is checked below against the engine's own limits, which
    // gives a clearer message than libpng's.
    png_set_user_limits(job.png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_set_chunk_malloc_max(job.png, kMaxChunkBytes);
    png_read_info(job.png, job.info);

    const png_uint_32 width = png_get_image_width(job.png, job.info);
    const png_uint_32 height = png_get_image_height(job.png, job.info);
    const int colorType = png_get_color_type(job.png, job.info);
    const int bitDepth = png_get_bit_depth(job.png, job.info);
    if (!checkImageSize(width, height, job.canvasError))
        return false;
    // Deflate packs at most 1032 bytes into one, so data much shorter than
    // its rows cannot hold them: refused before the pixels are allocated.
    const uint64_t bitsPerPixel = uint64_t(png_get_channels(job.png, job.info)) * bitDepth;
    const uint64_t rowBytes = (uint64_t(width) * bitsPerPixel + 7) / 8 + 1;
    if (uint64_t(job.size) * kMaxDeflateRatio + kMaxDeflateRatio < rowBytes * height) {
        job.canvasError = "the PNG data is too short for an image of " + std::to_string(width) + " x " +
                          std::to_string(height) + " pixels";
        return false;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(job.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(job.png);
    const bool transparency = png_get_valid(job.png, job.info, PNG_INFO_tRNS) != 0;
    if (transparency)
        png_set_tRNS_to_alpha(job.png);
    if (bitDepth == 16)
        png_set_strip_16(job.png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(job.png);
    png_set_bgr(job.png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !transparency)
        png_set_filler(job.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(job.png);
    png_read_update_info(job.png, job.info);
    if (png_get_rowbytes(job.png, job.info) != size_t(width) * 4)
        png_error(job.png, "the pixel layout is not supported");

    if (!job.canvas->begin(width, height, job.canvasError))
        return false;
    job.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        job.rows[y] = job.canvas->row(y);
    png_read_image(job.png, job.rows.data());
    // Reads to the end, so that a damaged or missing tail is noticed.
    png_read_end(job.png, nullptr);
    return true;
}

} // namespace

bool decodePng(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error)
{
    sPngJob job;
    job.data = data;
    job.size = size;
    job.canvas = &canvas;
    job.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &job, &onError, &onWarning);
    if (job.png)
        job.info = png_create_info_struct(job.png);
    if (!job.png || !job.info) {
        png_destroy_read_struct(&job.png, nullptr, nullptr);
        error = "there is not enough memory to read the PNG data";
        return false;
    }
    bool ok = false;
    try {
        ok = run(job);
    } catch (...) {
        // The canvas ran out of memory.
        png_destroy_read_struct(&job.png, &job.info, nullptr);
        throw;
    }
    png_destroy_read_struct(&job.png, &job.info, nullptr);
    if (!ok)
        error = !job.canvasError.empty() ? job.canvasError : std::string("the PNG data is damaged (") + job.message + ")";
    return ok;
}

} // namespace Engine::platform::detail
