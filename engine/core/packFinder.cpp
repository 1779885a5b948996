#include "engine/core/packFinder.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/platform/system.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine {

// What minizip sees is a view of the file. Normally the view is the file;
// with `shift` 1 it shows one extra zero byte in front. minizip 1.1 takes an
// end-of-directory record found at offset 0 for "not found", so an archive
// without members (nothing but that record) does not open; seen with the
// extra byte, the record is at offset 1 and minizip accounts for the byte as
// it would for a self-extractor stub.
struct sPackStream {
    int fd = -1;
    uint32_t shift = 0;
    uint64_t size = 0;     // of the view
    uint64_t position = 0; // minizip's, in the view
    bool failed = false;
    // View bytes [tailStart, size).
    std::unique_ptr<unsigned char[]> tail;
    uint64_t tailStart = 0;
    // View bytes [windowStart, windowStart + windowLength).
    std::unique_ptr<unsigned char[]> window;
    uint64_t windowStart = 0;
    std::size_t windowLength = 0;
};

namespace {

// minizip's searches for the end records look at the last 64 KB + 1 KB.
constexpr std::size_t kTail = 65 * 1024 + 512;
constexpr std::size_t kWindow = 16 * 1024;

// View bytes straight from the file.
std::size_t readFile(sPackStream& s, uint64_t at, unsigned char* out, std::size_t size)
{
    std::size_t done = 0;
    if (at < s.shift && size > 0) {
        out[done++] = 0;
        ++at;
    }
    int retries = 0;
    while (done < size) {
        const ssize_t n = ::pread(s.fd, out + done, size - done, static_cast<off_t>(at - s.shift));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            at += static_cast<uint64_t>(n);
        } else if (n == 0) {
            break;
        } else if ((errno != EINTR && errno != EAGAIN) || ++retries > 100) {
            s.failed = true;
            break;
        }
    }
    return done;
}

// View bytes through the tail and the window.
std::size_t readAt(sPackStream& s, uint64_t at, unsigned char* out, std::size_t size)
{
    std::size_t done = 0;
    while (done < size && at < s.size) {
        const std::size_t want = static_cast<std::size_t>(std::min<uint64_t>(size - done, s.size - at));
        std::size_t n;
        if (s.tail && at >= s.tailStart) {
            n = want;
            std::memcpy(out + done, s.tail.get() + (at - s.tailStart), n);
        } else if (at >= s.windowStart && at < s.windowStart + s.windowLength) {
            n = static_cast<std::size_t>(std::min<uint64_t>(want, s.windowStart + s.windowLength - at));
            std::memcpy(out + done, s.window.get() + (at - s.windowStart), n);
        } else if (want >= kWindow) {
            n = readFile(s, at, out + done, want);
        } else {
            if (!s.window)
                s.window = std::make_unique_for_overwrite<unsigned char[]>(kWindow);
            s.windowStart = at;
            s.windowLength = readFile(s, at, s.window.get(), kWindow);
            if (s.windowLength == 0)
                break;
            continue;
        }
        if (n == 0)
            break;
        done += n;
        at += n;
    }
    return done;
}

// The open callback's opaque: how to open, and where the stream goes.
struct sOpenRequest {
    uint32_t shift = 0;
    sPackStream* opened = nullptr;
};

voidpf ZCALLBACK openStream(voidpf opaque, const void* filename, int mode)
{
    auto& request = *static_cast<sOpenRequest*>(opaque);
    if (!filename)
        return nullptr;
    // minizip's modes: read, else read-write on an existing file, else create.
    int flags;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        flags = O_RDONLY;
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        flags = O_RDWR;
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        flags = O_RDWR | O_CREAT | O_TRUNC;
    else
        return nullptr;
    if (request.shift && flags != O_RDONLY)
        return nullptr;
    const int fd = ::open(static_cast<const char*>(filename), flags | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    // pread needs a regular file; a folder would otherwise open too.
    struct stat info;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return nullptr;
    }
    auto stream = std::make_unique<sPackStream>();
    stream->fd = fd;
    stream->shift = request.shift;
    stream->size = static_cast<uint64_t>(info.st_size) + request.shift;
    const auto tailLength = static_cast<std::size_t>(std::min<uint64_t>(stream->size, kTail));
    stream->tailStart = stream->size - tailLength;
    stream->tail = std::make_unique_for_overwrite<unsigned char[]>(tailLength);
    if (readFile(*stream, stream->tailStart, stream->tail.get(), tailLength) != tailLength) {
        ::close(fd);
        errno = EIO;
        return nullptr;
    }
    request.opened = stream.get();
    return stream.release();
}

