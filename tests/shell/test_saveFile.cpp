// The save file's bytes: the exact layout, the way back, and the refusal of
// everything the game never writes, whole, with nothing taken.
#include "game/shell/saveFile.h"
#include "tests/shell/saveFileSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RW_WATCHED_HEAP 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(RW_WATCHED_HEAP)
#define RW_WATCHED_HEAP 1
#endif
#ifdef RW_WATCHED_HEAP
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using rwtest::le32;

#ifdef RW_WATCHED_HEAP
// The address sanitizer tells every allocation; the largest one made while
// watching is kept.
std::atomic<bool> g_watching{false};
std::atomic<size_t> g_largest{0};

void onAllocation(const volatile void*, size_t size)
{
    if (!g_watching.load(std::memory_order_relaxed))
        return;
    size_t seen = g_largest.load(std::memory_order_relaxed);
    while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

void onRelease(const volatile void*) {}

// The largest single allocation that `run` makes.
size_t largestAllocation(const std::function<void()>& run)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onAllocation, onRelease) != 0;
    EXPECT_TRUE(installed);
    g_largest = 0;
    g_watching = true;
    run();
    g_watching = false;
    return g_largest;
}
#endif

TEST(SaveFile, ASmallSaveIsWrittenFieldByFieldLittleEndianWithTheSlotZero)
{
    sProfileSaveFile save;
    save.awards.push_back({2, true, false, 5, 0x01020304});
    save.awards.push_back({9, false, true, -1, 7});
    save.tutorial[3] = 2;
    save.products = {0, 0, 0, 0, 0, 7};
    save.levels.push_back({4, {0xaa, 0xbb}});
    save.levels.push_back({6, {}});

    std::string golden;
    golden += std::string("\x02\x00\x00\x00", 4);
    golden += std::string("\x02\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00" "\x00\x00\x00\x00"
                          "\x05\x00\x00\x00" "\x04\x03\x02\x01", 24);
    golden += std::string("\x09\x00\x00\x00" "\x00\x00\x00\x00" "\x00\x00\x00\x00" "\x01\x00\x00\x00"
                          "\xff\xff\xff\xff" "\x07\x00\x00\x00", 24);
    golden += std::string(12, '\0') + std::string("\x02\x00\x00\x00", 4) + std::string(57 * 4, '\0');
    golden += std::string("\x06\x00\x00\x00", 4) + std::string(20, '\0') + std::string("\x07\x00\x00\x00", 4);
    golden += std::string("\x02\x00\x00\x00" "\x04\x00\x00\x00" "\x02\x00\x00\x00" "\xaa\xbb"
                          "\x06\x00\x00\x00" "\x00\x00\x00\x00", 22);
    ASSERT_EQ(golden.size(), 4u + 48 + 244 + 4 + 24 + 22);
    EXPECT_EQ(encodeSaveFile(save), golden);

    sProfileSaveFile back;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(golden, back, why)) << why;
    EXPECT_EQ(back, save);
}

TEST(SaveFile, ARealSaveComesBackEqualAndItsPartsStandAtTheirOffsets)
{
    const sProfileSaveFile save = rwtest::realSave();
    const std::string bytes = encodeSaveFile(save);
    // The award count, the awards, the tutorial block, the product count,
    // the products and the level count, where a reader of the format looks.
    EXPECT_EQ(bytes.substr(0, 4), le32(16));
    EXPECT_EQ(bytes.substr(4 + 15 * 24, 4), le32(15));
    EXPECT_EQ(bytes.substr(388, 4), le32(2));
    EXPECT_EQ(bytes.substr(632, 4), le32(34));
    EXPECT_EQ(bytes.substr(636 + 4 * 33, 4), le32(1));
    EXPECT_EQ(bytes.substr(772, 4), le32(3));
    sProfileSaveFile back;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(bytes, back, why)) << why;
    EXPECT_EQ(back, save);
}

