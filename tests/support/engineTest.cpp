#include "tests/support/engineTest.h"

#include "engine/core/atomicFile.h"
#include "engine/core/playerNotice.h"
#include "engine/platform/system.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace rwtest {

namespace {

std::vector<MessageBoxRecord> g_boxes;

void recordBox(const std::string& caption, const std::string& text)
{
    g_boxes.push_back({caption, text});
}

} // namespace

void EngineTest::SetUp()
{
    std::random_device rd;
    m_root = fs::temp_directory_path() / ("roadwright-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    m_work = m_root / "work";
    m_data = m_root / "Data";
    m_common = m_root / "xdg";
    fs::create_directories(m_work);
    fs::create_directories(m_data);
    fs::create_directories(m_common);

    m_oldCwd = fs::current_path();
    fs::current_path(m_work);

    if (const char* old = std::getenv("XDG_DATA_HOME")) {
        m_hadXdg = true;
        m_oldXdg = old;
    }
    ::setenv("XDG_DATA_HOME", m_common.c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("ALSOFT_DRIVERS", "null", 1);

    g_boxes.clear();
    Engine::platform::setMessageBoxSink(recordBox);
    Engine::platform::takeQuitRequest();
    // A notice an earlier test showed is shown again, as in a new run.
    Engine::forgetShownNotices();
    m_logs = std::make_unique<Engine::cLogManager>();
    // A flush to the disk only matters when the machine stops before the
    // disk has the data, which no test does: the saves of the programs'
    // tests would otherwise wait on the disk thousands of times. A test of
    // the flush itself installs its own calls.
    Engine::sAtomicFileCalls calls = Engine::systemAtomicFileCalls();
    calls.fsync = [](int) { return 0; };
    Engine::setAtomicFileCalls(calls);
}

void EngineTest::TearDown()
{
    m_logs.reset();
    Engine::setAtomicFileCalls(Engine::systemAtomicFileCalls());
    Engine::platform::setMessageBoxSink(nullptr);
    Engine::platform::takeQuitRequest();
    if (m_hadXdg)
        ::setenv("XDG_DATA_HOME", m_oldXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    fs::current_path(m_oldCwd);
    std::error_code ec;
    fs::remove_all(m_root, ec);
}

void EngineTest::writeFile(const fs::path& path, std::string_view bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write test file " + path.string());
}

std::string EngineTest::readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read test file " + path.string());
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::vector<MessageBoxRecord>& EngineTest::messageBoxes()
{
    return g_boxes;
}

std::string utf16le(std::u16string_view text, bool bom)
{
    std::string bytes;
    if (bom)
        bytes += "\xFF\xFE";
    for (char16_t u : text) {
        bytes.push_back(static_cast<char>(u & 0xFF));
        bytes.push_back(static_cast<char>(u >> 8));
    }
    return bytes;
}

} // namespace rwtest
