// Pixels read back from the render device's back buffer, and the
// comparison of colours that survive blending and filtering within a step
// or two.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace rwtest {

// The pixels of a rectangle as the layer reads them back.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rows;

    // 0xRRGGBB of the pixel (x, y), counted from the top left.
    uint32_t at(int x, int y) const
    {
        const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t(3);
        const uint8_t* p = rows.data() + static_cast<size_t>(height - 1 - y) * stride + static_cast<size_t>(x) * 3;
        return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

// Each channel within `tolerance` of the expected one.
inline ::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 2)
{
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (actual >> shift) & 0xFF, e = (expected >> shift) & 0xFF;
        if (std::abs(a - e) > tolerance) {
            char text[64];
            std::snprintf(text, sizeof text, "%06X is not %06X", actual, expected);
            return ::testing::AssertionFailure() << text;
        }
    }
    return ::testing::AssertionSuccess();
}

// For a person to look at: the picture as a binary PPM, `name` plus ".ppm",
// in the folder RW_TEST_SHOTS names; nothing when it names none.
inline void keepShot(const Picture& shot, const std::string& name)
{
    const char* folder = std::getenv("RW_TEST_SHOTS");
    if (!folder || !*folder)
        return;
    std::ofstream out(std::filesystem::path(folder) / (name + ".ppm"), std::ios::binary);
    out << "P6\n" << shot.width << " " << shot.height << "\n255\n";
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const uint32_t rgb = shot.at(x, y);
            const char pixel[3] = {char(rgb >> 16), char(rgb >> 8), char(rgb)};
            out.write(pixel, 3);
        }
}

} // namespace rwtest
