// The sound manager over OpenAL Soft's null device: samples from real files,
// channels with their status, position, volume and pan, the pause of
// everything, the limit of channels, and bad files.
#include "engine/media/soundManager.h"

#include "engine/core/paths.h"
#include "engine/core/settings.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundResource.h"
#include "tests/core/test_settingsFixture.h"
#include "tests/media/test_soundFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace rwtest;
using Engine::cSoundChannel;
using Engine::cSoundManager;
using Engine::cSoundResource;

// Returns the seed's bytes unchanged, since the stream is binary; the bytes go into the test's
// data directory under whatever name badFiles or SetUp gives them.
std::string deviceSeed(const std::string& name)
{
    std::ifstream in(std::string(ROADWRIGHT_SOURCE_DIR) + "/fuzz/seeds/sound/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SoundDeviceTest : public StoreFixture {
protected:
    // One table serves both sides: SetUp writes each pair into the data directory, and the last
    // test asks for each path and expects it to fail. An entry added here is therefore written and
    // checked without further code.
    static std::vector<std::pair<std::string, std::string>> badFiles()
    {
        return {
            {"Sounds/text.wav", "this is not a sound"},
            {"Sounds/empty.wav", ""},
            {"Sounds/silence.wav", wavBytes(22050, 1, {})},
            {"Sounds/three.wav", deviceSeed("three_channels.wav")},
            {"Sounds/Aiff.ogg", deviceSeed("aiff_mono.aiff")},
        };
    }

    // The data files are written before the services start and before the settings object that
    // names one of them is made; the manager comes last.
    void SetUp() override
    {
        StoreFixture::SetUp();
        for (const auto& [path, bytes] : badFiles())
            writeData(path, bytes);
        writeData("sys/settings.xml", "<main><Sound Music=\"100\" Sound=\"100\"/></main>");
        // 11025 samples at 22050 Hz last half a second, and the channel test expects this same
        // 11025 as the length.
        writeData("Sounds/tone.wav", wavBytes(22050, 1, toneSamples(11025, 22050, 440, 0.5)));
        writeData("Sounds/theme.ogg", deviceSeed("vorbis_stereo.ogg"));
        startServices();
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        m_sounds = std::make_unique<cSoundManager>();
        // A fatal failure in SetUp keeps the test body from running, so no test uses a disabled
        // manager.
        ASSERT_FALSE(m_sounds->isDisabled()) << "OpenAL Soft's null device did not open";
    }

    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the manager goes while the settings and the
        // base fixture's services still exist.
        m_sounds.reset();
        m_settings.reset();
        StoreFixture::TearDown();
    }

    // Releases the holder's reference, deleting the resource with it.
    void drop(cSoundResource* sample)
    {
        // The name is read after the release, so this relies on release leaving the object in
        // place; removing it is left to the resource manager.
        if (sample->release())
            m_resources->releaseIfUnused(sample->getName());
    }

    std::unique_ptr<Engine::cSettings> m_settings;
    std::unique_ptr<cSoundManager> m_sounds;
};

TEST_F(SoundDeviceTest, ChannelsPlayPauseResumeAndReportWhereTheyAre)
{
    // Through the manager's own typed get.
    cSoundResource* tone = m_resources->getSound("Sounds/tone.wav");
    ASSERT_GT(tone->getSampleId(), 0);
    // The first flag loops and the second starts the sound at once. Without the loop, the
    // half-second tone could end by itself between two checks.
    auto channel = m_sounds->playSound(tone, true, true);
    ASSERT_NE(channel, nullptr);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_EQ(channel->getLength(), 11025);

    channel->pause();
    EXPECT_TRUE(channel->isPaused());
    EXPECT_FALSE(channel->isPlaying());
    // Set while the channel is paused, so that playback cannot move the position before it is read
    // back.
    channel->setPlayPosition(5000);
    EXPECT_EQ(channel->getPlayPosition(), 5000);
    channel->resume();
    EXPECT_TRUE(channel->isPlaying());

    // Pausing everything holds the channel without making it paused itself.
    m_sounds->setPaused(true);
    EXPECT_TRUE(channel->isPlaying());
    EXPECT_FALSE(channel->isPaused());
    channel->pause();
    m_sounds->setPaused(false);
    EXPECT_TRUE(channel->isPaused()) << "a channel's own pause outlasts the pause of everything";
    channel->resume();
    EXPECT_TRUE(channel->isPlaying());

    channel->setVolume(40);
    EXPECT_EQ(channel->getVolume(), 40u);
    channel->setPan(0);
    EXPECT_EQ(channel->getPan(), 0);
    // Pan runs from 0 to 100, and a value beyond the range is held at its end: 250 reads back as
    // 100.
    channel->setPan(250);
    EXPECT_EQ(channel->getPan(), 100);
    drop(tone);
}

