// Length-prefixed strings on file streams, over a small in-memory iFile:
// exact bytes, round trips, and lengths that the stream cannot hold.
#include "engine/core/fileStrings.h"

#include "engine/core/engineString.h"
#include "engine/core/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace Engine;

// A stream over a byte string. `extraSize` makes it claim more bytes than it
// holds, as a broken archive member might.
class cMemoryFile final : public iFile {
public:
    explicit cMemoryFile(std::string bytes = {}) : m_bytes(std::move(bytes)) {}

    // The claimed size includes extraSize, so a length can pass a check against the size although
    // the bytes are not there.
    uint32_t getSize() override { return static_cast<uint32_t>(m_bytes.size()) + extraSize; }
    // Any origin other than SeekSet and SeekCur counts from the claimed end. The sum is made in 64
    // bits and clamped, so a seek before the start lands on 0.
    int32_t seek(int32_t offset, int origin) override
    {
        int64_t base = origin == SeekSet ? 0 : origin == SeekCur ? m_pos : int64_t(getSize());
        m_pos = static_cast<uint32_t>(std::clamp<int64_t>(base + offset, 0, INT32_MAX));
        return static_cast<int32_t>(m_pos);
    }
    uint32_t read(void* buffer, uint32_t count) override
    {
        // The position may lie past the stored bytes after a seek; the comparison keeps the
        // unsigned subtraction from wrapping to a huge count.
        const uint32_t left = m_pos < m_bytes.size() ? static_cast<uint32_t>(m_bytes.size()) - m_pos : 0;
        const uint32_t n = std::min(count, left);
        std::memcpy(buffer, m_bytes.data() + m_pos, n);
        m_pos += n;
        return n;
    }
    uint32_t write(const void* buffer, uint32_t count) override
    {
        // Grows the string only when the write passes its end, so bytes in the middle are
        // overwritten in place. A gap left by a seek is filled with zeros.
        if (m_bytes.size() < m_pos + count)
            m_bytes.resize(m_pos + count);
        std::memcpy(m_bytes.data() + m_pos, buffer, count);
        m_pos += count;
        return count;
    }
    void close() override {}

    const std::string& bytes() const { return m_bytes; }
    uint32_t position() const { return m_pos; }
    void rewind() { m_pos = 0; }

    uint32_t extraSize = 0;

private:
    std::string m_bytes;
    uint32_t m_pos = 0;
};

// Builds a stream from numbers, so zeros inside it are kept and values such as 0xFF need no cast
// at each use.
std::string bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

TEST(FileStrings, WriteStringIsLengthThenBytes)
{
    cMemoryFile file;
    // Four bytes of length, low byte first, plus three of text make 7. An empty string still
    // writes its length, hence 4 below.
    EXPECT_EQ(writeString(file, "abc"), 7u);
    EXPECT_EQ(writeString(file, ""), 4u);
    EXPECT_EQ(file.bytes(), bytes({3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0}));
}

