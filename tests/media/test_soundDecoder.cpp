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

// The Ogg Vorbis seed with its first packet's start replaced: another
// codec in an Ogg stream.
std::string oggWithFirstPacket(const std::string& start)
{
    std::string bytes = seed("vorbis_mono.ogg");
    bytes.replace(bytes.find("\x01vorbis"), start.size(), start);
    return bytes;
}

TEST(SoundDecoderTest, OtherFilesAreRefusedWithAReason)
{
    // Files of the formats the sound library also reads, and everything
    // else that is not WAV or Ogg Vorbis, are refused by their first bytes:
    // the library's parsers never see them.
    const char* const byHeader = "neither a WAV nor an Ogg Vorbis file by its header";
    std::string mp3 = std::string("ID3\x04\0\0\0\0\0\0", 10) + std::string("\xFF\xFB\x90\x64", 4);
    mp3 += std::string(413, '\0');
    mp3 += mp3.substr(10);
    std::string flac = std::string("fLaC\x80\0\0\x22\x10\0\x10\0\0\0\0\0\0\0\x0A\xC4\x42\xF0\0\0\0\0", 26);
    flac += std::string(16, '\0');
    std::string laterPage = seed("vorbis_mono.ogg");
    laterPage[5] = 0;
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"three channels", seed("three_channels.wav"), "3 channels; only mono and stereo play"},
        {"AIFF", seed("aiff_mono.aiff"), byHeader},
        {"MP3", mp3, byHeader},
        {"FLAC", flac, byHeader},
        {"Opus in Ogg", oggWithFirstPacket("OpusHead"), byHeader},
        {"FLAC in Ogg", oggWithFirstPacket("\x7F" "FLAC"), byHeader},
        {"Ogg from a later page", laterPage, byHeader},
        {"no samples", rwtest::wavBytes(22050, 1, {}), "holds no samples"},
        {"text", "just some text, not a sound", byHeader},
        {"nothing", "", byHeader},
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
