// The sound output's device, samples and channels over OpenAL Soft: a
// sample is a buffer, a channel a source from a small pool.
//
// A channel that finished keeps its source until a new channel needs one
// and none is free, so that a finished channel can still be started again;
// then the finished ones give their sources up and their ids name nothing.
//
// A long sound (music) is kept as its file and played as a stream: each
// channel decodes it a piece at a time into a few buffers queued on its
// source, and a feeder thread refills the ones played. A looping stream reads
// on from its start within the same buffer, so the loop has no seam; the
// thread, not the frame loop, keeps the queue full, so a long frame (a level
// being built) does not starve it. Every call and the thread take the
// device's lock.
#include "engine/platform/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/efx.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

namespace Engine::platform {

namespace {

// Voices playing at once; beyond them play() answers soundErrorNoFreeChannel.
constexpr std::size_t maxSources = 32;

// Sounds that decode to more than this play as streams: a few seconds of
// music and more, never a sound effect.
constexpr std::size_t streamAbove = 1u << 20;
// The buffers of a stream and the time of sound each holds, whatever the
// sound's rate: together two seconds, far more than the feeder sleeps. A
// busy machine may keep the feeder or the device's mixer waiting for a
// second or more; the mixer then mixes what it owes at once, and a queue
// shorter than the wait runs dry, a gap in the music. Two seconds of
// 96 kHz stereo are still less than a sound held whole (streamAbove).
constexpr std::size_t streamBuffers = 4;
constexpr int32_t streamChunkMs = 500;
constexpr auto feederPause = std::chrono::milliseconds(20);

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
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        if (m_feeder.joinable())
            m_feeder.join();
        stopAll();
        if (!m_sources.empty())
            alDeleteSources(static_cast<ALsizei>(m_sources.size()), m_sources.data());
        for (const auto& [id, sample] : m_samples)
            alDeleteBuffers(1, &sample.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        alcCloseDevice(m_device);
    }

    int32_t loadFile(std::shared_ptr<const std::vector<unsigned char>> bytes, std::string& error) override
    {
        if (!bytes || decodedSizeClaim(bytes->data(), bytes->size()) <= streamAbove)
            return iSoundDevice::loadFile(std::move(bytes), error);
        std::unique_ptr<cSoundStream> probe = cSoundStream::open(bytes, error);
        if (!probe)
            return soundErrorBadSample;
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const int32_t id = ++g_lastSampleId;
        m_samples[id] = {0, probe->frequency(), probe->frames(), probe->channels(), std::move(bytes)};
        return id;
    }

