// Pixels read back from the render device's back buffer, and the
// comparison of colours that survive blending and filtering within a step
// or two.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

} // namespace rwtest
