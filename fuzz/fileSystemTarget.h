// What the fuzz targets that read through the file system share: a data
// folder and a common folder in a temp folder made once per process, and
// the services started over them for each input. The input lands where the
// program would find such a file; the readers must end in data or in one
// of the engine's errors, never in a crash, a hang or a leak.
#pragma once

#include "engine/core/applicationDesc.h"
#include "engine/core/constants.h"
#include "engine/core/engineString.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/platform/system.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace fuzzfiles {

namespace fs = std::filesystem;

class cFolders {
public:
    cFolders()
    {
        std::string pattern = (base() / "roadwright-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        fs::create_directories(data() / "sys");
        write(data() / "sys/constants.xml",
              "<main><game app_directory=\"Fuzz\" window_title=\"Fuzz\" profiles=\"profiles\"/></main>");
        ::setenv("XDG_DATA_HOME", (m_root / "xdg").c_str(), 1);
        Engine::platform::setMessageBoxSink([](const std::string&, const std::string&) {});
    }
    ~cFolders() { fs::remove_all(m_root); }

    // The folders lie in memory (/dev/shm, where the system has it): the
    // readers and writers of the engine sync and list folders at every
    // input, which on a disk costs tens of milliseconds and keeps a target
    // at a few dozen inputs a second.
    static fs::path base()
    {
        std::error_code ignored;
        if (fs::is_directory("/dev/shm", ignored) && ::access("/dev/shm", W_OK | X_OK) == 0)
            return "/dev/shm";
        return fs::temp_directory_path();
    }

    fs::path app() const { return m_root / "app"; }
    fs::path data() const { return m_root / "app/Data"; }
    fs::path common() const { return m_root / "xdg/Fuzz"; }

    static void write(const fs::path& path, const void* bytes, size_t size)
    {
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
        if (!out)
            std::abort();
    }
    static void write(const fs::path& path, const std::string& bytes) { write(path, bytes.data(), bytes.size()); }

    // What an earlier input left in the common folder (written documents,
    // damaged copies set aside) goes.
    void clearCommon() const
    {
        std::error_code ignored;
        fs::remove_all(common(), ignored);
    }

private:
    fs::path m_root;
};

inline cFolders& folders()
{
    static cFolders made;
    return made;
}

// The file system, resource manager and constants over the folders as they
// are when it is made.
struct sServices {
    Engine::cApplicationDesc desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Engine::cFileSystem> files;
    std::unique_ptr<Engine::cResourceManager> resources;
    std::unique_ptr<Engine::cConstants> constants;

    sServices()
    {
        files = std::make_unique<Engine::cFileSystem>(desc, Engine::wideFromUtf8(folders().app().string() + "/"),
                                                      "pack", nullptr);
        resources = std::make_unique<Engine::cResourceManager>();
        constants = std::make_unique<Engine::cConstants>("sys/constants.xml");
    }
    ~sServices()
    {
        constants.reset();
        resources.reset();
        files.reset();
    }
};

// Runs the call; the engine's own errors are ordinary outcomes for
// damaged input, anything else escapes as a fault.
template <class F>
void expectingEngineErrors(F&& call)
{
    try {
        call();
    } catch (const std::string&) {
    } catch (const std::wstring&) {
    } catch (const char*) {
    } catch (const wchar_t*) {
    }
}

} // namespace fuzzfiles
