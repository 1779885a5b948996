// What a fence and a bridge road are alike: a level object on one arc of
// the level graph between two map points, a target catapults aim at, a
// unit men build through the upgrade machinery, and a source of hover
// information. It holds the two ends and their saved record, the arc's
// kind both ways, the arc as a target, and the way a hit brings the line
// back to its unbuilt kind. For the player's lines it also holds what
// their panel says and the order that builds them; the fence and the
// bridge road keep their own pictures, and the fence its gates.
//
// The tiles a line shows are copies of prototypes it owns; "tiles built"
// says the tiles match its level, and clearing it makes the next view
// update lay them again.
//
// The saved record: point 1, point 2 (int32 each).
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/viewManager.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/widgets/extendedInfoTip.h"

#include <cstdint>
#include <vector>

class cLineUnit : public cLevelObject,
                  public aTarget,
                  public cUpgradableUnit,
                  public iExtendedInfoTip,
                  public iFence,
                  public iWorkLine {
public:
    ~cLineUnit() override;

    // cLevelObject. The level object's, the progress bar's and the
    // target's settings and "Upgrades".
    void load(const Engine::iXmlNode& node) override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    // The look by the clickable flag alone.
    void applyButtonState(Engine::eButtonState state) override;
    // The player's roads reach either end (areEndsReached).
    bool isPlayerConnected() const override;

    // aTarget: the midpoint of the ends, and where a blast meets the line.
    Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) override;
    Vector2 getTargetPosition(bool onScreen) override;
    void onTargetHook() override {}
    // False while unbuilt: nothing stands to be hit.
    bool isInDamageArea(const Vector2& point, float radius) override;
    // One point of damage after the target's own.
    void destroy() override;

    // cUpgradableUnit: the tiles are laid anew and the connections worked
    // out again.
    void finishUpgrade() override;

    // iExtendedInfoTip: nothing of its own; the player's lines fill both.
    void getCargoInfo(sTipInfo&) override {}
    void getPriceInfo(sTipInfo&) override {}
    bool isAvailable() override { return isPlayerConnected(); }

    // iFence.
    int32_t getPoint1() const override { return m_p1; }
    int32_t getPoint2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override;
    void setUpgradeLevel(int32_t level) override { setLevel(level); }
    void onDelivered(sResources) override {}
    void setTilesBuilt(bool built) override { m_tilesBuilt = built; }
    bool getTilesBuilt() const { return m_tilesBuilt; }

    // iWorkLine: its two ends.
    std::vector<int32_t> getWorkPoints() override;

    // Two distinct ends, both points of the level.
    bool hasValidEnds() const;
    // Both arc directions between the ends become `type`; nothing while an
    // end is no point of the level.
    void setArcType(int32_t type);

protected:
    // The work type whose men count builds a line: the same for a fence and
    // a bridge road.
    static constexpr int32_t kUpgradeWorkType = 14;

    // With its progress bar.
    cLineUnit(Engine::cView* parent, int32_t p1, int32_t p2);

    // The way points at the ends look again.
    void refreshEndWayPoints();
    // The line's own button over the arc: centre, size and angle.
    void placeOverSegment(const Vector2& centre, const Vector2& size, float angleDegrees);
    // The line's tiles go at the end of the tick.
    template <class tTile>
    static void removeTiles(std::vector<tTile*>& tiles);
    // Level down; at 0 the arc becomes `brokenType`, the tiles are laid
    // anew and the connections follow. Refused (false) while an order or
    // the work runs.
    bool damageTo(int32_t amount, int32_t brokenType);
    // At 0, before the connections are worked out: the fences let every
    // fence of their side lay its tiles again.
    virtual void onBrokenDown() {}

    // ---- The player's line, ordered with one click and built together
    // with the lines joined to it (its plan).
    // The first record of its panel: "build" and the price of the whole
    // line while it waits for its order. While men are at work, with
    // `namesTheWork` (a fence's), the record holds only that they are; else
    // (a bridge road's) only its text goes blank.
    void fillBuildInfo(sTipInfo& info, const sResources& linePrice, bool namesTheWork);
    // The second: the road to a built line the roads do not reach yet
    // (isPlayerConnected; the plan the way point at point 1 shows; with
    // `roadOnlyAtAPrice`, as a fence's, only when it costs anything, else
    // whatever it costs); blank otherwise.
    void fillReachInfo(sTipInfo& info, bool roadOnlyAtAPrice);
    // The order of the line's price from its point of order (getPoint):
    // the storages reached are checked first, then the goods are taken,
    // the spent numbers fly, the deliveries and MenAmount builders are
    // queued under one transaction. False, with nothing taken, when no
    // point, storage or goal queue is there; a price the storages cannot
    // cover goes to refuseOrder and changes nothing.
    bool orderBuild(const sResources& price);

    // The pointer came over a line of the player's. With no road dragged,
    // an unbuilt idle line shows its own plan (showOwnPlan), and while no
    // road of the player's reaches it (isReachedForPlans), its first end's
    // way point shows that no road can start there. With a road dragged,
    // the road hides under the line and that way point plans the road from
    // the dragged road's start.
    void showRoadPlansOnHover();
    virtual void showOwnPlan() {}
    // Asked after showOwnPlan: a fence with a plan answers for its plan.
    virtual bool isReachedForPlans() const { return areEndsReached(); }
    // The line's own ends, whatever plan it is part of: a fence's when the
    // roads reach either end; a bridge road asks more.
    virtual bool areEndsReached() const;
    // What the player's lines order with: the enemy's are never ordered.
    // A line the level cannot pay: shown (or thrown) as the line's kind says.
    virtual void refuseOrder(const sResources&) {}
    // Where the n-th spent number flies, along x from the line's position.
    virtual float spentNumberOffset(int32_t) const { return 0.0f; }
    // One of the builders the order calls to the point; null: none.
    virtual iGoal* createBuildGoal(int32_t) { return nullptr; }

private:
    int32_t m_p1;
    int32_t m_p2;
    bool m_tilesBuilt = false;
};

template <class tTile>
void cLineUnit::removeTiles(std::vector<tTile*>& tiles)
{
    for (tTile* tile : tiles) {
        tile->hide();
        Engine::cViewManager::queueDestroy(tile, "");
    }
    tiles.clear();
}
