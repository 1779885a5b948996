// The engine stack (engineStack.h) for tests of game helpers that reach the
// engine's services through their getters and step time themselves: the
// sound manager over a recording sound device whose journal the test reads,
// and frames that only move the manual clock and the frame timer, so that a
// test updates what it made by hand and nothing else runs between its
// steps. The constants let a frame of up to a second count whole.
#pragma once

#include "engine/core/timer.h"
#include "tests/support/engineStack.h"
#include "tests/support/recordingSoundDevice.h"
#include "tests/support/testFiles.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rwtest {

class GameTest : public EngineStack {
protected:
    void TearDown() override
    {
        m_timer = nullptr;
        EngineStack::TearDown();
    }

    void writeData(const std::string& relative, std::string_view bytes) { writeFile(dataDir() / relative, bytes); }

    // The engine over the data folder as it is now, with plain constants
    // and settings.
    void startEngine()
    {
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/><graphics/>"
                  "<Time MinFps=\"1\" MaxFps=\"1000\"/></main>");
        writeFile(dataDir() / "sys/settings.xml", "<main><graphics/></main>");
        StackOptions options;
        options.soundDevice = [this] { return std::make_unique<RecordingSoundDevice>(m_soundJournal); };
        EngineStack::startEngine(options);
        m_timer = Engine::getTimer();
    }

    // One frame of that many milliseconds of the manual clock, taken by the
    // frame timer alone.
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
    Engine::cTimer* m_timer = nullptr;
};

} // namespace rwtest
