/*
 * Builds a file's new content in a temporary beside the target and puts it in place with one
 * rename. The constructor makes the temporary and, unless the content is to start empty, copies
 * the target into it; reads, writes and seeks then share that one descriptor and its position. A
 * failed write is remembered rather than thrown, and close() turns it into an error once the
 * temporary is gone. An m_fd of -1 marks a finished stream, on which later calls return 0 or do
 * nothing. The calls in g_calls are shared by all streams.
 */
#include "engine/core/atomicFile.h"

#include "engine/core/errors.h"
#include "engine/core/log.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

namespace {

sAtomicFileCalls g_calls = systemAtomicFileCalls();

// As for disk streams: a regular file does not say "try again" for long.
constexpr int kMaxRetries = 100;

bool isTransient(int error) { return error == EAGAIN || error == EINTR; }

// Saved data belongs to the player: nobody else may change it, whatever
// the umask says.
constexpr mode_t kFileMode = 0644;

// "a/b.xml" gives "a", "/b.xml" gives "/" and "b.xml" gives ".".
std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : path.substr(0, slash);
}

// Creates a fresh temporary beside the target; -1 with errno on failure.
int createTemporary(const std::string& target, std::string& name)
{
    static unsigned counter = 0;
    const auto slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // The temporary shares the target's folder because rename() cannot cross file systems.
        // Process 42 first tries "save/.a.xml.42.1.tmp" for "save/a.xml"; O_EXCL refuses a name
        // already taken, and the next pass raises the counter.
        name = folder + "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter) + ".tmp";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
        if (fd >= 0 || (errno != EEXIST && !isTransient(errno)))
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// write() may take only part of the bytes, hence the loop. Progress resets the retry count, so the
// limit applies to failures in a row. `done` tells how much went out even when the result is
// false.
bool writeAll(int fd, const char* bytes, std::size_t count, std::size_t& done)
{
    done = 0;
    int retries = 0;
    while (done < count) {
        const ssize_t n = g_calls.write(fd, bytes + done, count - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            retries = 0;
        } else if (n == 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the error text.
            errno = EIO;
            return false;
        } else if (!isTransient(errno) || ++retries > kMaxRetries) {
            return false;
        }
    }
    return true;
}

// Copies the target into the temporary; false with errno on failure.
bool copyInto(int from, int to)
{
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0) {
            if (isTransient(errno))
                continue;
            return false;
        }
        std::size_t done = 0;
        if (!writeAll(to, buffer, static_cast<std::size_t>(n), done))
            return false;
    }
}

// The rename is only durable once the folder's entry is; failing to flush
// the folder (some file systems cannot) does not undo a rename that the
// running system already shows, so it is not reported.
void flushFolder(const std::string& path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    g_calls.fsync(fd);
    ::close(fd);
}

// The destructor calls this, so nothing may be thrown from here, not even a failed allocation.
void logFailure(const std::string& text) noexcept
{
    try {
        getErrorText() = text;
        if (cLogManager* logs = getLogManager())
            logs->getLog(L"error", false).write("%s", text);
    } catch (...) {
    }
}

} // namespace

sAtomicFileCalls systemAtomicFileCalls()
{
    return {&::write, &::fsync, &::rename};
}

sAtomicFileCalls setAtomicFileCalls(const sAtomicFileCalls& calls)
{
    const sAtomicFileCalls previous = g_calls;
    g_calls = calls;
    return previous;
}

cAtomicFile::cAtomicFile(const std::string& target, bool create, std::function<void()> onCommit)
    : m_target(target), m_onCommit(std::move(onCommit)), m_create(create),
      m_exceptionsAtOpen(std::uncaught_exceptions())
{
    int source = -1;
    if (!create) {
        source = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
        int error = source < 0 ? errno : 0;
        struct stat info;
        if (source >= 0) {
            // A read-only open() succeeds on a folder too, so the type is checked before anything
            // is copied.
            if (::fstat(source, &info) != 0)
                error = errno;
            else if (!S_ISREG(info.st_mode))
                error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        }
        if (error != 0 && source >= 0) {
            ::close(source);
            source = -1;
        }
        if (source < 0)
            throw std::string("Can't open file \"" + target + "\".");
    }
    m_fd = createTemporary(target, m_temporary);
    bool copied = m_fd >= 0;
    // Copying leaves the position at the end; the seek brings it back to the start.
    if (copied && source >= 0)
        copied = copyInto(source, m_fd) && ::lseek(m_fd, 0, SEEK_SET) == 0;
    if (source >= 0)
        ::close(source);
    if (!copied) {
        // A constructor that throws gets no destructor call, so the temporary has to be removed
        // here.
        if (m_fd >= 0)
            removeTemporary();
        throw std::string("Can't open file \"" + target + "\".");
    }
}

