/*
 * Checks cDiskFile against real files in the fixture's work folder: reading, seeking, sizes,
 * access bits, open dispositions, error texts and calls after close. The tests write a file with
 * writeFile or through the stream, work on it through cDiskFile, then look at the return values or
 * read the file back with readFile. Where the file is read back, the stream is destroyed or closed
 * first, so the check sees finished content. Failed opens throw a string of the same width as the
 * path that was passed.
 */
#include "engine/core/diskFile.h"

#include "engine/core/errors.h"
#include "tests/support/engineTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using Engine::cDiskFile;

constexpr uint32_t kRead = cDiskFile::GenericRead;
constexpr uint32_t kWrite = cDiskFile::GenericWrite;
constexpr uint32_t kExisting = cDiskFile::OpenExisting;
constexpr uint32_t kCreate = cDiskFile::CreateAlways;

class DiskFileTest : public rwtest::EngineTest {
protected:
    std::string path(const char* name) { return (workDir() / name).string(); }
};

TEST_F(DiskFileTest, ReadPastTheEndReturnsTheBytesUpToTheEnd)
{
    writeFile(path("a.bin"), "0123456789");
    cDiskFile file(path("a.bin"), kRead, kExisting);
    char buffer[32] = {};
    EXPECT_EQ(file.read(buffer, 4), 4u);
    // Four of the ten bytes are gone, so a request for 32 gives a short count of 6 rather than an
    // error.
    EXPECT_EQ(file.read(buffer, 32), 6u);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file.read(buffer, 32), 0u);
    EXPECT_EQ(file.read(buffer, 0), 0u);
}

TEST_F(DiskFileTest, GetSizeKeepsThePosition)
{
    writeFile(path("a.bin"), "0123456789");
    cDiskFile file(path("a.bin"), kRead, kExisting);
    file.seek(3, cDiskFile::SeekSet);
    // Asking for the size must not move the position: the next read still has to give the byte at
    // index 3.
    EXPECT_EQ(file.getSize(), 10u);
    char c = 0;
    ASSERT_EQ(file.read(&c, 1), 1u);
    EXPECT_EQ(c, '3');
}

