// Stands in for the sound library's device, samples and channels, over
// OpenAL Soft: a sample is a buffer, a channel a source from a small pool.
//
// A channel that finished keeps its source until a new channel needs one
// and none is free, so that a finished channel can still be started again;
// then the finished ones give their sources up and their ids name nothing.
#include "engine/platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>

#include <unistd.h>

namespace Engine::platform {

namespace {

// Voices playing at once; beyond them play() answers soundErrorNoFreeChannel.
constexpr std::size_t maxSources = 32;

// Process-wide, so that an id of a device that is gone never names
// something of the next one.
int32_t g_lastSampleId = 0;
int32_t g_lastChannelId = 0;

int32_t clampPercent(int32_t value)
{
    return std::clamp(value, 0, 100);
}

class cOpenAlDevice final : public iSoundDevice {
public:
    cOpenAlDevice(ALCdevice* device, ALCcontext* context) : m_device(device), m_context(context) {}

    ~cOpenAlDevice() override
    {
        stopAll();
        if (!m_sources.empty())
            alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
        for (const auto& [id, sample] : m_samples)
            alDeleteBuffers(1, &sample.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    int32_t loadSample(const sDecodedSound& sound) override
    {
        if ((sound.channels != 1 && sound.channels != 2) || sound.frequency <= 0 || sound.samples.empty())
            return soundErrorBadSample;
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return soundErrorBadSample;
        alBufferData(buffer, sound.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, sound.samples.data(),
                     static_cast<ALsizei>(sound.samples.size() * sizeof(int16_t)), sound.frequency);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return soundErrorBadSample;
        }
        const int32_t id = ++g_lastSampleId;
        m_samples[id] = {buffer, sound.frequency,
                         static_cast<int32_t>(sound.samples.size() / static_cast<std::size_t>(sound.channels))};
        return id;
    }

    void unloadSample(int32_t sample) override
    {
        const auto found = m_samples.find(sample);
        if (found == m_samples.end())
            return;
        std::vector<int32_t> users;
        for (const auto& [id, channel] : m_channels)
            if (channel.sample == sample)
                users.push_back(id);
        for (int32_t id : users)
            stop(id);
        alDeleteBuffers(1, &found->second.buffer);
        m_samples.erase(found);
    }

    int32_t getSampleFrequency(int32_t sample) override
    {
        const auto found = m_samples.find(sample);
        return found == m_samples.end() ? 0 : found->second.frequency;
    }

    int32_t play(int32_t sample, bool loop, int32_t group, bool start, int32_t volume, int32_t frequency,
                 int32_t pan) override
    {
        const auto found = m_samples.find(sample);
        if (found == m_samples.end() || frequency <= 0)
            return soundErrorInvalidParameter;
        ALuint source = 0;
        if (!takeSource(source))
            return soundErrorNoFreeChannel;
        const sSample& s = found->second;
        alSourcei(source, AL_BUFFER, static_cast<ALint>(s.buffer));
        alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(s.frequency));
        // Beside the listener at a fixed distance: pan is the only place.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        const int32_t id = ++g_lastChannelId;
        sChannel& channel = m_channels[id];
        channel = {source, sample, group, 0, 0, false, false};
        setVolume(id, volume);
        setPan(id, pan);
        if (start)
            startSource(channel);
        return id;
    }

    void setGroupVolume(int32_t group, int32_t volume) override
    {
        for (auto& [id, channel] : m_channels)
            if (channel.group == group)
                setVolume(id, volume);
    }

    void pauseAll(bool pause) override
    {
        m_pausedAll = pause;
        for (auto& [id, channel] : m_channels) {
            if (pause && !channel.paused && state(channel) == AL_PLAYING) {
                alSourcePause(channel.source);
                channel.held = true;
            } else if (!pause && channel.held) {
                alSourcePlay(channel.source);
                channel.held = false;
            }
        }
    }

    void stopAll() override
    {
        while (!m_channels.empty())
            stop(m_channels.begin()->first);
    }

    void start(int32_t id) override
    {
        if (sChannel* channel = find(id)) {
            channel->paused = false;
            startSource(*channel);
        }
    }

    void stop(int32_t id) override
    {
        const auto found = m_channels.find(id);
        if (found == m_channels.end())
            return;
        const ALuint source = found->second.source;
        // Rewound to the initial state, so that a channel that takes the
        // source next waits rather than looks finished.
        alSourceRewind(source);
        alSourcei(source, AL_BUFFER, 0);
        m_idle.push_back(source);
        m_channels.erase(found);
    }

    void pause(int32_t id, bool pause) override
    {
        sChannel* channel = find(id);
        if (!channel || channel->paused == pause)
            return;
        channel->paused = pause;
        if (pause) {
            channel->held = false;
            if (state(*channel) == AL_PLAYING)
                alSourcePause(channel->source);
            return;
        }
        // Only a channel that was paused while playing goes on; one that
        // waits or finished waits for start().
        if (state(*channel) == AL_PAUSED)
            startSource(*channel);
    }

    eChannelStatus getStatus(int32_t id) override
    {
        const sChannel* channel = find(id);
        if (!channel)
            return eChannelStatus::stopped;
        if (channel->paused)
            return eChannelStatus::paused;
        if (channel->held || state(*channel) == AL_PLAYING)
            return eChannelStatus::playing;
        return eChannelStatus::stopped;
    }

    int32_t getLength(int32_t id) override
    {
        const sChannel* channel = find(id);
        if (!channel)
            return 0;
        const auto sample = m_samples.find(channel->sample);
        return sample == m_samples.end() ? 0 : sample->second.frames;
    }

