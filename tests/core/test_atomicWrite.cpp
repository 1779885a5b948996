/*
 * Saves files through cAtomicFile, directly and by way of m_files and writeTextFile, and checks
 * that a save which fails or is killed leaves a whole file behind. The calls that write, flush and
 * rename are swapped through setAtomicFileCalls for wrappers that fail a chosen call, record what
 * is flushed or report progress through a pipe. The wrappers have no parameter for a test's
 * wishes, so they work from globals that must be set before the save starts. The last test forks
 * its writers and judges the file from the parent.
 */
#include "engine/core/atomicFile.h"

#include "engine/core/errors.h"
#include "engine/core/fileStrings.h"
#include "tests/core/test_fileSystemFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace rwtest;
using Engine::cAtomicFile;

using AtomicWrite = FileSystemFixture;

// ---- failing the Nth call ---------------------------------------------------

enum class Step { Write, Flush, Rename };

struct sFailure {
    Step step = Step::Write;
    int failOn = 0; // the call of that step that fails, counted from 1
    int calls = 0;

    // Counts only calls of the chosen step, since the && stops before the increment for the
    // others. With step Write and failOn 3, the first two writes pass, the third fails and later
    // ones pass again.
    bool failsNow(Step s) { return s == step && ++calls == failOn; }
};

// Shared by the three failing wrappers. It is assigned afresh before an attempt, because a count
// left from an earlier save would shift which call fails.
sFailure g_failure;

// The errno set here is what the expected message spells out as Input/output error. A short count
// is returned for larger requests, so the caller has to carry on from there.
ssize_t failingWrite(int fd, const void* data, std::size_t size)
{
    if (g_failure.failsNow(Step::Write)) {
        errno = EIO;
        return -1;
    }
    // A few hundred bytes at a time, so that a file takes many calls.
    return ::write(fd, data, size > 700 ? 700 : size);
}

