#include "engine/core/fileSystemDisk.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Engine::disk {

const char* unsafePathReason(std::string_view path)
{
    if (path.empty())
        return "it names no file";
    if (path.find('\0') != std::string_view::npos)
        return "it holds a NUL character";
    if (path.front() == '/')
        return "it is absolute";
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        if (path.substr(start, end - start) == "..")
            return "it holds \"..\"";
        start = end + 1;
    }
    return nullptr;
}

std::string canonicalPath(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved)
        return {};
    std::string result = resolved;
    std::free(resolved);
    return result;
}

bool isInside(std::string_view canonical, std::string_view rootCanonical)
{
    if (canonical.empty() || rootCanonical.empty())
        return false;
    if (rootCanonical == "/")
        return canonical.front() == '/';
    return canonical.starts_with(rootCanonical)
        && (canonical.size() == rootCanonical.size() || canonical[rootCanonical.size()] == '/');
}

namespace {

// A link is acceptable when it resolves inside the root.
bool linkStaysInside(const std::string& path, const std::string& rootCanonical)
{
    return isInside(canonicalPath(path), rootCanonical);
}

} // namespace

bool foldersStayInside(const std::string& root, const std::string& rootCanonical, std::string_view relative, bool create)
{
    std::string folder = root;
    std::size_t start = 0;
    for (std::size_t slash = relative.find('/'); slash != std::string_view::npos; slash = relative.find('/', start)) {
        folder.append(relative.substr(start, slash - start));
        start = slash + 1;
        struct stat info;
        if (::lstat(folder.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode) && !linkStaysInside(folder, rootCanonical))
                return false;
        } else if (create) {
            ::mkdir(folder.c_str(), kFolderMode);
        }
        folder.push_back('/');
    }
    return true;
}

bool fileStaysInside(const std::string& path, const std::string& rootCanonical)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return true;
    return linkStaysInside(path, rootCanonical);
}

void createFoldersAlong(const std::string& path)
{
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (slash == 0)
            continue;
        ::mkdir(path.substr(0, slash).c_str(), kFolderMode);
    }
}

namespace {

// Folders are read with getdents64 into a buffer of our own rather than
// through opendir: fdopendir spends two system calls (fstat, fcntl) on
// every folder before reading it, which is a third of what indexing a
// tree of small folders costs. A folder's identity, needed only to refuse
// a link back into a folder being walked, is asked for only when a link
// is followed.
struct sLevel {
    int fd;
    bool known = false;
    dev_t device = 0;
    ino_t inode = 0;
};

struct sWalk {
    std::string folder; // the walked folder, ending in "/"
    const std::string& boundary;
    bool recursive;
    tVisit visit;
    void* context;
    std::string relative; // of the folder being read, ending in "/" unless empty
    // The folders being walked, outermost first.
    std::vector<sLevel> open;
    // One listing buffer for each depth, kept from folder to folder.
    std::vector<std::unique_ptr<char[]>> buffers;
};

// Folders deeper than this are not entered: no data set nests like that,
// and it bounds the open descriptors.
constexpr std::size_t kMaxDepth = 64;
constexpr std::size_t kListing = 32 * 1024;

bool identify(sLevel& level)
{
    if (!level.known) {
        struct stat info;
        if (::fstat(level.fd, &info) != 0)
            return false;
        level.device = info.st_dev;
        level.inode = info.st_ino;
        level.known = true;
    }
    return true;
}

// Takes the descriptor over. `throughLink`: the folder was reached by a
// link, which may lead back into a folder being walked.
void walkFolder(sWalk& walk, int fd, bool throughLink)
{
    sLevel self{fd};
    if (throughLink) {
        bool cycle = !identify(self);
        for (sLevel& level : walk.open)
            if (!cycle && identify(level) && level.device == self.device && level.inode == self.inode)
                cycle = true;
        if (cycle) {
            ::close(fd);
            return;
        }
    }
    const std::size_t depth = walk.open.size();
    if (walk.buffers.size() <= depth)
        walk.buffers.push_back(std::make_unique_for_overwrite<char[]>(kListing));
    char* const buffer = walk.buffers[depth].get();
    walk.open.push_back(self);
    const std::size_t base = walk.relative.size();
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, kListing);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += entry->d_reclen;
            const char* name = entry->d_name;
            if (name[0] == '.')
                continue;
            unsigned char type = entry->d_type;
            if (type == DT_UNKNOWN) {
                struct stat info;
                if (::fstatat(fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0)
                    continue;
                type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : S_ISLNK(info.st_mode) ? DT_LNK : DT_UNKNOWN;
            }
            const bool link = type == DT_LNK;
            if (link) {
                const std::string path = walk.folder + walk.relative + name;
                if (!linkStaysInside(path, walk.boundary))
                    continue;
                struct stat info;
                if (::stat(path.c_str(), &info) != 0)
                    continue;
                type = S_ISREG(info.st_mode) ? DT_REG : S_ISDIR(info.st_mode) ? DT_DIR : DT_UNKNOWN;
            }
            walk.relative.append(name);
            if (type == DT_REG) {
                walk.visit(walk.context, walk.relative);
            } else if (type == DT_DIR && walk.recursive && walk.open.size() < kMaxDepth) {
                const int child = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (child >= 0) {
                    walk.relative.push_back('/');
                    walkFolder(walk, child, link);
                }
            }
            walk.relative.resize(base);
        }
    }
    walk.open.pop_back();
    ::close(fd);
}

} // namespace

void walkFiles(const std::string& folder, const std::string& boundaryCanonical, bool recursive, tVisit visit,
               void* context)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    sWalk walk{folder, boundaryCanonical, recursive, visit, context, {}, {}, {}};
    walkFolder(walk, fd, false);
}

std::string findNameIgnoringCase(const std::string& parent, const std::string& name)
{
    struct stat info;
    if (::stat((parent + name).c_str(), &info) == 0)
        return name;
    DIR* dir = ::opendir(parent.empty() ? "." : parent.c_str());
    if (!dir)
        return name;
    std::string found = name;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            found = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace Engine::disk
