#include "engine/media/soundManager.h"

#include "engine/core/log.h"
#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/vectorMath.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundResource.h"


namespace Engine {

namespace {

// The pan that every play starts with: the centre.
constexpr int32_t centrePan = 50;

// A channel the device cannot give is no reason to end the game: a button
// or a game sound stays silent and the error goes to the log.
void logChannelError(int32_t code)
{
    if (cLogManager* logs = getLogManager())
        logs->getLog(L"error", false).write("Error sound channel creating. Error code:%d", code);
}

} // namespace

namespace {

// A machine without sound is no reason to stop: the game runs silent and
// says so once, in the log.
std::unique_ptr<platform::iSoundDevice> openDeviceOrSayWhy()
{
    std::string failure;
    std::unique_ptr<platform::iSoundDevice> device = platform::openSoundDevice(&failure);
    if (!device)
        if (cLogManager* logs = getLogManager())
            logs->getLog(L"error", false).write("No sound device could be opened, so the game runs without sound: %s",
                                                failure);
    return device;
}

} // namespace

cSoundManager::cSoundManager() : cSoundManager(openDeviceOrSayWhy()) {}

cSoundManager::cSoundManager(std::unique_ptr<platform::iSoundDevice> device) : m_device(std::move(device))
{
    // Samples can be asked for without a device too; they hold nothing then.
    if (cResourceManager* resources = getResourceManager())
        resources->setLoader(eResourceType::Sound, &cSoundResource::loadResource);
    if (!m_device) {
        m_disabled = true;
        return;
    }
    uint32_t music = m_musicVolume;
    uint32_t sound = m_soundVolume;
    if (cSettings* settings = getSettings()) {
        settings->getUInt("Sound", "Music", music);
        settings->getUInt("Sound", "Sound", sound);
    }
    setMusicVolume(music);
    setSoundVolume(sound);
}

cSoundManager::~cSoundManager()
{
    if (!m_disabled) {
        if (cSettings* settings = getSettings()) {
            settings->setUInt("Sound", "Music", m_musicVolume);
            settings->setUInt("Sound", "Sound", m_soundVolume);
        }
        m_device->stopAll();
        m_device.reset();
    }
    m_openFiles.clear();
}

cOwnedService cSoundManager::createService(cApplicationDesc&)
{
    return makeOwnedService<cSoundManager>();
}

int32_t cSoundManager::groupVolume(uint32_t volume)
{
    const float f = static_cast<float>(volume) / 100.0f;
    return static_cast<int32_t>(f * fastInvSqrt(f) * 100.0f);
}

std::unique_ptr<cSoundChannel> cSoundManager::play(cSoundResource* sample, bool loop, int32_t group, bool start,
                                                   int32_t volume)
{
    if (m_disabled || !sample)
        return nullptr;
    const int32_t id = sample->getSampleId();
    const int32_t channel =
        m_device->play(id, loop, group, start, volume, m_device->getSampleFrequency(id), centrePan);
    if (channel < 0) {
        logChannelError(channel);
        return nullptr;
    }
    auto result = std::make_unique<cSoundChannel>(channel, sample);
    result->setGroup(group);
    return result;
}

std::unique_ptr<cSoundChannel> cSoundManager::playSound(cSoundResource* sample, bool loop, bool start)
{
    std::unique_ptr<cSoundChannel> channel = play(sample, loop, soundGroupSound, true, m_soundGroupVolume);
    if (channel && !start)
        channel->pause();
    return channel;
}

void cSoundManager::playSoundOnce(cSoundResource* sample)
{
    if (m_disabled || !sample)
        return;
    const int32_t id = sample->getSampleId();
    // Nothing holds the channel, so a refused one is simply not heard.
    m_device->play(id, false, soundGroupSound, true, m_soundGroupVolume, m_device->getSampleFrequency(id), centrePan);
}

std::unique_ptr<cSoundChannel> cSoundManager::playMusic(cSoundResource* sample, bool loop, bool start)
{
    return play(sample, loop, soundGroupMusic, start, m_musicGroupVolume);
}

void cSoundManager::setSoundVolume(uint32_t volume)
{
    m_soundVolume = volume;
    m_soundGroupVolume = groupVolume(volume);
    if (!m_disabled)
        m_device->setGroupVolume(soundGroupSound, m_soundGroupVolume);
}

void cSoundManager::setMusicVolume(uint32_t volume)
{
    m_musicVolume = volume;
    m_musicGroupVolume = groupVolume(volume);
    if (!m_disabled)
        m_device->setGroupVolume(soundGroupMusic, m_musicGroupVolume);
}

void cSoundManager::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!m_disabled)
        m_device->pauseAll(paused);
}

} // namespace Engine
