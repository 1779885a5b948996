/*
 * Checks the byte format of iArch by passing values through a MemoryArch, whose first argument is
 * false to write and true to read. The same & operator serves both directions, so a test can write
 * a value, take bytes() and read them back through a second archive. The remaining tests cover the
 * edge cases of strings and bools, and the base class on its own.
 */
#include "engine/core/arch.h"

#include "engine/core/engineString.h"

#include "tests/support/memoryArch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Engine::iArch;

using rwtest::MemoryArch;

struct Record {
    bool flag = false;
    char letter = 0;
    int16_t small = 0;
    uint16_t usmall = 0;
    int32_t number = 0;
    uint32_t unumber = 0;
    float real = 0;
    double precise = 0;
    int64_t big = 0;
    uint64_t ubig = 0;
    Vector2 position;
    Engine::sPoint cell;
    std::string name;
    std::wstring title;

    // One method both writes and reads, so the order of this chain is the stored order, and moving
    // a field changes the image expected below.
    void serialize(iArch& a)
    {
        a & flag & letter & small & usmall & number & unumber & real & precise & big & ubig & position & cell & name & title;
    }
};

TEST(Arch, FieldsMoveAsTheirLittleEndianImage)
{
    Record r;
    r.flag = true;
    r.letter = 'Q';
    r.small = -2;
    r.usmall = 0xBEEF;
    r.number = 0x01020304;
    r.unumber = 0xA0B0C0D0u;
    r.real = 1.5f;
    r.precise = -0.25;
    r.big = -3;
    r.ubig = 0x1122334455667788ull;
    r.position = {2.0f, -1.0f};
    r.cell = {7, -8};
    r.name = "abc";
    // U+1F600 does not fit in 16 bits and is stored as the pair D83D DE00, so the title counts as
    // 3 units and takes 4 + 3 * 2 = 10 bytes.
    r.title = L"h\U0001F600";

    MemoryArch out(false);
    r.serialize(out);
    // The length, 75 in all, is given because the image holds zero bytes, at which a plain string
    // constructor would stop. The literals are split so that a hex escape does not swallow letters
    // such as abc after it.
    const std::string expected = std::string("\x01" "Q" "\xFE\xFF" "\xEF\xBE" "\x04\x03\x02\x01" "\xD0\xC0\xB0\xA0"
                                             "\x00\x00\xC0\x3F" "\x00\x00\x00\x00\x00\x00\xD0\xBF"
                                             "\xFD\xFF\xFF\xFF\xFF\xFF\xFF\xFF" "\x88\x77\x66\x55\x44\x33\x22\x11"
                                             "\x00\x00\x00\x40" "\x00\x00\x80\xBF" "\x07\x00\x00\x00" "\xF8\xFF\xFF\xFF"
                                             "\x03\x00\x00\x00" "abc"
                                             "\x03\x00\x00\x00" "h\x00" "\x3D\xD8\x00\xDE",
                                             2 + 2 + 2 + 4 + 4 + 4 + 8 + 8 + 8 + 8 + 8 + 7 + 10);
    EXPECT_EQ(out.bytes(), expected);

    Record back;
    // Both strings start longer than the stored ones, so leftover characters would show up in the
    // comparisons.
    back.name = "something longer";
    back.title = L"old text";
    MemoryArch in(true, out.bytes());
    back.serialize(in);
    EXPECT_TRUE(in.isEnd());
    EXPECT_EQ(back.flag, r.flag);
    EXPECT_EQ(back.letter, r.letter);
    EXPECT_EQ(back.small, r.small);
    EXPECT_EQ(back.usmall, r.usmall);
    EXPECT_EQ(back.number, r.number);
    EXPECT_EQ(back.unumber, r.unumber);
    EXPECT_EQ(back.real, r.real);
    EXPECT_EQ(back.precise, r.precise);
    EXPECT_EQ(back.big, r.big);
    EXPECT_EQ(back.ubig, r.ubig);
    EXPECT_EQ(back.position.x, r.position.x);
    EXPECT_EQ(back.position.y, r.position.y);
    EXPECT_EQ(back.cell.x, r.cell.x);
    EXPECT_EQ(back.cell.y, r.cell.y);
    EXPECT_EQ(back.name, "abc") << "reading resizes the string to the stored length";
    EXPECT_EQ(back.title, r.title);
}