    int32_t loadSample(const sDecodedSound& sound) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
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
                         static_cast<int32_t>(sound.samples.size() / static_cast<std::size_t>(sound.channels)),
                         sound.channels, nullptr};
        return id;
    }

    void unloadSample(int32_t sample) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_samples.find(sample);
        if (found == m_samples.end())
            return;
        std::vector<int32_t> users;
        for (const auto& [id, channel] : m_channels)
            if (channel.sample == sample)
                users.push_back(id);
        for (int32_t id : users)
            stop(id);
        if (found->second.buffer)
            alDeleteBuffers(1, &found->second.buffer);
        m_samples.erase(found);
    }

    int32_t getSampleFrequency(int32_t sample) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_samples.find(sample);
        return found == m_samples.end() ? 0 : found->second.frequency;
    }

    int32_t play(int32_t sample, bool loop, int32_t group, bool start, int32_t volume, int32_t frequency,
                 int32_t pan) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_samples.find(sample);
        if (found == m_samples.end() || frequency <= 0)
            return soundErrorInvalidParameter;
        ALuint source = 0;
        if (!takeSource(source))
            return soundErrorNoFreeChannel;
        const sSample& s = found->second;
        std::unique_ptr<sStream> stream;
        if (s.file) {
            stream = openStream(s, loop);
            if (!stream) {
                m_idle.push_back(source);
                return soundErrorBadSample;
            }
        }
        alSourcei(source, AL_BUFFER, stream ? 0 : static_cast<ALint>(s.buffer));
        alSourcei(source, AL_LOOPING, loop && !stream ? AL_TRUE : AL_FALSE);
        alSourcef(source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(s.frequency));
        // Beside the listener at a fixed distance: pan is the only place.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        const int32_t id = ++g_lastChannelId;
        sChannel& channel = m_channels[id];
        channel = {source, sample, group, 0, 0, false, false, std::move(stream)};
        if (channel.stream) {
            queueAll(channel);
            startFeeder();
        }
        setVolume(id, volume);
        setPan(id, pan);
        if (start)
            startSource(channel);
        return id;
    }

    void setGroupVolume(int32_t group, int32_t volume) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        for (auto& [id, channel] : m_channels)
            if (channel.group == group)
                setVolume(id, volume);
    }

    void pauseAll(bool pause) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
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
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        while (!m_channels.empty())
            stop(m_channels.begin()->first);
    }

    void start(int32_t id) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        if (sChannel* channel = find(id)) {
            channel->paused = false;
            // A stream that has played to its end starts again from its
            // beginning, as a whole sample does.
            if (channel->stream && channel->stream->finished)
                restream(*channel, 0);
            startSource(*channel);
        }
    }

    void stop(int32_t id) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_channels.find(id);
        if (found == m_channels.end())
            return;
        const ALuint source = found->second.source;
        // Rewound to the initial state, so that a channel that takes the
        // source next waits rather than looks finished.
        alSourceRewind(source);
        alSourcei(source, AL_BUFFER, 0);
        if (const sStream* stream = found->second.stream.get())
            alDeleteBuffers(static_cast<ALsizei>(stream->buffers.size()), stream->buffers.data());
        m_idle.push_back(source);
        m_channels.erase(found);
    }

    void pause(int32_t id, bool pause) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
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
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const sChannel* channel = find(id);
        if (!channel)
            return eChannelStatus::stopped;
        if (channel->paused)
            return eChannelStatus::paused;
        if (channel->held || state(*channel) == AL_PLAYING)
            return eChannelStatus::playing;
        // A stream whose queue ran dry for a moment plays on.
        if (channel->stream && channel->stream->running)
            return eChannelStatus::playing;
        return eChannelStatus::stopped;
    }

    int32_t getLength(int32_t id) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const sChannel* channel = find(id);
        if (!channel)
            return 0;
        const auto sample = m_samples.find(channel->sample);
        return sample == m_samples.end() ? 0 : sample->second.frames;
    }

    int32_t getPlayPosition(int32_t id) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const sChannel* channel = find(id);
        if (!channel)
            return 0;
        ALint offset = 0;
        alGetSourcei(channel->source, AL_SAMPLE_OFFSET, &offset);
        const sStream* stream = channel->stream.get();
        if (!stream)
            return offset;
        // The offset counts from the first buffer still queued; a finished
        // stream stands at its start, as a finished sample does.
        if (stream->queued.empty() || stream->frames <= 0)
            return 0;
        return static_cast<int32_t>((static_cast<int64_t>(stream->queued.front().start) + offset) % stream->frames);
    }

    void setPlayPosition(int32_t id, int32_t position) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        sChannel* channel = find(id);
        if (!channel)
            return;
        const int32_t last = std::max(getLength(id) - 1, 0);
        if (channel->stream) {
            restream(*channel, std::clamp(position, 0, last));
            return;
        }
        alSourcei(channel->source, AL_SAMPLE_OFFSET, std::clamp(position, 0, last));
        alGetError();
    }

    void setVolume(int32_t id, int32_t volume) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        sChannel* channel = find(id);
        if (!channel)
            return;
        channel->volume = clampPercent(volume);
        alSourcef(channel->source, AL_GAIN, static_cast<float>(channel->volume) / 100.0f);
    }

    int32_t getVolume(int32_t id) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const sChannel* channel = find(id);
        return channel ? channel->volume : 0;
    }

    // On a circle round the listener, so that the distance, and with it the
    // loudness, does not change with the pan. Stereo samples play as they
    // are (OpenAL places only mono ones).
    void setPan(int32_t id, int32_t pan) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        sChannel* channel = find(id);
        if (!channel)
            return;
        channel->pan = clampPercent(pan);
        const float x = static_cast<float>(channel->pan - 50) / 50.0f;
        alSource3f(channel->source, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    }

    int32_t getPan(int32_t id) override
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const sChannel* channel = find(id);
        return channel ? channel->pan : 0;
    }

