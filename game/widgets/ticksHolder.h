// A row of small tick pictures, one per pending order, copied from a
// prototype and laid out at a fixed step from an anchor view. Mills and
// market tasks carry one as a second base; the trade menus hang a task's
// row on its button while they are open and take it off when they close.
//
// Tick i (0 for the first) stands at anchor position + prototype position
// + i x "tick_offset". The ticks are children of the anchor, so moving the
// anchor moves the row; without an anchor they stay where they are.
//
// The holder owns its ticks and its prototype. The prototype has no parent
// and stays hidden: it is only copied. A tick may die with its anchor
// (a menu destroyed with its buttons still holding the row); the holder
// keeps serial-checked handles and forgets the dead ones, so nothing freed
// is ever touched or queued twice.
//
// Keys: "tick_offset" (two numbers, default 0,0) and the child "TickProto",
// a picture description whose "position" is the first tick's offset from
// the anchor.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/viewHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {
class cPicture;
class cView;
class iXmlNode;
} // namespace Engine

class cTicksHolder {
public:
    cTicksHolder();
    virtual ~cTicksHolder();
    cTicksHolder(const cTicksHolder&) = delete;
    cTicksHolder& operator=(const cTicksHolder&) = delete;

    // Queues every tick for destruction, last first; the row ends empty.
    virtual void clear();

    void load(const Engine::iXmlNode& node);
    // A new tick at the end of the row, shown. Without an anchor nothing is
    // added: a tick must hang somewhere.
    void addTick();
    void removeLastTick();
    // The new anchor (or none); every tick is re-parented to it and, when
    // there is one, placed again from it.
    void setParent(Engine::cView* anchor);
    void setTicksVisible(bool visible);

    int32_t getTickCount() const;
    bool hasTicks() const { return getTickCount() > 0; }
    // The live ticks in row order.
    std::vector<Engine::cPicture*> getTicks() const;
    Engine::cPicture* getPrototype() const { return m_prototype.get(); }
    const Vector2& getTickOffset() const { return m_tickOffset; }
    Engine::cView* getAnchor() const { return m_anchor.get(); }

private:
    // Drops the handles of ticks that died with their anchor.
    void forgetDead();

    std::unique_ptr<Engine::cPicture> m_prototype;
    std::vector<cViewHandle<Engine::cPicture>> m_ticks;
    Vector2 m_tickOffset;
    cViewHandle<Engine::cView> m_anchor;
};
