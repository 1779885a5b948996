// How long a rising figure can be read, by the times of the shipped effect
// file: a figure fades from whole to nothing over its rise, so it reads
// while it is at least half there, which is the first half of its rise. A
// player who is looking elsewhere when goods are spent or made still has
// time to look up and read what changed.
#include "engine/core/converters.h"
#include "engine/core/xmlNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Half faded: fainter than this the figure no longer reads on the ground.
constexpr float kReadableAlpha = 0.5f;
constexpr float kReadableSeconds = 1.5f;

TEST(FigureTimes, ARisingFigureReadsForASecondAndAHalfAtLeast)
{
    std::ifstream in(fs::path(RW_GAME_DATA) / "Effects/FlyingNumber.xml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Engine::cXmlNode document;
    std::string error;
    ASSERT_TRUE(document.parseText(text.data(), text.size(), error)) << error;
    std::wstring value;
    float riseTime = 1.0f;
    Engine::parseFloat(riseTime, document.getAttribute(value, L"fly_up_time"));
    ASSERT_GT(riseTime, 0.0f) << "a figure that never fades stays for good";
    // The alpha falls by 1 / riseTime a second from 1.
    const float readable = (1.0f - kReadableAlpha) * riseTime;
    EXPECT_GE(readable, kReadableSeconds) << "a figure rising for " << riseTime << " s reads for " << readable << " s";

    // It rises no faster than a figure's own height a second, so that the
    // eye that finds it can stay on it.
    Vector2 rise{0.0f, 1.0f};
    Engine::parseVector2(rise, document.getAttribute(value, L"fly_up_dir"));
    EXPECT_LE(std::abs(rise.y) / riseTime, 26.0f) << "pixels a second";
}

} // namespace
