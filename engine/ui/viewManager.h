// The view manager: the bookkeeping that turns the view tree into the work
// of each tick.
//
// It keeps, for the whole run,
//   - the update list and the absolute-update list: the views whose update
//     or absoluteUpdate runs every tick;
//   - the fading set: root views with a fade under way; while it is not
//     empty no view is updated at all;
//   - the draw order: visible controls by the depth they had when they
//     were inserted or last moved, then by creation serial;
//   - the destruction queue: views deleted at the end of the tick.
//
// No list changes while it is walked. A view that joins or leaves a list
// during its walk (one that shows a child, hides itself, or is deleted in
// its own update) is parked in that list's pending adds or removes; the
// last call made during the walk decides, and takes effect after the walk.
// A view removed earlier in the same walk is skipped. Every set is keyed by
// values (serial, depth) rather than by reading the view, so a view that
// has been deleted is never touched again, not even to be erased.
//
// The walks run over flat copies of the lists in their order, made again
// only after a list changed: a walk then reads one array instead of
// chasing the nodes of a tree.
//
// The operations are static, as views and game code call them. The core
// tick reaches the walks through the iCoreViews hook, which the one manager
// object registers when it is made: by its first use, the first view that
// joins or leaves one of its lists. Until then no view is on a list, and
// the tick, which finds no hook, has nothing of theirs to walk.
#pragma once

#include "engine/core/serviceHooks.h"
#include "engine/ui/view.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Engine {

class cControl;

class cViewManager final : public iCoreViews {
public:
    using tDrawFunction = void (*)(cControl* control);

    static void addToUpdateList(cView* view);
    static void removeFromUpdateList(cView* view);
    static void addToAbsoluteUpdateList(cView* view);
    static void removeFromAbsoluteUpdateList(cView* view);
    // Between a lock and its flush, changes to the list wait.
    static void lockUpdateList();
    static void lockAbsoluteUpdateList();
    // Applies the waiting additions, then the waiting removals, and unlocks.
    static void flushUpdateList();
    static void flushAbsoluteUpdateList();

    // Every control of the draw-order set in ascending depth that is
    // visible goes to the function (none: nothing is drawn); the others
    // leave the set after the walk.
    static void drawViews(tDrawFunction function);

    // Deleted at the end of the tick; queuing twice keeps one entry. The tag
    // is not used.
    static void queueDestroy(cView* view, const char* tag = "");

    // The bookkeeping of views and controls themselves.
    static void addToFading(cView* view);
    static void removeFromFading(cView* view);
    static void removeFromDestroyQueue(cView* view);
    // The live view waits in the destruction queue.
    static bool isQueuedForDestroy(const cView* view);
    // Under the control's current depth, which stays its key until it is
    // erased; a control is in the set at most once.
    static void insertIntoDrawOrder(cControl* control);
    // False when the control was not in the set.
    static bool eraseFromDrawOrder(cControl* control);

    // iCoreViews: the walks of one tick.
    bool isFading() const override;
    void runAbsoluteUpdates() override;
    void runUpdates() override;
    void stepFades() override;
    // Through cCore::drawControl: every visible control into the render device.
    void drawViews() override;
    // Detaches every queued view from its parent, then deletes each once.
    void destroyPendingViews() override;

    // The one manager; made by its first use.
    static cViewManager& instance();

private:
    // A control's place in the draw order, by value: the walk reads the
    // key here and the control only while the slot is live.
    struct sDrawSlot {
        float depth = 0.0f;
        uint64_t serial = 0;
        cControl* control = nullptr;
        bool live = false;
    };

    // One walked list and the changes that wait while it is walked.
    struct sWalkedList {
        tViewSet views;
        tViewSet pendingAdds;
        std::set<uint64_t> pendingRemoves;
        bool locked = false;
        // The list in its order, as of its last change.
        std::vector<std::pair<uint64_t, cView*>> walkOrder;
        bool walkOrderStale = false;

        void add(cView* view);
        void remove(const cView* view);
        void flush();
        template <class F>
        void walk(F call);
    };

    cViewManager() = default;

    sWalkedList m_update;
    sWalkedList m_absolute;
    tViewSet m_fading;
    // The draw order is a walk over slots, sorted again before a draw walk
    // when a key changed: a level moves the depth of every walking man each
    // frame, which then costs a store into his slot, and the next sort
    // finds the walk nearly in order. A slot erased stays in the walk, not
    // live, until the walk is compacted (before a draw walk, or once half
    // of it is dead); only then is it free to take again.
    std::vector<sDrawSlot> m_drawSlots;
    std::vector<uint32_t> m_freeDrawSlots;
    std::vector<uint32_t> m_drawWalk;
    std::size_t m_deadInDrawWalk = 0;
    bool m_drawWalkUnsorted = false;
    // During the draw walk, controls that join wait here for its end, and a
    // control that moves leaves its slot and joins in a new one.
    bool m_drawing = false;
    std::vector<uint32_t> m_drawJoined;

    void compactDrawWalk();
    void sortDrawWalk();
    tViewSet m_destroyQueue;
};

} // namespace Engine
