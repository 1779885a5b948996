// The file system's index: building it over 20,000 files in 500 folders,
// against a bare recursive directory walk of the same, and over two
// archives of 5,000 members, against a bare listing of their members
// through the same archive reader; opening 100,000 files by
// mixed-case paths through the index, against opening the exact paths
// directly; and index lookups against a bare hash map of the same keys, in
// a small and a large index.
#include "engine/core/applicationDesc.h"
#include "engine/core/diskFile.h"
#include "engine/core/fileSystem.h"
#include "engine/core/packFinder.h"
#include "engine/core/utf.h"
#include "tools/fileWriters/zipWriter.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
        std::abort();
    std::fclose(f);
}

void writeArchive(const fs::path& path, const std::string& folder, int members)
{
    rwtools::cZipWriter zip(path);
    for (int i = 0; i < members; ++i)
        zip.add(folder + "/Sub" + std::to_string(i % 50) + "/Member_" + std::to_string(i) + ".Xml",
                "<Member Index=\"" + std::to_string(i) + "\"/>");
    zip.close();
}

// An executable folder with its Data folder, and a common folder.
struct sTree {
    fs::path root;
    // Relative paths of the plain files, as on disk.
    std::vector<std::string> files;
    std::vector<std::string> archives;

    sTree(const char* name, int folders, int filesPerFolder, int archiveCount, int members)
    {
        root = fs::temp_directory_path() / ("roadwright-bench-" + std::string(name) + "-" + std::to_string(::getpid()));
        const fs::path data = root / "app/Data";
        fs::create_directories(data / "sys");
        fs::create_directories(root / "xdg");
        writeFile(data / "sys/constants.xml", "<main><game app_directory=\"Bench\"/></main>");
        for (int f = 0; f < folders; ++f) {
            char folder[32];
            std::snprintf(folder, sizeof folder, "Folder%03d", f);
            fs::create_directories(data / folder);
            for (int i = 0; i < filesPerFolder; ++i) {
                char file[64];
                std::snprintf(file, sizeof file, "%s/File_%05d.Xml", folder, f * filesPerFolder + i);
                writeFile(data / file, "<File/>");
                files.push_back(file);
            }
        }
        for (int a = 0; a < archiveCount; ++a) {
            const std::string archive = "Pack" + std::to_string(a) + ".pack";
            writeArchive(data / archive, "Packed" + std::to_string(a), members);
            archives.push_back(archive);
        }
    }
    ~sTree() { fs::remove_all(root); }

    std::string dataFolder() const { return (root / "app/Data").string() + "/"; }
};

const sTree& bigTree()
{
    static const sTree tree("big", 500, 40, 2, 5000);
    return tree;
}

// The two halves of the big tree apart, so that each is measured against
// the bare work of its own kind.
const sTree& foldersTree()
{
    static const sTree tree("folders", 500, 40, 0, 0);
    return tree;
}

const sTree& packsTree()
{
    static const sTree tree("packs", 0, 0, 2, 5000);
    return tree;
}

const sTree& smallTree()
{
    static const sTree tree("small", 25, 40, 0, 0);
    return tree;
}

// The file system over a tree, with the common folder beside it.
struct sStarted {
    Engine::cApplicationDesc desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<Engine::cFileSystem> files;

    explicit sStarted(const sTree& tree)
    {
        ::setenv("XDG_DATA_HOME", (tree.root / "xdg").c_str(), 1);
        files = std::make_unique<Engine::cFileSystem>(desc, Engine::wideFromUtf8((tree.root / "app/").string()),
                                                      "pack", nullptr);
    }
};

std::string mixedCase(std::string path, uint32_t seed)
{
    for (char& c : path) {
        seed = seed * 1103515245u + 12345u;
        if ((seed >> 16) & 1)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        else
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return path;
}

void indexOurs(benchmark::State& state, const sTree& tree)
{
    ::setenv("XDG_DATA_HOME", (tree.root / "xdg").c_str(), 1);
    Engine::cApplicationDesc desc{"Data", nullptr, nullptr, nullptr, nullptr, nullptr};
    const std::wstring app = Engine::wideFromUtf8((tree.root / "app/").string());
    for (auto _ : state) {
        Engine::cFileSystem files(desc, app, "pack", nullptr);
        benchmark::DoNotOptimize(&files);
    }
}

void walk(const std::string& folder, const std::string& relative, std::vector<std::string>& out)
{
    DIR* dir = ::opendir((folder + relative).c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        if (entry->d_type == DT_DIR)
            walk(folder, relative + entry->d_name + "/", out);
        else
            out.push_back(relative + entry->d_name);
    }
    ::closedir(dir);
}

void indexFolders(benchmark::State& state)
{
    indexOurs(state, foldersTree());
}

void walkFolders(benchmark::State& state)
{
    const std::string data = foldersTree().dataFolder();
    for (auto _ : state) {
        std::vector<std::string> names;
        walk(data, "", names);
        benchmark::DoNotOptimize(names.data());
    }
}

void indexPacks(benchmark::State& state)
{
    indexOurs(state, packsTree());
}

// The members listed through the archive reader the index uses, which is
// faster than minizip's own file access.
void listPacks(benchmark::State& state)
{
    const sTree& tree = packsTree();
    const std::string data = tree.dataFolder();
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const std::string& archive : tree.archives) {
            unzFile zip = Engine::openPackArchive(data + archive);
            char name[256];
            for (int more = unzGoToFirstFile(zip); more == UNZ_OK; more = unzGoToNextFile(zip)) {
                unz_file_info64 info;
                unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
                names.emplace_back(name);
            }
            unzClose(zip);
        }
        benchmark::DoNotOptimize(names.data());
    }
}

