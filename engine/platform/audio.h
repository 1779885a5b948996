// The sound output: a started output device with samples and the channels
// that play them, in groups, with volume, pan, pause, status and position;
// and the decoding of sample files.
//
// Volumes and pans run from 0 to 100 (pan 50 is the centre). A channel's
// volume is its own; setting a group's volume sets that of every live channel
// of the group, and new channels take the volume they are played with.
// Pausing everything holds the channels that play and lets them go on when it
// ends; it is not a channel's own pause, which only the channel's calls
// change. Sample and channel ids are positive, never reused within the
// process, and an id that names nothing (a channel that was stopped, or that
// finished and gave its voice to a newer one) makes the call do nothing and
// answer 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine::platform {

// The library's error codes that this layer gives.
enum eSoundError : int32_t {
    soundErrorInvalidParameter = -4,
    soundErrorNoFreeChannel = -10,
    soundErrorBadSample = -26,
};

enum class eChannelStatus : int32_t {
    stopped = 0,
    playing = 1,
    paused = 2,
};

// Samples as the device takes them: interleaved signed 16-bit frames.
struct sDecodedSound {
    int32_t frequency = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;
};

// WAV (PCM, float, or any coding the decoder knows) and Ogg Vorbis, mono or
// stereo, from bytes in memory. False with the reason in `error` for
// anything else, for bytes that are not such a file, and for sounds longer
// than ten minutes at 48 kHz.
bool decodeSound(const void* data, std::size_t size, sDecodedSound& out, std::string& error);

// The bytes of samples that the file's header says it decodes to (at most
// those of ten minutes); 0 for what is no sound file.
std::size_t decodedSizeClaim(const void* data, std::size_t size);

// A sound file decoded a piece at a time, from its bytes, which it shares:
// long sounds (music) play from one, so that minutes of samples are never
// held decoded. open() reads the file through once, so that it fails for
// what decodeSound fails for, and knows the length the data holds.
class cSoundStream {
public:
    static std::unique_ptr<cSoundStream> open(std::shared_ptr<const std::vector<unsigned char>> bytes,
                                              std::string& error);
    ~cSoundStream();
    cSoundStream(const cSoundStream&) = delete;
    cSoundStream& operator=(const cSoundStream&) = delete;

    int32_t frequency() const { return m_frequency; }
    int32_t channels() const { return m_channels; }
    // In frames.
    int32_t frames() const { return m_frames; }
    // Up to `frames` frames from where the stream stands into `out`
    // (interleaved); fewer only at the end.
    std::size_t read(int16_t* out, std::size_t frames);
    // To that frame (clamped to the sound); false when the decoder cannot.
    bool seek(int32_t frame);

private:
    cSoundStream();
    struct sState;
    std::unique_ptr<sState> m_state;
    int32_t m_frequency = 0;
    int32_t m_channels = 0;
    int32_t m_frames = 0;
};

class iSoundDevice {
public:
    virtual ~iSoundDevice() = default;

    // A sample id, or soundErrorBadSample when the device refuses the data.
    virtual int32_t loadSample(const sDecodedSound& sound) = 0;
    // A sample from a sound file's bytes: here decoded whole (decodeSound)
    // and loaded; a device may keep a long one as its file and decode it as
    // it plays. soundErrorBadSample with the reason for a file that is no
    // sound, or that the device refuses.
    virtual int32_t loadFile(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string& error);
    // Stops the channels that play it.
    virtual void unloadSample(int32_t sample) = 0;
    virtual int32_t getSampleFrequency(int32_t sample) = 0;

    // A channel id, or a negative error. `frequency` is the rate to play at
    // (the sample's own plays it unchanged); without `start` the channel
    // waits, stopped, for start().
    virtual int32_t play(int32_t sample, bool loop, int32_t group, bool start, int32_t volume, int32_t frequency,
                         int32_t pan) = 0;
    virtual void setGroupVolume(int32_t group, int32_t volume) = 0;
    virtual void pauseAll(bool pause) = 0;
    virtual void stopAll() = 0;

    // Plays from where it stands: the start for a channel that waits or
    // finished.
    virtual void start(int32_t channel) = 0;
    // Ends the channel; its id names nothing afterwards.
    virtual void stop(int32_t channel) = 0;
    virtual void pause(int32_t channel, bool pause) = 0;
    virtual eChannelStatus getStatus(int32_t channel) = 0;
    // In sample frames.
    virtual int32_t getLength(int32_t channel) = 0;
    virtual int32_t getPlayPosition(int32_t channel) = 0;
    virtual void setPlayPosition(int32_t channel, int32_t position) = 0;
    virtual void setVolume(int32_t channel, int32_t volume) = 0;
    virtual int32_t getVolume(int32_t channel) = 0;
    virtual void setPan(int32_t channel, int32_t pan) = 0;
    virtual int32_t getPan(int32_t channel) = 0;
};

// The system's default output through OpenAL Soft; null when no device
// opens (no sound card, or no driver that works), with the reason in
// `failure`. The sound libraries' own complaints while the device is sought
// (ALSA's, OpenAL's, a sound server's) are kept off stderr: a machine
// without sound is normal, and the last of them becomes the reason.
std::unique_ptr<iSoundDevice> openSoundDevice(std::string* failure = nullptr);

} // namespace Engine::platform
