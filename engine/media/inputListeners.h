// Sets of input listeners: (function, context) pairs, each pair at most once,
// called in a fixed order that does not depend on the order of registration:
// by the function's address, then by the context's serial. A context gets
// its serial when it first enters any set of the manager and keeps it while
// it is in one; it loses it when it leaves the last, so that a new object
// at the address of a dead one gets a new serial. Serials rather than
// addresses keep the order the same from run to run.
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Engine {

class cContextSerials {
public:
    // The context's serial, counting one more membership.
    uint64_t enter(void* context)
    {
        sEntry& entry = m_entries[context];
        if (entry.memberships++ == 0)
            entry.serial = m_next++;
        return entry.serial;
    }
    // 0 for a context in no set.
    uint64_t find(void* context) const
    {
        const auto found = m_entries.find(context);
        return found == m_entries.end() ? 0 : found->second.serial;
    }
    // One membership less.
    void leave(void* context)
    {
        const auto found = m_entries.find(context);
        if (found != m_entries.end() && --found->second.memberships == 0)
            m_entries.erase(found);
    }

private:
    struct sEntry {
        uint64_t serial = 0;
        uint32_t memberships = 0;
    };
    std::unordered_map<void*, sEntry> m_entries;
    uint64_t m_next = 1;
};

template <class tFunction>
class cListenerSet {
public:
    struct sListener {
        tFunction function;
        void* context;
    };

    // A null function does nothing.
    void add(tFunction function, void* context, cContextSerials& serials)
    {
        if (!function || contains(function, context, serials))
            return;
        m_items.emplace(sKey{address(function), serials.enter(context)}, sListener{function, context});
    }

    void remove(tFunction function, void* context, cContextSerials& serials)
    {
        if (!function || !contains(function, context, serials))
            return;
        m_items.erase(sKey{address(function), serials.find(context)});
        serials.leave(context);
    }

    bool contains(tFunction function, void* context, const cContextSerials& serials) const
    {
        const uint64_t serial = serials.find(context);
        return serial != 0 && m_items.contains(sKey{address(function), serial});
    }

    void clear(cContextSerials& serials)
    {
        for (const auto& [key, listener] : m_items)
            serials.leave(listener.context);
        m_items.clear();
    }

    bool empty() const { return m_items.empty(); }

    // Appends the listeners in call order.
    void appendTo(std::vector<sListener>& out) const
    {
        for (const auto& [key, listener] : m_items)
            out.push_back(listener);
    }

    // Calls `call` with each listener the set holds now, in call order; a
    // listener that joins or leaves meanwhile does not change the walk. The
    // walk's copy reuses one buffer, so that a frame's polls ask nothing of
    // the heap; a walk begun inside another makes a copy of its own.
    template <class tCall>
    void forEachNow(tCall call)
    {
        std::vector<sListener> walk = std::move(m_spare);
        walk.clear();
        appendTo(walk);
        for (const sListener& listener : walk)
            call(listener);
        walk.clear();
        if (walk.capacity() > m_spare.capacity())
            m_spare = std::move(walk);
    }

private:
    using sKey = std::pair<uintptr_t, uint64_t>;

    static uintptr_t address(tFunction function) { return reinterpret_cast<uintptr_t>(function); }

    std::map<sKey, sListener> m_items;
    std::vector<sListener> m_spare;
};

} // namespace Engine