constexpr int kOpens = 100000;

void openOurs(benchmark::State& state)
{
    const sTree& tree = bigTree();
    sStarted started(tree);
    std::vector<std::string> paths;
    for (int i = 0; i < kOpens; ++i)
        paths.push_back(mixedCase(tree.files[static_cast<std::size_t>(i) % tree.files.size()], i));
    for (auto _ : state) {
        for (const std::string& path : paths) {
            std::unique_ptr<Engine::iFile> file = started.files->openFile(path);
            benchmark::DoNotOptimize(file.get());
        }
    }
}

void openReference(benchmark::State& state)
{
    const sTree& tree = bigTree();
    std::vector<std::string> paths;
    for (int i = 0; i < kOpens; ++i)
        paths.push_back(tree.dataFolder() + tree.files[static_cast<std::size_t>(i) % tree.files.size()]);
    for (auto _ : state) {
        for (const std::string& path : paths) {
            Engine::cDiskFile file(path, Engine::cDiskFile::GenericRead, Engine::cDiskFile::OpenExisting);
            benchmark::DoNotOptimize(&file);
        }
    }
}

// Index lookups against a bare hash map of the same keys, at two sizes.
// Both slow down as the keys outgrow the caches, so the index is compared
// with the map of its own size: the same ratio at both sizes means the
// index costs what a hash map costs, O(1).

// kOpens present paths of the tree, in mixed case.
std::vector<std::string> lookupPaths(const sTree& tree)
{
    std::vector<std::string> paths;
    std::mt19937 random(7);
    for (int i = 0; i < kOpens; ++i)
        paths.push_back(mixedCase(tree.files[random() % tree.files.size()], i));
    return paths;
}

void lookupOurs(benchmark::State& state, const sTree& tree)
{
    sStarted started(tree);
    std::vector<std::string> keys;
    started.files->listFiles("", keys, true);
    const std::vector<std::string> paths = lookupPaths(tree);
    for (auto _ : state) {
        int found = 0;
        for (const std::string& path : paths)
            found += started.files->exists(path);
        if (found != kOpens)
            state.SkipWithError("a path was not found");
    }
    state.counters["c_entries"] = static_cast<double>(keys.size());
}

// The map holds every key of the tree's index; a lookup lower-cases the
// path into one reused buffer, as the index must.
void lookupReference(benchmark::State& state, const sTree& tree)
{
    std::vector<std::string> keys;
    {
        sStarted started(tree);
        started.files->listFiles("", keys, true);
    }
    std::unordered_map<std::string, int> map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], static_cast<int>(i));
    const std::vector<std::string> paths = lookupPaths(tree);
    std::string key;
    for (auto _ : state) {
        int found = 0;
        for (const std::string& path : paths) {
            key.resize(path.size());
            for (std::size_t i = 0; i < path.size(); ++i) {
                const char c = path[i];
                key[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
            }
            found += map.find(key) != map.end();
        }
        if (found != kOpens)
            state.SkipWithError("a path was not found");
    }
}

} // namespace

BENCHMARK(indexFolders)->Name("index_20000_files/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(walkFolders)->Name("index_20000_files/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(indexPacks)->Name("index_2x5000_members/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(listPacks)->Name("index_2x5000_members/reference")->Unit(benchmark::kMillisecond);
BENCHMARK(openOurs)->Name("open_100000_mixed_case/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(openReference)->Name("open_100000_mixed_case/reference")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lookupOurs, small, smallTree())->Name("lookup_1000_entries/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lookupReference, small, smallTree())
    ->Name("lookup_1000_entries/reference")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lookupOurs, big, bigTree())->Name("lookup_30000_entries/ours")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(lookupReference, big, bigTree())
    ->Name("lookup_30000_entries/reference")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
