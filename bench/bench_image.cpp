// Decoding 200 PNG and 200 JPEG images of mixed sizes (16 x 16 to
// 640 x 480) through the engine's decoders, against bare libpng and
// libjpeg decoding the same bytes into BGRA buffers of their own: the
// price of the checks, the format dispatch and the canvas. "texture" also
// places each image on its power-of-two canvas, as textures are made.
// Uploading to the graphics device is the render device's and is left out.
#include "engine/platform/image.h"
#include "tools/fileWriters/jpegWriter.h"
#include "tools/fileWriters/pngWriter.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The sizes below are cycled by index, so 200 images make each of the ten sizes appear 20 times.
// The case names at the end spell out 200 as text and have to change with this count.
constexpr int kImages = 200;

struct sSize {
    uint32_t width, height;
};
constexpr sSize kSizes[] = {{16, 16}, {64, 48}, {100, 75}, {128, 128}, {200, 150},
                            {256, 256}, {320, 240}, {300, 200}, {512, 384}, {640, 480}};

// Smooth shading with a little noise and a soft alpha edge, like the art.
std::vector<uint8_t> artRgba(uint32_t width, uint32_t height, uint32_t seed)
{
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    // Unsigned arithmetic wraps, so the same seed gives the same pixels in every run; the added 1
    // keeps seed 0 from starting the noise at 0.
    uint32_t noise = seed * 2654435761u + 1;
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
            // The noise is taken from the top bits, since the low bits of such a generator repeat
            // after short periods: 0 to 7 is added to red here and 0 to 3 to green below.
            p[0] = uint8_t(x * 255 / width + (noise >> 29));
            p[1] = uint8_t(y * 255 / height + (noise >> 30));
            p[2] = uint8_t((x + y + seed) & 0xFF);
            // The distance to the nearest border, 0 on the border itself. Alpha climbs by 32 a
            // pixel: 0, 32, 64 and so on to 224 at distance 7, then 255 from distance 8 inward. A
            // 16 x 16 image never gets past 224.
            const uint32_t edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
            p[3] = uint8_t(std::min<uint32_t>(255, edge * 32));
        }
    return rgba;
}

// The channels' order does not matter to a decoding benchmark.
std::string encodeJpeg(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    return rwtools::jpegFromBgra(width, height, rgba.data(), 85, 3);
}

const std::vector<std::string>& files(bool png)
{
    static const auto make = [](bool asPng) {
        std::vector<std::string> out;
        for (int i = 0; i < kImages; ++i) {
            // Images 0 and 10 are both 16 x 16, but the index is also the seed, so their contents
            // differ.
            const sSize s = kSizes[i % std::size(kSizes)];
            const std::vector<uint8_t> rgba = artRgba(s.width, s.height, uint32_t(i));
            out.push_back(asPng ? rwtools::pngFromRgba(s.width, s.height, rgba.data()) : encodeJpeg(s.width, s.height, rgba));
        }
        return out;
    };
    // Both sets are encoded on the first call, whichever is asked for, and kept until the process
    // ends. The benchmarks call this before their timed loops, so encoding is not measured.
    static const std::vector<std::string> pngs = make(true);
    static const std::vector<std::string> jpegs = make(false);
    return png ? pngs : jpegs;
}

// Counts encoded bytes, so the reported throughput is compressed input per second, not pixels.
int64_t totalBytes(const std::vector<std::string>& set)
{
    int64_t total = 0;
    for (const std::string& f : set)
        total += int64_t(f.size());
    return total;
}

// Bare libpng: the same expansion to 8-bit BGRA, into its own buffer.
struct sPngRead {
    const std::string* file;
    size_t at;
};

bool barePng(const std::string& file, std::vector<uint8_t>& pixels)
{
    // With no error handlers given, libpng reports an error by jumping to the setjmp point below,
    // which aborts; this function therefore either returns true or does not return.
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    sPngRead source{&file, 0};
    std::vector<png_bytep> rows;
    // The files are made above and always valid.
    if (setjmp(png_jmpbuf(png)))
        std::abort();
    png_set_read_fn(png, &source, [](png_structp p, png_bytep out, png_size_t n) {
        auto* s = static_cast<sPngRead*>(png_get_io_ptr(p));
        // The offset never passes the file's size, so this subtraction cannot wrap, whereas adding
        // n to the offset could. png_error does not return, so the copy is not reached on short
        // input.
        if (n > s->file->size() - s->at)
            png_error(p, "short");
        std::memcpy(out, s->file->data() + s->at, n);
        s->at += n;
    });
    png_read_info(png, info);
    const uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_bgr(png);
    // The filler goes only to images without alpha. With the expansions above, every pixel ends up
    // four bytes wide, which the buffer size and row pointers below rely on.
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    pixels.resize(size_t(width) * height * 4);
    rows.resize(height);
    // The row pointers are taken only after the resize, which may move the storage.
    for (uint32_t y = 0; y < height; ++y)
        rows[y] = &pixels[size_t(y) * width * 4];
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Bare libjpeg: straight into BGRA rows.
bool bareJpeg(const std::string& file, std::vector<uint8_t>& pixels)
{
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The standard handler ends the process on a fatal error, so a failed decode does not come
    // back as false. It must be in place before the decompressor is created.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(file.data()), file.size());
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header sets a default output format, so the override belongs after it and before
    // decompression starts.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    const uint32_t width = cinfo.output_width;
    pixels.resize(size_t(width) * cinfo.output_height * 4);
    while (cinfo.output_scanline < cinfo.output_height) {
        // The scanline counter advances with each row read, so it serves as both the loop's
        // condition and the row's position.
        JSAMPROW row[1] = {&pixels[size_t(cinfo.output_scanline) * width * 4]};
        jpeg_read_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

void ours(benchmark::State& state, bool png, bool texture)
{
    const std::vector<std::string>& set = files(png);
    for (auto _ : state) {
        for (const std::string& f : set) {
            // The image is made anew for each file, so allocating its pixels is part of the time,
            // as it is in the reference.
            Engine::platform::sImage image;
            std::string error;
            uint32_t width = 0, height = 0;
            const auto* data = reinterpret_cast<const uint8_t*>(f.data());
            const bool ok = texture ? Engine::platform::decodeTextureImage(data, f.size(), image, width, height, error)
                                    : Engine::platform::decodeImage(data, f.size(), image, error);
            if (!ok)
                state.SkipWithError(error.c_str());
            benchmark::DoNotOptimize(image.pixels.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(set));
}

void reference(benchmark::State& state, bool png)
{
    const std::vector<std::string>& set = files(png);
    for (auto _ : state) {
        for (const std::string& f : set) {
            std::vector<uint8_t> pixels;
            if (!(png ? barePng(f, pixels) : bareJpeg(f, pixels)))
                state.SkipWithError("the reference decoder failed");
            benchmark::DoNotOptimize(pixels.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * totalBytes(set));
}

} // namespace

BENCHMARK_CAPTURE(ours, png, true, false)->Name("png_decode_200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, png, true)->Name("png_decode_200/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, jpeg, false, false)->Name("jpeg_decode_200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, jpeg, false)->Name("jpeg_decode_200/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, pngTexture, true, true)->Name("png_texture_200/ours")->Unit(benchmark::kMillisecond);
// The texture cases have the same plain decode as their reference, so the difference from "ours"
// includes placing the image on its canvas.
BENCHMARK_CAPTURE(reference, pngTexture, true)->Name("png_texture_200/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ours, jpegTexture, false, true)->Name("jpeg_texture_200/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(reference, jpegTexture, false)->Name("jpeg_texture_200/reference")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
