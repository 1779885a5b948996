// JPEG images: libjpeg reading from memory straight into BGRA rows (alpha
// 255); grey, YCbCr and RGB streams. CMYK streams are refused.
//
// libjpeg's warnings (data ending early, corrupt entropy data) are errors
// here: libjpeg would otherwise fill the rest of the picture with grey and
// report success. A progressive stream may have at most kMaxScans scans,
// since each one walks the whole picture again.
//
// Errors leave by longjmp, which lands in run(); see imagePng.cpp.
#include "engine/platform/imageDecoders.h"

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <string>

namespace Engine::platform::detail {

namespace {

constexpr int kMaxScans = 256;

struct sJpegJob {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    bool created = false;
    const uint8_t* data = nullptr;
    size_t size = 0;
    iRowSink* sink = nullptr;
    bool grey = false;
    // A refusal of ours rather than of libjpeg.
    std::string ownError;
    char message[JMSG_LENGTH_MAX] = {};
    std::jmp_buf jump;
};

sJpegJob& jobOf(j_common_ptr cinfo)
{
    return *static_cast<sJpegJob*>(cinfo->client_data);
}

[[noreturn]] void onError(j_common_ptr cinfo)
{
    sJpegJob& job = jobOf(cinfo);
    cinfo->err->format_message(cinfo, job.message);
    std::longjmp(job.jump, 1);
}

// Level -1 is a warning about the data; higher levels are traces.
void onMessage(j_common_ptr cinfo, int level)
{
    if (level < 0)
        onError(cinfo);
}

void onProgress(j_common_ptr cinfo)
{
    auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (decompress->input_scan_number > kMaxScans) {
        sJpegJob& job = jobOf(cinfo);
        std::snprintf(job.message, sizeof job.message, "more than %d scans", kMaxScans);
        std::longjmp(job.jump, 1);
    }
}

bool run(sJpegJob& job)
{
    if (setjmp(job.jump))
        return false;
    jpeg_decompress_struct& cinfo = job.cinfo;
    cinfo.err = jpeg_std_error(&job.errors);
    job.errors.error_exit = &onError;
    job.errors.emit_message = &onMessage;
    // Kept by the creation, which can fail already.
    cinfo.client_data = &job;
    jpeg_create_decompress(&cinfo);
    job.created = true;
    job.progress.progress_monitor = &onProgress;
    cinfo.progress = &job.progress;
    jpeg_mem_src(&cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&cinfo, TRUE);

    // The size in the header is a claim. Huffman coding spends at least a
    // bit on every block of the components of a scan, and the first scan
    // must code DC values (libjpeg only warns about an AC scan first, once
    // the pixels are allocated), so data too short for the first scan's
    // blocks cannot make the picture: refused before anything is
    // allocated for it. Arithmetic coding has no such floor, and is
    // refused.
    if (!checkImageSize(cinfo.image_width, cinfo.image_height, job.ownError))
        return false;
    if (cinfo.arith_code) {
        job.ownError = "arithmetic-coded JPEG images are not supported";
        return false;
    }
    if (cinfo.progressive_mode && cinfo.Ss != 0) {
        job.ownError = "the JPEG data codes AC values before the DC values";
        return false;
    }
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo.comps_in_scan; ++i)
        blocks += uint64_t(cinfo.cur_comp_info[i]->width_in_blocks) * cinfo.cur_comp_info[i]->height_in_blocks;
    if (uint64_t(job.size) * 8 < blocks) {
        job.ownError = "the JPEG data is too short for an image of " + std::to_string(cinfo.image_width) + " x " +
                       std::to_string(cinfo.image_height) + " pixels";
        return false;
    }

    if (!job.grey && (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK)) {
        job.ownError = "CMYK JPEG images are not supported";
        return false;
    }
    cinfo.out_color_space = job.grey ? JCS_GRAYSCALE : JCS_EXT_BGRA;
    if (!job.sink->begin(cinfo.image_width, cinfo.image_height, job.ownError))
        return false;
    jpeg_start_decompress(&cinfo);
    const int bytes = job.grey ? 1 : 4;
    if (cinfo.output_width != cinfo.image_width || cinfo.output_height != cinfo.image_height ||
        cinfo.output_components != bytes) {
        job.ownError = "the JPEG data has an unsupported layout";
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[16];
        const JDIMENSION count = std::min<JDIMENSION>(16, cinfo.output_height - cinfo.output_scanline);
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = job.sink->row(cinfo.output_scanline + i);
        jpeg_read_scanlines(&cinfo, rows, count);
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

bool decode(const uint8_t* data, size_t size, iRowSink& sink, bool grey, std::string& error)
{
    sJpegJob job;
    job.data = data;
    job.size = size;
    job.sink = &sink;
    job.grey = grey;
    bool ok = false;
    try {
        ok = run(job);
    } catch (...) {
        // The sink ran out of memory.
        if (job.created)
            jpeg_destroy_decompress(&job.cinfo);
        throw;
    }
    if (job.created)
        jpeg_destroy_decompress(&job.cinfo);
    if (!ok)
        error = !job.ownError.empty() ? job.ownError : std::string("the JPEG data is damaged (") + job.message + ")";
    return ok;
}

} // namespace

bool decodeJpeg(const uint8_t* data, size_t size, iRowSink& canvas, std::string& error)
{
    return decode(data, size, canvas, false, error);
}

bool decodeJpegGrey(const uint8_t* data, size_t size, iRowSink& sink, std::string& error)
{
    return decode(data, size, sink, true, error);
}

} // namespace Engine::platform::detail
