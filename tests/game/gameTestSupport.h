// What the game's tests share: the engine services a game helper reaches
// through its getters, headless. The file system, resources, constants and
// settings over the test's temp data folder, a render device on the
// recording graphics layer (800 x 600), the sound manager on a recording
// sound device whose journal the test reads, and the frame timer on the
// test's manual clock.
#pragma once

#include "engine/core/timer.h"
#include "engine/media/soundManager.h"
#include "tests/media/test_renderFixture.h"
#include "tests/media/test_soundFixtures.h"

#include <memory>
#include <string>
#include <vector>

namespace rwtest {

class GameTest : public RenderFixture {
protected:
    void TearDown() override
    {
        m_timer.reset();
        m_sounds.reset();
        stopServices();
        RenderFixture::TearDown();
    }

    void writeData(const std::string& relative, std::string_view bytes) { writeFile(dataDir() / relative, bytes); }

    // Every service, over the data folder as it is now.
    void startEngine()
    {
        startServices();
        startRecordingDevice();
        m_sounds = std::make_unique<Engine::cSoundManager>(std::make_unique<RecordingSoundDevice>(m_soundJournal));
        // Frames of up to a second, so a test's 0.1 s frame is taken whole.
        m_timer = std::make_unique<Engine::cTimer>(clock(), 1.0f, 1000.0f);
    }

    // One frame of that many milliseconds of the manual clock.
    void frame(uint32_t ms)
    {
        clock().advance(ms);
        m_timer->step();
    }

    // The sound device's calls since the last look.
    std::vector<std::string> soundCalls()
    {
        std::vector<std::string> calls;
        calls.swap(m_soundJournal);
        return calls;
    }

    // The "error" log so far; empty when nothing was logged.
    std::string errorLog() const
    {
        const std::filesystem::path path = commonDir() / "Roadwright/error.log";
        return std::filesystem::exists(path) ? readFile(path) : std::string();
    }

    std::vector<std::string> m_soundJournal;
    std::unique_ptr<Engine::cSoundManager> m_sounds;
    std::unique_ptr<Engine::cTimer> m_timer;
};

} // namespace rwtest
