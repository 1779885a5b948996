// Reading every member of a 20 MB archive through the engine's pack
// streams, against one bare minizip walk over the same archive; and
// opening 500 members through the file system in an archive of 20,000
// members, against the same in an archive of 500, which should cost the
// same.
#include "engine/core/applicationDesc.h"
#include "engine/core/fileSystem.h"
#include "engine/core/packFile.h"
#include "engine/core/packFinder.h"
#include "tools/fileWriters/zipWriter.h"
#include "engine/core/utf.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct sArchive {
    std::string path;
    std::vector<std::string> names;
    uint64_t bytes = 0;

    sArchive()
    {
        path = (fs::temp_directory_path() / ("roadwright-bench-" + std::to_string(::getpid()) + ".pack")).string();
        rwtools::cZipWriter zip(path);
        // Mostly XML-like text that deflates well, and one member in four
        // stored incompressible bytes, as pictures are; 96 to 256 KB each.
        uint32_t seed = 1;
        for (int i = 0; bytes < (20u << 20); ++i) {
            const bool stored = i % 4 == 3;
            const std::size_t size = (96u << 10) + (i * 40503u) % (160u << 10);
            std::string data;
            data.reserve(size);
            while (data.size() < size) {
                if (stored) {
                    seed = seed * 1103515245u + 12345u;
                    data.push_back(static_cast<char>(seed >> 24));
                } else {
                    seed = seed * 1103515245u + 12345u;
                    data += "<Item id=\"" + std::to_string(seed % 10007) + "\" pos=\"" + std::to_string(seed % 800)
                            + "," + std::to_string(seed % 600) + "\">" + std::to_string(seed % 97) + "</Item>\n";
                }
            }
            data.resize(size);
            const std::string name = (stored ? "art/picture" : "layouts/screen") + std::to_string(i) + ".dat";
            zip.add(name, data, stored ? rwtools::zipStored : rwtools::zipDeflated);
            names.push_back(name);
            bytes += data.size();
        }
        zip.close();
    }
    ~sArchive() { fs::remove(path); }
};

const sArchive& archive()
{
    static const sArchive a;
    return a;
}

void throughStreams(benchmark::State& state)
{
    const sArchive& a = archive();
    std::vector<char> buffer;
    for (auto _ : state) {
        for (const std::string& name : a.names) {
            Engine::cPackFile file(a.path, name);
            buffer.resize(file.getSize());
            if (file.read(buffer.data(), file.getSize()) != buffer.size())
                state.SkipWithError("short read");
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.bytes));
}

void bareMinizip(benchmark::State& state)
{
    const sArchive& a = archive();
    std::vector<char> buffer;
    for (auto _ : state) {
        unzFile zip = unzOpen64(a.path.c_str());
        for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
            unz_file_info64 info;
            unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0);
            unzOpenCurrentFile(zip);
            buffer.resize(info.uncompressed_size);
            if (unzReadCurrentFile(zip, buffer.data(), static_cast<unsigned>(buffer.size())) != int(buffer.size()))
                state.SkipWithError("short read");
            unzCloseCurrentFile(zip);
            benchmark::DoNotOptimize(buffer.data());
        }
        unzClose(zip);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(a.bytes));
}

// A data folder holding one archive of `members` deflated members.
struct sPackTree {
    fs::path root;
    std::vector<std::string> names;

    explicit sPackTree(int members)
    {
        root = fs::temp_directory_path()
               / ("roadwright-bench-pack" + std::to_string(members) + "-" + std::to_string(::getpid()));
        fs::create_directories(root / "app/Data/sys");
        fs::create_directories(root / "xdg");
        std::FILE* constants = std::fopen((root / "app/Data/sys/constants.xml").c_str(), "wb");
        const std::string text = "<main><game app_directory=\"Bench\"/></main>";
        if (!constants || std::fwrite(text.data(), 1, text.size(), constants) != text.size())
            std::abort();
        std::fclose(constants);
        rwtools::cZipWriter zip(root / "app/Data/Big.pack");
        for (int i = 0; i < members; ++i) {
            const std::string name = "Art/Sub" + std::to_string(i % 50) + "/Member_" + std::to_string(i) + ".Xml";
            // About a kilobyte of text that deflates to half: with members of
            // a few bytes the whole small archive would lie in the tail that
            // the reader keeps in memory, which no real pack does.
            std::string data = "<Member Index=\"" + std::to_string(i) + "\">\n";
            for (uint32_t line = 0; data.size() < 1024; ++line)
                data += "  <Item id=\"" + std::to_string((i * 7919u + line * 104729u) % 100003u) + "\" at=\"" +
                        std::to_string((i + line) % 800) + "," + std::to_string((i * line) % 600) + "\"/>\n";
            data += "</Member>\n";
            zip.add(name, data);
            names.push_back(name);
        }
        zip.close();
    }
    ~sPackTree() { fs::remove_all(root); }
};

constexpr int kOpened = 500;

// Opens and reads kOpened members spread over the whole archive, through
// the file system (only one may exist at a time: each run starts its own).
void openMembers(benchmark::State& state, int members)
{
    static std::unique_ptr<sPackTree> trees[2];
    auto& tree = trees[members > kOpened];
    if (!tree)
        tree = std::make_unique<sPackTree>(members);
    ::setenv("XDG_DATA_HOME", (tree->root / "xdg").c_str(), 1);
    Engine::cApplicationDesc desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    Engine::cFileSystem files(desc, Engine::wideFromUtf8((tree->root / "app/").string()), "pack", nullptr);
    std::vector<std::string> paths;
    for (int i = 0; i < kOpened; ++i)
        paths.push_back(tree->names[static_cast<std::size_t>(i) * tree->names.size() / kOpened]);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        for (const std::string& path : paths) {
            if (files.readFile(path, bytes) == 0)
                state.SkipWithError("an empty read");
            benchmark::DoNotOptimize(bytes.data());
        }
    }
}

void openInLargePack(benchmark::State& state)
{
    openMembers(state, 20000);
}

void openInSmallPack(benchmark::State& state)
{
    openMembers(state, kOpened);
}

} // namespace

BENCHMARK(throughStreams)->Name("zip_read_20MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(bareMinizip)->Name("zip_read_20MB/reference")->Unit(benchmark::kMillisecond);
// The "reference" is the same work in an archive 40 times smaller: a ratio
// near 1 means opening a member does not grow with the archive.
BENCHMARK(openInLargePack)->Name("open_500_members_20000_vs_500/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(openInSmallPack)->Name("open_500_members_20000_vs_500/reference")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