TEST(SaveFile, AFileTheGameNeverWritesIsRefusedWholeAndNothingIsTaken)
{
    const std::string tutorial(244, '\0');
    const std::string award0 = le32(0) + le32(0) + le32(1) + le32(0) + le32(3) + le32(4);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"a negative award count", le32(uint32_t(-1)) + tutorial + le32(0) + le32(0)},
        {"a huge award count", le32(0x7fffffff) + tutorial + le32(0) + le32(0)},
        // Counts that a single flipped high bit makes: each would ask for
        // gigabytes if it were believed before the bytes left are counted.
        {"a product count with its bit 30 set", le32(0) + tutorial + le32(0x40000022) + std::string(34 * 4, '\0') +
                                                    le32(0)},
        {"a level count with its bit 29 set", le32(0) + tutorial + le32(0) + le32(0x20000001) + le32(0) + le32(0)},
        {"a level length with its bit 31 set", le32(0) + tutorial + le32(0) + le32(1) + le32(0) + le32(0x80000000)},
        {"an award id beyond 15", le32(1) + le32(16) + award0.substr(4) + tutorial + le32(0) + le32(0)},
        {"a negative award id", le32(1) + le32(uint32_t(-1)) + award0.substr(4) + tutorial + le32(0) + le32(0)},
        {"a repeated award id", le32(2) + award0 + award0 + tutorial + le32(0) + le32(0)},
        {"a given flag of 2", le32(1) + le32(0) + le32(0) + le32(2) + le32(0) + le32(0) + le32(0) + tutorial +
                                  le32(0) + le32(0)},
        {"a tutorial state of 1", le32(0) + le32(1) + tutorial.substr(4) + le32(0) + le32(0)},
        {"a cut tutorial block", le32(0) + tutorial.substr(0, 200)},
        {"a negative product count", le32(0) + tutorial + le32(uint32_t(-3)) + le32(0)},
        {"a product count beyond the file", le32(0) + tutorial + le32(1000) + le32(0)},
        {"no level count", le32(0) + tutorial + le32(0)},
        {"a level count beyond the file", le32(0) + tutorial + le32(0) + le32(2) + le32(0) + le32(0)},
        {"a level state beyond the file", le32(0) + tutorial + le32(0) + le32(1) + le32(0) + le32(0xffffffff) + "ab"},
        {"bytes after the last record", le32(0) + tutorial + le32(0) + le32(0) + "x"},
    };
    for (const Case& c : cases) {
        sProfileSaveFile kept = rwtest::realSave();
        std::string why;
        EXPECT_FALSE(decodeSaveFile(c.bytes, kept, why)) << c.what;
        EXPECT_FALSE(why.empty()) << c.what;
        EXPECT_EQ(kept, rwtest::realSave()) << c.what << ": nothing taken";
    }
}

