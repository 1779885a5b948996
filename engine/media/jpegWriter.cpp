/*
 * Turns a bottom-up bitmap into JPEG data in memory and stores that through the engine's file
 * system. writeJpeg checks its input, opens the target, then hands one job structure to compress,
 * which drives libjpeg and has bitmapToRgbRows fill the sample rows. The job lives in writeJpeg's
 * frame, so the encoder state, output buffer and message are still there after a libjpeg error
 * jumps out of the compression. The bytes reach the file only after the whole image has been
 * encoded.
 */
#include "engine/media/jpegWriter.h"

#include "engine/core/atomicFile.h"
#include "engine/core/fileSystem.h"
#include "engine/core/utf.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdlib>
#include <memory>

namespace Engine {

const uint8_t expand555[32] = {0,   16,  16,  24,  32,  40,  48,  56,  64,  72,  80,  88,  96,  104, 112, 120,
                               128, 136, 144, 152, 160, 168, 176, 184, 192, 200, 208, 216, 224, 232, 240, 255};

namespace {

constexpr const wchar_t* kInvalidInput = L"Invalid input data";

// Returns false in every case, so a caller can set the text and leave in one return statement.
bool fail(std::wstring* error, const wchar_t* text)
{
    if (error)
        *error = text;
    return false;
}

// libjpeg's standard error handler ends the process; this one returns to
// compress() instead.
struct sCompressJob {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    // Tells writeJpeg whether there is a libjpeg object to destroy; it stays false when the
    // creation itself fails.
    bool created = false;
    const sBitmapHeader* header = nullptr;
    const uint8_t* bits = nullptr;
    int quality = 0;
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::wstring* error = nullptr;
    // Set when libjpeg failed.
    char message[JMSG_LENGTH_MAX] = {};
    std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// the error details are still in cinfo, and client_data leads back to the job.
[[noreturn]] void onError(j_common_ptr cinfo)
{
    auto* job = static_cast<sCompressJob*>(cinfo->client_data);
    cinfo->err->format_message(cinfo, job->message);
    std::longjmp(job->jump, 1);
}

// Errors leave by longjmp to here; nothing in this frame needs destroying.
bool compress(sCompressJob& job)
{
    if (setjmp(job.jump))
        return false;
    jpeg_compress_struct& cinfo = job.cinfo;
    // The error handler and client_data must be in place before jpeg_create_compress, because that
    // call can already fail and end up in onError.
    cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = &onError;
    cinfo.client_data = &job;
    jpeg_create_compress(&cinfo);
    job.created = true;
    jpeg_mem_dest(&cinfo, &job.output, &job.outputSize);
    cinfo.image_width = static_cast<JDIMENSION>(job.header->width);
    cinfo.image_height = static_cast<JDIMENSION>(job.header->height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so it is set first. They also load standard
    // quantization tables, so the quality has to follow them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, job.quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const JDIMENSION rowBytes = cinfo.image_width * 3;
    // The rows come from libjpeg's image pool, so neither return path frees them here: finishing
    // the image or destroying the compressor does.
    JSAMPARRAY rows = cinfo.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, rowBytes,
                                              cinfo.image_height);
    // A false result here is no libjpeg error: the reason is already in job.error and job.message
    // stays empty, which writeJpeg relies on when it picks the text.
    if (!bitmapToRgbRows(job.header, job.bits, static_cast<int32_t>(rowBytes), rows, job.error))
        return false;
    jpeg_write_scanlines(&cinfo, rows, cinfo.image_height);
    jpeg_finish_compress(&cinfo);
    return true;
}

} // namespace

bool bitmapToRgbRows(const sBitmapHeader* header, const uint8_t* bits, int32_t rowBytes, uint8_t* const* rows,
                     std::wstring* error)
{
    // The row size is compared in 64 bits, since width × 3 can exceed the int32_t range for a
    // large width.
    if (!header || !bits || !rows || rowBytes <= 0 || header->width <= 0 || header->height <= 0 ||
        int64_t(rowBytes) < int64_t(header->width) * 3)
        return fail(error, kInvalidInput);
    const size_t width = size_t(header->width);
    const size_t height = size_t(header->height);
    size_t stride = 0;
    switch (header->bitCount) {
    // Pads to an even number of 2-byte pixels: a width of 5 gives 6 pixels, so 12 bytes.
    case 16: stride = (width + 1) / 2 * 2 * 2; break;
    // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and takes 16.
    case 24: stride = (width * 3 + 3) / 4 * 4; break;
    case 32: stride = width * 4; break;
    default: return fail(error, L"Invalid bitmap bit count");
    }
    for (size_t y = 0; y < height; ++y) {
        // The last stored row is the top of the picture, so with a height of 10 output row 0 reads
        // source row 9.
        const uint8_t* src = bits + (height - 1 - y) * stride;
        uint8_t* dst = rows[y];
        for (size_t x = 0; x < width; ++x, dst += 3) {
            switch (header->bitCount) {
            case 16: {
                // Assembled from single bytes, low byte first, so neither alignment nor the byte
                // order of the machine matters. The masks drop bit 15: 0x7C00 gives the indices
                // 31, 0, 0 and thus the colour 255, 0, 0.
                const uint32_t pixel = uint32_t(src[x * 2]) | uint32_t(src[x * 2 + 1]) << 8;
                dst[0] = expand555[pixel >> 10 & 31];
                dst[1] = expand555[pixel >> 5 & 31];
                dst[2] = expand555[pixel & 31];
                break;
            }
            case 24: dst[0] = src[x * 3 + 2], dst[1] = src[x * 3 + 1], dst[2] = src[x * 3]; break;
            default: dst[0] = src[x * 4 + 2], dst[1] = src[x * 4 + 1], dst[2] = src[x * 4]; break;
            }
        }
    }
    return true;
}

bool writeJpeg(const sBitmapHeader* header, const uint8_t* bits, uint32_t quality, const std::wstring& path,
               std::wstring* error)
{
    if (!error)
        return false;
    if (quality > 100 || !header || path.empty())
        return fail(error, kInvalidInput);
    // A size libjpeg cannot take would otherwise reach it as a huge
    // unsigned number.
    if (header->width <= 0 || header->height <= 0)
        return fail(error, kInvalidInput);
    // Cleared because an empty text later means that no more specific reason has been recorded.
    error->clear();

    std::unique_ptr<iFile> file;
    // Whatever createFile throws is dropped; like a missing file system it leaves file null and
    // ends in the "Cannot open" text.
    try {
        if (cFileSystem* files = getFileSystem())
            file = files->createFile(utf8FromWide(path, U'?'), true);
    } catch (...) {
        file.reset();
    }
    if (!file)
        return fail(error, (L"Cannot open " + path).c_str());

    sCompressJob job;
    job.header = header;
    job.bits = bits;
    job.quality = static_cast<int>(quality);
    job.error = error;
    const bool compressed = compress(job);
    // Needed after success and failure alike. The encoded data outlives it, because jpeg_mem_dest
    // leaves the buffer to its caller.
    if (job.created)
        jpeg_destroy_compress(&job.cinfo);
    bool written = false;
    if (compressed) {
        try {
            // Fewer bytes taken than offered counts as a failure, and the file is closed only
            // after a full write. A text thrown by either call becomes the error.
            written = file->write(job.output, static_cast<uint32_t>(job.outputSize)) == job.outputSize;
            if (written)
                file->close();
        } catch (const std::string& text) {
            *error = wideFromUtf8(text);
            written = false;
        }
        if (!written && error->empty())
            *error = L"Cannot write " + path;
    } else if (job.message[0]) {
        *error = wideFromUtf8(job.message);
    }
    std::free(job.output);
    // Whatever failed, the previous file stays.
    if (!written)
        if (auto* atomic = dynamic_cast<cAtomicFile*>(file.get()))
            atomic->discard();
    return written;
}

} // namespace Engine
