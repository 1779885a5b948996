// A pack in the data folder, as the file system indexes it and reads its
// members whole: what the index keeps of each member (its name, where its
// record lies) and the capped whole-file read must end in the member's
// bytes or in an engine error. The members' names, written again as files
// of a folder on disk, are indexed as the disk's names are (lowered eight
// bytes at a time, their capitals kept apart): each comes back under the
// very name it has on disk.
#include "engine/core/paths.h"
#include "fuzz/fileSystemTarget.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

// Enough reads to reach every path; more would only repeat them slowly.
constexpr size_t kMaxReads = 16;
// The folder of the data folder that the names are written into.
constexpr const char* kNamesFolder = "named/";

// Whether the disk's index lists a file of that name as it is: every part
// named, none hidden (a dot first), and no archive.
bool listedAsItIs(const std::string& name)
{
    const std::string lowered = Engine::lowerAscii(name);
    if (lowered.ends_with(".pack"))
        return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = std::string_view(name).substr(start, end - start);
        if (part.empty() || part.front() == '.')
            return false;
        if (end == std::string::npos)
            return true;
        start = end + 1;
    }
}

// The names written as empty files under the names folder, those the disk
// takes and lists as they are (a name that is also a folder of another, or
// too long, is not written).
std::vector<std::string> writeNames(const std::vector<std::string>& names)
{
    const fuzzfiles::fs::path folder = fuzzfiles::folders().data() / kNamesFolder;
    std::error_code ignored;
    fuzzfiles::fs::remove_all(folder, ignored);
    std::vector<std::string> written;
    for (const std::string& name : names) {
        if (!listedAsItIs(name))
            continue;
        const fuzzfiles::fs::path path = folder / name;
        std::error_code failed;
        fuzzfiles::fs::create_directories(path.parent_path(), failed);
        if (failed || fuzzfiles::fs::exists(path, failed))
            continue;
        std::ofstream out(path, std::ios::binary);
        if (out)
            written.push_back(name);
    }
    return written;
}

// Each name written comes back from the disk's index as it is on disk,
// unless another differs from it in case only (then one of them serves).
void expectDiskNames(const std::vector<std::string>& written)
{
    std::map<std::string, int> spellings;
    for (const std::string& name : written)
        ++spellings[Engine::lowerAscii(name)];
    fuzzfiles::sServices services;
    for (const std::string& name : written) {
        if (spellings[Engine::lowerAscii(name)] != 1)
            continue;
        const std::string path = kNamesFolder + name;
        const auto entry = services.files->findEntry(path);
        if (!entry || entry->real != path || !services.files->findEntry(Engine::lowerAscii(path)))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& folders = fuzzfiles::folders();
    folders.clearCommon();
    fuzzfiles::cFolders::write(folders.data() / "fuzz.pack", data, size);
    std::vector<std::string> members;
    fuzzfiles::expectingEngineErrors([&] {
        fuzzfiles::sServices services;
        std::vector<std::string> paths;
        services.files->listFiles("", paths, true);
        size_t reads = 0;
        for (const std::string& path : paths) {
            const auto entry = services.files->findEntry(path);
            if (!entry || entry->source != "fuzz.pack" || reads++ == kMaxReads)
                continue;
            members.push_back(entry->real);
            fuzzfiles::expectingEngineErrors([&] {
                std::vector<uint8_t> bytes;
                const uint32_t got = services.files->readFile(path, bytes);
                if (got != bytes.size() || got > Engine::maxFileBytes(Engine::eResourceType::Unknown))
                    std::abort();
            });
        }
    });
    // Without the pack, so that the names are the disk's alone.
    std::error_code ignored;
    fuzzfiles::fs::remove(folders.data() / "fuzz.pack", ignored);
    fuzzfiles::expectingEngineErrors([&] { expectDiskNames(writeNames(members)); });
    return 0;
}
