// A recording sound device beneath the sound manager for the tests of what
// plays sounds: it journals every call and keeps the channels' state as the
// device would.
#pragma once

#include "engine/media/soundResource.h"
#include "engine/platform/audio.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <vector>

namespace rwtest {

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

// The engine stack's sound device: one that journals into `journal`, which
// outlives the stack.
inline std::function<std::unique_ptr<Engine::platform::iSoundDevice>()> recordSoundsInto(
    std::vector<std::string>& journal)
{
    return [&journal] { return std::make_unique<RecordingSoundDevice>(journal); };
}

// Whether the journal shows `sound` played since the last call: the
// journal is emptied, so each call asks about what came after the last.
inline bool takePlayed(std::vector<std::string>& journal, const Engine::cSoundResource* sound)
{
    bool heard = false;
    for (const std::string& line : journal)
        if (line.rfind("play ", 0) == 0 && sound && std::stoi(line.substr(5)) == sound->getSampleId())
            heard = true;
    journal.clear();
    return heard;
}

} // namespace rwtest