// Each count and length of the file is believed only once the bytes left
// can hold what it counts: a count that a flipped bit makes huge asks the
// heap for no more than the file could fill, by the reader that refuses
// the file and by the one that gives back what reads soundly. (Without its
// check each case below asks for gigabytes, or reads past the file's end.)
// Damage in the level records gives back what came before it, and each
// level record read whole.
TEST(SaveFile, ADamagedCountOrLengthAsksForNoMoreRoomThanTheFileCouldFill)
{
    const std::string tutorial(244, '\0');
    const std::string award0 = le32(0) + le32(0) + le32(1) + le32(0) + le32(3) + le32(4);
    struct Case {
        const char* what;
        std::string bytes;
        bool givesBack;
        std::vector<sLevelRecord> levels;
    };
    const Case cases[] = {
        {"the award count", le32(0x7ffffff0) + award0 + tutorial + le32(0) + le32(0), false, {}},
        {"the product count", le32(1) + award0 + tutorial + le32(0x7ffffff0) + le32(5) + le32(0), false, {}},
        {"the level count", le32(1) + award0 + tutorial + le32(1) + le32(5) + le32(0x7ffffff0) + le32(3) + le32(0),
         true, {{3, {}}}},
        {"a level's length", le32(1) + award0 + tutorial + le32(0) + le32(1) + le32(3) + le32(0xfffffff0) + "abcd",
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Room for every record the file could hold, several times over.
        const size_t fair = 8 * c.bytes.size() + 4096;
        const auto read = [&] {
            sProfileSaveFile kept = rwtest::realSave();
            std::string why;
            EXPECT_FALSE(decodeSaveFile(c.bytes, kept, why));
            EXPECT_EQ(kept, rwtest::realSave()) << "nothing taken";
            sProfileSaveFile sound;
            std::vector<std::string> dropped;
            EXPECT_EQ(salvageSaveFile(c.bytes, sound, dropped), c.givesBack);
            EXPECT_EQ(sound.levels, c.levels);
            if (c.givesBack) {
                ASSERT_EQ(sound.awards.size(), 1u);
                EXPECT_EQ(sound.awards[0].target, 4);
                EXPECT_EQ(dropped.size(), 1u) << "the damaged records, named";
            }
        };
#ifdef RW_WATCHED_HEAP
        EXPECT_LE(largestAllocation(read), fair);
#else
        read();
        (void)fair;
#endif
    }
}

// A file whose layout holds gives back what reads soundly; each field left
// out or taken as new is named. A layout that does not hold gives nothing.
TEST(SaveFile, WhatReadsSoundlyOfARefusedFileIsGivenBackAndWhatIsLeftOutIsNamed)
{
    const std::string tutorial(244, '\0');
    const auto award = [](int32_t id, uint32_t given) {
        return le32(uint32_t(id)) + le32(0) + le32(given) + le32(0) + le32(5) + le32(9);
    };
    // One product counter, then level 2 with one byte.
    const std::string tail = le32(1) + le32(7) + le32(1) + le32(2) + le32(1) + "a";
    const sSavedAward kept0{0, true, false, 5, 9};
    const sSavedAward kept4{4, false, false, 5, 9};
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<sSavedAward> awards;
        int32_t step3;
        std::vector<std::string> dropped;
    };
    std::string stepThree = tutorial;
    stepThree.replace(12, 4, le32(2));
    std::string badStep = tutorial;
    badStep.replace(12, 4, le32(7));
    const Case cases[] = {
        {"a tutorial state of 7", le32(2) + award(0, 1) + award(4, 0) + badStep + tail, {kept0, kept4}, 0,
         {"tutorial step 3, whose state is 7 (the step is taken as not done)"}},
        {"award ids out of order", le32(2) + award(4, 0) + award(0, 1) + stepThree + tail, {kept0, kept4}, 2,
         {"the order of the award records (each of them kept)"}},
        {"a repeated award", le32(3) + award(0, 1) + award(4, 0) + award(4, 1) + stepThree + tail, {kept0, kept4}, 2,
         {"a second record of award 4"}},
        {"an award beyond 15", le32(3) + award(0, 1) + award(16, 0) + award(4, 0) + stepThree + tail, {kept0, kept4}, 2,
         {"a record of award 16, which does not exist"}},
        {"a flag of 2", le32(3) + award(0, 1) + award(2, 2) + award(4, 0) + stepThree + tail, {kept0, kept4}, 2,
         {"award 2, whose flags are not 0 or 1"}},
        {"trailing bytes", le32(2) + award(0, 1) + award(4, 0) + stepThree + tail + "xyz", {kept0, kept4}, 2,
         {"3 bytes after the last level record"}},
    };
    for (const Case& c : cases) {
        sProfileSaveFile strict;
        std::string why;
        EXPECT_FALSE(decodeSaveFile(c.bytes, strict, why)) << c.what;
        sProfileSaveFile save;
        std::vector<std::string> dropped;
        ASSERT_TRUE(salvageSaveFile(c.bytes, save, dropped)) << c.what;
        EXPECT_EQ(save.awards, c.awards) << c.what;
        EXPECT_EQ(save.tutorial[3], c.step3) << c.what;
        EXPECT_EQ(save.products, (std::vector<int32_t>{7})) << c.what;
        ASSERT_EQ(save.levels.size(), 1u) << c.what;
        EXPECT_EQ(save.levels[0], (sLevelRecord{2, {'a'}})) << c.what;
        EXPECT_EQ(dropped, c.dropped) << c.what;
    }

    // The layout does not hold, or too many fields are off for it to: nothing.
    std::string scrambled = tutorial;
    for (int step = 0; step < 9; ++step)
        scrambled.replace(size_t(step) * 4, 4, le32(5));
    for (const std::string& bytes : {le32(0) + tutorial.substr(0, 100), le32(0) + tutorial + le32(40) + le32(0),
                                     le32(0) + scrambled + le32(0) + le32(0)}) {
        sProfileSaveFile save = rwtest::realSave();
        std::vector<std::string> dropped{"before"};
        EXPECT_FALSE(salvageSaveFile(bytes, save, dropped));
        EXPECT_EQ(save, rwtest::realSave());
        EXPECT_EQ(dropped, std::vector<std::string>{"before"});
    }
}

