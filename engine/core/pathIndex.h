// The file system's index of relative paths: a value by key, where the keys
// are texts that someone else keeps (the file system's own store) for as
// long as the index lives.
//
// The items lie in blocks of 512 that never move, in the order they were
// added (an erased one takes the last one's place), and an open-addressing
// table of slots finds them: a slot holds an item's place and the low half
// of its key's hash, whose low bits are its home slot, so that a probe
// compares keys only where the halves agree and growing needs no hash
// again. Linear probing, at most three slots in four taken; an erased
// item's slot is emptied by moving the later slots of its run back, so no
// slot is ever marked deleted. Twenty thousand files then take forty blocks
// of items and one table of slots, where a hash map made a node per file.
//
// An item pointer lasts until an item is erased.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

// A key's hash, eight bytes at a time.
inline uint64_t hashPathKey(std::string_view key)
{
    constexpr uint64_t kMultiply = 0x9E3779B97F4A7C15ull;
    uint64_t hash = kMultiply ^ key.size();
    const char* bytes = key.data();
    std::size_t left = key.size();
    for (; left >= 8; bytes += 8, left -= 8) {
        uint64_t word;
        std::memcpy(&word, bytes, 8);
        hash = (hash ^ word) * kMultiply;
        hash ^= hash >> 29;
    }
    if (left > 0) {
        uint64_t word = 0;
        for (std::size_t i = 0; i < left; ++i)
            word |= static_cast<uint64_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
        hash = (hash ^ word) * kMultiply;
    }
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ull;
    hash ^= hash >> 32;
    return hash;
}

template <class V>
class cPathIndex {
public:
    struct sItem {
        std::string_view key;
        V value;
    };

    cPathIndex() = default;
    cPathIndex(const cPathIndex&) = delete;
    cPathIndex& operator=(const cPathIndex&) = delete;

    std::size_t size() const { return m_size; }

    // The items in the order they lie.
    template <class F>
    void forEach(F&& visit) const
    {
        for (std::size_t place = 0; place < m_size; ++place)
            visit(static_cast<const sItem&>(item(place)));
    }

    sItem* find(std::string_view key)
    {
        if (m_slots.empty())
            return nullptr;
        const uint64_t slot = m_slots[findSlot(key, hashPathKey(key))];
        return slot == 0 ? nullptr : &item(placeIn(slot));
    }
    const sItem* find(std::string_view key) const { return const_cast<cPathIndex*>(this)->find(key); }

    // The key's item, added with `value` when the key is missing; whether
    // it was added.
    std::pair<sItem*, bool> tryEmplace(std::string_view key, const V& value = V{})
    {
        if ((m_size + 1) * 4 > m_slots.size() * 3)
            grow();
        const uint64_t hash = hashPathKey(key);
        const std::size_t slot = findSlot(key, hash);
        if (m_slots[slot] != 0)
            return {&item(placeIn(m_slots[slot])), false};
        if (m_size == m_blocks.size() * kBlockItems)
            m_blocks.push_back(std::make_unique<sItem[]>(kBlockItems));
        m_slots[slot] = slotFor(hash, m_size);
        sItem& added = item(m_size++);
        added = sItem{key, value};
        return {&added, true};
    }

    // Nothing happens for a missing key.
    void erase(std::string_view key)
    {
        if (m_slots.empty())
            return;
        const std::size_t slot = findSlot(key, hashPathKey(key));
        if (m_slots[slot] == 0)
            return;
        // The last item moves to the freed place; its slot follows it.
        const std::size_t place = placeIn(m_slots[slot]);
        const std::size_t last = m_size - 1;
        if (place != last) {
            sItem& moved = item(last);
            const uint64_t hash = hashPathKey(moved.key);
            m_slots[findSlot(moved.key, hash)] = slotFor(hash, place);
            item(place) = std::move(moved);
        }
        item(last) = sItem{};
        --m_size;
        // Backward shift: each later slot of the run moves into the hole
        // unless its home lies after the hole, where it must stay.
        const std::size_t mask = m_slots.size() - 1;
        std::size_t hole = slot;
        for (std::size_t next = (hole + 1) & mask; m_slots[next] != 0; next = (next + 1) & mask) {
            const std::size_t home = static_cast<std::size_t>(m_slots[next] >> 32) & mask;
            if (((next - home) & mask) < ((next - hole) & mask))
                continue;
            m_slots[hole] = m_slots[next];
            hole = next;
        }
        m_slots[hole] = 0;
    }

private:
    // Items lie in blocks that never move, so that growing moves slots
    // only.
    static constexpr std::size_t kBlockShift = 9;
    static constexpr std::size_t kBlockItems = std::size_t{1} << kBlockShift;

    sItem& item(std::size_t place) { return m_blocks[place >> kBlockShift][place & (kBlockItems - 1)]; }
    const sItem& item(std::size_t place) const { return m_blocks[place >> kBlockShift][place & (kBlockItems - 1)]; }

    // A slot: the low half of the key's hash (whose low bits are its home
    // slot), then the item's place plus one; 0 is empty.
    static uint64_t slotFor(uint64_t hash, std::size_t place)
    {
        return (hash << 32) | (static_cast<uint64_t>(place) + 1);
    }
    static std::size_t placeIn(uint64_t slot) { return static_cast<std::size_t>((slot & 0xFFFFFFFFull) - 1); }

    // The key's slot, or the empty slot where it would go.
    std::size_t findSlot(std::string_view key, uint64_t hash) const
    {
        const std::size_t mask = m_slots.size() - 1;
        const uint64_t tag = hash << 32;
        for (std::size_t slot = static_cast<std::size_t>(hash) & mask;; slot = (slot + 1) & mask) {
            const uint64_t held = m_slots[slot];
            if (held == 0)
                return slot;
            if ((held & 0xFFFFFFFF00000000ull) == tag && item(placeIn(held)).key == key)
                return slot;
        }
    }

    void grow()
    {
        std::vector<uint64_t> old = std::move(m_slots);
        m_slots.assign(old.empty() ? 1024 : old.size() * 2, 0);
        const std::size_t mask = m_slots.size() - 1;
        for (const uint64_t held : old) {
            if (held == 0)
                continue;
            std::size_t slot = static_cast<std::size_t>(held >> 32) & mask;
            while (m_slots[slot] != 0)
                slot = (slot + 1) & mask;
            m_slots[slot] = held;
        }
    }

    std::vector<std::unique_ptr<sItem[]>> m_blocks;
    std::size_t m_size = 0;
    std::vector<uint64_t> m_slots;
};

} // namespace Engine
