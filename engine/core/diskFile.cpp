#include "engine/core/diskFile.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

// A descriptor that keeps saying "try again" must not hang the program; a
// regular file never does this more than a few times in a row.
constexpr int kMaxRetries = 100;

bool isTransient(int error) { return error == EAGAIN || error == EINTR; }

// Opens the file or returns -1 with errno set. A folder is refused: Linux
// lets a folder be opened read-only, and reading it would then look like an
// empty file instead of an error.
int openFile(const char* path, uint32_t access, uint32_t disposition)
{
    const bool wantRead = (access & cDiskFile::GenericRead) != 0;
    const bool wantWrite = (access & cDiskFile::GenericWrite) != 0;
    int flags = O_CLOEXEC;
    if (wantRead && wantWrite)
        flags |= O_RDWR;
    else if (wantWrite)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (disposition == cDiskFile::CreateAlways)
        flags |= O_CREAT | O_TRUNC;

    int fd = -1;
    for (int attempt = 0; attempt <= kMaxRetries; ++attempt) {
        fd = ::open(path, flags, 0666);
        if (fd >= 0 || !isTransient(errno))
            break;
    }
    if (fd < 0)
        return -1;
    struct stat info;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

template <class Chunk>
uint32_t transferLoop(uint32_t count, Chunk chunk)
{
    uint32_t done = 0;
    int retries = 0;
    while (done < count) {
        const ssize_t n = chunk(done, count - done);
        if (n > 0) {
            done += static_cast<uint32_t>(n);
            retries = 0;
        } else if (n == 0) {
            break;
        } else if (!isTransient(errno) || ++retries > kMaxRetries) {
            break;
        }
    }
    return done;
}

} // namespace

cDiskFile::cDiskFile(const std::string& path, uint32_t access, uint32_t disposition)
{
    m_fd = openFile(path.c_str(), access, disposition);
    if (m_fd < 0)
        throw std::string("Can't open file \"" + path + "\".");
}

cDiskFile::cDiskFile(const std::wstring& path, uint32_t access, uint32_t disposition)
{
    const cStringA narrow = cStringW(path).toNarrow();
    m_fd = openFile(narrow.c_str(), access, disposition);
    if (m_fd < 0) {
        getErrorText() = "Can't open file \"" + narrow + "\".";
        throw std::wstring(L"Can't open file \"" + path + L"\".");
    }
}

cDiskFile::~cDiskFile()
{
    close();
}

uint32_t cDiskFile::getSize()
{
    if (m_fd < 0)
        return 0;
    const off_t position = ::lseek(m_fd, 0, SEEK_CUR);
    const off_t end = ::lseek(m_fd, 0, SEEK_END);
    ::lseek(m_fd, position, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint32_t>(end);
}

int32_t cDiskFile::seek(int32_t offset, int origin)
{
    if (m_fd < 0)
        return 0;
    const int whence = origin == SeekCur ? SEEK_CUR : origin == SeekEnd ? SEEK_END : SEEK_SET;
    return static_cast<int32_t>(::lseek(m_fd, offset, whence));
}

uint32_t cDiskFile::read(void* buffer, uint32_t count)
{
    if (m_fd < 0 || count == 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    return transferLoop(count, [&](uint32_t done, uint32_t left) { return ::read(m_fd, bytes + done, left); });
}

uint32_t cDiskFile::write(const void* buffer, uint32_t count)
{
    if (m_fd < 0 || count == 0)
        return 0;
    auto* bytes = static_cast<const char*>(buffer);
    return transferLoop(count, [&](uint32_t done, uint32_t left) { return ::write(m_fd, bytes + done, left); });
}

void cDiskFile::close()
{
    if (m_fd < 0)
        return;
    // Linux releases the descriptor even when close reports EINTR, so a
    // second close could hit a descriptor that another open just reused.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace Engine
