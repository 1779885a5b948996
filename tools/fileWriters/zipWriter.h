// Zip archives written with minizip's own writer, as the packs of the data
// folder are: members stored or deflated, in the order given. Failures
// throw std::runtime_error naming the archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rwtools {

// Compression methods of a member.
constexpr int zipStored = 0;
constexpr int zipDeflated = 8;

struct sZipMember {
    sZipMember(std::string name_, std::string data_, int method_ = zipDeflated,
               std::optional<uint32_t> claimedSize_ = {})
        : name(std::move(name_)), data(std::move(data_)), method(method_), claimedSize(claimedSize_)
    {
    }

    std::string name;
    std::string data;
    int method = zipDeflated;
    // The uncompressed size the directory records instead of the true one
    // (the member is then stored as it is, with a zero checksum): what a
    // damaged or hostile archive claims.
    std::optional<uint32_t> claimedSize;
};

// Adds members one at a time, so that large archives need not be held in
// memory; the archive is complete after close() (or the destructor).
class cZipWriter {
public:
    // Creates the archive (and its folder), over any file of that name.
    explicit cZipWriter(const std::filesystem::path& path);
    ~cZipWriter();
    cZipWriter(const cZipWriter&) = delete;
    cZipWriter& operator=(const cZipWriter&) = delete;

    void add(const sZipMember& member);
    void add(const std::string& name, const std::string& data, int method = zipDeflated);
    void close();

private:
    [[noreturn]] void fail(const char* what);

    std::filesystem::path m_path;
    void* m_zip = nullptr;
};

void writeZip(const std::filesystem::path& path, const std::vector<sZipMember>& members);

} // namespace rwtools