int failingFsync(int fd)
{
    if (g_failure.failsNow(Step::Flush)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int failingRenameCall(const char* from, const char* to)
{
    if (g_failure.failsNow(Step::Rename)) {
        errno = EACCES;
        return -1;
    }
    return ::rename(from, to);
}

// For each step, n rises until a save goes through, so the test need not know how many calls a
// save makes. A failed attempt must leave the file, the served content and the cached node as they
// were.
TEST_F(AtomicWrite, FailingTheNthCallKeepsTheOldFileWhole)
{
    const std::string shipped = "<Profiles Gen=\"0\"/>";
    writeData("profiles/index.xml", shipped);
    start();
    auto& resources = startResources();
    const std::string target = (commonFolder() / "profiles/index.xml").string();
    Engine::setAtomicFileCalls({&failingWrite, &failingFsync, &failingRenameCall});

    struct Case {
        Step step;
        const char* text;
    };
    const Case cases[] = {
        {Step::Write, "writing failed (Input/output error)"},
        {Step::Flush, "flushing failed (Input/output error)"},
        {Step::Rename, "renaming failed (Permission denied)"},
    };
    int generation = 0;
    std::string onDisk; // empty: only the shipped copy exists
    for (const Case& c : cases) {
        for (int n = 1;; ++n) {
            SCOPED_TRACE(c.text + std::string(" on call ") + std::to_string(n));
            ASSERT_LT(n, 100) << "the write never completed";
            // A cached copy must survive a failed write and go after a good one.
            Engine::cXmlNode* cached = resources.getXml("profiles/index.xml");
            g_failure = {c.step, n, 0};
            ++generation;
            // Number and length both change with the generation, the body of generation 3 being
            // 5003 characters, so older content cannot pass for the new.
            const std::string content = "<Profiles Gen=\"" + std::to_string(generation) + "\">" +
                                        std::string(5000 + generation, 'x') + "</Profiles>";
            const std::string error = errorOf([&] {
                std::unique_ptr<Engine::iFile> file = m_files->createFile("Profiles/Index.xml", true);
                for (std::size_t at = 0; at < content.size(); at += 1000) {
                    const auto size = static_cast<uint32_t>(std::min<std::size_t>(1000, content.size() - at));
                    // A short count stops the writing but still goes on to close, so an error
                    // raised by either call reaches errorOf.
                    if (file->write(content.data() + at, size) != size)
                        break;
                }
                file->close();
            });
            // No temporary is ever left behind.
            const bool written = error == "<nothing thrown>" || !onDisk.empty();
            EXPECT_EQ(folderNames(commonFolder() / "profiles"),
                      written ? std::vector<std::string>{"index.xml"} : std::vector<std::string>{});
            if (error == "<nothing thrown>") {
                EXPECT_EQ(readFile(target), content);
                EXPECT_EQ(served("profiles/index.xml"), content);
                EXPECT_NE(resources.getXml("profiles/index.xml"), cached);
                onDisk = content;
                break;
            }
            EXPECT_EQ(error, "Can't save file \"" + target + "\": " + c.text + "; the previous file is unchanged.");
            EXPECT_EQ(Engine::getErrorText(), error);
            if (onDisk.empty()) {
                EXPECT_EQ(sourceOf("profiles/index.xml"), "");
                EXPECT_EQ(served("profiles/index.xml"), shipped);
            } else {
                EXPECT_EQ(readFile(target), onDisk);
                EXPECT_EQ(served("profiles/index.xml"), onDisk);
            }
            // Compares pointers, not content: a failed save must not have cleared the cache.
            EXPECT_EQ(resources.getXml("profiles/index.xml"), cached);
        }
    }
}

TEST_F(AtomicWrite, TextFileFailuresLeaveTheOldText)
{
    start();
    Engine::writeTextFile("sys/settings.xml", L"<main a=\"1\"/>");
    EXPECT_EQ(readFile(commonFolder() / "sys/settings.xml"), utf16le(u"<main a=\"1\"/>", true));
    Engine::setAtomicFileCalls({&failingWrite, &failingFsync, &failingRenameCall});
    for (Step step : {Step::Write, Step::Flush, Step::Rename}) {
        g_failure = {step, 1, 0};
        EXPECT_NE(errorOf([&] { Engine::writeTextFile("sys/settings.xml", L"<main a=\"2\"/>"); }), "<nothing thrown>");
        EXPECT_EQ(readFile(commonFolder() / "sys/settings.xml"), utf16le(u"<main a=\"1\"/>", true));
    }
    // failOn is 0 again, and the count is at least 1 when compared, so the wrappers stay installed
    // but no longer fail.
    g_failure = {};
    Engine::writeTextFile("sys/settings.xml", L"<main a=\"\U0001F600\"/>");
    EXPECT_EQ(readFile(commonFolder() / "sys/settings.xml"), utf16le(u"<main a=\"\U0001F600\"/>", true));
    EXPECT_EQ(folderNames(commonFolder() / "sys"), (std::vector<std::string>{"settings.xml"}));
}

// ---- the stream on its own -------------------------------------------------

TEST_F(AtomicWrite, StreamLifeCycle)
{
    const std::string target = (workDir() / "f.bin").string();
    writeFile(target, "old");
    int commits = 0;

    // Reading and seeking see the new content.
    {
        cAtomicFile file(target, true, [&] { ++commits; });
        EXPECT_EQ(file.write("hello world", 11), 11u);
        EXPECT_EQ(file.getSize(), 11u);
        EXPECT_EQ(file.seek(6, Engine::iFile::SeekSet), 6);
        char buffer[8] = {};
        // Asks for 8 bytes with 11 - 6 = 5 left. The buffer is zeroed and larger than that, so it
        // reads as a terminated string.
        EXPECT_EQ(file.read(buffer, 8), 5u);
        EXPECT_EQ(std::string(buffer), "world");
        EXPECT_EQ(readFile(target), "old");
        // Deleted while open: commits.
    }
    EXPECT_EQ(readFile(target), "hello world");
    EXPECT_EQ(commits, 1);

    // An exception passing through drops the new content.
    EXPECT_EQ(errorOf([&] {
                  cAtomicFile file(target, true, [&] { ++commits; });
                  file.write("half", 4);
                  // Leaves the scope by unwinding, where the destructor must not commit as it did
                  // above.
                  throw std::string("the writer gave up");
              }),
              "the writer gave up");
    EXPECT_EQ(readFile(target), "hello world");

    // Opened on the old content but never written: nothing changes.
    {
        cAtomicFile file(target, false, [&] { ++commits; });
        char buffer[5] = {};
        EXPECT_EQ(file.read(buffer, 5), 5u);
        EXPECT_EQ(std::string(buffer, 5), "hello");
    }
    // Still 1: neither the abandoned write nor the reading ran the callback.
    EXPECT_EQ(commits, 1);

    cAtomicFile dropped(target, true);
    dropped.write("x", 1);
    // After discard, close commits nothing and a later write takes 0 bytes. The folder is listed
    // while dropped is still in scope, so the temporary has to be gone before the destructor runs.
    dropped.discard();
    dropped.close();
    EXPECT_EQ(dropped.write("y", 1), 0u);
    EXPECT_EQ(readFile(target), "hello world");
    EXPECT_EQ(folderNames(workDir()), (std::vector<std::string>{"f.bin"}));
}

// What each flush of a commit was given: the file or folder its descriptor
// names.
std::vector<std::string> g_flushed;

// Linux shows each open descriptor as a link under /proc/self/fd, so this gets the name at the
// moment of the flush, before a later rename. readlink adds no terminator, hence the length n. An
// unreadable link is noted as ? so that the number of flushes stays right.
int recordingFsync(int fd)
{
    char name[PATH_MAX] = {};
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name - 1);
    g_flushed.push_back(n > 0 ? std::string(name, static_cast<std::size_t>(n)) : "?");
    return ::fsync(fd);
}

// The rename is durable only once the folder is flushed after it, and the
// folder's flush goes through the same calls, so that a test can follow or
// leave out every flush of a save.
TEST_F(AtomicWrite, ACommitFlushesTheNewContentAndThenTheFolderThatNamesIt)
{
    // The links under /proc hold resolved paths, so a symbolic link in the work folder's path
    // would otherwise spoil the comparisons.
    const fs::path folder = fs::canonical(workDir());
    const std::string target = (folder / "f.bin").string();
    Engine::setAtomicFileCalls({&::write, &recordingFsync, &::rename});
    g_flushed.clear();
    {
        cAtomicFile file(target, true);
        file.write("new", 3);
        file.close();
    }
    ASSERT_EQ(g_flushed.size(), 2u);
    // The temporary has to sit beside the target, because rename cannot move a file to another
    // file system.
    EXPECT_EQ(fs::path(g_flushed[0]).parent_path(), folder) << g_flushed[0];
    EXPECT_NE(g_flushed[0], target) << "the temporary, before its rename";
    EXPECT_EQ(g_flushed[1], folder.string());
    EXPECT_EQ(readFile(target), "new");
}

// Nothing calls close, so the commit runs in the destructor, which has no caller to throw to. The
// error must reach getErrorText and error.log instead.
TEST_F(AtomicWrite, FailedCommitInTheDestructorIsLogged)
{
    start();
    const std::string target = (workDir() / "f.bin").string();
    Engine::setAtomicFileCalls({&failingWrite, &failingFsync, &failingRenameCall});
    g_failure = {Step::Flush, 1, 0};
    {
        cAtomicFile file(target, true);
        file.write("x", 1);
    }
    EXPECT_FALSE(fs::exists(target));
    const std::string expected = "Can't save file \"" + target + "\": flushing failed (Input/output error); the "
                                 "previous file is unchanged.";
    EXPECT_EQ(Engine::getErrorText(), expected);
    EXPECT_NE(readFile(commonFolder() / "error.log").find(expected), std::string::npos) << "beside the player files";
}

// ---- killing a writer --------------------------------------------------------

// The child reports every step of its write through this pipe, so that the
// parent can kill it at a chosen step without waiting on a clock.
int g_progress = -1;

// Sends one byte for each step. A signal may interrupt the write, and without the retry the parent
// would count one step too few.
void reportStep()
{
    const char step = 's';
    while (::write(g_progress, &step, 1) < 0 && errno == EINTR) {
    }
}

// The cap at 4096 splits large writes, which gives the parent more points to kill at.
ssize_t reportingWrite(int fd, const void* data, std::size_t size)
{
    const ssize_t n = ::write(fd, data, size > 4096 ? 4096 : size);
    reportStep();
    return n;
}

// Reports on both sides of the call, so that a kill can land just before or just after the flush.
int reportingFsync(int fd)
{
    reportStep();
    const int result = ::fsync(fd);
    reportStep();
    return result;
}

int reportingRename(const char* from, const char* to)
{
    reportStep();
    const int result = ::rename(from, to);
    reportStep();
    return result;
}

// Depends on the generation alone, so the parent can rebuild what the child wrote. Generation 1
// fills up to 30000 + 7919 = 37919 characters and generation 6 to 30000 + 47514 % 40000 = 37514,
// so a new file may be shorter than the old. The number also shifts the letters, which makes a
// mixture of two generations stand out.
std::string generationContent(int generation)
{
    std::string text = "<Save Gen=\"" + std::to_string(generation) + "\">";
    const std::size_t size = 30000 + static_cast<std::size_t>(generation) * 7919 % 40000;
    for (std::size_t i = 0; text.size() < size; ++i)
        text.push_back(static_cast<char>('a' + (i * 31 + static_cast<std::size_t>(generation)) % 26));
    return text + "</Save>";
}

// In each round a forked child saves the next generation while the parent counts its reports,
// kills it and reads the file. onDisk is the last generation found there: if it is 4 and child 5
// dies before its rename, the content of 4 must remain; after the rename, that of 5 is expected.
TEST_F(AtomicWrite, KilledWritersLeaveTheOldOrTheNewFileWhole)
{
    start();
    writeThrough("save/game.xml", generationContent(0));
    const std::string target = (commonFolder() / "save/game.xml").string();
    // The fixed seed repeats the chosen step counts from run to run; the exact moment of each kill
    // still depends on scheduling.
    std::mt19937 random(20240601);
    int onDisk = 0;
    int killedMidway = 0;
    for (int generation = 1; generation <= 100; ++generation) {
        SCOPED_TRACE("generation " + std::to_string(generation));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            g_progress = pipeFds[1];
            Engine::setAtomicFileCalls({&reportingWrite, &reportingFsync, &reportingRename});
            // Both ways out of the child end in _exit, or it would go on with the parent's loop as
            // a second test process. Code 2 marks an exception and fails the exit status check
            // below.
            try {
                const std::string content = generationContent(generation);
                std::unique_ptr<Engine::iFile> file = m_files->createFile("save/game.xml", true);
                for (std::size_t at = 0; at < content.size(); at += 3000) {
                    const auto size = static_cast<uint32_t>(std::min<std::size_t>(3000, content.size() - at));
                    file->write(content.data() + at, size);
                }
                file->close();
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        // About 20 writes, two flush reports and two rename reports: the
        // kill lands anywhere from before the first write to after the end.
        const int steps = std::uniform_int_distribution<int>(0, 26)(random);
        char step;
        // The read returns 0 once the child is gone, because the parent has closed its own write
        // end. With that end open, the loop would wait for ever on a child that reports fewer
        // steps.
        int seen = 0;
        while (seen < steps && ::read(pipeFds[0], &step, 1) == 1)
            ++seen;
        ::kill(child, SIGKILL);
        // Waiting comes before the file is read, so the child can no longer change it. A child
        // that had already finished stays a zombie until this call, so the kill above cannot hit
        // another process.
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(pipeFds[0]);
        if (WIFSIGNALED(status))
            ++killedMidway;
        else
            ASSERT_EQ(WEXITSTATUS(status), 0);

        const std::string content = readFile(target);
        if (content == generationContent(generation))
            onDisk = generation;
        else
            ASSERT_EQ(content, generationContent(onDisk)) << "neither the old nor the new file";
    }
    // Guards against a hollow run, in which every child finished before its kill or no new file
    // ever arrived.
    EXPECT_GT(killedMidway, 0);
    EXPECT_GT(onDisk, 0);
    // Whatever the killed writers left behind is never served.
    m_files.reset();
    start();
    std::vector<std::string> keys;
    m_files->listFiles("save/", keys, true);
    EXPECT_EQ(keys, (std::vector<std::string>{"save/game.xml"}));
}

} // namespace
