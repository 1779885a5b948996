// A view's children in creation order, kept in one contiguous array: a walk
// over a view's few children (a man's picture, shadow and tool, every frame)
// reads one block instead of a tree node per child. Up to kInline children
// live inside the list itself, so inside the view: most views have none or a
// few, and a walk over them reads no block of its own. Past that the array
// moves to the heap, and stays there until the list dies.
//
// Walks are by position and look at the list's size and array at every step,
// so a child added during a walk (serials only grow, so it goes last) is
// visited as a tree walk would visit it, and no walk reads freed storage when
// the array grows under it (from inside the list to the heap, or to a larger
// heap block).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

class cView;

class cChildList {
public:
    // A child under its creation serial; a plain pair of fields, so the
    // entries can live inside the list's own storage.
    struct tEntry {
        uint64_t first;
        cView* second;
    };
    // Children kept inside the list: a man's three fit.
    static constexpr uint32_t kInline = 3;

    class const_iterator {
    public:
        const_iterator(const cChildList* list, std::size_t index) : m_list(list), m_index(index) {}
        const tEntry& operator*() const { return m_list->data()[m_index]; }
        const tEntry* operator->() const { return &m_list->data()[m_index]; }
        const_iterator& operator++()
        {
            ++m_index;
            skipTaken();
            return *this;
        }
        // Any position at or past the end is the end, wherever the end was
        // when the walk began.
        bool operator==(const const_iterator& other) const
        {
            const bool atEnd = m_index >= m_list->size();
            const bool otherAtEnd = other.m_index >= other.m_list->size();
            return atEnd || otherAtEnd ? atEnd == otherAtEnd : m_index == other.m_index;
        }

    private:
        friend class cChildList;
        // While the parent dies, children already taken show as null.
        void skipTaken()
        {
            while (m_index < m_list->size() && !m_list->data()[m_index].second)
                ++m_index;
        }

        const cChildList* m_list;
        std::size_t m_index;
    };

    cChildList() = default;
    // The view that owns the list has an identity: the list is never copied.
    cChildList(const cChildList&) = delete;
    cChildList& operator=(const cChildList&) = delete;
    ~cChildList()
    {
        if (onHeap())
            ::operator delete(m_heap);
    }

    const_iterator begin() const
    {
        const_iterator first{this, 0};
        first.skipTaken();
        return first;
    }
    // The end is no position: a walk ends where the list ends when it gets
    // there.
    const_iterator end() const { return {this, static_cast<std::size_t>(-1)}; }
    bool empty() const { return m_size == 0; }
    std::size_t size() const { return m_size; }

    void add(uint64_t serial, cView* child)
    {
        if (m_size == 0 || data()[m_size - 1].first < serial) {
            reserveOneMore();
            data()[m_size++] = tEntry{serial, child};
            return;
        }
        const std::size_t at = lowerBound(serial);
        if (at < m_size && data()[at].first == serial)
            return;
        reserveOneMore();
        tEntry* entries = data();
        std::move_backward(entries + at, entries + m_size, entries + m_size + 1);
        entries[at] = tEntry{serial, child};
        ++m_size;
    }

    void remove(uint64_t serial)
    {
        tEntry* entries = data();
        if (m_clearing) {
            const std::size_t at = lowerBound(serial);
            if (at < m_size && entries[at].first == serial)
                entries[at].second = nullptr;
            return;
        }
        // The newest child is the one most often taken away again.
        if (m_size != 0 && entries[m_size - 1].first == serial) {
            --m_size;
            return;
        }
        const std::size_t at = lowerBound(serial);
        if (at < m_size && entries[at].first == serial) {
            std::move(entries + at + 1, entries + m_size, entries + at);
            --m_size;
        }
    }

    // Deletes every child, oldest first. A child's destructor may take a
    // sibling with it: the sibling's entry is emptied, not erased, so the
    // positions hold and each child is deleted once.
    template <class F>
    void deleteAll(F deleteChild)
    {
        m_clearing = true;
        for (std::size_t i = 0; i < m_size; ++i)
            if (cView* child = std::exchange(data()[i].second, nullptr))
                deleteChild(child);
        m_size = 0;
        m_clearing = false;
    }

private:
    bool onHeap() const { return m_capacity > kInline; }
    tEntry* data() { return onHeap() ? m_heap : m_inline; }
    const tEntry* data() const { return onHeap() ? m_heap : m_inline; }

    // Room for one more entry; a full array doubles, on the heap.
    void reserveOneMore()
    {
        if (m_size < capacity())
            return;
        const uint32_t grown = capacity() * 2;
        auto* moved = static_cast<tEntry*>(::operator new(sizeof(tEntry) * grown));
        std::copy(data(), data() + m_size, moved);
        if (onHeap())
            ::operator delete(m_heap);
        m_heap = moved;
        m_capacity = grown;
    }
    uint32_t capacity() const { return onHeap() ? m_capacity : kInline; }

    std::size_t lowerBound(uint64_t serial) const
    {
        const tEntry* entries = data();
        return static_cast<std::size_t>(
            std::lower_bound(entries, entries + m_size, serial,
                             [](const tEntry& entry, uint64_t key) { return entry.first < key; })
            - entries);
    }

    // The size comes first: a walk over a view without children reads it
    // and nothing else.
    uint32_t m_size = 0;
    // kInline while the entries are inside the list.
    uint32_t m_capacity : 31 = kInline;
    bool m_clearing : 1 = false;
    union {
        tEntry m_inline[kInline];
        tEntry* m_heap;
    };
};

static_assert(std::is_trivially_copyable_v<cChildList::tEntry>);

} // namespace Engine