uLong ZCALLBACK readStream(voidpf, voidpf stream, void* buffer, uLong size)
{
    auto& s = *static_cast<sPackStream*>(stream);
    const std::size_t n = readAt(s, s.position, static_cast<unsigned char*>(buffer), size);
    s.position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK writeStream(voidpf, voidpf stream, const void* buffer, uLong size)
{
    auto& s = *static_cast<sPackStream*>(stream);
    if (s.position < s.shift)
        return 0;
    const ssize_t n = ::pwrite(s.fd, buffer, size, static_cast<off_t>(s.position - s.shift));
    if (n < 0) {
        s.failed = true;
        return 0;
    }
    // What is cached may now be stale.
    s.tail.reset();
    s.windowLength = 0;
    s.position += static_cast<uint64_t>(n);
    s.size = std::max(s.size, s.position);
    return static_cast<uLong>(n);
}

ZPOS64_T ZCALLBACK tellStream(voidpf, voidpf stream)
{
    return static_cast<sPackStream*>(stream)->position;
}

long ZCALLBACK seekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    auto& s = *static_cast<sPackStream*>(stream);
    int64_t base = 0;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        base = static_cast<int64_t>(s.position);
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        base = static_cast<int64_t>(s.size);
    else if (origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    const int64_t target = base + static_cast<int64_t>(offset);
    if (target < 0)
        return -1;
    s.position = static_cast<uint64_t>(target);
    return 0;
}

int ZCALLBACK closeStream(voidpf, voidpf stream)
{
    auto* s = static_cast<sPackStream*>(stream);
    const int result = ::close(s->fd);
    delete s;
    return result;
}

int ZCALLBACK errorStream(voidpf, voidpf stream)
{
    return static_cast<sPackStream*>(stream)->failed ? 1 : 0;
}

unzFile openWith(const std::string& utf8Path, sOpenRequest& request)
{
    zlib_filefunc64_def functions = {openStream, readStream, writeStream, tellStream,
                                     seekStream, closeStream, errorStream, &request};
    // minizip keeps the opaque but only the open callback, called during
    // unzOpen2_64 alone, looks at it.
    return unzOpen2_64(utf8Path.c_str(), &functions);
}

bool startsWithDirectoryEnd(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char head[4] = {};
    const bool match = ::pread(fd, head, 4, 0) == 4 && std::memcmp(head, "PK\x05\x06", 4) == 0;
    ::close(fd);
    return match;
}

constexpr unsigned kNameBufferSize = 256;

// Reads the current member's name. False when minizip fails or the name
// does not fit the buffer with its terminator.
bool currentName(unzFile archive, std::string& name)
{
    unz_file_info64 info;
    char buffer[kNameBufferSize];
    if (unzGetCurrentFileInfo64(archive, &info, buffer, kNameBufferSize, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    if (info.size_filename >= kNameBufferSize)
        return false;
    buffer[info.size_filename] = '\0';
    name = buffer;
    return true;
}

} // namespace

unzFile openPackArchive(const std::string& utf8Path, sPackStream** stream)
{
    sOpenRequest request;
    unzFile archive = openWith(utf8Path, request);
    if (!archive) {
        // The caller reports the error of the first attempt.
        const int error = errno;
        if (startsWithDirectoryEnd(utf8Path)) {
            request = {1, nullptr};
            archive = openWith(utf8Path, request);
        }
        errno = error;
    }
    if (stream)
        *stream = archive ? request.opened : nullptr;
    return archive;
}

std::size_t readPackStream(sPackStream& stream, uint64_t offset, void* buffer, std::size_t size)
{
    return readAt(stream, offset + stream.shift, static_cast<unsigned char*>(buffer), size);
}

uint64_t packStreamSize(const sPackStream& stream)
{
    return stream.size - stream.shift;
}

unzFile packFinderOpen(const std::wstring& path)
{
    const cStringA narrow = cStringW(path).toNarrow();
    errno = 0;
    unzFile archive = openPackArchive(narrow);
    if (archive)
        return archive;
    const int error = errno;
    const std::string text = narrow + " cannot be opened.";
    platform::showMessageBox(text, text);
    const std::string number = std::to_string(error);
    platform::showMessageBox(number, number);
    getErrorText() = text;
    throw std::wstring(path + L" cannot be opened.");
}

bool packFinderFirst(unzFile archive, std::string& name)
{
    // minizip reports an archive without members as damaged when asked for
    // the first one, so the count is asked first.
    unz_global_info64 global;
    if (unzGetGlobalInfo64(archive, &global) == UNZ_OK && global.number_entry == 0)
        return false;
    const int result = unzGoToFirstFile(archive);
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (result != UNZ_OK)
        throw std::string("Pack finder raise error during begin of search.");
    if (!currentName(archive, name))
        throw std::string("Pack finder raise error during begin of search. (File name can't be obtained.)");
    return true;
}

bool packFinderNext(unzFile archive, std::string& name)
{
    const int result = unzGoToNextFile(archive);
    if (result == UNZ_END_OF_LIST_OF_FILE)
        return false;
    if (result != UNZ_OK)
        throw std::string("Pack finder raise error during search.");
    if (!currentName(archive, name))
        throw std::string("Pack finder raise error during search. (File name can't be obtained.)");
    return true;
}

void packFinderClose(unzFile archive)
{
    if (unzClose(archive) != UNZ_OK)
        throwError("Error has occurred while closing zip find.");
}

void packFinderCheck(const std::wstring& path)
{
    const cStringA narrow = cStringW(path).toNarrow();
    unzFile archive = openPackArchive(narrow);
    if (!archive)
        throw std::string(narrow + " is cannot be opened.");
    unzClose(archive);
}

} // namespace Engine
