// A level's saved state: the two memory archives over its bytes. The bytes
// come from a player's file, so a read past their end must be refused.
#include "game/level/bufferReader.h"
#include "game/level/bufferWriter.h"
#include "game/level/levelRecord.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using tBytes = std::vector<uint8_t>;

TEST(BufferArchives, TheWriterGrowsWithZerosAndKeepsWhatItDoesNotOverwrite)
{
    tBytes buffer{9, 9, 9, 9, 9, 9};
    cBufferWriter writer(buffer);
    EXPECT_TRUE(writer.isWriting());
    int16_t small = 0x0201;
    writer & small;
    EXPECT_EQ(buffer, (tBytes{1, 2, 9, 9, 9, 9}));
    // Past the end: the gap is zeros.
    writer.setPosition(8);
    int32_t value = 0x06050403;
    writer & value;
    EXPECT_EQ(buffer, (tBytes{1, 2, 9, 9, 9, 9, 0, 0, 3, 4, 5, 6}));
    EXPECT_EQ(writer.getPosition(), 12);
    // Back to patch a field: the buffer does not shrink.
    writer.setPosition(2);
    uint8_t byte = 7;
    writer & byte;
    EXPECT_EQ(buffer.size(), 12u);
    EXPECT_EQ(buffer[2], 7);
    EXPECT_EQ(writer.getSize(), 12);
}

TEST(BufferArchives, TheReaderRefusesAReadPastTheEndWithoutTouchingTheValue)
{
    const tBytes buffer{1, 0, 0, 0, 2, 0};
    cBufferReader reader(buffer);
    EXPECT_TRUE(reader.isReading());
    int32_t first = 0;
    reader & first;
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(reader.isEnd());
    EXPECT_EQ(reader.getRemaining(), 2);
    int32_t second = 77;
    EXPECT_THROW(reader & second, std::string);
    EXPECT_EQ(second, 77);
    EXPECT_EQ(reader.getPosition(), 4);
    int16_t last = 0;
    reader & last;
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(reader.isEnd());
    // A position beyond the end reads nothing.
    reader.setPosition(100);
    uint8_t byte = 5;
    EXPECT_THROW(reader & byte, std::string);
    EXPECT_EQ(byte, 5);
}

// A later, shorter state is written over the record from its start: the
// record keeps its length, and the earlier state's tail after the new one.
TEST(LevelRecord, ASecondShorterStateKeepsTheEarlierLengthAndItsTail)
{
    sLevelRecord record{3, {}};
    {
        auto writer = record.createWriter();
        for (int32_t i = 0; i < 4; ++i)
            *writer & i;
    }
    EXPECT_EQ(record.bytes.size(), 16u);
    {
        auto writer = record.createWriter();
        int32_t only = 42;
        *writer & only;
    }
    EXPECT_EQ(record.bytes, (tBytes{42, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}));
    auto reader = record.createReader();
    int32_t read = 0;
    *reader & read;
    EXPECT_EQ(read, 42);
    EXPECT_FALSE(reader->isEnd()) << "the tail is still there for a reader that wants it";
}

// In the save file: the level number, the byte count, the bytes. Loading
// sizes the buffer to the count, whatever it held before.
TEST(LevelRecord, TheArchiveFormIsTheNumberTheCountAndTheBytes)
{
    const sLevelRecord record{5, {9, 8, 7}};
    tBytes file{0xAA};
    {
        cBufferWriter writer(file);
        writer.setPosition(1);
        record.save(writer);
    }
    EXPECT_EQ(file, (tBytes{0xAA, 5, 0, 0, 0, 3, 0, 0, 0, 9, 8, 7}));

    struct Case {
        tBytes before;
    };
    for (const Case& c : {Case{{}}, Case{{1, 2, 3, 4, 5, 6}}}) {
        cBufferReader reader(file);
        reader.setPosition(1);
        sLevelRecord loaded{0, c.before};
        loaded.load(reader);
        EXPECT_EQ(loaded, record);
        EXPECT_TRUE(reader.isEnd());
    }

    const sLevelRecord empty{0, {}};
    tBytes none;
    {
        cBufferWriter writer(none);
        empty.save(writer);
    }
    EXPECT_EQ(none, (tBytes{0, 0, 0, 0, 0, 0, 0, 0}));
}

// A count larger than the bytes left is refused before anything is sized;
// the level number is read by then, for the refusal to name it.
TEST(LevelRecord, ACountBeyondTheBytesLeftIsRefusedNamingTheLevel)
{
    const tBytes file{6, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 2};
    cBufferReader reader(file);
    sLevelRecord loaded{0, {4}};
    std::string error;
    try {
        loaded.load(reader);
    } catch (const std::string& text) {
        error = text;
    }
    EXPECT_EQ(error, "the saved state of level 7 holds 4294967295 bytes, but only 2 are left");
    EXPECT_EQ(loaded.level, 6);
    EXPECT_EQ(loaded.bytes, (tBytes{4}));
}

} // namespace
