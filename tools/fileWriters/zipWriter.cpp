/*
 * Writes zip archives through minizip: the constructor opens the file, each add() begins, fills
 * and ends one member, and close() writes the directory. A failed step throws with the archive's
 * path.
 */
#include "tools/fileWriters/zipWriter.h"

#include <minizip/zip.h>

#include <stdexcept>

namespace rwtools {

cZipWriter::cZipWriter(const std::filesystem::path& path) : m_path(path)
{
    // A folder that cannot be made shows up as a failed open just below, so its error is dropped
    // here.
    std::error_code ignored;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ignored);
    m_zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!m_zip)
        fail("cannot be created");
}

cZipWriter::~cZipWriter()
{
    // The result is dropped because a destructor must not throw; call close() to learn of a
    // failure.
    if (m_zip)
        zipClose(m_zip, nullptr);
}

void cZipWriter::fail(const char* what)
{
    throw std::runtime_error("zip archive " + m_path.string() + ": " + what);
}

void cZipWriter::add(const std::string& name, const std::string& data, int method)
{
    add(sZipMember{name, data, method, {}});
}

void cZipWriter::add(const sZipMember& member)
{
    if (!m_zip)
        fail("already closed");
    zip_fileinfo info{};
    // A claimed size overrides the member's method: 3 bytes claiming 1000 are stored as 3 bytes,
    // with 1000 recorded.
    const bool raw = member.claimedSize.has_value();
    const int method = raw ? zipStored : member.method;
    if (zipOpenNewFileInZip2(m_zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                             method == zipStored ? 0 : Z_DEFAULT_COMPRESSION, raw ? 1 : 0)
        != ZIP_OK)
        fail(("cannot begin member " + member.name).c_str());
    if (zipWriteInFileInZip(m_zip, member.data.data(), static_cast<unsigned>(member.data.size())) != ZIP_OK)
        fail(("cannot write member " + member.name).c_str());
    const int closed = raw ? zipCloseFileInZipRaw(m_zip, *member.claimedSize, 0) : zipCloseFileInZip(m_zip);
    if (closed != ZIP_OK)
        fail(("cannot end member " + member.name).c_str());
}

void cZipWriter::close()
{
    void* zip = m_zip;
    // Cleared first, so that after a failure the destructor does not close the handle again.
    m_zip = nullptr;
    if (zip && zipClose(zip, nullptr) != ZIP_OK)
        fail("cannot be finished");
}

void writeZip(const std::filesystem::path& path, const std::vector<sZipMember>& members)
{
    cZipWriter zip(path);
    for (const sZipMember& member : members)
        zip.add(member);
    zip.close();
}

} // namespace rwtools
