// A view's children in creation order, kept in one contiguous array: a walk
// over a view's few children (a man's picture, shadow and tool, every frame)
// reads one block instead of a tree node per child.
//
// Walks are by position and look at the list's size at every step, so a
// child added during a walk (serials only grow, so it goes last) is visited
// as a tree walk would visit it, and no walk reads freed storage when the
// array grows under it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

class cView;

class cChildList {
public:
    using tEntry = std::pair<uint64_t, cView*>;

    class const_iterator {
    public:
        const_iterator(const std::vector<tEntry>* entries, std::size_t index) : m_entries(entries), m_index(index) {}
        const tEntry& operator*() const { return (*m_entries)[m_index]; }
        const tEntry* operator->() const { return &(*m_entries)[m_index]; }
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
            const bool atEnd = m_index >= m_entries->size();
            const bool otherAtEnd = other.m_index >= other.m_entries->size();
            return atEnd || otherAtEnd ? atEnd == otherAtEnd : m_index == other.m_index;
        }

    private:
        friend class cChildList;
        // While the parent dies, children already taken show as null.
        void skipTaken()
        {
            while (m_index < m_entries->size() && !(*m_entries)[m_index].second)
                ++m_index;
        }

        const std::vector<tEntry>* m_entries;
        std::size_t m_index;
    };

    const_iterator begin() const
    {
        const_iterator first{&m_entries, 0};
        first.skipTaken();
        return first;
    }
    // The end is no position: a walk ends where the list ends when it gets
    // there.
    const_iterator end() const { return {&m_entries, static_cast<std::size_t>(-1)}; }
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }

    void add(uint64_t serial, cView* child)
    {
        if (m_entries.empty() || m_entries.back().first < serial) {
            m_entries.emplace_back(serial, child);
            return;
        }
        const auto at = lowerBound(serial);
        if (at == m_entries.end() || at->first != serial)
            m_entries.emplace(at, serial, child);
    }

    void remove(uint64_t serial)
    {
        if (m_clearing) {
            const auto at = lowerBound(serial);
            if (at != m_entries.end() && at->first == serial)
                at->second = nullptr;
            return;
        }
        // The newest child is the one most often taken away again.
        if (!m_entries.empty() && m_entries.back().first == serial) {
            m_entries.pop_back();
            return;
        }
        const auto at = lowerBound(serial);
        if (at != m_entries.end() && at->first == serial)
            m_entries.erase(at);
    }

    // Deletes every child, oldest first. A child's destructor may take a
    // sibling with it: the sibling's entry is emptied, not erased, so the
    // positions hold and each child is deleted once.
    template <class F>
    void deleteAll(F deleteChild)
    {
        m_clearing = true;
        for (std::size_t i = 0; i < m_entries.size(); ++i)
            if (cView* child = std::exchange(m_entries[i].second, nullptr))
                deleteChild(child);
        m_entries.clear();
        m_clearing = false;
    }

private:
    std::vector<tEntry>::iterator lowerBound(uint64_t serial)
    {
        return std::lower_bound(m_entries.begin(), m_entries.end(), serial,
                                [](const tEntry& entry, uint64_t key) { return entry.first < key; });
    }

    std::vector<tEntry> m_entries;
    bool m_clearing = false;
};

} // namespace Engine