cAtomicFile::~cAtomicFile()
{
    if (m_fd < 0)
        return;
    // Compared with the count at opening rather than with 0: a stream opened while an exception is
    // already unwinding (1 then, 1 now) still commits, and only a further exception drops it.
    if (std::uncaught_exceptions() > m_exceptionsAtOpen) {
        discard();
        return;
    }
    try {
        close();
    } catch (const std::string& text) {
        logFailure(text);
    } catch (...) {
        logFailure("Can't save file \"" + m_target + "\".");
    }
}

uint32_t cAtomicFile::getSize()
{
    if (m_fd < 0)
        return 0;
    struct stat info;
    return ::fstat(m_fd, &info) == 0 ? static_cast<uint32_t>(info.st_size) : 0;
}

int32_t cAtomicFile::seek(int32_t offset, int origin)
{
    if (m_fd < 0)
        return 0;
    // An origin other than SeekCur or SeekEnd counts from the start.
    const int whence = origin == SeekCur ? SEEK_CUR : origin == SeekEnd ? SEEK_END : SEEK_SET;
    return static_cast<int32_t>(::lseek(m_fd, offset, whence));
}

uint32_t cAtomicFile::read(void* buffer, uint32_t count)
{
    if (m_fd < 0 || count == 0)
        return 0;
    auto* bytes = static_cast<char*>(buffer);
    uint32_t done = 0;
    int retries = 0;
    while (done < count) {
        const ssize_t n = ::read(m_fd, bytes + done, count - done);
        // A short result means the end of the file or an error; the caller cannot tell which from
        // the count.
        if (n > 0)
            done += static_cast<uint32_t>(n);
        else if (n == 0 || !isTransient(errno) || ++retries > kMaxRetries)
            break;
    }
    return done;
}

uint32_t cAtomicFile::write(const void* buffer, uint32_t count)
{
    // A write of 0 bytes does not set m_written, so by itself it does not make close() replace the
    // target.
    if (m_fd < 0 || m_failedStep || count == 0)
        return 0;
    m_written = true;
    std::size_t done = 0;
    if (!writeAll(m_fd, static_cast<const char*>(buffer), count, done))
        fail("writing", errno);
    return static_cast<uint32_t>(done);
}

void cAtomicFile::fail(const char* step, int error)
{
    // Only the first failure is kept, as it is the cause to report.
    if (!m_failedStep) {
        m_failedStep = step;
        m_failedError = error;
    }
}

void cAtomicFile::removeTemporary()
{
    ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temporary.c_str());
}

void cAtomicFile::discard()
{
    if (m_fd >= 0)
        removeTemporary();
}

void cAtomicFile::close()
{
    if (m_fd < 0)
        return;
    // An unwritten copy equals the target, so it is dropped without a rename and without calling
    // m_onCommit. A stream opened with `create` goes on even when nothing was written, since an
    // empty file is a valid result.
    if (!m_create && !m_written && !m_failedStep) {
        removeTemporary();
        return;
    }
    // The flush has to precede the rename; otherwise a power loss could leave the target's name on
    // content that never reached the disk.
    if (!m_failedStep && g_calls.fsync(m_fd) != 0)
        fail("flushing", errno);
    if (m_failedStep) {
        removeTemporary();
    } else {
        const int closed = ::close(m_fd);
        // Cleared whatever close() returned, because Linux releases the descriptor even on an
        // error, and closing the number again could hit a file opened since. For the same reason
        // EINTR counts as closed.
        m_fd = -1;
        if (closed != 0 && errno != EINTR)
            fail("closing", errno);
        else if (g_calls.rename(m_temporary.c_str(), m_target.c_str()) != 0)
            fail("renaming", errno);
        // The descriptor is already gone here, so only the name is left to remove.
        if (m_failedStep)
            ::unlink(m_temporary.c_str());
    }
    // By now m_fd is -1, so the destructor that runs after this throw does nothing more.
    if (m_failedStep)
        throwError("Can't save file \"" + m_target + "\": " + m_failedStep + " failed (" + std::strerror(m_failedError) +
                   "); the previous file is unchanged.");
    flushFolder(m_target);
    // Runs last, when the target already holds the new content; an exception from the callback
    // leaves close() but does not undo the rename.
    if (m_onCommit)
        m_onCommit();
}

} // namespace Engine
