// The shared test harness. Every test that touches engine services derives
// its fixture from EngineTest: it gets
//  - a fresh temp folder as the working folder (logs land there),
//  - a temp data folder and a temp common folder (XDG_DATA_HOME), so no
//    test ever reads or writes the real user folders,
//  - the headless drivers: SDL's offscreen video (a real OpenGL context on
//    Mesa) and OpenAL Soft's null device,
//  - a manual clock that only moves when the test says so,
//  - the program's log manager and a message-box sink that records boxes.
#pragma once

#include "engine/core/log.h"
#include "engine/platform/clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rwtest {

// Time under the test's control: sleeping advances it at once, nothing waits.
class ManualClock final : public Engine::platform::iClock {
public:
    uint32_t nowMs() override { return m_now; }
    void sleepMs(uint32_t ms) override
    {
        m_now += ms;
        ++m_sleeps;
        m_lastSleep = ms;
    }
    void yield() override { ++m_yields; }

    void advance(uint32_t ms) { m_now += ms; }
    void set(uint32_t ms) { m_now = ms; }

    uint32_t sleeps() const { return m_sleeps; }
    uint32_t lastSleep() const { return m_lastSleep; }
    uint32_t yields() const { return m_yields; }

private:
    uint32_t m_now = 1000;
    uint32_t m_sleeps = 0;
    uint32_t m_lastSleep = 0;
    uint32_t m_yields = 0;
};

struct MessageBoxRecord {
    std::string caption;
    std::string text;
};

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Folders of this test; all removed afterwards.
    const std::filesystem::path& workDir() const { return m_work; }
    const std::filesystem::path& dataDir() const { return m_data; }
    // $XDG_DATA_HOME of this test.
    const std::filesystem::path& commonDir() const { return m_common; }

    // Writes bytes to a file under `root`, creating folders on the way.
    static void writeFile(const std::filesystem::path& path, std::string_view bytes);
    static std::string readFile(const std::filesystem::path& path);

    ManualClock& clock() { return m_clock; }
    // Message boxes shown since the test began.
    static const std::vector<MessageBoxRecord>& messageBoxes();

private:
    std::filesystem::path m_root, m_work, m_data, m_common, m_oldCwd;
    std::string m_oldXdg;
    bool m_hadXdg = false;
    ManualClock m_clock;
    std::unique_ptr<Engine::cLogManager> m_logs;
};

// Bytes of a UTF-16LE text with or without the FF FE mark, for comparing files.
std::string utf16le(std::u16string_view text, bool bom);

} // namespace rwtest