TEST_F(DiskFileTest, SeekOriginsThenRead)
{
    writeFile(path("a.bin"), "0123456789");
    cDiskFile file(path("a.bin"), kRead, kExisting);
    // Each row seeks to start, then by offset from origin, and names the absolute position that
    // must result. For example, {5, -2, 1, 3} goes to 5, then back 2 from there to 3.
    struct Case {
        int32_t start;
        int32_t offset;
        int origin;
        int32_t position;
    };
    // Origins other than 1 and 2 count from the start.
    const Case cases[] = {{0, 7, 0, 7}, {5, -2, 1, 3}, {5, 2, 1, 7}, {0, -3, 2, 7}, {0, 0, 2, 10}, {9, 4, 7, 4}};
    for (const Case& c : cases) {
        file.seek(c.start, cDiskFile::SeekSet);
        EXPECT_EQ(file.seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
        char got = 0;
        const uint32_t n = file.read(&got, 1);
        // The file holds ten bytes, so position 10 is a valid place to seek to but has nothing
        // left to read.
        if (c.position < 10) {
            EXPECT_EQ(n, 1u);
            // The byte at index i is the digit i, so the byte read proves where the stream stood.
            EXPECT_EQ(got, '0' + c.position);
        } else {
            EXPECT_EQ(n, 0u);
        }
    }
}

TEST_F(DiskFileTest, CreateAlwaysTruncatesAndOtherDispositionsNeedTheFile)
{
    writeFile(path("a.bin"), "old content");
    {
        cDiskFile file(path("a.bin"), kRead | kWrite, kCreate);
        EXPECT_EQ(file.getSize(), 0u);
        EXPECT_EQ(file.write("new", 3), 3u);
        // The write left the position at 3, the end of the file; without going back the read would
        // return nothing.
        file.seek(0, cDiskFile::SeekSet);
        char buffer[3];
        EXPECT_EQ(file.read(buffer, 3), 3u);
    }
    EXPECT_EQ(readFile(path("a.bin")), "new");
    {
        cDiskFile file(path("fresh.bin"), kWrite, kCreate);
        EXPECT_EQ(file.write("xy", 2), 2u);
    }
    EXPECT_EQ(readFile(path("fresh.bin")), "xy");
    struct stat info;
    ASSERT_EQ(::stat(path("fresh.bin").c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IRUSR);
    EXPECT_TRUE(info.st_mode & S_IWUSR);

    // Each of these values must refuse a missing file even with write access, and the check after
    // the loop shows that no attempt left an empty file behind.
    for (uint32_t disposition : {0u, 1u, 3u, 4u, 5u})
        EXPECT_THROW(cDiskFile(path("missing.bin"), kRead | kWrite, disposition), std::string) << disposition;
    EXPECT_FALSE(fs::exists(path("missing.bin")));
}

TEST_F(DiskFileTest, AccessBitsChooseTheDirection)
{
    writeFile(path("a.bin"), "abc");
    char buffer[3];
    {
        cDiskFile readOnly(path("a.bin"), kRead, kExisting);
        EXPECT_EQ(readOnly.write("zz", 2), 0u);
        EXPECT_EQ(readOnly.read(buffer, 3), 3u);
    }
    {
        // Neither bit opens read-only.
        cDiskFile neither(path("a.bin"), 0, kExisting);
        EXPECT_EQ(neither.write("zz", 2), 0u);
        EXPECT_EQ(neither.read(buffer, 3), 3u);
    }
    {
        cDiskFile writeOnly(path("a.bin"), kWrite, kExisting);
        EXPECT_EQ(writeOnly.read(buffer, 3), 0u);
        // Opening an existing file for writing does not truncate it: two bytes go over "ab" and
        // the old "c" stays, which gives "xyc" below.
        EXPECT_EQ(writeOnly.write("xy", 2), 2u);
    }
    EXPECT_EQ(readFile(path("a.bin")), "xyc");
}

TEST_F(DiskFileTest, FailedOpenTexts)
{
    const std::string missing = path("missing.bin");
    try {
        cDiskFile file(missing, kRead, kExisting);
        FAIL() << "opened a missing file";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "Can't open file \"" + missing + "\".");
    }

    // The wide form throws wide text; the global error text carries the
    // same words for the program entry's report.
    Engine::getErrorText() = "stale";
    const std::wstring wide = workDir().wstring() + L"/f\u00e9\u4e2d.bin";
    try {
        cDiskFile file(wide, kRead, kExisting);
        FAIL() << "opened a missing file";
    } catch (const std::wstring& text) {
        EXPECT_EQ(text, L"Can't open file \"" + wide + L"\".");
    }
    // The wide path arrives here as UTF-8: U+00E9 becomes C3 A9 and U+4E2D becomes E4 B8 AD. The
    // "stale" text must be gone.
    EXPECT_EQ(Engine::getErrorText(), "Can't open file \"" + workDir().string() + "/f\xC3\xA9\xE4\xB8\xAD.bin\".");

    // A folder is not a file, although Linux would open it for reading.
    EXPECT_THROW(cDiskFile(workDir().string(), kRead, kExisting), std::string);
}

TEST_F(DiskFileTest, WidePathIsUtf8OnDisk)
{
    const std::wstring wide = workDir().wstring() + L"/\u00e4\u00f6\U0001F600.bin";
    {
        cDiskFile file(wide, kWrite, kCreate);
        EXPECT_EQ(file.write("hi", 2), 2u);
    }
    EXPECT_EQ(readFile(workDir() / "\xC3\xA4\xC3\xB6\xF0\x9F\x98\x80.bin"), "hi");
}

TEST_F(DiskFileTest, ClosedStreamDoesNothing)
{
    writeFile(path("a.bin"), "abc");
    cDiskFile file(path("a.bin"), kRead | kWrite, kExisting);
    // After close each call returns zero and leaves the file alone; the second close further down
    // must be accepted too.
    file.close();
    char buffer[3];
    EXPECT_EQ(file.getSize(), 0u);
    EXPECT_EQ(file.seek(1, cDiskFile::SeekSet), 0);
    EXPECT_EQ(file.read(buffer, 3), 0u);
    EXPECT_EQ(file.write("x", 1), 0u);
    file.close();
    EXPECT_EQ(readFile(path("a.bin")), "abc");
}

} // namespace
