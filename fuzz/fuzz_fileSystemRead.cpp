// A pack in the data folder, as the file system indexes it and reads its
// members whole: what the index keeps of each member (its name, where its
// record lies) and the capped whole-file read must end in the member's
// bytes or in an engine error.
#include "fuzz/fileSystemTarget.h"

#include <vector>

namespace {

// Enough reads to reach every path; more would only repeat them slowly.
constexpr size_t kMaxReads = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto& folders = fuzzfiles::folders();
    folders.clearCommon();
    fuzzfiles::cFolders::write(folders.data() / "fuzz.pack", data, size);
    fuzzfiles::expectingEngineErrors([] {
        fuzzfiles::sServices services;
        std::vector<std::string> paths;
        services.files->listFiles("", paths, true);
        size_t reads = 0;
        for (const std::string& path : paths) {
            const auto entry = services.files->findEntry(path);
            if (!entry || entry->source != "fuzz.pack" || reads++ == kMaxReads)
                continue;
            fuzzfiles::expectingEngineErrors([&] {
                std::vector<uint8_t> bytes;
                const uint32_t got = services.files->readFile(path, bytes);
                if (got != bytes.size() || got > Engine::maxFileBytes(Engine::eResourceType::Unknown))
                    std::abort();
            });
        }
    });
    return 0;
}
