// The sound manager: plays sound effects and music through the sound device
// (engine/platform/audio.h), in two channel groups with their own volume:
// sounds (group 1) and music (group 2). The player's volumes (0 to 100)
// come from the settings ("Sound": "Sound" and "Music") when the manager
// starts and go back there when it ends; a group's device volume is about
// 100 times the square root of the player's volume / 100.
//
// Without a device (no sound card, no driver) the manager is disabled for
// the whole run: plays give nothing, sample loads give id 0, the volumes
// read 100 and the settings are neither read nor written. Sample files are
// read through the engine's file system.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/file.h"
#include "engine/core/serviceHooks.h"
#include "engine/core/singleton.h"
#include "engine/platform/audio.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Engine {

class cSoundChannel;
class cSoundResource;

enum eSoundGroup : int32_t {
    soundGroupNone = 0,
    soundGroupSound = 1,
    soundGroupMusic = 2,
};

class cSoundManager : public cSingleton<cSoundManager>, public iCoreSound {
public:
    // Over the system's default output device.
    cSoundManager();
    // Over the given device; null is the disabled manager.
    explicit cSoundManager(std::unique_ptr<platform::iSoundDevice> device);
    ~cSoundManager() override;

    // A channel of the sound group that the caller owns (deleting it stops
    // the sound); null while disabled or when the device has no channel to
    // give. Without `start` the channel is paused at once.
    virtual std::unique_ptr<cSoundChannel> playSound(cSoundResource* sample, bool loop, bool start);
    // Plays once in the sound group, with no channel to control it.
    virtual void playSoundOnce(cSoundResource* sample);
    // A channel of the music group; without `start` it waits for resume().
    virtual std::unique_ptr<cSoundChannel> playMusic(cSoundResource* sample, bool loop, bool start);
    virtual bool isDisabled() const { return m_disabled; }
    virtual uint32_t getSoundVolume() const { return m_soundVolume; }
    virtual void setSoundVolume(uint32_t volume);
    virtual uint32_t getMusicVolume() const { return m_musicVolume; }
    virtual void setMusicVolume(uint32_t volume);
    virtual bool isPaused() const { return m_paused; }
    // Pauses or resumes everything that plays; the window procedure pauses
    // while the window is minimised or inactive.
    void setPaused(bool paused) override;

    // Loads a sample file by its path in the file system; 0 while disabled.
    // A file that cannot be read as a sound throws the narrow string
    // "Error loading sound file \"<path>\"".
    int32_t loadSample(const std::string& path);
    void unloadSample(int32_t sample);

    // The sample file reader, by handle: open gives -1 when the file system
    // gives no stream (its own error for a path it does not know) and the
    // first handle of the run is 2; seek answers only the size (origin 2,
    // offset 0) and moves nothing, every other seek gives 0; read gives the
    // bytes read. An unknown handle throws the wide text "Invalid handle.".
    static int32_t onFileOpen(const char* path);
    static int32_t onFileSeek(int32_t handle, int32_t offset, int32_t origin);
    static int32_t onFileRead(int32_t handle, void* buffer, int32_t size);
    static void onFileClose(int32_t handle);

    // The device volume of a group for a player's volume.
    static int32_t groupVolume(uint32_t volume);

    // The device, null while disabled; the channels call it.
    platform::iSoundDevice* getDevice() const { return m_device.get(); }

    // The factory that the program installs for the application.
    static cOwnedService createService(cApplicationDesc& desc);

private:
    std::unique_ptr<cSoundChannel> play(cSoundResource* sample, bool loop, int32_t group, bool start,
                                        int32_t volume);
    iFile& openFile(int32_t handle);

    bool m_paused = false;
    std::map<int32_t, std::unique_ptr<iFile>> m_openFiles;
    uint32_t m_musicVolume = 100;
    uint32_t m_soundVolume = 100;
    int32_t m_musicGroupVolume = 100;
    int32_t m_soundGroupVolume = 100;
    bool m_disabled = false;
    std::unique_ptr<platform::iSoundDevice> m_device;
};

// Null outside the manager's lifetime.
inline cSoundManager* getSoundManager() { return cSoundManager::getInstance(); }

// The sound library's texts for its error codes; other codes as decimal.
std::wstring getSquallErrorText(int32_t code);

} // namespace Engine
