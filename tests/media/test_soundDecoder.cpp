// Decoding sample files: the codings of WAV and Ogg Vorbis that the data set
// may hold, and refusals, with a reason, for everything else.
#include "engine/platform/audio.h"

#include "tests/media/test_soundFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using Engine::platform::decodeSound;
using Engine::platform::sDecodedSound;

std::string seed(const std::string& name)
{
    const std::string path = std::string(ROADWRIGHT_SOURCE_DIR) + "/fuzz/seeds/sound/" + name;
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SoundDecoderTest, WavCodingsAndOggVorbisDecodeToSixteenBitFrames)
{
    struct Case {
        const char* file;
        int frequency;
        int channels;
        std::size_t frames;
    };
    const Case cases[] = {
        {"pcm16_mono.wav", 22050, 1, 441},    {"pcm8_stereo.wav", 11025, 2, 220},
        {"float_mono.wav", 8000, 1, 160},     {"adpcm_mono.wav", 8000, 1, 505},
        {"wavex_stereo.wav", 8000, 2, 100},   {"vorbis_stereo.ogg", 22050, 2, 2205},
        {"vorbis_mono.ogg", 22050, 1, 4410},
        // The header claims more than the file holds: what is there plays.
        {"truncated_pcm16.wav", 22050, 1, 28},
    };
    for (const Case& c : cases) {
        const std::string bytes = seed(c.file);
        sDecodedSound sound;
        std::string error;
        ASSERT_TRUE(decodeSound(bytes.data(), bytes.size(), sound, error)) << c.file << ": " << error;
        EXPECT_EQ(sound.frequency, c.frequency) << c.file;
        EXPECT_EQ(sound.channels, c.channels) << c.file;
        EXPECT_EQ(sound.samples.size(), c.frames * static_cast<std::size_t>(c.channels)) << c.file;
    }
}

TEST(SoundDecoderTest, SamplesKeepTheirValues)
{
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321, 7};
    const std::string bytes = rwtest::wavBytes(44100, 2, samples);
    sDecodedSound sound;
    std::string error;
    ASSERT_TRUE(decodeSound(bytes.data(), bytes.size(), sound, error)) << error;
    EXPECT_EQ(sound.samples, samples);
}

TEST(SoundDecoderTest, OtherFilesAreRefusedWithAReason)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"three channels", seed("three_channels.wav"), "3 channels; only mono and stereo play"},
        {"AIFF", seed("aiff_mono.aiff"), "neither WAV nor Ogg Vorbis"},
        {"no samples", rwtest::wavBytes(22050, 1, {}), "holds no samples"},
        {"text", "just some text, not a sound", "not a sound file that can be read: "},
        {"nothing", "", "not a sound file that can be read: "},
        {"header only", seed("pcm16_mono.wav").substr(0, 20), "not a sound file that can be read: "},
    };
    for (const Case& c : cases) {
        sDecodedSound sound;
        std::string error;
        EXPECT_FALSE(decodeSound(c.bytes.data(), c.bytes.size(), sound, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.what << ": " << error;
        EXPECT_TRUE(sound.samples.empty()) << c.what;
    }
}

} // namespace
