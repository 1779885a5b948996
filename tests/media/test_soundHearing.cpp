// What the sound manager plays, heard: OpenAL Soft's wave driver writes
// the mixed output into a file that the test reads back. Volume, pan, the
// groups, pausing and stopping must change the written samples. And with no
// driver that works, the manager stays silent without an error.
//
// OpenAL Soft picks its driver once per process, at its first use, and the
// other tests of this program use the null driver; so each test here runs
// itself again in a child process of its own, with the driver it needs
// (which also gives a fresh count of file handles).
// The wave driver writes in real time: the waits below are bounded polls of
// what has been written, never sleeps of a fixed length.
#include "engine/media/soundManager.h"

#include "engine/core/settings.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundResource.h"
#include "tests/core/test_settingsFixture.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/support/childProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <thread>
#include <unistd.h>

namespace {

using namespace rwtest;
using Engine::cSoundChannel;
using Engine::cSoundManager;
using Engine::cSoundResource;

constexpr const char* childVariable = "ROADWRIGHT_SOUND_CHILD";
constexpr int outputRate = 44100;
// 10 ms of output: long enough for a few periods of the test tone.
constexpr std::size_t window = outputRate / 100;
// RMS, as a fraction of full scale, above which a window counts as sound
// (far above the dither of the 16-bit output).
constexpr double audible = 0.01;

// The output, one stereo frame after the other.
struct Heard {
    std::vector<int16_t> samples;

    std::size_t windows() const { return samples.size() / 2 / window; }
    // RMS of one side (0 left, 1 right) in window w.
    double rms(int side, std::size_t w) const
    {
        double sum = 0;
        for (std::size_t i = w * window; i < (w + 1) * window; ++i) {
            const double v = samples[2 * i + static_cast<std::size_t>(side)] / 32768.0;
            sum += v * v;
        }
        return std::sqrt(sum / window);
    }
    // One side's median RMS over the windows in which the sound is heard on
    // either side; 0 for silence. Over the sound's whole time, not only the
    // side's own loud windows: OpenAL Soft may mix a source's first period
    // before a position set just before it started reaches the mixer, and
    // then fades to the place. Those few windows must not be all a silent
    // side is measured by.
    double level(int side) const
    {
        std::vector<double> values;
        for (std::size_t w = 0; w < windows(); ++w)
            if (rms(0, w) > audible || rms(1, w) > audible)
                values.push_back(rms(side, w));
        if (values.empty())
            return 0;
        std::nth_element(values.begin(), values.begin() + static_cast<long>(values.size() / 2), values.end());
        return values[values.size() / 2];
    }
    // Runs of windows that sound on the left: (first, end) pairs.
    std::vector<std::pair<std::size_t, std::size_t>> segments() const
    {
        std::vector<std::pair<std::size_t, std::size_t>> runs;
        for (std::size_t w = 0; w < windows(); ++w) {
            if (rms(0, w) <= audible)
                continue;
            if (!runs.empty() && runs.back().second == w)
                runs.back().second = w + 1;
            else
                runs.push_back({w, w + 1});
        }
        return runs;
    }
};

// The deadline only bounds a wait that fails. Between two looks the test
// leaves the processor to the device's mixer and the stream's feeder: on a
// loaded machine a test that spun took their time, and the stream ran dry.
template <class F>
bool waitUntil(F&& done, double seconds = 60)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

class SoundHearingTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        if (const char* driver = std::getenv(childVariable)) {
            // Before OpenAL's first use in this process.
            m_output = workDir() / "output.wav";
            writeFile(workDir() / "alsoft.conf", "[general]\nsample-type = int16\nfrequency = 44100\n"
                                                 "channels = stereo\n[wave]\nfile = " +
                                                     m_output.string() + "\n");
            ::setenv("ALSOFT_CONF", (workDir() / "alsoft.conf").c_str(), 1);
            ::setenv("ALSOFT_DRIVERS", driver, 1);
        }
        writeData("sys/settings.xml", "<main><Sound Music=\"100\" Sound=\"100\"/></main>");
        writeData("Sounds/tone.wav", wavBytes(22050, 1, toneSamples(5512, 22050, 440, 0.5)));
        writeData("Sounds/loop.wav", wavBytes(22050, 1, toneSamples(2205, 22050, 440, 0.5)));
        // Music: 3 s of stereo at 96 kHz, 1.1 MiB decoded; 400 Hz is 240
        // frames, so the loop joins whole periods.
        writeData("Music/long.wav", wavBytes(96000, 2, toneSamples(3 * 96000, 96000, 400, 0.5, 2)));
        startServices();
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
    }

    void TearDown() override
    {
        m_settings.reset();
        StoreFixture::TearDown();
    }

    // In the child: true, and the test goes on. In the parent: runs this
    // test in a child with the driver and reports how it went.
    bool inChild(const char* driver = "wave")
    {
        if (std::getenv(childVariable))
            return true;
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        ChildProcess child(self, {std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name()},
                           {{childVariable, driver}});
        const int code = child.waitForExit(120000);
        EXPECT_EQ(code, 0) << child.output();
        EXPECT_NE(child.output().find("[  PASSED  ] 1 test"), std::string::npos) << child.output();
        return false;
    }

    // Opens the device, lets `play` play, closes it and reads what it wrote.
    // Each time at full volumes, whatever the last time left in the settings.
    Heard hear(const std::function<void(cSoundManager&)>& play)
    {
        {
            cSoundManager sounds;
            EXPECT_FALSE(sounds.isDisabled()) << "the wave driver did not open";
            if (sounds.isDisabled())
                return {};
            sounds.setSoundVolume(100);
            sounds.setMusicVolume(100);
            play(sounds);
            m_resources->deleteSounds();
        }
        const std::string bytes = readFile(m_output);
        Engine::platform::sDecodedSound sound;
        std::string error;
        EXPECT_TRUE(Engine::platform::decodeSound(bytes.data(), bytes.size(), sound, error)) << error;
        EXPECT_EQ(sound.channels, 2);
        EXPECT_EQ(sound.frequency, outputRate);
        return {std::move(sound.samples)};
    }

    // Waits until the device has written `seconds` more of output.
    void letPlay(double seconds)
    {
        const auto grown = std::filesystem::file_size(m_output) + static_cast<uintmax_t>(seconds * outputRate * 4);
        ASSERT_TRUE(waitUntil([&] { return std::filesystem::file_size(m_output) >= grown; }));
    }

    static void playToTheEnd(cSoundChannel& channel)
    {
        ASSERT_TRUE(waitUntil([&] { return !channel.isPlaying(); }));
    }

    cSoundResource* tone() { return Engine::getSound(*m_resources, "Sounds/tone.wav"); }

    std::filesystem::path m_output;
    std::unique_ptr<Engine::cSettings> m_settings;
};

