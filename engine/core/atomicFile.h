// A write stream that replaces a file whole or not at all.
//
// Everything goes to a temporary file in the target's folder, named
// ".<name>.<pid>.<n>.tmp" (a leading "." keeps it out of the file system's
// index). Closing the stream flushes the temporary to the disk and renames
// it over the target, so at every moment the target holds either its old
// content or the new one, complete, even when the process dies half way.
// A write, flush or rename that fails removes the temporary and leaves the
// target as it was; close() then throws.
//
// Deleting a stream that is still open commits it, as deleting a disk
// stream closes it, unless an exception is passing through (the writer gave
// up half way): then the temporary is dropped. A commit that fails there
// cannot throw; its text goes to the global error text and the "error" log.
#pragma once

#include "engine/core/file.h"

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <sys/types.h>

namespace Engine {

class cAtomicFile final : public iFile {
public:
    // With `create` the new content starts empty (the target may be
    // missing); without it the target must exist and the stream starts as a
    // copy of it, positioned at the start. `onCommit` runs after the rename.
    // A temporary that cannot be made, or a missing target without
    // `create`, throws "Can't open file \"<target>\"." as a plain narrow
    // text (std::string), as a disk stream's failed open does.
    cAtomicFile(const std::string& target, bool create, std::function<void()> onCommit = {});
    ~cAtomicFile() override;

    cAtomicFile(const cAtomicFile&) = delete;
    cAtomicFile& operator=(const cAtomicFile&) = delete;

    // The stream reads and seeks over the new content.
    uint32_t getSize() override;
    int32_t seek(int32_t offset, int origin) override;
    uint32_t read(void* buffer, uint32_t count) override;
    // Fewer bytes than asked means the write failed; the stream then takes
    // no more bytes and close() throws.
    uint32_t write(const void* buffer, uint32_t count) override;
    // Commits. A stream opened without `create` that was never written to
    // leaves the target untouched. On failure throws "Can't save file
    // \"<target>\": <step> failed (<system text>); the previous file is
    // unchanged." as an engine error. A second close does nothing.
    void close() override;
    // Drops the new content; the target stays as it was.
    void discard();

    const std::string& getTarget() const { return m_target; }

private:
    void fail(const char* step, int error);
    void removeTemporary();

    int m_fd = -1;
    std::string m_target;
    std::string m_temporary;
    std::function<void()> m_onCommit;
    bool m_create = true;
    bool m_written = false;
    // The first failure: which step, and errno.
    const char* m_failedStep = nullptr;
    int m_failedError = 0;
    int m_exceptionsAtOpen = 0;
};

// The system calls that a commit goes through; `fsync` flushes the file and
// then its folder. Tests swap them to make the Nth write, flush or rename
// fail, to follow a writer's progress, or to leave out the disk flushes that
// no test can observe; everything else uses the system's own.
struct sAtomicFileCalls {
    ssize_t (*write)(int fd, const void* buffer, std::size_t count);
    int (*fsync)(int fd);
    int (*rename)(const char* from, const char* to);
};

// Installs `calls` and returns the set in use before.
sAtomicFileCalls setAtomicFileCalls(const sAtomicFileCalls& calls);
// The system's own calls.
sAtomicFileCalls systemAtomicFileCalls();

} // namespace Engine
