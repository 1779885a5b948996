// The way point: the object on every point of the level graph. It is the
// hub roads are dragged from, it shows by its look whose network its point
// belongs to (the player's, the enemy's, both or neither), it places the
// men waiting at it on a circle while it belongs to no one, and where a
// fence line passes through it it carries the line's gates, which walking
// men open ahead of them.
//
// The level makes one per point while it is built, before the buildings
// and the objects of the arcs; a building on the point hides it. When the
// enemy destroys it, whatever of the player's stands on its point goes
// with it: the upgradable building, the player's fences and roads.
//
// The player plans roads from it by pointing (wayPointRoads.cpp): hovering
// over a way point off the player's network shows the road to the nearest
// point of it, with its price in the road cursor beside the pointer; while
// a road is dragged, entering a way point shows the road from it to the
// drag's start; a click (or the drag's release) builds the shown road when
// the level can pay, and otherwise shows what is lacking. The plan, the
// cursor and the failed attempts are the level screen's road gesture's: the
// way point reports its point to it, and fills and places the cursor for
// the plan shown from it. Buildings pass their pointer to the way
// point at their point, so the same works over them.
//
// While the level is in its idol or catapult placement mode, a way point
// that allows it holds a planned preview of the idol or the player's
// catapult, which picking starts to build (wayPointPlacement.cpp).
//
// A way point that hides (a building, fence or bridge road stands on its
// point, or the idol or catapult) drops its road plan and shows the
// dragged road again.
//
// The saved record: the point index (int32). Everything else is worked out
// again from the restored level.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/fenceGates.h"
#include "game/level/fieldObject.h"
#include "game/level/idolSeam.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/level/roadGestureSeam.h"
#include "game/tips/tips.h"
#include "game/tips/upgradeButton.h"

#include <cstdint>
#include <string>

struct sPointInfo;

namespace Engine {
class cButton;
}
class cUpgradePrice;

enum class eWayPointOwner : int32_t { Neutral = 0, Enemy = 1, Player = 2, Border = 3 };
enum class eGateState : int32_t { Closed = 0, Open = 1, Closing = 2, Opening = 3 };

