// Reading every member of a 20 MB archive through the engine's pack
// streams, against one bare minizip walk over the same archive.
#include "engine/core/packFile.h"
#include "engine/core/packFinder.h"
#include "tools/fileWriters/zipWriter.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>

#include <cstdlib>
#include <filesystem>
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

} // namespace

BENCHMARK(throughStreams)->Name("zip_read_20MB/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(bareMinizip)->Name("zip_read_20MB/reference")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
