// Save files for the tests: a real one as the game writes it, little-endian
// field writers, and the plain reading of the format that the tests hold
// the game's strict reader against.
#pragma once

#include "game/shell/saveFile.h"

#include <cstdint>
#include <map>
#include <string>

namespace rwtest {

// The first player's save file, in the game's folder.
inline constexpr const char* kSavePath = "profiles/00000001.save";

inline std::string le32(uint32_t value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xff));
    return out;
}

// Sixteen awards with every field in use, a tutorial half done, 34 product
// counters and three levels, one of them with no bytes.
inline sProfileSaveFile realSave()
{
    sProfileSaveFile save;
    for (int32_t id = 0; id < kAwardCount; ++id)
        save.awards.push_back({id, id % 3 == 0, id % 5 == 0, id * 7 - 20, 100 + id});
    for (int32_t step = 0; step < kTutorialSavedSteps; ++step)
        save.tutorial[size_t(step)] = step % 2 == 0 ? 2 : 0;
    for (int32_t i = 0; i < 34; ++i)
        save.products.push_back(i % 4);
    save.levels.push_back({0, {1, 0, 0, 0, 2, 0, 0, 0, 0x10, 0x20}});
    save.levels.push_back({1, {}});
    save.levels.push_back({3, {0xff, 0xfe, 0xfd}});
    return save;
}

// The save file as the format plainly reads, with no check beyond not
// reading past the end (a field cut off reads as 0): what each field says
// is what the game must hold after taking the file.
struct PlainReading {
    std::map<int32_t, sSavedAward> awards;
    std::array<int32_t, kTutorialSavedSteps> tutorial{};
    std::map<int32_t, int32_t> products;
    std::map<int32_t, std::vector<uint8_t>> levels;
};

inline PlainReading readPlainly(const std::string& bytes)
{
    size_t pos = 0;
    const auto i32 = [&] {
        uint32_t value = 0;
        for (int i = 0; i < 4 && pos < bytes.size(); ++i, ++pos)
            value |= uint32_t(uint8_t(bytes[pos])) << (8 * i);
        return int32_t(value);
    };
    PlainReading out;
    const int32_t awards = i32();
    for (int32_t i = 0; i < awards && pos < bytes.size(); ++i) {
        sSavedAward award;
        award.id = i32();
        i32();
        award.given = i32() != 0;
        award.shown = i32() != 0;
        award.value = i32();
        award.target = i32();
        out.awards[award.id] = award;
    }
    for (int32_t& state : out.tutorial)
        state = i32();
    const int32_t products = i32();
    for (int32_t i = 0; i < products && pos < bytes.size(); ++i)
        out.products[i] = i32();
    const int32_t levels = i32();
    for (int32_t i = 0; i < levels && pos < bytes.size(); ++i) {
        const int32_t level = i32();
        const uint32_t length = uint32_t(i32());
        const size_t take = std::min<size_t>(length, bytes.size() - pos);
        out.levels[level].assign(bytes.begin() + long(pos), bytes.begin() + long(pos + take));
        pos += take;
    }
    return out;
}

} // namespace rwtest