TEST(FileStrings, WriteWStringIsUnitCountThenUtf16Le)
{
    cMemoryFile file;
    EXPECT_EQ(writeWString(file, L"A\u00e9"), 8u);
    // The character above U+FFFF becomes the surrogate pair D83D DE00, so the count is 3 units and
    // the total 4 + 3 * 2 = 10 bytes.
    EXPECT_EQ(writeWString(file, L"x\U0001F600"), 10u);
    EXPECT_EQ(file.bytes(), bytes({2, 0, 0, 0, 0x41, 0, 0xE9, 0,
                                   3, 0, 0, 0, 0x78, 0, 0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(FileStrings, StringsRoundTrip)
{
    // The second text has a NUL inside; the explicit length 6 keeps it, and the length prefix has
    // to carry it through.
    const std::string narrow[] = {"hello", std::string("nul\0in", 6), "caf\xc3\xa9", std::string(1000, 'x')};
    // The last text holds a lone low surrogate, which must come back unchanged rather than be
    // replaced.
    const std::wstring wide[] = {L"hello", L"caf\u00e9", L"\U0001F600\U0010FFFF\u6f22",
                                 std::wstring{L'a', static_cast<wchar_t>(0xDC00), L'b'}};
    cMemoryFile file;
    for (const auto& s : narrow)
        writeString(file, s);
    for (const auto& s : wide)
        writeWString(file, s);
    file.rewind();
    for (const auto& s : narrow) {
        std::string got = "old";
        EXPECT_EQ(readString(file, got), 4 + s.size());
        EXPECT_EQ(got, s);
    }
    for (const auto& s : wide) {
        std::wstring got = L"old";
        readWString(file, got);
        EXPECT_EQ(got, s);
    }
    // The reads must use up exactly what the writes made; a wrong count in one would also shift
    // the texts after it.
    EXPECT_EQ(file.position(), file.bytes().size());
}

TEST(FileStrings, ReadStringOfZeroLengthKeepsTheOldContent)
{
    cMemoryFile file(bytes({0, 0, 0, 0, 1, 0, 0, 0, 'z'}));
    std::string text = "old";
    // A zero length consumes its four bytes and leaves the target as it was, unlike readWString in
    // the next test, which empties it.
    EXPECT_EQ(readString(file, text), 4u);
    EXPECT_EQ(text, "old");
    EXPECT_EQ(readString(file, text), 5u);
    EXPECT_EQ(text, "z");
}

TEST(FileStrings, ReadWStringOfZeroLengthGivesEmptyText)
{
    cMemoryFile file(bytes({0, 0, 0, 0}));
    std::wstring text = L"old";
    EXPECT_EQ(readWString(file, text), 4u);
    EXPECT_EQ(text, L"");
}

TEST(FileStrings, ReadWStringStopsAtTheFirstNulButConsumesAll)
{
    cMemoryFile file(bytes({3, 0, 0, 0, 'a', 0, 0, 0, 'b', 0, 7}));
    std::wstring text;
    // Three units take 6 bytes after the 4 of the length. The text ends at the NUL after a, but b
    // is consumed too and only the trailing 7 is left.
    EXPECT_EQ(readWString(file, text), 10u);
    EXPECT_EQ(text, L"a");
    EXPECT_EQ(file.position(), 10u);
}

// One broken stream: a label for the failure output, the raw bytes, and a piece of text the error
// must hold.
struct sBadLength {
    const char* what;
    std::string stream;
    std::string expectInMessage;
};

TEST(FileStrings, ReadStringRejectsLengthsTheStreamCannotHold)
{
    // The first three rows announce more than is left. The last two end inside the length itself,
    // where the error tells how many of its four bytes were found.
    const sBadLength cases[] = {
        {"one byte too many", bytes({4, 0, 0, 0, 'a', 'b', 'c'}), "4 bytes"},
        {"0xFFFFFFFF", bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a'}), "4294967295 bytes"},
        {"0x80000000", bytes({0, 0, 0, 0x80}), "2147483648 bytes"},
        {"length cut short", bytes({1, 0}), "2 of 4 bytes"},
        {"no length at all", "", "0 of 4 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMemoryFile file(c.stream);
        std::string text = "kept";
        try {
            readString(file, text);
            ADD_FAILURE() << "no error";
        } catch (const cStringA& error) {
            EXPECT_NE(error.find(c.expectInMessage), std::string::npos) << error;
            EXPECT_EQ(getErrorText(), error);
        }
        // The target may change only after the length and the bytes proved good.
        EXPECT_EQ(text, "kept");
    }
}

TEST(FileStrings, ReadStringErrorNamesWhatWasLeft)
{
    cMemoryFile file(bytes({9, 0, 0, 0, 'a', 'b', 'c'}));
    std::string text = "kept";
    EXPECT_THROW(readString(file, text), cStringA);
    EXPECT_NE(getErrorText().find("9 bytes"), std::string::npos) << getErrorText();
    EXPECT_NE(getErrorText().find("only 3 bytes are left"), std::string::npos) << getErrorText();
}

TEST(FileStrings, ReadWStringRejectsLengthsTheStreamCannotHold)
{
    // The third row needs 0x80000000 * 2 = 4294967296 bytes, which is 0 in 32 bits and would pass
    // as fitting; the size must be worked out in 64 bits.
    const sBadLength cases[] = {
        {"odd byte short", bytes({2, 0, 0, 0, 'a', 0, 'b'}), "2 UTF-16 units"},
        {"0xFFFFFFFF", bytes({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}), "4294967295 UTF-16 units"},
        {"2n wraps 32 bits", bytes({0, 0, 0, 0x80, 'a', 0}), "2147483648 UTF-16 units (4294967296 bytes)"},
        {"length cut short", bytes({1, 0, 0}), "3 of 4 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cMemoryFile file(c.stream);
        std::wstring text = L"kept";
        try {
            readWString(file, text);
            ADD_FAILURE() << "no error";
        } catch (const cStringA& error) {
            EXPECT_NE(error.find(c.expectInMessage), std::string::npos) << error;
        }
        EXPECT_EQ(text, L"kept");
    }
}

TEST(FileStrings, LengthEqualToWhatIsLeftReads)
{
    // The second string is the border case: one unit needs 2 bytes and exactly 2 are left, which
    // must not be refused.
    cMemoryFile file(bytes({2, 0, 0, 0, 'o', 'k', 1, 0, 0, 0, 'A', 0}));
    std::string narrow;
    std::wstring wide;
    readString(file, narrow);
    readWString(file, wide);
    EXPECT_EQ(narrow, "ok");
    EXPECT_EQ(wide, L"A");
}

TEST(FileStrings, StreamThatHoldsLessThanItsSizeThrows)
{
    cMemoryFile file(bytes({5, 0, 0, 0, 'a', 'b'}));
    // The stream now claims 16 bytes, 12 of them after the length. A length of 5 passes that
    // check, and the error has to come from the read that brings only 2.
    file.extraSize = 10;
    std::string text = "kept";
    EXPECT_THROW(readString(file, text), cStringA);
    EXPECT_EQ(text, "kept");
    EXPECT_NE(getErrorText().find("2 of the 5 bytes"), std::string::npos) << getErrorText();
}

TEST(FileStrings, WideCharsTravelAsUtf16Units)
{
    cMemoryFile file;
    const wchar_t text[] = L"ab\U0001F600";
    // Three wide characters become four UTF-16 units, the last one being a pair, so 8 bytes are
    // written and no length goes before them.
    EXPECT_EQ(writeWideChars(file, text, 3), 8u);
    EXPECT_EQ(file.bytes(), bytes({'a', 0, 'b', 0, 0x3D, 0xD8, 0x00, 0xDE}));
    file.rewind();
    wchar_t back[5] = {L'x', L'x', L'x', L'x', L'x'};
    // Four units are asked for and make three characters. The fourth place is filled with NUL, and
    // the fifth, outside the count, keeps its x.
    EXPECT_EQ(readWideChars(file, back, 4), 8u);
    EXPECT_EQ(std::wstring(back, 5), std::wstring(L"ab\U0001F600\0x", 5));
}

TEST(FileStrings, ReadWideCharsAtTheEndFillsWithNul)
{
    cMemoryFile file(bytes({'a', 0, 'b'}));
    wchar_t back[3] = {L'x', L'x', L'x'};
    // All 3 bytes count as read, but the single byte of b is half a unit and gives no character;
    // both remaining places become NUL.
    EXPECT_EQ(readWideChars(file, back, 3), 3u);
    EXPECT_EQ(std::wstring(back, 3), std::wstring(L"a\0\0", 3));
}

TEST(FileStrings, RawBytes)
{
    cMemoryFile file;
    EXPECT_EQ(writeBytes(file, "\x01\x02\x03", 3), 3u);
    file.rewind();
    char back[4] = {};
    // Asking for more than the stream holds gives a short count, not an error as with the
    // length-prefixed strings.
    EXPECT_EQ(readBytes(file, back, 4), 3u);
    EXPECT_EQ(std::string(back, 3), "\x01\x02\x03");
}

} // namespace