TEST(Arch, StringLengthsAreMovedBeforeTheCharacters)
{
    struct Case {
        std::wstring wide;
        size_t bytes;
    };
    // Four bytes of length, then two for each UTF-16 unit: ab gives 4 + 4 = 8, and so does the
    // single character U+10348, which needs two units.
    for (const Case& c : {Case{L"", 4}, Case{L"ab", 8}, Case{L"\U00010348", 8}}) {
        MemoryArch out(false);
        std::wstring text = c.wide;
        out & text;
        EXPECT_EQ(out.bytes().size(), c.bytes);
    }
    MemoryArch out(false);
    std::string empty;
    out & empty;
    EXPECT_EQ(out.bytes(), std::string("\0\0\0\0", 4));
}

TEST(Arch, ABoolReadsAnyNonZeroByteAsTrue)
{
    for (unsigned char byte : {0, 1, 2, 0xFF}) {
        MemoryArch in(true, std::string(1, static_cast<char>(byte)));
        // Starts as the opposite of the expected result, so a read that stored nothing would fail.
        bool value = byte == 0;
        in & value;
        EXPECT_EQ(value, byte != 0) << int(byte);
    }
}

TEST(Arch, ALengthBeyondTheBytesLeftIsRefusedBeforeAnythingChanges)
{
    struct Case {
        const char* what;
        std::string bytes;
        bool wide;
    };
    // The first asks for 4 bytes with 3 left. In the last, 0x80000000 units make 2^32 bytes, which
    // wraps to 0 in 32 bits and would then pass a comparison with the bytes left.
    const Case cases[] = {
        {"narrow, one byte short", std::string("\x04\x00\x00\x00" "abc", 7), false},
        {"narrow, all ones", std::string("\xFF\xFF\xFF\xFF" "abc", 7), false},
        {"wide, one unit short", std::string("\x02\x00\x00\x00" "a\0", 6), true},
        {"wide, length doubles past 32 bits", std::string("\x00\x00\x00\x80" "a\0", 6), true},
    };
    for (const Case& c : cases) {
        MemoryArch in(true, c.bytes);
        std::string narrow = "kept";
        std::wstring wide = L"kept";
        try {
            if (c.wide)
                in & wide;
            else
                in & narrow;
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Engine::cString<std::string>& e) {
            EXPECT_NE(e.find("only"), std::string::npos) << e;
        }
        EXPECT_EQ(narrow, "kept") << c.what;
        EXPECT_EQ(wide, L"kept") << c.what;
    }
}

TEST(Arch, CStringsAreWrittenBareAndCannotBeRead)
{
    MemoryArch out(false);
    out & "ab" & L"c\U0001F600";
    EXPECT_EQ(out.bytes(), std::string("ab" "c\0" "\x3D\xD8\x00\xDE", 8));

    MemoryArch in(true, "ab");
    EXPECT_THROW(in & "ab", Engine::cString<std::string>);
}

TEST(Arch, TheBaseArchiveHasNoPositionAndNeverEnds)
{
    iArch base;
    EXPECT_EQ(base.getPosition(), -1);
    EXPECT_EQ(base.getSize(), -1);
    EXPECT_FALSE(base.isEnd());
    EXPECT_FALSE(base.isReading());
    EXPECT_FALSE(base.isMode4());
    // Position and size are both -1, so a plain subtraction would give 0; the expected answer is
    // -1.
    EXPECT_EQ(base.getRemaining(), -1);
    int value = 5;
    base & value;
    EXPECT_EQ(value, 5) << "the base moves nothing";
}

} // namespace