class cWayPoint : public cFieldObject<cLevelObject>,
                  public aTarget,
                  public cArrangementUnit,
                  public iWayPoint,
                  public iRoadPlanner,
                  public iRoadCursorOwner,
                  public iPlanFollower,
                  public iFenceGates,
                  public iWayPointSlots {
public:
    static constexpr const char* kBuildFenceEffect = "Effects/BuildFenceEffect.xml";
    // A gate picture of a fence line, with the panel that names it.
    using tGates = cFieldObject<cTips<cUpgradeButton>>;
    static constexpr const char* kMoreThanTwoFenceArcs =
        "cWayPoint::getFencesInfo(): error in level design: there are more then two fence arcs in way point.";

    explicit cWayPoint(Engine::cView* parent);
    ~cWayPoint() override;

    // cLevelObject.
    void update() override;
    void load(const Engine::iXmlNode& node) override;
    void setDeep(const float& depth) override;
    void applyButtonState(Engine::eButtonState state) override;
    // Placed at its point plus the centre offset, its look chosen, hidden.
    void init() override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    void updateView(bool hide) override;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::WayPoint; }
    bool isPlayerConnected() const override;
    bool isEnemyConnected() const override;
    void updateConnection() override;

    virtual bool isRoadBuilding() const { return m_roadBuilding; }
    virtual void setRoadBuilding(bool on) { m_roadBuilding = on; }
    virtual bool isFenced() const { return m_fenceBuilding; }
    void setFenced(bool on) override { m_fenceBuilding = on; }
    // The name of the look the way point shows: "wp_" and its owner, or
    // what its gates, bridge roads, work or fence line make of it.
    virtual std::string updateOwnerState();
    virtual void updateGates();
    virtual void updateBaseImage(const std::string& name);
    void refreshImage();

    // The arcs of the type at the point: their count, and with two of them
    // the half angle between them and the angle of the line through the
    // gates. A third throws kMoreThanTwoFenceArcs.
    int32_t getFencesInfo(int32_t arcType, float& half, float& angle) const;
    bool hasRoadArc(bool withDamaged) const;
    bool hasWaterRoute() const;
    // No building, fence or bridge road stands on the point.
    bool isFree() const;
    eGateState getGateState() const { return m_gateState; }
    float getGateTime() const { return m_gateTime; }
    float getGateTimer() const { return m_gateTimer; }
    void setGateTime(float seconds) { m_gateTime = seconds; }
    void startGatesBuilding(float buildTime) override;
    void updateGatesBuilding(float frameTime) override;
    // Advances the gates by the frame time.
    void updateGateAnimation(float frameTime);
    float getArrangementRadius() const { return m_arrangementRadius; }
    Engine::cButton* getBackPicture() const { return m_back; }
    cUpgradeButton* getGatesView(bool enemy) const { return enemy ? m_enemyGates : m_playerGates; }
    // Shown with the gates while a fence is built through the way point.
    Engine::cView* getBuildFenceEffect() const { return m_buildFenceEffect; }

    // aTarget.
    Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) override;
    Vector2 getTargetPosition(bool onScreen) override;
    bool isHostile() const override { return false; }
    void onTargetHook() override {}
    // The target's part, then the player's building, fences and roads at
    // the point; then the connections are worked out again.
    void destroy() override;
    bool isInDamageArea(const Vector2&, float) override { return false; }

    // cArrangementUnit: a circle while the arrangement is on, else the
    // centre.
    Vector2 getPositionAt(float angle) override;
    float getRadius() override { return m_arrangementRadius; }
    Vector2 getCenter() override;

    // iWayPoint.
    void setPoint(int32_t point) override;
    int32_t getPointIndex() const override { return m_point; }
    bool isIdolAllowed() const override { return m_idolAllowed; }
    bool isCatapultAllowed() const override { return m_catapultAllowed; }
    void setIdolAllowed(bool allowed) override { m_idolAllowed = allowed; }
    void setCatapultAllowed(bool allowed) override { m_catapultAllowed = allowed; }
    bool hasFenceArc(bool player, bool enemy) const override;
    // ---- The idol and the player's catapult (wayPointPlacement.cpp).
    // Each rule must hold: placement allowed here; no gates and no bridge
    // road arcs of either side; a catapult here (an idol, for the
    // catapult) is the player's and idle; the point free, or only the other
    // building on it; the way point on the player's network; none of the
    // kind here yet.
    bool canPlaceIdol() const;
    bool canPlaceCatapult() const;
    // A planned preview (upgrade level 0) made here when the rules allow.
    void placeIdol() override;
    void placeCatapult() override;
    // Takes it off: false when none stands here or, unless forced, when its
    // upgrade is under way, or, without destroy, when it is built already.
    // With destroy it goes as a destroyed target, else quietly.
    bool removeIdol(bool destroy, bool force) override;
    bool removeCatapult(bool destroy, bool force) override;
    cLevelObject* getIdol() const override { return m_idol; }
    cLevelObject* getCatapult() const override { return m_catapult; }
    bool isIdolPlanned() const override;
    bool isCatapultPlanned() const override;
    // Starts building the preview; the other building here is destroyed.
    bool buildIdol() override;
    bool buildCatapult() override;

    // ---- Road plans (wayPointRoads.cpp), reported to the level's road
    // gesture with this way point's point.
    // Shows the plan from here to the point (-1: the nearest point of the
    // player's network); true when a plan from here shows after it.
    bool startRoadPlan(int32_t toPoint) override;
    // Builds the plan when the level can pay it, else shows the lack.
    void buildRoadPlan() override;
    void cancelRoadPlan() override;
    void updateRoadPlan() override;
    bool isRoadOrFenceBuilding() const override { return m_roadBuilding || m_fenceBuilding; }
    bool getRoadPlanPrice(sResources& price) const override;
    // The plan shown from here; null when none shows from here.
    iRoadPlan* getRoadPlan() const;
    // The road cursor (the price panel beside the pointer): filled with the
    // plan's price against the level's totals, flagged as shown, placed
    // beside the pointer and shown; or hidden with the flag cleared.
    void showRoadCursor() override;
    void hideRoadCursor() override;
    // The cursor's entries from the plan's price and the level's totals.
    void refreshRoadPrice() override;
    // Each kind's required amount from the price and available amount, then
    // the panel's look.
    void setRoadPrice(const sResources& price, const sResources& available);
    // The cursor beside that screen point.
    void moveRoadCursor(const Vector2& at) override;
    // While the cursor shows, it goes beside the pointer. From the way point's
    // entering, while its plan shows, until the plan is cancelled.
    void followMouse();
    void followPointer(const Vector2& pointer) override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onMouseDown() override;
    // iWayPointSlots: what stands on the way point now.
    void setIdol(cLevelObject* idol) override { m_idol = idol; }
    void setCatapult(cLevelObject* catapult) override { m_catapult = catapult; }
    int32_t getFenceArcCount() const override { return m_fenceArcCount; }
    float getDistanceToGates() const override { return m_distanceToGates; }
    bool hasGates() const override { return m_hasPlayerGates; }
    bool hasEnemyGates() const override { return m_hasEnemyGates; }
    void openGates() override;
    void closeGates() override;

private:
    void layoutGates();
    void updateBridgeFlags();
    int32_t countArcs(int32_t arcType) const;
    const sPointInfo* pointInfo() const;
    void setGatesAnimTime(float time);
    // Off the way point and the level. Destroyed, a building by its own
    // removal (the idol sends its praying raiders home, an aiming catapult
    // stops aiming); not destroyed, the idol and the catapult quietly
    // (removeQuietly); anything else disabled, hidden, out of the map's
    // views and queued for destruction.
    void takeOff(cLevelObject* building, bool destroy);
    cLevelObject* placePreview(eLevelObjectType type);
    // The first way point made hands the road gesture its road cursor,
    // loaded from its "RoadPrice".
    void offerRoadCursor(const Engine::iXmlNode& node);
    // The road gesture's cursor; null without a gesture or a cursor.
    cUpgradePrice* getRoadCursor() const;

    int32_t m_point = -1;
    Engine::cButton* m_back;
    float m_backDepth = 0.0f;
    Vector2 m_centreOffset{0.0f, 0.0f};
    float m_arrangementRadius = 10.0f;
    cLevelObject* m_idol = nullptr;
    cLevelObject* m_catapult = nullptr;
    bool m_idolAllowed = false;
    bool m_catapultAllowed = false;
    bool m_playerBridgeArcs = false;
    bool m_enemyBridgeArcs = false;
    bool m_hasPlayerGates = false;
    bool m_hasEnemyGates = false;
    int32_t m_fenceArcCount = 0;
    tGates* m_playerGates;
    tGates* m_enemyGates;
    Engine::cView* m_buildFenceEffect;
    Vector2 m_gateSize{40.0f, 20.0f};
    float m_gateTime = 0.5f;
    eGateState m_gateState = eGateState::Closed;
    float m_gateTimer = 0.0f;
    float m_distanceToGates = 10.0f;
    bool m_roadBuilding = false;
    bool m_fenceBuilding = false;
    float m_gateScale = 1.0f;
    float m_gateBuildHeight = 0.0f;
    float m_gateBuildSpeed = 0.0f;
};
