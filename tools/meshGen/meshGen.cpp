// Writes the sample data set's mesh and its animation into the Data folder
// given as the only argument.
#include "tools/meshGen/sampleMesh.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

bool writeFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::error_code error;
    // A failure here goes unreported by itself: the file then cannot be opened, and the stream
    // check below catches it.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffered bytes, so a write that fails only at that point still shows in
    // the check.
    out.close();
    if (!out) {
        std::fprintf(stderr, "meshgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: meshgen <Data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    // The names carry the "Meshes/" subfolder, which writeFile creates. If the mesh fails, the
    // animation is not attempted.
    const bool written = writeFile(data / meshgen::benderMeshName, meshgen::benderMesh())
                         && writeFile(data / meshgen::benderAnimationName, meshgen::benderAnimation());
    return written ? 0 : 1;
}
