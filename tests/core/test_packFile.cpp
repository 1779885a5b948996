/*
 * Checks reading members out of ZIP archives through cPackFile and listing them through the
 * packFinder functions. The tests write small archives into the work directory, often patch the
 * bytes at known header offsets, then open them again and compare data or exact error texts. Small
 * helpers build repeatable contents, read and write little-endian fields and locate records by
 * signature. Opening finds a member by name, or by a directory record taken from an earlier
 * enumeration. Many kinds of damage show only when the data is read to its end, so the error
 * helper opens the member and also reads it whole.
 */
#include "engine/core/packFile.h"
#include "engine/core/packFinder.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "tests/support/engineTest.h"
#include "tests/support/testFiles.h"
#include "tests/support/zip64Pack.h"

#include <zlib.h>

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Engine::cPackFile;

using Member = rwtest::ZipMember;
using rwtest::writeZip;

// The lines differ only in their numbers, so the text shrinks well under deflate. For index 3 the
// line holds the value 21.
std::string textData(int lines)
{
    std::string s;
    for (int i = 0; i < lines; ++i)
        s += "<Item index=\"" + std::to_string(i) + "\">value " + std::to_string(i * 7) + "</Item>\n";
    return s;
}

// A linear congruential generator with a fixed start gives the same bytes on every run. The
// multiplication wraps modulo 2^32, which is well defined for uint32_t. The top byte is taken
// because the low bits of such a generator repeat after short periods.
std::string binaryData(std::size_t size)
{
    std::string s(size, '\0');
    uint32_t x = 12345;
    for (char& c : s) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    return s;
}

// The file must stand at its start: the read asks for the full size and expects to get it, so an
// earlier read or seek would make it fall short.
std::string readAll(Engine::iFile& file)
{
    std::string s(file.getSize(), '\0');
    EXPECT_EQ(file.read(s.data(), static_cast<uint32_t>(s.size())), s.size());
    return s;
}

// Each byte passes through uint8_t first. Where char is signed, a byte of 0xFF would otherwise
// widen to 0xFFFFFFFF and spoil the upper bytes. The caller must leave four bytes after the
// offset, since nothing checks the range.
uint32_t le32(const std::string& b, std::size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
           | uint32_t(uint8_t(b[at + 3])) << 24;
}

// ZIP fields are little-endian, so the low byte goes first: 12 is written as 0C 00. The string
// keeps its length, so offsets found earlier stay valid.
void put16(std::string& b, std::size_t at, uint16_t v)
{
    b[at] = static_cast<char>(v);
    b[at + 1] = static_cast<char>(v >> 8);
}

// Byte i takes bits 8*i and up, so 1 << 20 is written as 00 00 10 00.
void put32(std::string& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = static_cast<char>(v >> (8 * i));
}

// Offsets of every record with that signature.
std::vector<std::size_t> records(const std::string& bytes, const char* signature)
{
    std::vector<std::size_t> at;
    // This is a plain byte search, so member data that happened to contain the signature would be
    // counted too. Going on from p + 1 keeps the loop from finding the same place again.
    for (std::size_t p = bytes.find(signature, 0, 4); p != std::string::npos; p = bytes.find(signature, p + 1, 4))
        at.push_back(p);
    return at;
}
// A local header stands directly before its member's data, and a central record stands in the
// directory near the end of the archive. Both carry the flags, method and sizes, so a test that
// changes one of these fields has to patch both places.
const char kLocal[] = "PK\x03\x04";
const char kCentral[] = "PK\x01\x02";

class PackFileTest : public rwtest::EngineTest {
protected:
    std::string pack(const char* name = "data.pack") { return (workDir() / name).string(); }

    // The engine error that opening and reading the whole member raises;
    // empty when there is none.
    std::string openError(const std::string& archive, const std::string& member)
    {
        // The read belongs inside the try block, because checksum and decompression errors appear
        // there and not on opening. Only cStringA is caught; another exception type leaves the
        // helper and fails the test.
        try {
            cPackFile file(archive, member);
            std::string data(file.getSize(), '\0');
            file.read(data.data(), file.getSize());
        } catch (const Engine::cStringA& text) {
            // The thrown text and the globally kept error text must be the same, and this is
            // checked for each failure that passes through here.
            EXPECT_EQ(Engine::getErrorText(), text);
            return text;
        }
        return {};
    }
};

