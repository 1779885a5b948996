/*
 * Passes each operation on a channel to the sound device by the channel's id, keeping no copy of
 * playing state, volume or position here. The device is looked up through the sound manager on
 * every call, so a channel that outlives the manager finds none and does nothing. The manager sets
 * the group after construction, and volumes depend on it: until then the factor is 0.
 */
#include "engine/media/soundChannel.h"

#include "engine/core/errors.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"

#include <string>

namespace Engine {

namespace {

// The device while there is a manager that is not disabled.
platform::iSoundDevice* device()
{
    cSoundManager* manager = getSoundManager();
    return manager ? manager->getDevice() : nullptr;
}

} // namespace

cSoundChannel::cSoundChannel(int32_t channelId, cSoundResource* sample) : m_id(channelId), m_sample(sample)
{
    // Checked before the reference is taken: a constructor that throws runs no destructor, so a
    // reference added earlier would never be released.
    if (channelId < 0)
        throwError("Error sound channel creating. Error code:" + std::to_string(channelId));
    if (m_sample)
        m_sample->addRef();
}

// The sample is released, not deleted: it stays cached for the next play.
cSoundChannel::~cSoundChannel()
{
    if (platform::iSoundDevice* d = device())
        d->stop(m_id);
    if (m_sample)
        m_sample->release();
}

void cSoundChannel::pause()
{
    platform::iSoundDevice* d = device();
    if (d && d->getStatus(m_id) != platform::eChannelStatus::paused)
        d->pause(m_id, true);
}

void cSoundChannel::resume()
{
    platform::iSoundDevice* d = device();
    if (!d)
        return;
    if (d->getStatus(m_id) == platform::eChannelStatus::paused)
        d->pause(m_id, false);
    // Asked again after the unpause, since a channel that was stopped rather than paused needs a
    // start instead.
    if (d->getStatus(m_id) != platform::eChannelStatus::playing)
        d->start(m_id);
}

bool cSoundChannel::isPlaying() const
{
    platform::iSoundDevice* d = device();
    return d && d->getStatus(m_id) == platform::eChannelStatus::playing;
}

bool cSoundChannel::isPaused() const
{
    platform::iSoundDevice* d = device();
    return d && d->getStatus(m_id) == platform::eChannelStatus::paused;
}

int32_t cSoundChannel::getLength() const
{
    platform::iSoundDevice* d = device();
    return d ? d->getLength(m_id) : 0;
}

int32_t cSoundChannel::getPlayPosition() const
{
    platform::iSoundDevice* d = device();
    return d ? d->getPlayPosition(m_id) : 0;
}

void cSoundChannel::setPlayPosition(int32_t position)
{
    if (platform::iSoundDevice* d = device())
        d->setPlayPosition(m_id, position);
}

float cSoundChannel::getGroupFactor() const
{
    cSoundManager* manager = getSoundManager();
    if (!manager || manager->isDisabled())
        return 0.0f;
    // Uses the player's volume, not the square-root group volume that the device holds: 50 gives
    // 0.5.
    switch (m_group) {
    case soundGroupSound:
        return static_cast<float>(manager->getSoundVolume()) / 100.0f;
    case soundGroupMusic:
        return static_cast<float>(manager->getMusicVolume()) / 100.0f;
    default:
        return 0.0f;
    }
}

void cSoundChannel::setVolume(uint32_t volume)
{
    if (platform::iSoundDevice* d = device())
        d->setVolume(m_id, static_cast<int32_t>(static_cast<float>(volume) * getGroupFactor()));
}

uint32_t cSoundChannel::getVolume() const
{
    platform::iSoundDevice* d = device();
    const float factor = getGroupFactor();
    if (!d || factor == 0.0f)
        return 0;
    // The cast in setVolume drops fractions, so a round trip can lose a step: at a player's volume
    // of 50, setVolume(75) sends 37, and a device answering 37 gives 74.
    return static_cast<uint32_t>(static_cast<float>(d->getVolume(m_id)) / factor);
}

void cSoundChannel::setPan(int32_t pan)
{
    if (platform::iSoundDevice* d = device())
        d->setPan(m_id, pan);
}

int32_t cSoundChannel::getPan() const
{
    platform::iSoundDevice* d = device();
    return d ? d->getPan(m_id) : 0;
}

} // namespace Engine
