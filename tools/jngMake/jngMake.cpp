// rw_jngmake <image> <output.jng> [quality]: the data build's maker of JNG
// images. Reads a PNG, JPEG, BMP or TGA image (the build renders SVG art to
// PNG first) and writes it as a JNG: the colours as a baseline JPEG of the
// quality (default 90), the alpha, when any pixel is not opaque, as
// deflated 8-bit rows. An output named "*.jpg" is written as a plain
// baseline JPEG of the colours instead (the splash pictures are JPEG).
#include "engine/platform/image.h"
#include "tools/fileWriters/jpegWriter.h"
#include "tools/jngMake/jngWriter.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: rw_jngmake <image> <output.jng> [quality 0-100]\n");
        return 2;
    }
    const int quality = argc == 4 ? std::atoi(argv[3]) : 90;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "rw_jngmake: cannot read %s\n", argv[1]);
        return 1;
    }
    Engine::platform::sImage image;
    std::string error;
    if (!Engine::platform::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, error)) {
        std::fprintf(stderr, "rw_jngmake: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    bool opaque = true;
    for (size_t i = 3; i < image.pixels.size(); i += 4)
        opaque = opaque && image.pixels[i] == 255;
    const std::string output(argv[2]);
    const bool plainJpeg = output.size() > 4 && output.compare(output.size() - 4, 4, ".jpg") == 0;
    const std::string encoded =
        plainJpeg ? rwtools::jpegFromBgra(image.width, image.height, image.pixels.data(), quality, 3)
                  : rwtools::encodeJng(image.width, image.height, image.pixels.data(), quality,
                                       opaque ? rwtools::eJngAlpha::none : rwtools::eJngAlpha::deflate);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(encoded.data(), std::streamsize(encoded.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "rw_jngmake: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