TEST_F(PackFileTest, StoredAndDeflatedMembersReadBack)
{
    // The noise hardly compresses, so deflate has to carry it almost as it is. The empty members
    // check that a size of 0 works with either method.
    const std::vector<Member> members = {
        {"sys/constants.xml", textData(400), Z_DEFLATED},
        {"art/picture.png", binaryData(70000), 0},
        {"art/noise.bin", binaryData(5000), Z_DEFLATED},
        {"empty.txt", "", Z_DEFLATED},
        {"empty-stored.txt", "", 0},
    };
    writeZip(pack(), members);
    for (const Member& m : members) {
        cPackFile file(pack(), m.name);
        EXPECT_EQ(file.getSize(), m.data.size()) << m.name;
        // Odd chunk sizes cross every internal boundary.
        std::string got;
        char chunk[777];
        // A read that returns 0 marks the end. The 70000 byte picture takes 90 full chunks of 777
        // bytes and a last one of 70.
        while (uint32_t n = file.read(chunk, sizeof chunk))
            got.append(chunk, n);
        EXPECT_EQ(got, m.data) << m.name;
    }
}

TEST_F(PackFileTest, MemberNamesIgnoreLetterCase)
{
    writeZip(pack(), {{"Sys/Constants.xml", "abc"}});
    for (const char* asked : {"Sys/Constants.xml", "sys/constants.xml", "SYS/CONSTANTS.XML"}) {
        cPackFile file(pack(), asked);
        EXPECT_EQ(readAll(file), "abc") << asked;
    }
}

TEST_F(PackFileTest, ArchiveBehindLeadingBytesOpens)
{
    // As behind a self-extractor stub: every offset in the archive is off
    // by the stub's length.
    writeZip(pack(), {{"a.txt", "first"}, {"B.txt", "second"}});
    writeFile(pack("stub.pack"), std::string(100, 'x') + readFile(pack()));
    // The second member is asked for, in another letter case, so both the directory position and
    // the member's own offset must allow for the 100 extra bytes.
    cPackFile file(pack("stub.pack"), "b.TXT");
    EXPECT_EQ(readAll(file), "second");
    // The message repeats the name as the caller spelled it, and it comes from a failed search,
    // not from a failed open.
    EXPECT_EQ(openError(pack("stub.pack"), "c.txt"), "Cant't find file 'c.txt' in the '" + pack("stub.pack") + "' pack.");
}

TEST_F(PackFileTest, SeekWithinTheMember)
{
    writeZip(pack(), {{"digits", "0123456789"}});
    cPackFile file(pack(), "digits");
    // The start field is an absolute position set first, so that the relative cases have a known
    // place to count from.
    struct Case {
        int32_t start;
        int32_t offset;
        int origin;
        int32_t position;
    };
    // Origin 0 counts from the start, 1 from the current position and 2 from the end: 5 - 2 gives
    // 3, and 10 - 3 gives 7. An unknown origin such as 7 counts from the start, so offset 4 gives
    // 4 although the file stood at 9.
    const Case cases[] = {
        {0, 7, 0, 7}, {5, -2, 1, 3}, {0, -3, 2, 7}, {0, 0, 2, 10}, {9, 4, 7, 4},
        // Outside the member: clamped.
        {0, -4, 0, 0}, {2, -9, 1, 0}, {0, 5, 2, 10}, {0, 50, 0, 10},
    };
    for (const Case& c : cases) {
        file.seek(c.start, 0);
        EXPECT_EQ(file.seek(c.offset, c.origin), c.position) << c.offset << " from " << c.origin;
        char rest[16];
        // Reading on proves that the data moved along with the reported position. At position 10
        // nothing is left: the read gives 0 bytes, and substr(10) of a ten-character string is a
        // valid empty string.
        const uint32_t n = file.read(rest, sizeof rest);
        EXPECT_EQ(std::string(rest, n), std::string("0123456789").substr(c.position));
    }
}

// Each member's record as enumerating the archive finds it.
std::vector<Engine::sPackMemberAt> recordsOf(const std::string& archivePath)
{
    std::vector<Engine::sPackMemberAt> found;
    unzFile archive = Engine::openPackArchive(archivePath);
    EXPECT_NE(archive, nullptr);
    // The loop stops at the end of the directory and equally at an error, so callers compare the
    // number of records with the number they wrote.
    for (int more = unzGoToFirstFile(archive); more == UNZ_OK; more = unzGoToNextFile(archive)) {
        unz64_file_pos at;
        EXPECT_EQ(unzGetFilePos64(archive, &at), UNZ_OK);
        found.push_back({at.pos_in_zip_directory, at.num_of_file, true});
    }
    unzClose(archive);
    return found;
}

