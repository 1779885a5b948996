// The file index's table alone: an erase from a run of slots moves the
// later slots of the run back, and the item moved into the freed place is
// found at its new place; whatever the adds and erases, the index holds
// what a plain map holds. Keys are found by any text that spells them, not
// only by the text the index keeps.
#include "engine/core/pathIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using tIndex = Engine::cPathIndex<int32_t>;

// The low 16 bits of a key's hash name its home slot in any table of up to
// 65536 slots: keys that agree there lie in one run, in the order added.
constexpr uint64_t kHomeBits = 0xFFFF;

// Keys whose hashes end in the homes given, one key per home, each new.
std::vector<std::string> keysWithHomes(const std::vector<uint64_t>& homes)
{
    std::vector<std::string> keys;
    uint64_t tried = 0;
    for (const uint64_t home : homes)
        for (;; ++tried) {
            std::string key = "ui/run" + std::to_string(tried) + ".xml";
            if ((Engine::hashPathKey(key) & kHomeBits) == home) {
                keys.push_back(std::move(key));
                ++tried;
                break;
            }
        }
    return keys;
}

// Each key's value by another text that spells it, and nothing for the
// erased key; the items in place are exactly the others.
void expectHeld(const tIndex& index, const std::vector<std::string>& keys, std::size_t erased)
{
    EXPECT_EQ(index.size(), keys.size() - 1);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string spelling(keys[i].begin(), keys[i].end());
        const tIndex::sItem* found = index.find(spelling);
        if (i == erased) {
            EXPECT_EQ(found, nullptr) << keys[i] << " was erased";
            continue;
        }
        ASSERT_NE(found, nullptr) << keys[i] << " after erasing " << keys[erased];
        EXPECT_EQ(found->key, keys[i]);
        EXPECT_EQ(found->value, static_cast<int32_t>(i)) << keys[i];
    }
    std::vector<bool> seen(keys.size(), false);
    index.forEach([&](const tIndex::sItem& item) {
        ASSERT_GE(item.value, 0);
        ASSERT_LT(static_cast<std::size_t>(item.value), keys.size());
        EXPECT_EQ(item.key, keys[static_cast<std::size_t>(item.value)]);
        EXPECT_FALSE(seen[static_cast<std::size_t>(item.value)]) << item.key << " lies twice";
        seen[static_cast<std::size_t>(item.value)] = true;
    });
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(seen[i], i != erased) << keys[i];
}

// Runs of slots, each key erased in turn from a fresh index holding them
// all (the first, every middle one, the last): every other key is still
// found, by its value, and the erased key can be added again.
TEST(PathIndex, ErasingFromARunKeepsEveryOtherKeyFound)
{
    constexpr uint64_t kLast = kHomeBits;
    struct Case {
        const char* what;
        // The home of each key, in the order they are added.
        std::vector<uint64_t> homes;
    } const cases[] = {
        {"one home", {0x0100, 0x0100, 0x0100, 0x0100, 0x0100}},
        // The key at home 0x0102 stays where it lies when a key before it
        // goes: moved back, it would lie before its home and never be found.
        {"homes inside the run", {0x0100, 0x0100, 0x0102, 0x0100, 0x0101, 0x0100}},
        {"the run wraps round the table's end", {kLast, kLast, kLast, kLast, kLast}},
        {"wrapping, with homes on both sides of the end", {kLast - 1, kLast, kLast - 1, 0, kLast, 0, 1}},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> keys = keysWithHomes(c.homes);
        for (std::size_t erased = 0; erased < keys.size(); ++erased) {
            SCOPED_TRACE(std::string(c.what) + ", erasing key " + std::to_string(erased));
            tIndex index;
            for (std::size_t i = 0; i < keys.size(); ++i)
                ASSERT_TRUE(index.tryEmplace(keys[i], static_cast<int32_t>(i)).second);
            index.erase(std::string(keys[erased]));
            expectHeld(index, keys, erased);
            // Erasing it again changes nothing.
            index.erase(keys[erased]);
            expectHeld(index, keys, erased);
            const auto [again, added] = index.tryEmplace(keys[erased], static_cast<int32_t>(erased));
            EXPECT_TRUE(added);
            EXPECT_EQ(again->value, static_cast<int32_t>(erased));
            for (std::size_t i = 0; i < keys.size(); ++i) {
                const tIndex::sItem* found = index.find(std::string(keys[i]));
                ASSERT_NE(found, nullptr) << keys[i] << " once the erased key is back";
                EXPECT_EQ(found->value, static_cast<int32_t>(i));
            }
        }
    }
}

// Seeded adds and erases over a pool of keys, through the table's growth
// and back down to few items, against a plain map: the same keys with the
// same values after every step, as the file system adds and deletes its
// common files.
TEST(PathIndex, HoldsWhatAPlainMapHoldsOverRandomAddsAndErases)
{
    std::vector<std::string> pool;
    for (int i = 0; i < 3000; ++i)
        pool.push_back("common/profiles/player" + std::to_string(i % 97) + "/slot" + std::to_string(i) + ".xml");
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 rng(seed);
        tIndex index;
        std::map<std::string, int32_t> plain;
        const auto expectAgree = [&](const std::string& key) {
            const tIndex::sItem* found = index.find(std::string(key));
            const auto kept = plain.find(key);
            if (kept == plain.end()) {
                EXPECT_EQ(found, nullptr) << key;
                return;
            }
            ASSERT_NE(found, nullptr) << key;
            EXPECT_EQ(found->value, kept->second) << key;
        };
        for (int32_t step = 0; step < 40000; ++step) {
            // Mostly adds at first, mostly erases later: the table grows,
            // then empties, then fills again.
            const int32_t phase = step / 10000;
            const uint32_t addShare = phase % 2 == 0 ? 75 : 25;
            const std::string& key = pool[rng() % pool.size()];
            if (rng() % 100 < addShare) {
                const auto [item, added] = index.tryEmplace(key, step);
                const auto [kept, plainAdded] = plain.try_emplace(key, step);
                ASSERT_EQ(added, plainAdded) << key << " at step " << step;
                EXPECT_EQ(item->value, kept->second) << key;
            } else {
                index.erase(std::string(key));
                plain.erase(key);
            }
            ASSERT_EQ(index.size(), plain.size()) << "at step " << step;
            expectAgree(key);
            if (step % 1000 == 999) {
                for (const std::string& each : pool)
                    expectAgree(each);
                if (HasFailure())
                    return;
            }
        }
        std::map<std::string, int32_t> listed;
        index.forEach([&](const tIndex::sItem& item) { listed.emplace(std::string(item.key), item.value); });
        EXPECT_EQ(listed, plain);
    }
}

} // namespace
