#include "engine/ui/viewManager.h"

#include "engine/ui/control.h"

#include <vector>

namespace Engine {

cViewManager& cViewManager::instance()
{
    static cViewManager manager;
    return manager;
}

namespace {

// The manager exists from start-up on, so the core tick finds it from its
// first tick; views made earlier still find it through instance().
[[maybe_unused]] const cViewManager& g_startUp = cViewManager::instance();

} // namespace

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

void cViewManager::insertIntoDrawOrder(cControl* control)
{
    cViewManager& self = instance();
    const tDrawKey key{control->m_deep, control->getSerial()};
    if (control->m_inDrawOrder) {
        const tDrawKey old{control->m_drawDepth, control->getSerial()};
        if (old == key)
            return;
        // A move outside the draw walk re-keys the map's node instead of
        // freeing it and making another: a level moves the depth of every
        // walking man each frame.
        if (!self.m_drawing) {
            if (auto node = self.m_drawOrder.extract(old)) {
                node.key() = key;
                self.m_drawOrder.insert(std::move(node));
                self.m_drawWalkStale = true;
                control->m_drawDepth = control->m_deep;
                return;
            }
        }
        eraseFromDrawOrder(control);
    }
    self.m_drawWalkStale |= self.m_drawOrder.emplace(key, control).second;
    self.m_drawErasures.erase(key);
    control->m_drawDepth = control->m_deep;
    control->m_inDrawOrder = true;
}

bool cViewManager::eraseFromDrawOrder(cControl* control)
{
    if (!control->m_inDrawOrder)
        return false;
    cViewManager& self = instance();
    const tDrawKey key{control->m_drawDepth, control->getSerial()};
    control->m_inDrawOrder = false;
    if (self.m_drawing)
        self.m_drawErasures.insert(key);
    else
        self.m_drawWalkStale |= self.m_drawOrder.erase(key) != 0;
    return true;
}

void cViewManager::drawViews(tDrawFunction function)
{
    cViewManager& self = instance();
    if (self.m_drawWalkStale) {
        self.m_drawWalk.assign(self.m_drawOrder.begin(), self.m_drawOrder.end());
        self.m_drawWalkStale = false;
    }
    self.m_drawing = true;
    // Drawing rebuilds geometry, whose hooks may show, hide or re-order
    // controls: a control that joins meanwhile is drawn from the next walk
    // on, and one erased meanwhile is passed over without being read.
    struct sEraseAtEnd {
        cViewManager& self;
        ~sEraseAtEnd()
        {
            self.m_drawing = false;
            for (const tDrawKey& key : self.m_drawErasures)
                self.m_drawWalkStale |= self.m_drawOrder.erase(key) != 0;
            self.m_drawErasures.clear();
        }
    } eraseAtEnd{self};
    for (const auto& [key, control] : self.m_drawWalk) {
        if (!self.m_drawErasures.empty() && self.m_drawErasures.count(key))
            continue;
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
    drawViews(drawControl);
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
    if (m_destroyQueue.empty())
        return;
    // Detached first, so that a queued view inside another queued view's
    // subtree is deleted once, by itself. A view deleted meanwhile (by a
    // destructor further up the list) has left the queue and is passed over.
    const std::vector<std::pair<uint64_t, cView*>> queued(m_destroyQueue.begin(), m_destroyQueue.end());
    for (const auto& [serial, view] : queued)
        if (m_destroyQueue.count(serial))
            view->setParent(nullptr);
    for (const auto& [serial, view] : queued)
        if (m_destroyQueue.count(serial))
            delete view;
}

} // namespace Engine