// The cast to unsigned char is required: passing a negative char to toupper or tolower is
// undefined.
std::string withCase(std::string text, bool upper)
{
    for (char& c : text)
        c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TEST_F(PackFileTest, OpeningByRecordReadsWhatTheSearchReads)
{
    const std::vector<Member> members = {
        {"Sys/Constants.xml", textData(400), Z_DEFLATED},
        {"art/Picture.png", binaryData(70000), 0},
        {"art/noise.bin", binaryData(5000), Z_DEFLATED},
        {"Empty.txt", "", Z_DEFLATED},
        {"EMPTY-stored.TXT", "", 0},
    };
    writeZip(pack(), members);
    const std::vector<Engine::sPackMemberAt> at = recordsOf(pack());
    // Enumeration follows the directory, which is in the order the members were written, so at[i]
    // belongs to members[i]. The count is asserted first, as the loop indexes both lists.
    ASSERT_EQ(at.size(), members.size());
    for (std::size_t i = 0; i < members.size(); ++i) {
        // The record must be accepted for any letter case of its name, so each member is opened as
        // stored, in upper case and in lower case.
        for (const std::string& asked : {members[i].name, withCase(members[i].name, true), withCase(members[i].name, false)}) {
            cPackFile byRecord(pack(), asked, at[i]);
            cPackFile byName(pack(), asked);
            EXPECT_EQ(byRecord.getSize(), members[i].data.size()) << asked;
            const std::string got = readAll(byRecord);
            EXPECT_EQ(got, readAll(byName)) << asked;
            EXPECT_EQ(got, members[i].data) << asked;
        }
    }
    // A record that holds another member is not trusted: the name decides.
    cPackFile stale(pack(), members[0].name, at[1]);
    // The record at[1] belongs to art/Picture.png, while the name asks for Sys/Constants.xml, so
    // the text must come back and not the picture.
    EXPECT_EQ(readAll(stale), members[0].data);
}

TEST_F(PackFileTest, OpeningByRecordReachesALaterMemberOfTheSameName)
{
    // Names that differ in case only: the search stops at the first, the
    // record leads to the member that was enumerated, which is the one
    // the file system's index keeps (a later member wins there).
    writeZip(pack(), {{"dup.txt", "first"}, {"DUP.txt", "second", 0}});
    const std::vector<Engine::sPackMemberAt> at = recordsOf(pack());
    ASSERT_EQ(at.size(), 2u);
    cPackFile second(pack(), "DUP.txt", at[1]);
    EXPECT_EQ(readAll(second), "second");
    // The search returns the first member although the second one is spelled exactly as asked: an
    // exact match gets no preference.
    cPackFile searched(pack(), "DUP.txt");
    EXPECT_EQ(readAll(searched), "first");
}

TEST_F(PackFileTest, SeekBackAndForthInADeflatedMember)
{
    // The text is about 111,000 bytes long, so position 70000 lies well inside it. A deflate
    // stream decodes only forwards from its beginning, which makes every backward move in the list
    // a different path from a forward one.
    const std::string text = textData(3000);
    writeZip(pack(), {{"big.xml", text}});
    cPackFile file(pack(), "big.xml");
    const int32_t size = static_cast<int32_t>(text.size());
    // Back to before the start of what was read, forward past a buffer's
    // worth, to the very end and back again.
    const int32_t positions[] = {size / 2, 10, 0, size - 5, 70000, size, 3, size - 1, size / 3};
    for (int32_t position : positions) {
        ASSERT_EQ(file.seek(position, 0), position);
        char got[64];
        const uint32_t n = file.read(got, sizeof got);
        // Near the end the read is short, and substr shortens the expected text in the same way: 5
        // bytes at size - 5, and none at size.
        EXPECT_EQ(std::string(got, n), text.substr(position, sizeof got)) << position;
    }
}

TEST_F(PackFileTest, DamageMetWhileReadingClosesTheStream)
{
    std::string data = binaryData(3000);
    writeZip(pack(), {{"data", data, 0}});
    std::string bytes = readFile(pack());
    // The data begins after the 30 fixed bytes of the local header and the 4 bytes of the name.
    // Byte 2900 of it falls into the third read of 1000. The member is stored, so the changed byte
    // still reads without trouble and only the checksum can tell.
    bytes[records(bytes, kLocal)[0] + 30 + 4 + 2900] ^= 0x55;
    writeFile(pack(), bytes);

    cPackFile file(pack(), "data");
    char buffer[1000];
    // The damage shows only once the end is reached and the CRC checked.
    EXPECT_EQ(file.read(buffer, 1000), 1000u);
    EXPECT_EQ(file.read(buffer, 1000), 1000u);
    EXPECT_THROW(file.read(buffer, 1000), Engine::cStringA);
    EXPECT_EQ(Engine::getErrorText(), "The file 'data' in the '" + pack() + "' pack is damaged: its checksum does not match.");
    // After the error the file behaves as if closed: reads give 0 bytes and a seek reports
    // position 0, with no second exception.
    EXPECT_EQ(file.read(buffer, 1000), 0u);
    EXPECT_EQ(file.seek(0, 0), 0);
}

TEST_F(PackFileTest, WriteChangesNothingAndCloseEndsReading)
{
    writeZip(pack(), {{"a", "abcdef"}});
    cPackFile file(pack(), "a");
    EXPECT_EQ(file.write("zz", 2), 0u);
    EXPECT_EQ(file.getSize(), 6u);
    EXPECT_EQ(readAll(file), "abcdef");
    file.close();
    char buffer[6];
    // Calls after close must stay harmless: reading gives 0 bytes, seeking gives 0 and does not
    // reopen the member, and a second close is allowed.
    EXPECT_EQ(file.read(buffer, 6), 0u);
    EXPECT_EQ(file.seek(0, 0), 0);
    EXPECT_EQ(file.read(buffer, 6), 0u);
    file.close();
}

TEST_F(PackFileTest, NonAsciiArchivePathOpens)
{
    // The same name is spelled twice, here as wide characters and below as UTF-8 bytes: U+00E4 is
    // C3 A4 and U+4E2D is E4 B8 AD. The file is created by the narrow form and opened by the wide
    // one, so the two must meet at one path.
    const std::wstring wide = workDir().wstring() + L"/d\u00e4ta\u4e2d.pack";
    writeZip(workDir() / "d\xC3\xA4ta\xE4\xB8\xAD.pack", {{"a.txt", "hello"}});
    cPackFile file(wide, "a.txt");
    EXPECT_EQ(readAll(file), "hello");

    unzFile archive = Engine::packFinderOpen(wide);
    std::string name;
    EXPECT_TRUE(Engine::packFinderFirst(archive, name));
    EXPECT_EQ(name, "a.txt");
    Engine::packFinderClose(archive);
}

TEST_F(PackFileTest, MemberLargerThanTheFirstBuffer)
{
    // The member is 20 MiB of zeros with one mark in every 4096 bytes. The mark is the block
    // number cut to a byte, so it changes from block to block and a misplaced or repeated block
    // shows up.
    std::string big(20u << 20, '\0');
    for (std::size_t i = 0; i < big.size(); i += 4096)
        big[i] = static_cast<char>(i >> 12);
    writeZip(pack(), {{"big.bin", big}});
    cPackFile file(pack(), "big.bin");
    // Comparing inside EXPECT_TRUE keeps a failure from printing two strings of 20 MiB.
    EXPECT_TRUE(readAll(file) == big);
}

TEST_F(PackFileTest, OpenFailureTexts)
{
    writeZip(pack(), {{"sys/a.xml", "abc"}});
    writeFile(pack("text.pack"), "this is not a zip archive at all");
    std::string bytes = readFile(pack());
    // The end-of-directory record is the last thing in an archive, so keeping only the first half
    // removes it and the archive cannot be opened at all.
    writeFile(pack("cut.pack"), bytes.substr(0, bytes.size() / 2));

    struct Case {
        std::string archive;
        std::string member;
        std::string error;
    };
    // The first three rows fail on the archive and the others on the member, each with its own
    // text. The name of 300 characters must appear in the message uncut.
    const Case cases[] = {
        {pack("missing.pack"), "sys/a.xml", "Cant't open pack file '" + pack("missing.pack") + "'"},
        {pack("text.pack"), "sys/a.xml", "Cant't open pack file '" + pack("text.pack") + "'"},
        {pack("cut.pack"), "sys/a.xml", "Cant't open pack file '" + pack("cut.pack") + "'"},
        {pack(), "sys/b.xml", "Cant't find file 'sys/b.xml' in the '" + pack() + "' pack."},
        {pack(), std::string(300, 'a'), "Cant't find file '" + std::string(300, 'a') + "' in the '" + pack() + "' pack."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openError(c.archive, c.member), c.error);
}

TEST_F(PackFileTest, DamagedMembersAreRefused)
{
    const std::string text = textData(300);
    const std::string raw = binaryData(3000);
    // Each case damages a fresh archive of one member in a way whose outcome
    // is certain, and names the error that must follow.
    struct Case {
        const char* what;
        int method;
        // The function edits the archive bytes in place, after writing and before the archive is
        // saved again.
        std::function<void(std::string&)> damage;
        std::string reason; // empty: the "Cant't open file" error
    };
    // The offsets count from a record's signature. Flags, method, packed size and full size are at
    // 6, 8, 18 and 22 in the local header, and at 8, 10, 20 and 24 in the central record. The byte
    // 0xFF at the start of the deflate data has its three lowest bits set: a last block of type 3,
    // which deflate reserves, so decoding must fail.
    const Case cases[] = {
        {"stored byte flipped", 0,
         [](std::string& b) { b[records(b, kLocal)[0] + 30 + 4 + 100] ^= 0x55; },
         "its checksum does not match"},
        {"reserved deflate block type", Z_DEFLATED,
         [](std::string& b) { b[records(b, kLocal)[0] + 30 + 4] = '\xFF'; },
         "its compressed data cannot be read"},
        {"recorded size larger than the data", Z_DEFLATED,
         [](std::string& b) {
             // Both records grow by the same 10 bytes so that they still agree with each other.
             // The stream then decodes correctly but ends 10 bytes before the promised size.
             const std::size_t local = records(b, kLocal)[0], central = records(b, kCentral)[0];
             put32(b, local + 22, le32(b, local + 22) + 10);
             put32(b, central + 24, le32(b, central + 24) + 10);
         },
         "its data ends before its recorded size"},
        {"stored data beyond the end of the archive", 0,
         [](std::string& b) {
             // Packed and full size both become 1048576 in both records, consistent with each
             // other but far beyond an archive holding 3000 bytes of data.
             const std::size_t local = records(b, kLocal)[0], central = records(b, kCentral)[0];
             for (std::size_t at : {local + 18, local + 22, central + 20, central + 24})
                 put32(b, at, 1u << 20);
         },
         "its compressed data cannot be read"},
        {"unsupported method", Z_DEFLATED,
         [](std::string& b) {
             // The method changes in both records, so they agree and the refusal is due to the
             // method itself.
             put16(b, records(b, kLocal)[0] + 8, 12);
             put16(b, records(b, kCentral)[0] + 10, 12);
         },
         ""},
        {"encrypted", Z_DEFLATED,
         [](std::string& b) {
             // Bit 0 of the flags marks a member as encrypted. The data stays plain, so the
             // refusal must come from the flag alone.
             put16(b, records(b, kLocal)[0] + 6, 1);
             put16(b, records(b, kCentral)[0] + 8, 1);
         },
         ""},
    };
    for (const Case& c : cases) {
        // Every case starts from a newly written archive, so damage does not add up. The member is
        // called data throughout, because the offsets above count on a name of 4 bytes.
        writeZip(pack(), {{"data", c.method ? text : raw, c.method}});
        std::string bytes = readFile(pack());
        c.damage(bytes);
        writeFile(pack(), bytes);
        // An empty reason stands for a member that is refused on opening; the other cases report
        // damage found in a member.
        const std::string expected = c.reason.empty()
                                         ? "Cant't open file 'data' in the '" + pack() + "' pack."
                                         : "The file 'data' in the '" + pack() + "' pack is damaged: " + c.reason + ".";
        EXPECT_EQ(openError(pack(), "data"), expected) << c.what;
    }
}

// A pack written with zip64 records (Info-ZIP's zip -fz): each member
// reads back at its true size, where minizip alone reported 4 GiB less a
// byte and the file system refused the member for its size; its checksum
// is still checked at its end.
TEST_F(PackFileTest, Zip64MembersReadAtTheirTrueSize)
{
    const std::vector<rwtest::Zip64Member> members = {
        {"sys/constants.xml", textData(200), true},
        {"art/noise.bin", binaryData(70000), false},
        {"empty.txt", "", false},
        {"art/packed.bin", binaryData(3000), true},
    };
    writeFile(pack(), rwtest::zip64Pack(members));
    for (const rwtest::Zip64Member& m : members) {
        SCOPED_TRACE(m.name);
        cPackFile file(pack(), m.name);
        EXPECT_EQ(file.getSize(), m.data.size());
        EXPECT_EQ(readAll(file), m.data);
        // Seeking from the end depends on the true size: the 70000 byte member gives 69995. The
        // empty member cannot go back 5 bytes and is held at 0.
        EXPECT_EQ(file.seek(-5, 2), static_cast<int32_t>(m.data.size() >= 5 ? m.data.size() - 5 : 0));
    }

    struct Case {
        const char* what;
        rwtest::Zip64Member member;
        std::function<void(std::string&)> damage;
        std::string reason;
    };
    // The first case skips 20 bytes more than the plain archives do. That is the zip64 extra field
    // between name and data: a header of 4 bytes and two sizes of 8 bytes each. The second case
    // needs no damage function, because its archive is already built with the short field.
    const Case cases[] = {
        {"a stored byte flipped", {"data", binaryData(3000)},
         [](std::string& b) { b[records(b, kLocal)[0] + 30 + 4 + 20 + 100] ^= 0x55; },
         "its checksum does not match"},
        {"a zip64 field cut short", {"data", binaryData(3000), false, 4}, [](std::string&) {},
         "its size is kept in a zip64 field that is cut short"},
    };
    for (const Case& c : cases) {
        std::string bytes = rwtest::zip64Pack({c.member});
        c.damage(bytes);
        writeFile(pack(), bytes);
        EXPECT_EQ(openError(pack(), "data"), "The file 'data' in the '" + pack() + "' pack is damaged: " + c.reason + ".")
            << c.what;
    }
}

// Deriving from the pack file fixture brings in its path and error helpers, so one archive can be
// checked by enumeration and by opening. The tests of the base fixture do not run again.
class PackFinderTest : public PackFileTest {
protected:
    std::vector<std::string> enumerate(const std::string& archivePath)
    {
        unzFile archive = Engine::packFinderOpen(widePath(archivePath));
        std::vector<std::string> names;
        std::string name;
        // packFinderFirst has to come before packFinderNext, and each returns false when there is
        // no further member. The name is overwritten at every step, so it is copied into the list.
        for (bool more = Engine::packFinderFirst(archive, name); more; more = Engine::packFinderNext(archive, name))
            names.push_back(name);
        Engine::packFinderClose(archive);
        return names;
    }
    static std::wstring widePath(const std::string& path) { return fs::path(path).wstring(); }

    // The plain narrow text that enumeration throws.
    std::string enumerationError(const std::string& archivePath)
    {
        unzFile archive = Engine::packFinderOpen(widePath(archivePath));
        std::string thrown;
        try {
            std::string name;
            // The loop body is empty because only the exception matters. An enumeration that ends
            // normally returns an empty text.
            for (bool more = Engine::packFinderFirst(archive, name); more; more = Engine::packFinderNext(archive, name)) {
            }
        } catch (const std::string& text) {
            thrown = text;
        }
        // The exception comes from the enumeration and not from the open, so the archive is still
        // open here and is closed on either path.
        Engine::packFinderClose(archive);
        return thrown;
    }
};

TEST_F(PackFinderTest, ListsMembersInDirectoryOrder)
{
    writeZip(pack(), {{"b.txt", "1"}, {"A/c.xml", "2"}, {"a.txt", "3", 0}});
    // The names come back in the order they were written, neither sorted nor changed in case.
    EXPECT_EQ(enumerate(pack()), (std::vector<std::string>{"b.txt", "A/c.xml", "a.txt"}));
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(PackFinderTest, EmptyArchiveListsNothingWithoutError)
{
    // minizip's own empty archive, and one with a comment: both are nothing
    // but the end-of-directory record.
    writeZip(pack("plain.pack"), {});
    // The lengths are given explicitly because a plain literal would end at its first zero byte.
    // The record is 4 bytes of signature, 16 of zeros and 2 for the comment length, here 5,
    // followed by the 5 letters of the comment.
    std::string commented("PK\x05\x06", 4);
    commented += std::string(16, '\0') + std::string("\x05\x00", 2) + "hello";
    writeFile(pack("commented.pack"), commented);
    for (const char* name : {"plain.pack", "commented.pack"}) {
        EXPECT_TRUE(enumerate(pack(name)).empty()) << name;
        EXPECT_EQ(openError(pack(name), "a"), "Cant't find file 'a' in the '" + pack(name) + "' pack.");
    }
    EXPECT_TRUE(messageBoxes().empty());
}

TEST_F(PackFinderTest, OpenFailureShowsTwoBoxesAndThrowsWideText)
{
    // One failure is reported in three ways: a wide exception, message boxes, and the kept error
    // text. The path has to appear in each of the texts.
    const std::string missing = pack("missing.pack");
    try {
        Engine::packFinderOpen(widePath(missing));
        FAIL() << "opened a missing archive";
    } catch (const std::wstring& text) {
        EXPECT_EQ(text, widePath(missing) + L" cannot be opened.");
    }
    const std::string text = missing + " cannot be opened.";
    // The order matters: the box with the message comes first, then one that shows the errno value
    // as both caption and text.
    ASSERT_EQ(messageBoxes().size(), 2u);
    EXPECT_EQ(messageBoxes()[0].caption, text);
    EXPECT_EQ(messageBoxes()[0].text, text);
    EXPECT_EQ(messageBoxes()[1].caption, "2"); // ENOENT
    EXPECT_EQ(messageBoxes()[1].text, "2");
    EXPECT_EQ(Engine::getErrorText(), text);
}

TEST_F(PackFinderTest, DamagedDirectoryTexts)
{
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::vector<Member> members;
        std::function<void(std::string&)> damage;
        std::string error;
    };
    // The end-of-directory record stays intact, so opening succeeds and the failure comes from the
    // enumeration. Overwriting the P of a signature makes that record unreadable. Damage to the
    // first member must be reported as the begin of the search, and damage to the second as the
    // search itself.
    const Case cases[] = {
        {"first record broken", {{"a", "1"}, {"b", "2"}}, [](std::string& b) { b[records(b, kCentral)[0]] = 'X'; },
         "Pack finder raise error during begin of search."},
        {"second record broken", {{"a", "1"}, {"b", "2"}}, [](std::string& b) { b[records(b, kCentral)[1]] = 'X'; },
         "Pack finder raise error during search."},
        {"first name too long", {{longName, "1"}, {"b", "2"}}, [](std::string&) {},
         "Pack finder raise error during begin of search. (File name can't be obtained.)"},
        {"second name too long", {{"a", "1"}, {longName, "2"}}, [](std::string&) {},
         "Pack finder raise error during search. (File name can't be obtained.)"},
    };
    for (const Case& c : cases) {
        writeZip(pack(), c.members);
        std::string bytes = readFile(pack());
        c.damage(bytes);
        writeFile(pack(), bytes);
        EXPECT_EQ(enumerationError(pack()), c.error) << c.what;
    }
    // A name of 255 bytes still fits the buffer with its terminator.
    writeZip(pack(), {{std::string(255, 'm'), "1"}});
    EXPECT_EQ(enumerate(pack()), std::vector<std::string>{std::string(255, 'm')});
}

TEST_F(PackFinderTest, CloseAndCheck)
{
    try {
        // Closing a null archive is an error and not a silent no-op, and it is thrown as cStringA,
        // unlike the texts thrown while listing.
        Engine::packFinderClose(nullptr);
        FAIL() << "closing nothing succeeded";
    } catch (const Engine::cStringA& text) {
        EXPECT_EQ(text, "Error has occurred while closing zip find.");
        EXPECT_EQ(Engine::getErrorText(), text);
    }

    writeZip(pack(), {{"a", "1"}});
    EXPECT_NO_THROW(Engine::packFinderCheck(widePath(pack())));
    try {
        Engine::packFinderCheck(widePath(pack("missing.pack")));
        FAIL() << "checked a missing archive";
    } catch (const std::string& text) {
        // The check throws narrow text with its own wording, where packFinderOpen throws wide text
        // for the same missing file.
        EXPECT_EQ(text, pack("missing.pack") + " is cannot be opened.");
    }
    // Unlike a failed packFinderOpen, neither the failed close nor the failed check shows a
    // message box.
    EXPECT_TRUE(messageBoxes().empty());
}

} // namespace
