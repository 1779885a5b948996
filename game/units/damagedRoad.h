// The bed of a road that is not (or no longer) built, which the level file
// lays under every road arc. The player repairs it by pointing: hovering
// over it shows a one-segment road plan, marked affordable when the level's
// totals cover one road price; a click starts the repair through that plan
// (or, when the level cannot pay, shows what is lacking). The segment is
// then a level object of its own; the bed stays, disabled while the work
// goes on, and becomes clickable again when the work is cancelled.
//
// A bed next to a built enemy fence, an enemy catapult or the bunker offers
// no repair. It cannot be attacked, and it leaves the map without touching
// the arcs.
//
// The whole road reacts to the pointer: its own button is laid over the
// segment between its ends.
#pragma once

#include "game/units/road.h"
#include "game/widgets/extendedInfoTip.h"

#include <memory>

class cRoadPlan;

class cDamagedRoad : public cRoad, public iExtendedInfoTip {
public:
    explicit cDamagedRoad(Engine::cView* parent, int32_t p1 = -1, int32_t p2 = -1);
    ~cDamagedRoad() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::DamagedRoad; }
    // Hidden while a road of either side lies on its arc. Otherwise enabled
    // exactly while one end is reached (isPlayerConnected): a bed neither of
    // whose ends is reached, or one the raiders block, takes no pointer.
    // Disabled while its arc is under construction or an enemy road,
    // clickable until the repair starts; a shown plan is marked affordable
    // against one road price.
    void updateView(bool hide) override;
    // The road's own button over the segment, then the tiles.
    void layTiles(const Vector2& from, const Vector2& to, const DXColor& color, bool reverse) override;
    // Exactly one end reached, or both with the arc still a bare bed; never
    // while blocked.
    bool isPlayerConnected() const override;
    void destroy() override {}
    bool isInDamageArea(const Vector2&, float) override { return false; }
    // Off the map's views and queued for destruction; the arcs stay.
    void removeFromLevel() override;

    // The pointer. On a way point or building at one of its ends the
    // pointer is theirs, not the bed's, and the bed's panel stays away.
    bool hitTest(const Vector2& point) const override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onMouseDown() override;

    // iExtendedInfoTip.
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;
    bool isAvailable() override { return isPlayerConnected(); }

    // A built enemy fence at an end, or an enemy catapult or the bunker on
    // one.
    bool isBlocked() const;
    bool isRepairStarted() const { return m_repairStarted; }
    cRoadPlan* getRepairPlan() const { return m_repairPlan.get(); }

private:
    // The one-segment plan whose work point is the reached end; null when
    // the bed is blocked.
    std::unique_ptr<cRoadPlan> makeRepairPlan() const;
    bool ensurePlan();
    void refreshRepairStarted();
    void markPlanAffordable();

    std::unique_ptr<cRoadPlan> m_repairPlan;
    bool m_repairStarted = false;
};
