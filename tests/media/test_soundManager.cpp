// The sound manager's logic over a recording device: volumes and the
// settings, pausing, channels, sample files through the file system, the
// disabled manager, and the texts.
#include "engine/media/soundManager.h"

#include "engine/core/errors.h"
#include "engine/core/settings.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundResource.h"
#include "tests/core/test_settingsFixture.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/support/testFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace rwtest;
using Engine::cSoundChannel;
using Engine::cSoundManager;
using Engine::cSoundResource;
using Lines = std::vector<std::string>;

// Shared ground for the tests that need a manager: start() writes the data files, brings up the
// services and returns the manager, and taken() hands out what the device has recorded. The
// journal belongs to the fixture, so lines written while the manager is being destroyed can still
// be read.
class SoundManagerTest : public StoreFixture {
protected:
    void TearDown() override
    {
        // The manager goes before the settings because its end writes the volumes into them; the
        // base fixture's services go last.
        m_sounds.reset();
        m_settings.reset();
        StoreFixture::TearDown();
    }

    // The services with the settings file given; the sound manager over a
    // recording device, or disabled.
    cSoundManager& start(std::string_view settings, bool withDevice = true)
    {
        writeData("sys/settings.xml", settings);
        writeData("Sounds/Click.wav", wavBytes(22050, 1, toneSamples(100, 22050, 1000, 0.5)));
        // The length is given because the header holds zero bytes, at which a view made from the
        // pointer alone would end: 4 + 4 + 4 + 12 = 24.
        writeData("Sounds/Bad.wav", std::string_view("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
        startServices();
        m_settings = std::make_unique<Engine::cSettings>("sys/settings.xml");
        std::unique_ptr<RecordingSoundDevice> device;
        if (withDevice) {
            device = std::make_unique<RecordingSoundDevice>(m_journal);
            // Taken before the move below hands the device to the manager. The pointer stays null
            // when the test asks for no device.
            m_device = device.get();
        }
        m_sounds = std::make_unique<cSoundManager>(std::move(device));
        return *m_sounds;
    }

    // Journal lines since the last call.
    Lines taken()
    {
        Lines lines;
        // The swap leaves the journal empty, so each expectation sees just the calls made since
        // the previous one.
        lines.swap(m_journal);
        return lines;
    }

    Lines m_journal;
    // Not owned: it points into the device held by the manager and dangles once m_sounds is reset.
    RecordingSoundDevice* m_device = nullptr;
    std::unique_ptr<Engine::cSettings> m_settings;
    std::unique_ptr<cSoundManager> m_sounds;
};

// As group volumes these become 89 for music (10 * sqrt(80) = 89.4) and 54 for sounds (10 *
// sqrt(30) = 54.8), the numbers the journal lines below carry.
constexpr const char* kSettings = "<main><Sound Music=\"80\" Sound=\"30\"/></main>";

TEST(SoundVolumeTest, GroupVolumeIsAboutAHundredTimesTheSquareRoot)
{
    // Fractions are cut, not rounded: 50 gives 70.7 and so 70, 90 gives 94.9 and so 94. The value
    // 1 gives 9 although its exact root would make 10, hence "about" in the test's name.
    const std::pair<uint32_t, int32_t> cases[] = {{0, 0},   {1, 9},   {5, 22},  {10, 31}, {25, 50},
                                                  {50, 70}, {75, 86}, {90, 94}, {99, 99}, {100, 100}};
    for (const auto& [volume, group] : cases)
        EXPECT_EQ(cSoundManager::groupVolume(volume), group) << volume;
}

TEST_F(SoundManagerTest, StartTakesTheVolumesFromTheSettingsAndTheEndWritesThemBack)
{
    cSoundManager& sounds = start(kSettings);
    EXPECT_EQ(taken(), (Lines{"setGroupVolume 2 89", "setGroupVolume 1 54"})) << "music first";
    EXPECT_EQ(sounds.getMusicVolume(), 80u);
    EXPECT_EQ(sounds.getSoundVolume(), 30u);
    EXPECT_FALSE(sounds.isDisabled());

    sounds.setSoundVolume(50);
    sounds.setMusicVolume(25);
    // Each setter passes its change on at once, to its own group: 50 becomes 70 for group 1 and 25
    // becomes 50 for group 2.
    EXPECT_EQ(taken(), (Lines{"setGroupVolume 1 70", "setGroupVolume 2 50"}));
    m_sounds.reset();
    // Destruction stops every channel before it closes the device.
    EXPECT_EQ(taken(), (Lines{"stopAll", "close"}));
    uint32_t music = 0, sound = 0;
    // The values are read from the settings object in memory, not from the file. Both variables
    // start at 0, so a value that was not written back would show.
    m_settings->getUInt("Sound", "Music", music);
    m_settings->getUInt("Sound", "Sound", sound);
    EXPECT_EQ(music, 25u);
    EXPECT_EQ(sound, 50u);
}

TEST_F(SoundManagerTest, MissingSettingsLeaveTheVolumesAtAHundred)
{
    cSoundManager& sounds = start("<main/>");
    // The default of 100 is also sent to the device, not just kept in the manager.
    EXPECT_EQ(taken(), (Lines{"setGroupVolume 2 100", "setGroupVolume 1 100"}));
    EXPECT_EQ(sounds.getMusicVolume(), 100u);
}

TEST_F(SoundManagerTest, WithoutADeviceEverythingIsSilentAndTheSettingsAreLeftAlone)
{
    cSoundManager& sounds = start("<main/>", false);
    EXPECT_TRUE(sounds.isDisabled());
    EXPECT_EQ(sounds.getMusicVolume(), 100u);
    EXPECT_EQ(sounds.getSoundVolume(), 100u);
    EXPECT_EQ(sounds.loadSample("sounds/click.wav"), 0);

    // The resource itself still loads without a device; its sample id of 0 is what marks it as
    // having no sample.
    cSoundResource* click = Engine::getSound(*m_resources, "Sounds/Click.wav");
    EXPECT_EQ(click->getSampleId(), 0);
    EXPECT_EQ(sounds.playSound(click, true, true), nullptr);
    EXPECT_EQ(sounds.playMusic(click, true, true), nullptr);
    sounds.playSoundOnce(click);
    sounds.setPaused(true);
    EXPECT_TRUE(sounds.isPaused());
    // A disabled manager hands out no channels, so one is built directly to show that its calls do
    // no harm when there is no device to reach.
    cSoundChannel orphan(5, click);
    orphan.setGroup(Engine::soundGroupSound);
    orphan.resume();
    EXPECT_FALSE(orphan.isPlaying());
    EXPECT_EQ(orphan.getVolume(), 0u);
    m_sounds.reset();
    // The settings began as an empty main element, so a Sound section could appear here just by
    // being written when the disabled manager ended.
    EXPECT_FALSE(m_settings->getSections().contains("Sound"));
}

TEST_F(SoundManagerTest, PausingCallsTheDeviceOnlyWhenItChanges)
{
    cSoundManager& sounds = start(kSettings);
    taken();
    sounds.setPaused(true);
    sounds.setPaused(true);
    sounds.setPaused(false);
    sounds.setPaused(false);
    EXPECT_EQ(taken(), (Lines{"pauseAll 1", "pauseAll 0"}));
}

TEST_F(SoundManagerTest, PlaysGoToTheirGroupsAtTheGroupVolumeAndTheSamplesOwnRate)
{
    cSoundManager& sounds = start(kSettings);
    cSoundResource* click = Engine::getSound(*m_resources, "Sounds/Click.wav");
    taken();

    // With its last argument false, a sound is started and then paused at once, which gives the
    // two lines "start 1" and "pause 1 1". Resuming it sends "pause 1 0".
    auto hover = sounds.playSound(click, false, false);
    ASSERT_NE(hover, nullptr);
    EXPECT_EQ(hover->getGroup(), Engine::soundGroupSound);
    EXPECT_TRUE(hover->isPaused());
    hover->resume();
    EXPECT_TRUE(hover->isPlaying());
    EXPECT_EQ(taken(), (Lines{"play 1 loop 0 group 1 start 1 volume 54 frequency 22050 pan 50", "pause 1 1",
                              "pause 1 0"}))
        << "resume unpauses; a channel that then plays is not started again";

    // Music with the same argument is opened with "start 0" instead and counts as neither playing
    // nor paused. The first resume therefore sends a start, and the second finds it playing and
    // sends nothing.
    auto music = sounds.playMusic(click, true, false);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->getGroup(), Engine::soundGroupMusic);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(music->isPaused());
    music->resume();
    music->resume();
    sounds.playSoundOnce(click);
    EXPECT_EQ(taken(), (Lines{"play 1 loop 1 group 2 start 0 volume 89 frequency 22050 pan 50", "start 2",
                              "play 1 loop 0 group 1 start 1 volume 54 frequency 22050 pan 50"}));
}

TEST_F(SoundManagerTest, ChannelsScaleTheirVolumeByTheGroupAndStopWhenDeleted)
{
    cSoundManager& sounds = start("<main><Sound Music=\"25\" Sound=\"50\"/></main>");
    cSoundResource* click = Engine::getSound(*m_resources, "Sounds/Click.wav");
    // This one reference comes from getSound; each of the two channels below adds its own, making
    // 3.
    ASSERT_EQ(click->getRefCount(), 1);
    auto channel = sounds.playSound(click, true, true);
    auto music = sounds.playMusic(click, true, true);
    EXPECT_EQ(click->getRefCount(), 3);
    taken();

    // The factor is the plain volume over 100, here 0.5, and not the square root curve used for
    // group volumes.
    EXPECT_FLOAT_EQ(channel->getGroupFactor(), 0.5f);
    channel->setVolume(100);
    EXPECT_EQ(channel->getVolume(), 100u);
    // 33 * 0.5 = 16.5 is sent as 16, and reading back divides 16 by 0.5, so the caller gets 32.
    // Volumes need not survive a round trip.
    channel->setVolume(33);
    EXPECT_EQ(channel->getVolume(), 32u) << "16 / 0.5, truncated twice";
    EXPECT_FLOAT_EQ(music->getGroupFactor(), 0.25f);
    music->setVolume(100);
    channel->setPan(0);
    EXPECT_EQ(taken(), (Lines{"setVolume 1 50", "setVolume 1 16", "setVolume 2 25", "setPan 1 0"}));

    sounds.setSoundVolume(0);
    EXPECT_EQ(channel->getVolume(), 0u) << "no division by a factor of 0";
    // No group was set on this channel, so its factor is 0. It lives to the end of the test and
    // keeps a reference until then.
    cSoundChannel ungrouped(7, click);
    EXPECT_FLOAT_EQ(ungrouped.getGroupFactor(), 0.0f);

    taken();
    channel.reset();
    music.reset();
    EXPECT_EQ(taken(), (Lines{"stop 1", "stop 2"}));
    EXPECT_EQ(click->getRefCount(), 2) << "the ungrouped channel still holds one";
}

TEST_F(SoundManagerTest, AChannelTheDeviceCannotGiveIsLoggedAndPlaysNothing)
{
    cSoundManager& sounds = start(kSettings);
    cSoundResource* click = Engine::getSound(*m_resources, "Sounds/Click.wav");
    // The refusal stays in force for all the plays below. A refused channel must also give back
    // its reference, which the count of 1 checks.
    m_device->nextPlayResult = Engine::platform::soundErrorNoFreeChannel;
    EXPECT_EQ(sounds.playSound(click, false, true), nullptr);
    EXPECT_EQ(sounds.playMusic(click, false, true), nullptr);
    sounds.playSoundOnce(click);
    EXPECT_EQ(click->getRefCount(), 1);
    const std::string log = errorLog();
    const std::string refused = "Error sound channel creating. Error code:-10";
    size_t told = 0;
    // Counts the occurrences of the message by searching again from one past each hit.
    for (size_t at = log.find(refused); at != std::string::npos; at = log.find(refused, at + 1))
        ++told;
    EXPECT_EQ(told, 2u) << "the two channels asked for; the sound played once keeps no channel to refuse\n" << log;

    // Built directly, a channel with a negative id throws, where playSound and playMusic return
    // null for the same code.
    EXPECT_EQ(errorOf([&] { cSoundChannel channel(-10, click); }), "Error sound channel creating. Error code:-10");
    EXPECT_EQ(Engine::getErrorText(), "Error sound channel creating. Error code:-10");
    EXPECT_EQ(click->getRefCount(), 1);
}

TEST_F(SoundManagerTest, SamplesLoadThroughTheFileSystemAndBadFilesNameThemselves)
{
    // A member claiming more than any sound needs (within what a signed
    // size can say, so that the claim itself is what is refused).
    writeZip(dataDir() / "Huge.pack", {{"Sounds/Huge.wav", "RIFF", rwtools::zipStored, 300u << 20}});
    start(kSettings);
    taken();
    cSoundResource* click = Engine::getSound(*m_resources, "Sounds/Click.WAV");
    EXPECT_EQ(click->getType(), Engine::eResourceType::Sound);
    EXPECT_EQ(click->getName(), "Sounds/Click.wav") << "the name of the file on disk";
    // Three spellings reach one resource, so the sample is loaded once, yet each successful lookup
    // takes a reference of its own.
    EXPECT_EQ(Engine::getSound(*m_resources, "sounds/click.wav"), click);
    EXPECT_EQ(m_resources->getResource("SOUNDS/CLICK.wav"), click);
    EXPECT_EQ(taken(), Lines{"loadSample 1 22050 1 100"});
    EXPECT_EQ(click->getSampleId(), 1);

    EXPECT_EQ(errorOf([&] { Engine::getSound(*m_resources, "Sounds/Bad.wav"); }),
              "Error loading sound file \"Sounds/Bad.wav\"");
    EXPECT_EQ(errorOf([&] { Engine::getSound(*m_resources, "Sounds/None.ogg"); }), "File \"Sounds/None.ogg\" not found.");
    EXPECT_EQ(errorOf([&] { Engine::getSound(*m_resources, "sys/settings.xml"); }), "Wrong resource type.");
    // 300u << 20 is 314572800, the size the archive entry claims. The claim is enough for the
    // refusal; the entry's real content is four bytes.
    EXPECT_EQ(errorOf([&] { Engine::getSound(*m_resources, "Sounds/Huge.wav"); }),
              "The file \"Sounds/Huge.wav\" holds 314572800 bytes, more than the " +
                  std::to_string(Engine::maxFileBytes(Engine::eResourceType::Sound)) + " that a sound file may hold.");
    EXPECT_TRUE(taken().empty());

    m_resources->releaseIfUnused("sounds/click.wav");
    EXPECT_TRUE(taken().empty()) << "the sample stays while the resource is held";
    // One release for each of the three lookups above. After that releaseIfUnused may drop the
    // resource, which unloads its sample.
    for (int i = 0; i < 3; ++i)
        click->release();
    m_resources->releaseIfUnused("sounds/click.wav");
    EXPECT_EQ(taken(), Lines{"unloadSample 1"});
}

TEST_F(SoundManagerTest, WithoutAManagerSamplesHoldNothing)
{
    start(kSettings);
    // The resource store outlives the manager, so a sound can be asked for when nobody can load
    // its sample.
    m_sounds.reset();
    taken();
    cSoundResource* click = Engine::getSound(*m_resources, "Sounds/Click.wav");
    EXPECT_EQ(click->getSampleId(), 0);
    EXPECT_TRUE(taken().empty());
}

// Whatever the call throws as a wide C string; empty when it throws nothing.
template <class F>
std::wstring wideErrorOf(F&& call)
{
    try {
        // The callbacks throw wide text for a bad handle, which errorOf is not used for here; the
        // text is copied into the returned string.
        call();
    } catch (const wchar_t* text) {
        return text;
    }
    return {};
}

TEST_F(SoundManagerTest, FileCallbacksServeTheSizeAndReadOnFromWhereTheyStand)
{
    start(kSettings);
    const int32_t first = cSoundManager::onFileOpen("sounds/click.wav");
    const int32_t second = cSoundManager::onFileOpen("Sounds/Click.wav");
    EXPECT_GE(first, 2) << "the first handle of a run is 2";
    EXPECT_EQ(second, first + 1);

    // Built with the same arguments as the file written by start(), so the bytes read can be
    // compared with it.
    const std::string bytes = wavBytes(22050, 1, toneSamples(100, 22050, 1000, 0.5));
    const auto size = static_cast<int32_t>(bytes.size());
    char head[4] = {};
    EXPECT_EQ(cSoundManager::onFileRead(first, head, 4), 4);
    // Mode 2 answers with the file's size and the other two modes with 0, and none of them moves
    // the position: the second read gives bytes 4 to 7 even after a seek to 8.
    EXPECT_EQ(cSoundManager::onFileSeek(first, 0, 2), size);
    EXPECT_EQ(cSoundManager::onFileSeek(first, 0, 0), 0);
    EXPECT_EQ(cSoundManager::onFileSeek(first, 8, 1), 0);
    EXPECT_EQ(cSoundManager::onFileRead(first, head, 4), 4);
    EXPECT_EQ(std::string(head, 4), bytes.substr(4, 4)) << "no seek moved the stream";
    cSoundManager::onFileClose(first);
    cSoundManager::onFileClose(second);

    // Two handles already closed and two that were never given out must fail alike in all three
    // callbacks.
    for (const int32_t handle : {first, second, 0, -1}) {
        EXPECT_EQ(wideErrorOf([&] { cSoundManager::onFileSeek(handle, 0, 2); }), L"Invalid handle.");
        EXPECT_EQ(wideErrorOf([&] { cSoundManager::onFileRead(handle, head, 1); }), L"Invalid handle.");
        EXPECT_EQ(wideErrorOf([&] { cSoundManager::onFileClose(handle); }), L"Invalid handle.");
    }
    EXPECT_EQ(errorOf([] { cSoundManager::onFileOpen("sounds/none.wav"); }), "File \"sounds/none.wav\" not found.");
}

TEST_F(SoundManagerTest, OneManagerAtATimeAndItIsTheWindowProceduresSound)
{
    cSoundManager& sounds = start(kSettings);
    EXPECT_EQ(Engine::getSoundManager(), &sounds);
    EXPECT_EQ(Engine::iCoreSound::get(), &sounds);
    // The failed second construction must leave the first manager registered, so the pointer is
    // checked again afterwards.
    EXPECT_EQ(errorOf([] { cSoundManager second(nullptr); }), "cstr: Object already exist.");
    EXPECT_EQ(Engine::iCoreSound::get(), &sounds);
}

TEST(SoundErrorTextTest, TheLibrarysCodesHaveTheirTextsAndOthersTheirNumber)
{
    // Texts are compared to the letter, including the space that ends the one for -16. Codes
    // without a text, such as -29, 0 and 5, come back as their decimal number.
    const std::pair<int32_t, const wchar_t*> cases[] = {
        {-1, L"в системе нет звукового устройства"},
        {-4, L"ошибка параметры не годяться"},
        {-10, L"ошибка нет свободного канала для воспроизведения"},
        {-12, L"ошибка создания 3х мерного звукового буфера"},
        {-16, L"ошибка 3D алгоритм не поддерживаеться "},
        {-26, L"плохой семпл"},
        {-28, L"ошибка получения параметров микшера"},
        {-29, L"-29"},
        {0, L"0"},
        {5, L"5"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(Engine::getSquallErrorText(code), text) << code;
}

} // namespace