TEST_F(SoundHearingTest, VolumesOfChannelsAndGroupsScaleTheWrittenSamples)
{
    if (!inChild())
        return;
    const Heard full = hear([&](cSoundManager& sounds) { playToTheEnd(*sounds.playSound(tone(), false, true)); });
    const double reference = full.level(0);
    ASSERT_GT(reference, 0.05);
    EXPECT_NEAR(full.level(1), reference, reference * 0.1) << "a centred sound is as loud on both sides";

    struct Case {
        const char* what;
        std::function<void(cSoundManager&)> play;
        double ratio;
    };
    const Case cases[] = {
        {"sound volume 25 (group volume 50)",
         [&](cSoundManager& sounds) {
             sounds.setSoundVolume(25);
             playToTheEnd(*sounds.playSound(tone(), false, true));
         },
         0.5},
        {"channel volume 50",
         [&](cSoundManager& sounds) {
             auto channel = sounds.playSound(tone(), false, false);
             channel->setVolume(50);
             channel->resume();
             playToTheEnd(*channel);
         },
         0.5},
        {"music volume 25",
         [&](cSoundManager& sounds) {
             sounds.setMusicVolume(25);
             playToTheEnd(*sounds.playMusic(tone(), false, true));
         },
         0.5},
        {"music turned down while it plays",
         [&](cSoundManager& sounds) {
             auto music = sounds.playMusic(tone(), false, true);
             sounds.setMusicVolume(25);
             playToTheEnd(*music);
         },
         0.5},
        {"sound volume 0",
         [&](cSoundManager& sounds) {
             sounds.setSoundVolume(0);
             playToTheEnd(*sounds.playSound(tone(), false, true));
         },
         0.0},
        {"music volume 0 leaves the sounds alone",
         [&](cSoundManager& sounds) {
             sounds.setMusicVolume(0);
             playToTheEnd(*sounds.playSound(tone(), false, true));
         },
         1.0},
    };
    for (const Case& c : cases) {
        const Heard heard = hear(c.play);
        EXPECT_NEAR(heard.level(0) / reference, c.ratio, 0.08) << c.what;
    }
}

TEST_F(SoundHearingTest, PanMovesTheSoundBetweenTheSides)
{
    if (!inChild())
        return;
    struct Case {
        int32_t pan;
        double leftOverRightAtLeast;
        double leftOverRightAtMost;
    };
    const Case cases[] = {{0, 3.0, 1e9}, {50, 0.9, 1.1}, {100, 0.0, 1.0 / 3.0}};
    for (const Case& c : cases) {
        const Heard heard = hear([&](cSoundManager& sounds) {
            auto channel = sounds.playSound(tone(), false, false);
            channel->setPan(c.pan);
            channel->resume();
            playToTheEnd(*channel);
        });
        const double left = heard.level(0), right = std::max(heard.level(1), 1e-9);
        EXPECT_GE(left / right, c.leftOverRightAtLeast) << "pan " << c.pan;
        EXPECT_LE(left / right, c.leftOverRightAtMost) << "pan " << c.pan;
    }
}

