// A stream on a file of the disk, over a POSIX file descriptor.
//
// Files are opened binary and shared (no locks). Access takes the bits the
// engine's callers pass: read alone opens read-only, write alone
// write-only, both read-write (neither counts as read). Disposition
// CreateAlways creates or truncates the file with read and write permission
// (before the umask); every other value needs the file to exist.
#pragma once

#include "engine/core/file.h"

#include <cstdint>
#include <string>

namespace Engine {

class cDiskFile final : public iFile {
public:
    enum eAccess : uint32_t { GenericRead = 0x80000000u, GenericWrite = 0x40000000u };
    enum eDisposition : uint32_t { CreateAlways = 2, OpenExisting = 3 };

    // A failed open throws the plain narrow text "Can't open file \"<path>\"."
    // (a std::string, not an engine string).
    cDiskFile(const std::string& path, uint32_t access, uint32_t disposition);
    // The same, throwing the text as a plain std::wstring. The narrow form
    // of the text also becomes the global error text, because the program
    // entry reports other exception types with that text only.
    cDiskFile(const std::wstring& path, uint32_t access, uint32_t disposition);
    ~cDiskFile() override;

    cDiskFile(const cDiskFile&) = delete;
    cDiskFile& operator=(const cDiskFile&) = delete;

    // 0 when closed; the position is kept.
    uint32_t getSize() override;
    // 0 when closed; origins other than SeekCur and SeekEnd count from the
    // start. -1 when the system refuses the position (before the start).
    int32_t seek(int32_t offset, int origin) override;
    uint32_t read(void* buffer, uint32_t count) override;
    uint32_t write(const void* buffer, uint32_t count) override;
    void close() override;

private:
    int m_fd = -1;
};

} // namespace Engine