    int32_t getPlayPosition(int32_t id) override
    {
        const sChannel* channel = find(id);
        if (!channel)
            return 0;
        ALint offset = 0;
        alGetSourcei(channel->source, AL_SAMPLE_OFFSET, &offset);
        return offset;
    }

    void setPlayPosition(int32_t id, int32_t position) override
    {
        const sChannel* channel = find(id);
        if (!channel)
            return;
        const int32_t last = std::max(getLength(id) - 1, 0);
        alSourcei(channel->source, AL_SAMPLE_OFFSET, std::clamp(position, 0, last));
        alGetError();
    }

    void setVolume(int32_t id, int32_t volume) override
    {
        sChannel* channel = find(id);
        if (!channel)
            return;
        channel->volume = clampPercent(volume);
        alSourcef(channel->source, AL_GAIN, static_cast<float>(channel->volume) / 100.0f);
    }

    int32_t getVolume(int32_t id) override
    {
        const sChannel* channel = find(id);
        return channel ? channel->volume : 0;
    }

    // On a circle round the listener, so that the distance, and with it the
    // loudness, does not change with the pan. Stereo samples play as they
    // are (OpenAL places only mono ones).
    void setPan(int32_t id, int32_t pan) override
    {
        sChannel* channel = find(id);
        if (!channel)
            return;
        channel->pan = clampPercent(pan);
        const float x = static_cast<float>(channel->pan - 50) / 50.0f;
        alSource3f(channel->source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    }

    int32_t getPan(int32_t id) override
    {
        const sChannel* channel = find(id);
        return channel ? channel->pan : 0;
    }

private:
    struct sSample {
        ALuint buffer = 0;
        int32_t frequency = 0;
        int32_t frames = 0;
    };

    struct sChannel {
        ALuint source = 0;
        int32_t sample = 0;
        int32_t group = 0;
        int32_t volume = 0;
        int32_t pan = 0;
        // The channel's own pause.
        bool paused = false;
        // Would play, but everything is paused.
        bool held = false;
    };

    sChannel* find(int32_t id)
    {
        const auto found = m_channels.find(id);
        return found == m_channels.end() ? nullptr : &found->second;
    }

    static ALint state(const sChannel& channel)
    {
        ALint value = AL_STOPPED;
        alGetSourcei(channel.source, AL_SOURCE_STATE, &value);
        return value;
    }

    void startSource(sChannel& channel)
    {
        if (m_pausedAll) {
            channel.held = true;
            return;
        }
        alSourcePlay(channel.source);
    }

    bool takeSource(ALuint& source)
    {
        if (m_idle.empty() && m_sources.size() >= maxSources)
            reclaimFinished();
        if (!m_idle.empty()) {
            source = m_idle.back();
            m_idle.pop_back();
            return true;
        }
        if (m_sources.size() >= maxSources)
            return false;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return false;
        m_sources.push_back(source);
        return true;
    }

    void reclaimFinished()
    {
        std::vector<int32_t> finished;
        for (const auto& [id, channel] : m_channels)
            if (!channel.paused && !channel.held && state(channel) == AL_STOPPED)
                finished.push_back(id);
        for (int32_t id : finished)
            stop(id);
    }

    ALCdevice* m_device;
    ALCcontext* m_context;
    std::map<int32_t, sSample> m_samples;
    std::map<int32_t, sChannel> m_channels;
    // Every source made; the idle ones are those no channel holds.
    std::vector<ALuint> m_sources;
    std::vector<ALuint> m_idle;
    bool m_pausedAll = false;
};

} // namespace

namespace {

// Standard error, sent into a temporary file for as long as it lives. The
// sound libraries write their complaints straight to the descriptor, so
// only swapping the descriptor silences all of them.
class cStderrCapture {
public:
    cStderrCapture()
    {
        std::fflush(stderr);
        m_file = std::tmpfile();
        m_saved = m_file ? ::dup(STDERR_FILENO) : -1;
        if (m_saved >= 0 && ::dup2(::fileno(m_file), STDERR_FILENO) < 0) {
            ::close(m_saved);
            m_saved = -1;
        }
    }
    ~cStderrCapture()
    {
        restore();
        if (m_file)
            std::fclose(m_file);
    }
    cStderrCapture(const cStderrCapture&) = delete;
    cStderrCapture& operator=(const cStderrCapture&) = delete;

    // Puts stderr back and returns the last line written meanwhile.
    std::string lastLine()
    {
        restore();
        if (!m_file)
            return {};
        std::string text;
        std::rewind(m_file);
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof(buffer), m_file)) > 0;)
            text.append(buffer, n);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
            text.pop_back();
        return text.substr(text.rfind('\n') + 1);
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    std::FILE* m_file = nullptr;
    int m_saved = -1;
};

} // namespace

std::unique_ptr<iSoundDevice> openSoundDevice(std::string* failure)
{
    // OpenAL's own log level stays as the player set it (ALSOFT_LOGLEVEL):
    // at its default only errors are written, and while the device is
    // sought they are what says why there is no sound.
    cStderrCapture capture;
    ALCdevice* device = alcOpenDevice(nullptr);
    ALCcontext* context = device ? alcCreateContext(device, nullptr) : nullptr;
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        if (failure) {
            *failure = capture.lastLine();
            if (failure->empty())
                *failure = device ? "the device gives no context" : "no sound device opens";
        }
        return nullptr;
    }
    return std::make_unique<cOpenAlDevice>(device, context);
}

} // namespace Engine::platform