TEST_F(SoundHearingTest, PausingAndStoppingSilenceTheOutput)
{
    if (!inChild())
        return;
    const Heard heard = hear([&](cSoundManager& sounds) {
        auto channel = sounds.playSound(Engine::getSound(*m_resources, "Sounds/loop.wav"), true, true);
        letPlay(0.2);
        sounds.setPaused(true);
        letPlay(0.3);
        sounds.setPaused(false);
        letPlay(0.2);
        channel->pause();
        letPlay(0.3);
        channel->resume();
        letPlay(0.2);
        channel.reset();
        letPlay(0.3);
    });
    const auto runs = heard.segments();
    ASSERT_EQ(runs.size(), 3u) << "playing, paused, playing, paused, playing, stopped";
    // Windows of 10 ms; the waits were 300 ms of output each.
    EXPECT_GE(runs[1].first - runs[0].second, 20u) << "the pause of everything";
    EXPECT_GE(runs[2].first - runs[1].second, 20u) << "the channel's own pause";
    EXPECT_GE(heard.windows() - runs[2].second, 20u) << "after the stop";
    for (const auto& run : runs)
        EXPECT_GE(run.second - run.first, 10u);
}

// Music of more than a few seconds is not held decoded: it plays as a
// stream of its file, refilled while it plays. Looping, it must join its
// start as a whole sample does: a tone whose length is whole periods, heard
// over two loops, sounds in every window, and no pair of steps between its
// samples turns more sharply than the tone itself does (a gap, a repeated
// or a lost piece at a loop or between two pieces would).
TEST_F(SoundHearingTest, AStreamedLoopJoinsItsStartWithoutAGapOrAClick)
{
    if (!inChild())
        return;
    const Heard heard = hear([&](cSoundManager& sounds) {
        auto channel = sounds.playMusic(Engine::getSound(*m_resources, "Music/long.wav"), true, true);
        ASSERT_TRUE(channel);
        // Two loops and half a pass more, as the channel counts them: its
        // place comes back to the start at each loop.
        int loops = 0;
        int32_t last = 0;
        ASSERT_TRUE(waitUntil([&] {
            const int32_t at = channel->getPlayPosition();
            loops += at < last ? 1 : 0;
            last = at;
            return loops >= 2 && at >= 3 * 96000 / 2;
        }));
        EXPECT_TRUE(channel->isPlaying());
        channel.reset();
        letPlay(0.1);
    });
    const auto runs = heard.segments();
    ASSERT_EQ(runs.size(), 1u) << "one sound, no gap";
    EXPECT_GE(runs[0].second - runs[0].first, 700u) << "two loops and more, in windows of 10 ms";
    // The tone's own turn: amplitude x (2 pi 400 / 44100)^2, about 53.
    const std::size_t first = (runs[0].first + 1) * window, end = (runs[0].second - 1) * window;
    int sharpest = 0;
    std::size_t where = 0;
    for (std::size_t i = first + 1; i + 1 < end; ++i) {
        const int turn = std::abs(heard.samples[2 * (i + 1)] - 2 * heard.samples[2 * i] + heard.samples[2 * (i - 1)]);
        if (turn > sharpest) {
            sharpest = turn;
            where = i;
        }
    }
    EXPECT_LT(sharpest, 200) << "at output frame " << where;
}

// A machine without a sound card: ALSA's driver fails (here because ALSA
// finds no configuration), and ALSA and OpenAL both complain on stderr. The
// game runs silent, the player's terminal stays clean, and the log says
// why in one line.
TEST_F(SoundHearingTest, WithoutAWorkingDriverTheManagerIsSilentAndSaysSoOnceInTheLog)
{
    if (!inChild("alsa"))
        return;
    ::setenv("ALSA_CONFIG_PATH", (workDir() / "no-such-alsa.conf").c_str(), 1);
    ::testing::internal::CaptureStderr();
    cSoundManager sounds;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(sounds.isDisabled());
    cSoundResource* sample = tone();
    EXPECT_EQ(sample->getSampleId(), 0);
    EXPECT_EQ(sounds.playSound(sample, true, true), nullptr);
    EXPECT_EQ(sounds.playMusic(sample, true, true), nullptr);
    sounds.playSoundOnce(sample);
    sounds.setPaused(true);
    sounds.setSoundVolume(10);
    EXPECT_EQ(sounds.getMusicVolume(), 100u);
    const std::string log = errorLog();
    EXPECT_TRUE(std::regex_match(log, std::regex(R"([^\n]*\n\[[^\n]*\]\tNo sound device could be opened, so the game )"
                                                 R"(runs without sound: [^\n]+\n)")))
        << log;
}

// The handle counter is the process's: only a fresh process shows where it
// starts.
TEST_F(SoundHearingTest, TheFirstFileOfARunGetsHandleTwo)
{
    if (!inChild("null"))
        return;
    cSoundManager sounds;
    ASSERT_FALSE(sounds.isDisabled());
    const int32_t handle = cSoundManager::onFileOpen("sounds/tone.wav");
    EXPECT_EQ(handle, 2);
    cSoundManager::onFileClose(handle);
}

} // namespace
