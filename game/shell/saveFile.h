// The player's save file ("<profiles>/<id>.save"): what the typed profile
// variables cannot hold. Little-endian, field by field, no padding, no
// header, version or checksum:
//
//   i32 N, then N award records of 24 bytes:
//       i32 id (0..15), 4 bytes of a slot that means nothing in the file
//       (written 0, never read), i32 given (0/1), i32 shown (0/1),
//       i32 value, i32 target
//   the tutorial block: 61 step states, i32 each (0 new, 2 done)
//   i32 M, then M product counters, i32 each ("Product" + index)
//   i32 K, then K level records: i32 level, u32 length L, L bytes
//
// The format carries nothing that tells a damaged file from a good one, so
// the reader is strict about everything the writer never produces: a count
// or length beyond the bytes left, a negative count, an award id outside
// 0..15 or not above the one before, a flag other than 0 or 1, a step
// state other than 0 or 2, bytes left after the last record. Such a file
// is refused whole by decodeSaveFile; nothing of it is taken. Level numbers
// may repeat (the later record replaces the earlier one), and the level
// bytes are the level screen's business.
//
// No count is trusted before allocating: each is checked against the bytes
// left, and each field is read whole or the file is refused.
//
// A refused file whose layout holds (every count and length fits, every
// record is whole) can still give back what reads soundly:
// salvageSaveFile leaves out the award records with a bad id or flag (or a
// second record of an award), takes a tutorial step of a bad state as not
// done, and ignores bytes after the last record, naming each. A file
// damaged in its level records (cut short while it was written, or a
// level count or length beyond its end) gives back everything before the
// damage: the awards, the tutorial, the products and each level record
// read whole; the records from the damaged one on are named as left out.
// More than a few such faults say the layout itself is off, and nothing
// is given back.
#pragma once

#include "game/level/levelRecord.h"
#include "game/level/tutorialGate.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr int32_t kAwardCount = 16;
// Bytes of one award record and of the tutorial block.
constexpr uint32_t kAwardRecordBytes = 24;
constexpr uint32_t kTutorialBlockBytes = kTutorialSavedSteps * 4;

// An award's progress as the file holds it.
struct sSavedAward {
    int32_t id = -1;
    bool given = false;
    bool shown = false;
    int32_t value = 0;
    int32_t target = 0;

    bool operator==(const sSavedAward&) const = default;
};

struct sProfileSaveFile {
    // In file order, ids ascending.
    std::vector<sSavedAward> awards;
    std::array<int32_t, kTutorialSavedSteps> tutorial{};
    std::vector<int32_t> products;
    // In file order; a level number may appear more than once.
    std::vector<sLevelRecord> levels;

    bool operator==(const sProfileSaveFile&) const = default;
};

// The file's bytes.
std::string encodeSaveFile(const sProfileSaveFile& save);

// Reads the whole file into `out`. False, with `why` saying what is wrong
// (for the player and the log), when the file is refused; `out` is then
// left as it was.
bool decodeSaveFile(std::string_view bytes, sProfileSaveFile& out, std::string& why);

// What reads soundly of a file that decodeSaveFile refuses; `dropped`
// names, for the player, each field left out or taken as new. False, with
// `out` and `dropped` as they were, when the layout itself does not hold.
bool salvageSaveFile(std::string_view bytes, sProfileSaveFile& out, std::vector<std::string>& dropped);