private:
    struct sSample {
        // 0 for a sample played as a stream of its file.
        ALuint buffer = 0;
        int32_t frequency = 0;
        int32_t frames = 0;
        int32_t channels = 0;
        std::shared_ptr<const std::vector<unsigned char>> file;
    };

    struct sQueued {
        ALuint buffer = 0;
        // The frame of the sound the buffer begins with.
        int32_t start = 0;
    };

    // A channel's reading of a streamed sample.
    struct sStream {
        std::unique_ptr<cSoundStream> reader;
        std::array<ALuint, streamBuffers> buffers{};
        // The buffers on the source, in playing order.
        std::deque<sQueued> queued;
        // The frame the reader stands at.
        int32_t next = 0;
        int32_t frames = 0;
        ALenum format = AL_FORMAT_STEREO16;
        int32_t frequency = 0;
        bool loop = false;
        // The reader has given all (a stream that does not loop).
        bool ended = false;
        // All of it has played.
        bool finished = false;
        // Started and not finished: a source stopped for want of buffers
        // is started again.
        bool running = false;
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
        std::unique_ptr<sStream> stream;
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
        if (channel.stream)
            channel.stream->running = !channel.stream->finished;
        if (m_pausedAll) {
            channel.held = true;
            return;
        }
        alSourcePlay(channel.source);
    }

    std::unique_ptr<sStream> openStream(const sSample& sample, bool loop)
    {
        std::string error;
        auto stream = std::make_unique<sStream>();
        stream->reader = cSoundStream::open(sample.file, error);
        if (!stream->reader)
            return nullptr;
        alGetError();
        alGenBuffers(static_cast<ALsizei>(stream->buffers.size()), stream->buffers.data());
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        stream->frames = sample.frames;
        stream->frequency = sample.frequency;
        stream->format = sample.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        stream->loop = loop;
        return stream;
    }

    // Decodes the next piece into the buffer and queues it; a looping
    // stream that reaches its end reads on from its start into the same
    // buffer. False when nothing is left.
    bool queueNext(sChannel& channel, ALuint buffer)
    {
        sStream& stream = *channel.stream;
        if (stream.ended)
            return false;
        const std::size_t channels = stream.format == AL_FORMAT_MONO16 ? 1 : 2;
        // The reader refuses rates above 384 kHz: a buffer of 768,000 bytes at most.
        const auto streamChunkFrames =
            static_cast<std::size_t>(std::max<int64_t>(int64_t{stream.frequency} * streamChunkMs / 1000, 1));
        m_pcm.resize(streamChunkFrames * channels);
        const int32_t start = stream.next;
        std::size_t got = 0;
        for (int turns = 0; got < streamChunkFrames && turns < 2; ++turns) {
            const std::size_t n = stream.reader->read(m_pcm.data() + got * channels, streamChunkFrames - got);
            got += n;
            stream.next += static_cast<int32_t>(n);
            if (got < streamChunkFrames) {
                if (!stream.loop || !stream.reader->seek(0))
                    break;
                stream.next = 0;
            }
        }
        if (got == 0) {
            stream.ended = true;
            return false;
        }
        if (!stream.loop && got < streamChunkFrames)
            stream.ended = true;
        alBufferData(buffer, stream.format, m_pcm.data(), static_cast<ALsizei>(got * channels * sizeof(int16_t)),
                     stream.frequency);
        alSourceQueueBuffers(channel.source, 1, &buffer);
        stream.queued.push_back({buffer, start});
        return true;
    }

    // Every buffer of the stream that is not queued, queued.
    void queueAll(sChannel& channel)
    {
        sStream& stream = *channel.stream;
        for (ALuint buffer : stream.buffers) {
            const bool queued = std::any_of(stream.queued.begin(), stream.queued.end(),
                                            [&](const sQueued& q) { return q.buffer == buffer; });
            if (!queued && !queueNext(channel, buffer))
                break;
        }
    }

    // The stream read again from `position`, keeping whether it played,
    // was paused or waited.
    void restream(sChannel& channel, int32_t position)
    {
        sStream& stream = *channel.stream;
        const ALint was = state(channel);
        alSourceRewind(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        stream.queued.clear();
        stream.ended = false;
        stream.finished = false;
        stream.reader->seek(position);
        stream.next = position;
        queueAll(channel);
        if (was == AL_PLAYING || was == AL_PAUSED)
            alSourcePlay(channel.source);
        if (was == AL_PAUSED)
            alSourcePause(channel.source);
    }

    // The played buffers of a stream, refilled; a source that ran dry is
    // started again, and one whose last buffer has played is finished.
    void feed(sChannel& channel)
    {
        sStream& stream = *channel.stream;
        ALint processed = 0;
        alGetSourcei(channel.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && !stream.queued.empty(); ++i) {
            ALuint buffer = stream.queued.front().buffer;
            alSourceUnqueueBuffers(channel.source, 1, &buffer);
            stream.queued.pop_front();
            queueNext(channel, buffer);
        }
        if (!stream.running || channel.paused || channel.held || m_pausedAll || state(channel) == AL_PLAYING)
            return;
        if (stream.queued.empty()) {
            stream.running = false;
            stream.finished = true;
            return;
        }
        alSourcePlay(channel.source);
    }

    void startFeeder()
    {
        if (m_feeder.joinable())
            return;
        m_feeder = std::thread([this] {
            std::unique_lock<std::recursive_mutex> lock(m_mutex);
            while (!m_quit) {
                for (auto& [id, channel] : m_channels)
                    if (channel.stream)
                        feed(channel);
                m_wake.wait_for(lock, feederPause, [this] { return m_quit; });
            }
        });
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
            if (!channel.paused && !channel.held && state(channel) == AL_STOPPED
                && (!channel.stream || channel.stream->finished))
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
    // The calls and the feeder's rounds; recursive, as calls call calls.
    std::recursive_mutex m_mutex;
    std::condition_variable_any m_wake;
    std::thread m_feeder;
    bool m_quit = false;
    // The feeder's decoding room.
    std::vector<int16_t> m_pcm;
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
    // Sources for the pool and no more, and no sends of effects, which the
    // game does not use. OpenAL Soft 1.19 still makes its 256 voices with
    // their mixing state (about 7.8 MB) whatever the sources, the output
    // rate or the refresh asked for here or in its configuration.
    constexpr ALCint voices = static_cast<ALCint>(maxSources);
    const ALCint attributes[] = {ALC_MONO_SOURCES, voices, ALC_STEREO_SOURCES, voices, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* context = device ? alcCreateContext(device, attributes) : nullptr;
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
