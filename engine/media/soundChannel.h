// One playing channel of the sound device, made by the sound manager. It
// holds a reference to the sample it plays for its whole life and stops the
// sound when it is deleted. Every operation does nothing, and answers 0 or
// false, while the sound manager is disabled or gone.
//
// Volumes are scaled by the group's factor: the player's volume of the
// channel's group / 100, so that setVolume(v) hands the device v times the
// factor and getVolume divides it out again.
#pragma once

#include <cstdint>

namespace Engine {

class cSoundResource;

class cSoundChannel {
public:
    // A negative id (the device's error) throws the engine error "Error
    // sound channel creating. Error code:" followed by the id.
    cSoundChannel(int32_t channelId, cSoundResource* sample);
    virtual ~cSoundChannel();

    cSoundChannel(const cSoundChannel&) = delete;
    cSoundChannel& operator=(const cSoundChannel&) = delete;

    void pause();
    // Unpauses; a channel that then does not play is started.
    void resume();
    bool isPlaying() const;
    bool isPaused() const;
    // In sample frames.
    int32_t getLength() const;
    int32_t getPlayPosition() const;
    void setPlayPosition(int32_t position);
    // The group's factor: 0.0 for a channel of no group.
    float getGroupFactor() const;
    void setVolume(uint32_t volume);
    // 0 while the group's factor is 0.
    uint32_t getVolume() const;
    // 0 left, 50 centre, 100 right.
    void setPan(int32_t pan);
    int32_t getPan() const;

    int32_t getId() const { return m_id; }
    int32_t getGroup() const { return m_group; }
    void setGroup(int32_t group) { m_group = group; }

private:
    int32_t m_id;
    cSoundResource* m_sample;
    int32_t m_group = 0;
};

} // namespace Engine
