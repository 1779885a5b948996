// What the sound tests share: sample files made in the test, and a
// recording sound device beneath the manager that journals every call and
// keeps the channels' state as the device would.
#pragma once

#include "engine/platform/audio.h"

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rwtest {

// A sine tone, interleaved over the channels, in 16-bit samples.
inline std::vector<int16_t> toneSamples(int frames, int rate, double frequency, double amplitude, int channels = 1)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<std::size_t>(frames * channels));
    for (int i = 0; i < frames; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * 3.14159265358979323846 * frequency * i / rate);
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return samples;
}

inline void putLe(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The bytes of a 16-bit PCM WAV file.
inline std::string wavBytes(int rate, int channels, const std::vector<int16_t>& samples)
{
    const auto dataSize = static_cast<uint32_t>(samples.size() * 2);
    std::string out = "RIFF";
    putLe(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<uint32_t>(channels), 2);
    putLe(out, static_cast<uint32_t>(rate), 4);
    putLe(out, static_cast<uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out += "data";
    putLe(out, dataSize, 4);
    for (int16_t s : samples)
        putLe(out, static_cast<uint16_t>(s), 2);
    return out;
}

// Journals "call args" lines; channels keep a status that follows start,
// pause and stop as the real device's would (without ever finishing).
class RecordingSoundDevice final : public Engine::platform::iSoundDevice {
public:
    explicit RecordingSoundDevice(std::vector<std::string>& journal) : m_journal(journal) {}
    ~RecordingSoundDevice() override { note("close"); }

    int32_t loadSample(const Engine::platform::sDecodedSound& sound) override
    {
        const int32_t id = ++m_lastSample;
        m_frequencies[id] = sound.frequency;
        note("loadSample " + std::to_string(id) + " " + std::to_string(sound.frequency) + " " +
             std::to_string(sound.channels) + " " + std::to_string(sound.samples.size()));
        return id;
    }
    void unloadSample(int32_t sample) override { note("unloadSample " + std::to_string(sample)); }
    int32_t getSampleFrequency(int32_t sample) override { return m_frequencies.count(sample) ? m_frequencies[sample] : 0; }

    int32_t play(int32_t sample, bool loop, int32_t group, bool start, int32_t volume, int32_t frequency,
                 int32_t pan) override
    {
        note("play " + std::to_string(sample) + " loop " + std::to_string(loop) + " group " + std::to_string(group) +
             " start " + std::to_string(start) + " volume " + std::to_string(volume) + " frequency " +
             std::to_string(frequency) + " pan " + std::to_string(pan));
        if (nextPlayResult < 0)
            return nextPlayResult;
        const int32_t id = ++m_lastChannel;
        m_status[id] = start ? Engine::platform::eChannelStatus::playing : Engine::platform::eChannelStatus::stopped;
        m_volume[id] = volume;
        return id;
    }
    void setGroupVolume(int32_t group, int32_t volume) override
    {
        note("setGroupVolume " + std::to_string(group) + " " + std::to_string(volume));
    }
    void pauseAll(bool pause) override { note("pauseAll " + std::to_string(pause)); }
    void stopAll() override { note("stopAll"); }
    void start(int32_t channel) override
    {
        note("start " + std::to_string(channel));
        m_status[channel] = Engine::platform::eChannelStatus::playing;
    }
    void stop(int32_t channel) override
    {
        note("stop " + std::to_string(channel));
        m_status.erase(channel);
    }
    void pause(int32_t channel, bool pause) override
    {
        note("pause " + std::to_string(channel) + " " + std::to_string(pause));
        if (pause)
            m_status[channel] = Engine::platform::eChannelStatus::paused;
        else if (m_status[channel] == Engine::platform::eChannelStatus::paused)
            m_status[channel] = Engine::platform::eChannelStatus::playing;
    }
    Engine::platform::eChannelStatus getStatus(int32_t channel) override
    {
        const auto found = m_status.find(channel);
        return found == m_status.end() ? Engine::platform::eChannelStatus::stopped : found->second;
    }
    int32_t getLength(int32_t) override { return 0; }
    int32_t getPlayPosition(int32_t) override { return 0; }
    void setPlayPosition(int32_t channel, int32_t position) override
    {
        note("setPlayPosition " + std::to_string(channel) + " " + std::to_string(position));
    }
    void setVolume(int32_t channel, int32_t volume) override
    {
        note("setVolume " + std::to_string(channel) + " " + std::to_string(volume));
        m_volume[channel] = volume;
    }
    int32_t getVolume(int32_t channel) override { return m_volume[channel]; }
    void setPan(int32_t channel, int32_t pan) override
    {
        note("setPan " + std::to_string(channel) + " " + std::to_string(pan));
    }
    int32_t getPan(int32_t) override { return 50; }

    // The answer of the next plays when negative.
    int32_t nextPlayResult = 0;

private:
    void note(std::string line) { m_journal.push_back(std::move(line)); }

    std::vector<std::string>& m_journal;
    std::map<int32_t, int32_t> m_frequencies;
    std::map<int32_t, Engine::platform::eChannelStatus> m_status;
    std::map<int32_t, int32_t> m_volume;
    int32_t m_lastSample = 0;
    int32_t m_lastChannel = 0;
};

} // namespace rwtest