TEST_F(SoundDeviceTest, OggMusicWaitsUntilResumedAndAHeldStartWaitsForTheEndOfThePause)
{
    cSoundResource* theme = Engine::getSound(*m_resources, "Sounds/theme.ogg");
    auto music = m_sounds->playMusic(theme, true, false);
    ASSERT_NE(music, nullptr);
    // The length counts frames, not single samples: the stereo file holds 4410 samples but answers
    // 2205.
    EXPECT_EQ(music->getLength(), 2205);
    // A channel made without starting is neither playing nor paused, and resume is what starts it.
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(music->isPaused());
    music->resume();
    EXPECT_TRUE(music->isPlaying());

    // Started while everything is paused: it counts as playing and sounds
    // from the end of the pause on.
    m_sounds->setPaused(true);
    auto late = m_sounds->playSound(theme, true, true);
    ASSERT_NE(late, nullptr);
    EXPECT_TRUE(late->isPlaying());
    EXPECT_EQ(late->getPlayPosition(), 0);
    m_sounds->setPaused(false);
    EXPECT_TRUE(late->isPlaying());
    drop(theme);
}

TEST_F(SoundDeviceTest, DeletedChannelsAndSamplesFreeTheirVoices)
{
    cSoundResource* tone = Engine::getSound(*m_resources, "Sounds/tone.wav");
    std::vector<std::unique_ptr<cSoundChannel>> channels;
    // The vector keeps all 32 looping channels alive, so no voice comes free before the 33rd is
    // asked for.
    for (int i = 0; i < 32; ++i) {
        channels.push_back(m_sounds->playSound(tone, true, true));
        ASSERT_NE(channels.back(), nullptr) << i;
    }
    EXPECT_EQ(m_sounds->playSound(tone, true, true), nullptr) << "every voice plays";
    m_sounds->playSoundOnce(tone);
    const std::string log = errorLog();
    EXPECT_NE(log.find("Error sound channel creating. Error code:-10"), std::string::npos) << log;

    // Read before the erase, which destroys the channel.
    const int32_t oldId = channels.front()->getId();
    // Destroying one channel frees its voice, so the next playSound succeeds where the 33rd was
    // refused.
    channels.erase(channels.begin());
    auto next = m_sounds->playSound(tone, true, true);
    ASSERT_NE(next, nullptr);
    EXPECT_GT(next->getId(), oldId) << "ids are never given twice";

    // Unloading a sample stops what still plays it: a channel that outlives
    // its sample answers as a stopped one.
    m_sounds->playSoundOnce(tone);
    m_sounds->unloadSample(tone->getSampleId());
    EXPECT_FALSE(next->isPlaying());
    EXPECT_EQ(next->getLength(), 0);
    next.reset();
    // These channels also outlive their sample, so deleting them after the unload is exercised
    // too.
    channels.clear();
    drop(tone);
}

TEST_F(SoundDeviceTest, FilesThatAreNoSoundsFailNamingTheFile)
{
    // Named as the file is on disk, whatever case it was asked in.
    for (const auto& file : badFiles()) {
        // For example, Sounds/Aiff.ogg is asked for as sounds/aiff.ogg, yet the error must name it
        // with its capitals.
        const std::string asked = Engine::lowerAscii(file.first);
        EXPECT_EQ(errorOf([&] { Engine::getSound(*m_resources, asked); }), "Error loading sound file \"" + file.first + "\"");
    }
}

} // namespace
