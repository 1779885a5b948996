// The music loops that the data build synthesises play for a minute or
// more before they repeat, and their end runs into their start without a
// step a listener would hear as a click.
#include "engine/platform/audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

TEST(SampleMusic, EachLoopLastsAMinuteAndJoinsItsStartSmoothly)
{
    for (const char* name : {"Sounds/music.ogg", "Sounds/menu_music.ogg"}) {
        SCOPED_TRACE(name);
        std::ifstream file(std::string(RW_BUILT_DATA) + "/" + name, std::ios::binary);
        ASSERT_TRUE(file) << "the data build did not make it";
        const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        Engine::platform::sDecodedSound sound;
        std::string error;
        ASSERT_TRUE(Engine::platform::decodeSound(bytes.data(), bytes.size(), sound, error)) << error;
        ASSERT_EQ(sound.channels, 2);
        const size_t frames = sound.samples.size() / 2;
        EXPECT_GE(frames, static_cast<size_t>(sound.frequency) * 60);

        // The largest step from one frame to the next anywhere in the loop
        // is what the music itself does; the step across the loop point
        // must be well within it.
        int largestStep = 0;
        for (size_t i = 2; i < sound.samples.size(); ++i)
            largestStep = std::max(largestStep, std::abs(sound.samples[i] - sound.samples[i - 2]));
        for (size_t channel = 0; channel < 2; ++channel) {
            const int acrossLoop = std::abs(sound.samples[channel] - sound.samples[sound.samples.size() - 2 + channel]);
            EXPECT_LT(acrossLoop, largestStep / 2) << "channel " << channel;
        }
        // Not silence: the step test above means nothing on a flat line.
        EXPECT_GT(largestStep, 1000);
    }
}

} // namespace