// A save cut short (a full disk, a crash while it was written) ends in
// its level records, which come last: everything before the cut reads
// soundly and is given back, each level record only when every byte of it
// is there, and what was dropped is named. The file itself stays refused.
TEST(SaveFile, ASaveCutShortInItsLevelRecordsGivesBackEverythingBeforeTheCut)
{
    const sProfileSaveFile real = rwtest::realSave();
    const std::string bytes = encodeSaveFile(real);
    // The level count at 772; level 1's record (10 bytes) from 776, level
    // 2's (none) from 794, level 4's (3 bytes) from 802 to the end, 813.
    ASSERT_EQ(bytes.size(), 813u);
    struct Case {
        size_t length;
        size_t levelsKept;
        const char* dropped;
    };
    const Case cases[] = {
        {772, 0, "the saved levels (the file ends before their count)"},
        {774, 0, "the saved levels (the file ends inside their count)"},
        {776, 0, "the saved levels (the file ends before the first level record)"},
        {779, 0, "the saved levels (the file ends inside the first level record)"},
        {790, 0, "the saved state of level 1 and the level records after it (it is longer than the rest of the file)"},
        {794, 1, "the saved levels after the first 1 (the file ends before a level record)"},
        {800, 1, "the saved levels after the first 1 (the file ends inside a level record)"},
        {802, 2, "the saved levels after the first 2 (the file ends before a level record)"},
        {812, 2, "the saved state of level 4 (it is longer than the rest of the file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string cut = bytes.substr(0, c.length);
        sProfileSaveFile strict;
        std::string why;
        EXPECT_FALSE(decodeSaveFile(cut, strict, why));
        EXPECT_EQ(why, c.dropped);
        sProfileSaveFile save;
        std::vector<std::string> dropped;
        ASSERT_TRUE(salvageSaveFile(cut, save, dropped));
        EXPECT_EQ(save.awards, real.awards);
        EXPECT_EQ(save.tutorial, real.tutorial);
        EXPECT_EQ(save.products, real.products);
        EXPECT_EQ(save.levels, std::vector<sLevelRecord>(real.levels.begin(), real.levels.begin() + long(c.levelsKept)));
        EXPECT_EQ(dropped, std::vector<std::string>{c.dropped});
    }
    // Every cut among the records: the records before it whole, none
    // after; never a record of fewer bytes than it had.
    const size_t recordEnds[] = {794, 802, 813};
    for (size_t length = 772; length < bytes.size(); ++length) {
        sProfileSaveFile save;
        std::vector<std::string> dropped;
        ASSERT_TRUE(salvageSaveFile(bytes.substr(0, length), save, dropped)) << length;
        const size_t whole = size_t(std::count_if(std::begin(recordEnds), std::end(recordEnds),
                                                  [&](size_t end) { return end <= length; }));
        EXPECT_EQ(save.levels, std::vector<sLevelRecord>(real.levels.begin(), real.levels.begin() + long(whole)))
            << length;
        EXPECT_EQ(dropped.size(), 1u) << length;
    }
}

// A level number the game never writes still names its level as the player
// counts them, from 1, with no overflow at the largest.
TEST(SaveFile, TheLargestLevelNumberIsNamedAsThePlayerCountsIt)
{
    const std::string tutorial(244, '\0');
    const std::string bytes = le32(0) + tutorial + le32(0) + le32(1) + le32(0x7fffffff) + le32(10) + "abc";
    sProfileSaveFile save;
    std::vector<std::string> dropped;
    ASSERT_TRUE(salvageSaveFile(bytes, save, dropped));
    EXPECT_EQ(dropped, std::vector<std::string>{"the saved state of level 2147483648 (it is longer than the rest of "
                                                "the file)"});
}

TEST(SaveFile, WhatTheFormatAllowsIsTakenAsItSays)
{
    const std::string tutorial(244, '\0');
    // Three awards out of sixteen, a product count of 36, none at all, and
    // a level saved twice: the later record is the one kept by the game.
    const auto award = [](uint32_t id, uint32_t given, uint32_t shown, uint32_t value, uint32_t target) {
        return le32(id) + le32(0xdeadbeef) + le32(given) + le32(shown) + le32(value) + le32(target);
    };
    const std::string three = le32(3) + award(0, 1, 1, 2, 3) + award(5, 0, 1, 0, 9) + award(9, 0, 0, 4, 8);
    std::string products;
    for (uint32_t i = 0; i < 36; ++i)
        products += le32(i + 1);
    const std::string twice = le32(2) + le32(5) + le32(1) + "a" + le32(5) + le32(2) + "bc";

    sProfileSaveFile save;
    std::string why;
    ASSERT_TRUE(decodeSaveFile(three + tutorial + le32(36) + products + twice, save, why)) << why;
    ASSERT_EQ(save.awards.size(), 3u);
    EXPECT_EQ(save.awards[1], (sSavedAward{5, false, true, 0, 9}));
    EXPECT_EQ(save.products.size(), 36u);
    EXPECT_EQ(save.products[35], 36);
    ASSERT_EQ(save.levels.size(), 2u);
    EXPECT_EQ(save.levels[1], (sLevelRecord{5, {'b', 'c'}}));

    ASSERT_TRUE(decodeSaveFile(le32(0) + tutorial + le32(0) + le32(0), save, why)) << why;
    EXPECT_TRUE(save.awards.empty());
    EXPECT_TRUE(save.products.empty());
    EXPECT_TRUE(save.levels.empty());
}

TEST(SaveFile, EveryCutOfARealSaveIsRefused)
{
    const std::string bytes = encodeSaveFile(rwtest::realSave());
    for (size_t length = 0; length < bytes.size(); ++length) {
        sProfileSaveFile kept;
        std::string why;
        EXPECT_FALSE(decodeSaveFile(std::string_view(bytes).substr(0, length), kept, why)) << length;
        EXPECT_EQ(kept, sProfileSaveFile{}) << length;
    }
}

TEST(SaveFile, EveryBitFlipOfARealSaveIsRefusedOrReadAsItPlainlySays)
{
    const std::string bytes = encodeSaveFile(rwtest::realSave());
    size_t refused = 0;
    for (size_t bit = 0; bit < bytes.size() * 8; ++bit) {
        std::string flipped = bytes;
        flipped[bit / 8] = char(flipped[bit / 8] ^ (1 << (bit % 8)));
        sProfileSaveFile save;
        std::string why;
        if (!decodeSaveFile(flipped, save, why)) {
            ++refused;
            EXPECT_EQ(save, sProfileSaveFile{}) << bit;
            continue;
        }
        // Taken: every field is what the bytes plainly say.
        const rwtest::PlainReading plain = rwtest::readPlainly(flipped);
        std::map<int32_t, sSavedAward> awards;
        for (const sSavedAward& award : save.awards)
            awards[award.id] = award;
        EXPECT_EQ(awards, plain.awards) << bit;
        EXPECT_EQ(save.tutorial, plain.tutorial) << bit;
        std::map<int32_t, int32_t> products;
        for (size_t i = 0; i < save.products.size(); ++i)
            products[int32_t(i)] = save.products[i];
        EXPECT_EQ(products, plain.products) << bit;
        std::map<int32_t, std::vector<uint8_t>> levels;
        for (const sLevelRecord& record : save.levels)
            levels[record.level] = record.bytes;
        EXPECT_EQ(levels, plain.levels) << bit;
        // The slots mean nothing and are written 0.
        for (size_t i = 0; i < save.awards.size(); ++i)
            flipped.replace(4 + i * kAwardRecordBytes + 4, 4, 4, '\0');
        EXPECT_EQ(encodeSaveFile(save), flipped) << bit << ": taken whole";
    }
    // The flips of counts, lengths, ids, flags and step states.
    EXPECT_GT(refused, 0u);
}

} // namespace
