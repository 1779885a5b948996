// The one random generator: its sequence after a seed is the 15-bit one that
// random.h gives, the seeds apply only when above 0, and every range function
// stays in its range, ends included where promised (the float one within a
// hair, as its formula rounds).
#include "game/common/random.h"
#include "game/level/randomSigned.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Seeds after which the next value is 0 and 32767.
constexpr uint32_t kSeedBeforeZero = 20057;
constexpr uint32_t kSeedBeforeMax = 30091;

TEST(RandomSequence, TheFirstValuesAfterASeedArePinned)
{
    struct Case {
        uint32_t seed;
        std::vector<int32_t> values;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}},
        {12345, {7584, 19164, 25795, 22125, 5828, 23405, 27477, 5413, 29072, 23404}},
    };
    for (const Case& c : cases) {
        seedRandom(c.seed);
        for (size_t i = 0; i < c.values.size(); ++i)
            EXPECT_EQ(nextRandom(), c.values[i]) << "seed " << c.seed << ", value " << i;
    }
    seedRandom(kSeedBeforeZero);
    EXPECT_EQ(nextRandom(), 0);
    seedRandom(kSeedBeforeMax);
    EXPECT_EQ(nextRandom(), kRandomMax);
}

// A positive seed restarts the sequence, cut toward zero; 0 and below go on.
TEST(RandomSequence, OnlySeedsAboveZeroRestartTheSequence)
{
    seedRandom(1);
    EXPECT_EQ(randInt(0, 32768, 0), 41);
    EXPECT_EQ(randInt(0, 32768, -5), 18467) << "a negative seed goes on";
    EXPECT_EQ(randInt(0, 32768, 12345), 7584);
    EXPECT_FLOAT_EQ(randFloat(0, 32767, 12345.9f), 7584) << "cut toward zero";
    EXPECT_FLOAT_EQ(randFloat(0, 32767, 0.5f), 38) << "above 0, so it seeds, with 0";
    EXPECT_FLOAT_EQ(randomSigned(1.0f), 41 * 2.0f / 32767 - 1);
    EXPECT_FLOAT_EQ(randomSigned(0.0f), 18467 * 2.0f / 32767 - 1);
    EXPECT_FLOAT_EQ(randomSigned(-3.0f), 6334 * 2.0f / 32767 - 1);
}

TEST(RandomRanges, TheEndsOfEachFunction)
{
    seedRandom(kSeedBeforeZero);
    EXPECT_EQ(randomSigned(0), -1.0f);
    seedRandom(kSeedBeforeMax);
    EXPECT_EQ(randomSigned(0), 1.0f);

    seedRandom(kSeedBeforeZero);
    EXPECT_EQ(randFloat(2.5f, 7.5f, 0), 2.5f);
    seedRandom(kSeedBeforeMax);
    EXPECT_EQ(randFloat(2.5f, 7.5f, 0), 7.5f);
    // The formula as it stands: rounding puts this end a hair above 0.3.
    const float far = randFloat(-5.0f, 0.3f, static_cast<float>(kSeedBeforeMax));
    EXPECT_EQ(far, -5.0f + 32767.0f * (0.3f - -5.0f) / 32767.0f);
    EXPECT_GT(far, 0.3f);
    EXPECT_NEAR(far, 0.3f, 1e-6f) << "a hair, no more";

    struct IntCase {
        int32_t min, max;
        // For the values 0 and 32767.
        int32_t atZero, atMax;
    };
    const IntCase cases[] = {
        {0, 5, 0, 4},
        {3, 3, 3, 3},
        {5, 4, 5, 5},
        {0, -1, 0, 0},
        {10, 0, 10, 1},
        {-100, 100, -100, 99},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX - 131071},
    };
    for (const IntCase& c : cases) {
        const std::string what = std::to_string(c.min) + ".." + std::to_string(c.max);
        EXPECT_EQ(randInt(c.min, c.max, kSeedBeforeZero), c.atZero) << what;
        EXPECT_EQ(randInt(c.min, c.max, kSeedBeforeMax), c.atMax) << what;
    }
}

TEST(RandomRanges, AMillionDrawsOfEachStayInTheirRange)
{
    constexpr int kDraws = 1000000;
    seedRandom(7);
    const std::pair<float, float> floats[] = {{0, 1}, {-5, 0.3f}, {-0.7f, -0.1f}, {3, -3}, {1e6f, 1e6f + 7}};
    for (const auto& [min, max] : floats) {
        // The rounding of the formula's terms may carry an end a hair beyond
        // the range: two steps of a float at the size of the terms at most.
        const float hair = 2.0f * (std::fabs(min) + std::fabs(max)) * FLT_EPSILON;
        const float low = std::min(min, max) - hair;
        const float high = std::max(min, max) + hair;
        int outside = 0;
        for (int i = 0; i < kDraws; ++i) {
            const float v = randFloat(min, max, 0);
            outside += v < low || v > high;
        }
        EXPECT_EQ(outside, 0) << "randFloat " << min << ".." << max;
    }
    const std::pair<int32_t, int32_t> ints[] = {{0, 10}, {-3, 3}, {7, 7}, {10, 0}, {0, 1}, {INT32_MIN, INT32_MAX}};
    for (const auto& [min, max] : ints) {
        int outside = 0;
        for (int i = 0; i < kDraws; ++i) {
            const int64_t v = randInt(min, max, 0);
            const bool inside = max > min ? v >= min && v < max : max == min ? v == min : v > max && v <= min;
            outside += !inside;
        }
        EXPECT_EQ(outside, 0) << "randInt " << min << ".." << max;
    }
    int outside = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float v = randomSigned(0);
        outside += v < -1.0f || v > 1.0f;
    }
    EXPECT_EQ(outside, 0) << "randomSigned";
}

} // namespace
