// A pack file from the data or common folder: enumeration and member reads
// must end in data or in an engine error, never in a crash or a hang.
#include "engine/core/engineString.h"
#include "engine/core/packFile.h"
#include "engine/core/packFinder.h"
#include "engine/core/resource.h"
#include "engine/platform/system.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// The archive lives in a memory file, reached by path like any pack.
struct sMemoryArchive {
    int fd = -1;
    std::string path;

    sMemoryArchive()
    {
        fd = ::memfd_create("fuzz.pack", MFD_CLOEXEC);
        if (fd < 0)
            std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
        Engine::platform::setMessageBoxSink([](const std::string&, const std::string&) {});
    }

    void fill(const uint8_t* data, size_t size)
    {
        if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
            std::abort();
    }
};

// Enough members to reach every path; more would only repeat them slowly.
constexpr size_t kMaxMembers = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static sMemoryArchive archive;
    archive.fill(data, size);
    const std::wstring widePath(archive.path.begin(), archive.path.end());

    std::vector<std::string> names;
    try {
        unzFile handle = Engine::packFinderOpen(widePath);
        try {
            std::string name;
            for (bool more = Engine::packFinderFirst(handle, name); more && names.size() < kMaxMembers;
                 more = Engine::packFinderNext(handle, name))
                names.push_back(name);
        } catch (const std::string&) {
        }
        Engine::packFinderClose(handle);
    } catch (const std::wstring&) {
        return 0;
    } catch (const Engine::cStringA&) {
    }

    for (const std::string& name : names) {
        try {
            Engine::cPackFile file(archive.path, name);
            // A member may claim gigabytes; the engine's whole-file reads
            // refuse such a size before reading, so only what they would
            // read is read here.
            if (file.getSize() > Engine::maxFileBytes(Engine::eResourceType::Unknown))
                continue;
            std::vector<char> bytes(file.getSize());
            if (file.read(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
                std::abort();
            file.seek(-1, 2);
            char last;
            if (!bytes.empty() && (file.read(&last, 1) != 1 || last != bytes.back()))
                std::abort();
        } catch (const Engine::cStringA&) {
        }
    }
    return 0;
}
