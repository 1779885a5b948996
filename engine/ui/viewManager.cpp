#include "engine/ui/viewManager.h"

#include "engine/core/core.h"
#include "engine/ui/control.h"

#include <algorithm>
#include <vector>

namespace Engine {

cViewManager& cViewManager::instance()
{
    static cViewManager manager;
    return manager;
}

// The walked lists.

void cViewManager::sWalkedList::add(cView* view)
{
    const uint64_t serial = view->getSerial();
    if (!locked) {
        walkOrderStale |= views.emplace(serial, view).second;
        return;
    }
    pendingRemoves.erase(serial);
    pendingAdds.emplace(serial, view);
}

void cViewManager::sWalkedList::remove(const cView* view)
{
    const uint64_t serial = view->getSerial();
    if (!locked) {
        walkOrderStale |= views.erase(serial) != 0;
        return;
    }
    pendingAdds.erase(serial);
    pendingRemoves.insert(serial);
}

void cViewManager::sWalkedList::flush()
{
    for (const auto& entry : pendingAdds)
        walkOrderStale |= views.insert(entry).second;
    for (const uint64_t serial : pendingRemoves)
        walkOrderStale |= views.erase(serial) != 0;
    pendingAdds.clear();
    pendingRemoves.clear();
    locked = false;
}

template <class F>
void cViewManager::sWalkedList::walk(F call)
{
    locked = true;
    // An update that throws still lets the changes it made take effect.
    struct sFlushAtEnd {
        sWalkedList& list;
        ~sFlushAtEnd() { list.flush(); }
    } flushAtEnd{*this};
    if (walkOrderStale) {
        walkOrder.assign(views.begin(), views.end());
        walkOrderStale = false;
    }
    for (const auto& [serial, view] : walkOrder) {
        // One look-up per view, and only while something waits for removal.
        if (!pendingRemoves.empty() && pendingRemoves.count(serial))
            continue;
        call(view);
    }
}

void cViewManager::addToUpdateList(cView* view)
{
    instance().m_update.add(view);
}

void cViewManager::removeFromUpdateList(cView* view)
{
    instance().m_update.remove(view);
}

void cViewManager::addToAbsoluteUpdateList(cView* view)
{
    instance().m_absolute.add(view);
}

void cViewManager::removeFromAbsoluteUpdateList(cView* view)
{
    instance().m_absolute.remove(view);
}

void cViewManager::lockUpdateList()
{
    instance().m_update.locked = true;
}

void cViewManager::lockAbsoluteUpdateList()
{
    instance().m_absolute.locked = true;
}

void cViewManager::flushUpdateList()
{
    instance().m_update.flush();
}

void cViewManager::flushAbsoluteUpdateList()
{
    instance().m_absolute.flush();
}

void cViewManager::runAbsoluteUpdates()
{
    m_absolute.walk([](cView* view) { view->absoluteUpdate(); });
}

void cViewManager::runUpdates()
{
    m_update.walk([](cView* view) { view->update(); });
}

// Fading.

void cViewManager::addToFading(cView* view)
{
    instance().m_fading.emplace(view->getSerial(), view);
}

void cViewManager::removeFromFading(cView* view)
{
    instance().m_fading.erase(view->getSerial());
}

bool cViewManager::isFading() const
{
    return !m_fading.empty();
}

void cViewManager::stepFades()
{
    if (m_fading.empty())
        return;
    // A fade step may start or end other fades; the walk goes over the views
    // that were fading when it began and still are.
    const std::vector<std::pair<uint64_t, cView*>> fading(m_fading.begin(), m_fading.end());
    std::vector<uint64_t> done;
    for (const auto& [serial, view] : fading) {
        if (!m_fading.count(serial))
            continue;
        view->fadeStep();
        if (view->getFadeState() == eFadeState::None)
            done.push_back(serial);
    }
    for (const uint64_t serial : done)
        m_fading.erase(serial);
}

// The draw order.

namespace {

// Ascending depth, then creation serial: the order of the pair of both.
struct sSlotLess {
    template <class Slots>
    bool operator()(const Slots& a, const Slots& b) const
    {
        return a.depth < b.depth || (!(b.depth < a.depth) && a.serial < b.serial);
    }
};

} // namespace

void cViewManager::insertIntoDrawOrder(cControl* control)
{
    cViewManager& self = instance();
    const float depth = control->m_deep;
    const uint64_t serial = control->getSerial();
    if (control->m_inDrawOrder) {
        if (control->m_drawDepth == depth)
            return;
        if (!self.m_drawing) {
            self.m_drawSlots[control->m_drawSlot].depth = depth;
            self.m_drawWalkUnsorted = true;
            control->m_drawDepth = depth;
            return;
        }
        eraseFromDrawOrder(control);
    }
    // Its own slot, erased but still in the walk, takes it back; during the
    // draw walk only under the same key, as though it had never left.
    if (control->m_drawSlot < self.m_drawSlots.size()) {
        sDrawSlot& slot = self.m_drawSlots[control->m_drawSlot];
        if (!slot.live && slot.serial == serial && (!self.m_drawing || slot.depth == depth)) {
            self.m_drawWalkUnsorted |= slot.depth != depth;
            slot.depth = depth;
            slot.live = true;
            --self.m_deadInDrawWalk;
            control->m_drawDepth = depth;
            control->m_inDrawOrder = true;
            return;
        }
    }
    uint32_t index = 0;
    if (!self.m_freeDrawSlots.empty()) {
        index = self.m_freeDrawSlots.back();
        self.m_freeDrawSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(self.m_drawSlots.size());
        self.m_drawSlots.emplace_back();
    }
    self.m_drawSlots[index] = sDrawSlot{depth, serial, control, true};
    if (self.m_drawing) {
        self.m_drawJoined.push_back(index);
    } else {
        self.m_drawWalk.push_back(index);
        self.m_drawWalkUnsorted = true;
    }
    control->m_drawSlot = index;
    control->m_drawDepth = depth;
    control->m_inDrawOrder = true;
}

bool cViewManager::eraseFromDrawOrder(cControl* control)
{
    if (!control->m_inDrawOrder)
        return false;
    cViewManager& self = instance();
    control->m_inDrawOrder = false;
    self.m_drawSlots[control->m_drawSlot].live = false;
    ++self.m_deadInDrawWalk;
    if (!self.m_drawing && self.m_deadInDrawWalk > 64 && self.m_deadInDrawWalk * 2 > self.m_drawWalk.size())
        self.compactDrawWalk();
    return true;
}

void cViewManager::compactDrawWalk()
{
    std::size_t kept = 0;
    for (const uint32_t index : m_drawWalk) {
        sDrawSlot& slot = m_drawSlots[index];
        if (slot.live) {
            m_drawWalk[kept++] = index;
        } else {
            slot = sDrawSlot{};
            m_freeDrawSlots.push_back(index);
        }
    }
    m_drawWalk.resize(kept);
    m_deadInDrawWalk = 0;
}

void cViewManager::sortDrawWalk()
{
    m_drawWalkUnsorted = false;
    const sSlotLess less;
    auto before = [this, &less](uint32_t a, uint32_t b) { return less(m_drawSlots[a], m_drawSlots[b]); };
    // From one frame to the next few controls pass another: an insertion
    // sort does that in one pass. Past a bound of moves the order has
    // changed wholesale, and a full sort finishes it.
    std::size_t moves = 0;
    const std::size_t bound = 8 * m_drawWalk.size() + 64;
    for (std::size_t i = 1; i < m_drawWalk.size(); ++i) {
        const uint32_t index = m_drawWalk[i];
        std::size_t j = i;
        while (j > 0 && before(index, m_drawWalk[j - 1]) && moves < bound) {
            m_drawWalk[j] = m_drawWalk[j - 1];
            --j;
            ++moves;
        }
        m_drawWalk[j] = index;
        if (moves >= bound) {
            std::sort(m_drawWalk.begin(), m_drawWalk.end(), before);
            return;
        }
    }
}

void cViewManager::drawViews(tDrawFunction function)
{
    cViewManager& self = instance();
    if (self.m_deadInDrawWalk)
        self.compactDrawWalk();
    if (self.m_drawWalkUnsorted)
        self.sortDrawWalk();
    self.m_drawing = true;
    // Drawing rebuilds geometry, whose hooks may show, hide or re-order
    // controls: a control that joins meanwhile is drawn from the next walk
    // on, and one erased meanwhile is passed over without being read.
    struct sJoinAtEnd {
        cViewManager& self;
        ~sJoinAtEnd()
        {
            self.m_drawing = false;
            if (self.m_drawJoined.empty())
                return;
            self.m_drawWalk.insert(self.m_drawWalk.end(), self.m_drawJoined.begin(), self.m_drawJoined.end());
            self.m_drawJoined.clear();
            self.m_drawWalkUnsorted = true;
        }
    } joinAtEnd{self};
    // By index: a control that joins may grow the slots.
    for (const uint32_t index : self.m_drawWalk) {
        const sDrawSlot& slot = self.m_drawSlots[index];
        if (!slot.live)
            continue;
        cControl* control = slot.control;
        if (control->isVisible()) {
            if (function)
                function(control);
        } else {
            // Lost its visibility without passing through onHide.
            eraseFromDrawOrder(control);
        }
    }
}

void cViewManager::drawViews()
{
    drawViews(cCore::drawControl);
}

// Destruction.

void cViewManager::queueDestroy(cView* view, const char*)
{
    instance().m_destroyQueue.emplace(view->getSerial(), view);
}

void cViewManager::removeFromDestroyQueue(cView* view)
{
    instance().m_destroyQueue.erase(view->getSerial());
}

bool cViewManager::isQueuedForDestroy(const cView* view)
{
    const tViewSet& queue = instance().m_destroyQueue;
    const auto found = queue.find(view->getSerial());
    return found != queue.end() && found->second == view;
}

void cViewManager::destroyPendingViews()
{
    // A destructor may queue views of its own (an owner's parts): they go in
    // the same pass, or the last frame would leave them undeleted for good.
    while (!m_destroyQueue.empty()) {
        // Detached first, so that a queued view inside another queued view's
        // subtree is deleted once, by itself. A view deleted meanwhile (by a
        // destructor further up the list) has left the queue and is passed
        // over.
        const std::vector<std::pair<uint64_t, cView*>> queued(m_destroyQueue.begin(), m_destroyQueue.end());
        for (const auto& [serial, view] : queued)
            if (m_destroyQueue.count(serial))
                view->setParent(nullptr);
        for (const auto& [serial, view] : queued)
            if (m_destroyQueue.count(serial))
                delete view;
    }
}

} // namespace Engine
