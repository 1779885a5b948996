// The exit bridge: the building through which the player leaves a level.
// A bridge of tiles runs from it over the map's edge and a caravan waits on
// it. Leaving takes three steps, counted by the upgrade level:
//   0 loading: a click orders the goods of the first record; a pile grows
//     on the caravan as they arrive;
//   1 loaded: the caravan closes; a click orders the goods of the second
//     record;
//   2 ready: the level clock stops and the flag is decided, the caravan
//     rides over the bridge while award comets fly, and a click on the
//     bridge, a tile or the riding caravan leaves the level for "NextLevel",
//     taking the second record's goods along.
// No man works on the bridge: a step is done the moment its goods are in.
// The bridge will not be left while the level's shop still sells upgrade
// plans.
//
// The level clock (bridgeClock.cpp) runs by the unscaled frame time until
// the caravan is loaded; its phase decides the flag: gold while elapsed <
// GoldTime, silver while elapsed < GoldTime + SilverTime, blue after. When a
// phase runs out an enemy carries the worse flag across the bridge.
//
// The saved record, after the upgradable building's: bridge number, the
// count N of upgrade records (int32 each), N records of 36 bytes, next level
// (int32), angle (float32), captured (16 bits), gold time, silver time,
// elapsed (float32 each): 30 + 36 N bytes. The flag is worked out again
// from the elapsed time, the layout is rebuilt, a ride under way is lost.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/buildings/bridgeTiles.h"
#include "game/buildings/upgradableBuilding.h"
#include "game/level/buildingsSeam.h"
#include "game/level/fieldObject.h"
#include "game/level/roadGestureSeam.h"
#include "game/tips/tileButton.h"
#include "game/tips/tips.h"
#include "game/tips/upgradeButton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class cButton;
class cPicture;
class cTextLine;
} // namespace Engine

class cProgressFloatExt;

// The flag a level earns (blue is the worst although its value is the
// highest).
enum class eFlagKind : int32_t {
    None = 0,
    Silver = 1,
    Gold = 2,
    Blue = 3,
};

class cBridge : public cUpgradableBuilding, public iExitBridge, public iFlagRunBridge, public iPlanFollower {
public:
    static constexpr const char* kNotEnoughMen =
        "cBridge::createUpgradeGoals - there are not enough men to start upgrade";
    static constexpr const char* kPlansInShop = "cBridge::goNextLevel() - there are upgrade plans in shop";
    // The caravan's two steps and leaving read records 0 to 2: fewer are
    // refused on loading and on restoring.
    static constexpr int32_t kUpgradeRecords = 3;
    // The saved record after the upgradable building's, without its records.
    static constexpr int32_t kFixedTail = 4 + 4 + 4 + 4 + 2 + 4 + 4 + 4;

    using tCaravan = cFieldObject<cTips<cUpgradeButton>>;
    using tTile = cFieldObject<cTileButton>;

    explicit cBridge(Engine::cView* parent);
    ~cBridge() override;

    // ---- cLevelObject and the building ----
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Bridge; }
    void update() override;
    // "speed", "caravan_angle" (degrees), "screen_margin",
    // "cargo_tip_offset", "cargo_levels_amount"; the children "Caravan",
    // "Flag", "BridgeLeft", "BridgeRight", "BridgeTile", "BridgeBase",
    // "TimeProgress", "Clock", "DbgClock", "Goods".
    void load(const Engine::iXmlNode& node) override;
    // "BridgeNumber", "Angle" (degrees), "GoldTime", "SilverTime", the
    // "Upgrades" records and "NextLevel"; the level is 0 whatever the node
    // says.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    void init() override;
    // The pointer's moves are no longer followed, then the upgradable
    // building's reset.
    void reset() override;
    void save(Engine::iArch& arch) override;
    // Reads the whole record before it changes anything.
    void restore(Engine::iArch& arch) override;
    void updateView(bool hide) override;
    void setVisualState(const Engine::cState& state) override;
    void changeVisualState(const Engine::cState& state) override;
    int32_t getUpgradePlanId(int32_t) override { return -1; }
    bool hasUpgradePlan() override { return true; }
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // ---- The pointer (bridgeHover.cpp) ----
    // The building's own road planning; a road dragged onto the bridge
    // sounds "btn_hovered", and while the bridge is on the player's
    // network the dragged road's price follows the pointer.
    void onMouseEnter() override;
    void onMouseLeave() override;
    // While a road is dragged onto it: the plan's price beside the pointer.
    void followPointer(const Vector2& pointer) override;
    bool isFollowingMouse() const;

    // ---- The upgrade part: the steps ----
    bool createUpgradeGoals() override;
    void onWorkerArrived() override;
    void finishUpgrade() override;
    int32_t addDelivered(int32_t kind, int32_t amount) override;
    // The step is done at once: no man comes to work on the bridge.
    void setUpgrading() override;
    iGoal* createDeliveryGoal() override;
    // Nobody works on the bridge: no work goals.
    int32_t getUpgradeGoalType() override { return -1; }

    // ---- iExitBridge ----
    int32_t getFlag(bool onlyIfCaptured) const override;
    int32_t getBridgeNumber() const override { return m_bridgeNumber; }
    void setBridgeNumber(int32_t number) { m_bridgeNumber = number; }
    // The step under way is done now.
    void finishUpgradeNow() override;
    // Shows every hidden tile, or hides every tile.
    void showBridge(bool show) override;

    // ---- The level clock (bridgeClock.cpp) ----
    void onGoldMissed() override;
    void onSilverMissed() override;
    bool isCaptured() const { return m_captured; }
    void setCaptured(bool captured) { m_captured = captured; }
    // "MM:SS", minutes modulo 60; "00:00" for a negative time.
    static std::wstring formatTime(int32_t seconds);
    // The phase of the elapsed time against the gold and silver times.
    static eFlagKind phaseFlag(float elapsed, float goldTime, float silverTime);
    void initFlag();
    void updateClock();
    // The clock's per-frame part: elapsed += dt, the debug clock, the step.
    void runClock(float dt);
    void onCaravanLoaded();
    void grantAwards();
    void setFlagState(const std::string& name);
    // The flag grade (eFlagKind: 0 none, 1 silver, 2 gold, 3 blue).
    void setFlagGrade(int32_t grade) { m_flag = static_cast<eFlagKind>(grade); }
    // Whether the time bar and the time left show now.
    bool isClockShown() const;

    // ---- Leaving ----
    // The shop still sells plans, or the way to level 12 needs plan 32.
    bool isExitBlocked() const;
    // Throws kPlansInShop while the exit is blocked.
    void goNextLevel();
    // Refuses quietly (the wrong-action sound, the shops pulse) while the
    // exit is blocked; the player's ways out come here.
    void tryGoNextLevel();
    void onClickToLoad();
    void onClickToSend();
    // The click on a bridge tile, the left piece or the riding caravan: the
    // bridge, the button's parent, leaves the level.
    static void onLeaveClick(Engine::cButtonPrototype* button);
    // A tile under the pointer or left by it: every tile takes its state.
    static void onBridgeTileEnter(Engine::cButtonPrototype* button);
    static void onBridgeTileLeave(Engine::cButtonPrototype* button);

    // ---- Parts, for the level and the tests ----
    void placeCaravan();
    void layoutBridge();
    // The base picture under the whole bridge, from the entrance to the far
    // end, turned along it.
    void placeBridgeBase(const Vector2& entrance);
    // Every frame: the arrow on the left piece for the first steps, else the
    // loading, the second load and the sending step on the bridge.
    void requestTutorialSteps();
    void updateGoods();
    void sendCaravan();
    void openBridge();
    // The ride by the frame time.
    void ride(float dt);
    void setBridgeTilesState(Engine::eButtonState state);

    int32_t getNextLevel() const { return m_nextLevel; }
    float getGoldTime() const { return m_goldTime; }
    float getSilverTime() const { return m_silverTime; }
    float getElapsed() const { return m_elapsed; }
    void setElapsed(float elapsed) { m_elapsed = elapsed; }
    eFlagKind getFlagKind() const { return m_flag; }
    bool isFlagOnTheWay() const { return m_flagOnTheWay; }
    bool isSending() const { return m_sending; }
    bool isClosing() const { return m_closing; }
    float getRideTime() const { return m_rideTime; }
    int32_t getCometsLeft() const { return m_cometsLeft; }
    int32_t getCometsShown() const { return m_cometsShown; }
    const Vector2& getFarEnd() const { return m_farEnd; }
    const std::vector<tTile*>& getBridgeTiles() const { return m_tiles.getTiles(); }
    tCaravan* getCaravan() const { return m_caravan; }
    Engine::cPicture* getGoods() const { return m_goods; }
    cTips<Engine::cButton>* getFlagView() const { return m_flagView; }
    cTips<cTileButton>* getBridgeBase() const { return m_bridgeBase; }
    cProgressFloatExt* getTimeBar() const { return m_timeBar; }
    Engine::cTextLine* getClock() const { return m_clock; }
    Engine::cTextLine* getElapsedClock() const { return m_elapsedClock; }

private:
    static void clickToLoad(Engine::cButtonPrototype* button);
    static void clickToSend(Engine::cButtonPrototype* button);

    // The plans the level's shop still holds, and the guard's plan where
    // the way on needs it, as the record's pictures (one entry per plan id).
    void listShopPlans(sTipInfo& info) const;

    // A copy of the tile prototype, hidden and disabled until the bridge
    // opens, that leaves the level when clicked and lights the bridge.
    tTile* createBridgeTile();
    // The bridge's part of the saved record, after the building's.
    void restoreOwnPart(Engine::iArch& arch);
    void updateLeftPiece();
    void playCaravanClosing();
    void onCaravanArrived();
    // The flag carrier runs with the flag kind from start to end.
    void runFlag(const Vector2& start, const Vector2& end, int32_t kind, bool lastRun);
    // Where the flag carrier brings the flag: under the flag view, at the
    // bridge's height.
    Vector2 flagPoint() const;
    Vector2 farEndOnMap() const;
    bool caravanUsable();

    int32_t m_nextLevel = -1;
    tCaravan* m_caravan;
    int32_t m_cometsLeft = 0;
    int32_t m_cometsShown = 0;
    float m_rideTime = 0.0f;
    float m_rideTimeLeft = 0.0f;
    float m_speed = 1.0f;
    Vector2 m_caravanVelocity{0.0f, 0.0f};
    bool m_sending = false;
    bool m_captured = false;
    float m_goldTime = 0.0f;
    float m_silverTime = 0.0f;
    float m_elapsed = 0.0f;
    eFlagKind m_flag = eFlagKind::None;
    cProgressFloatExt* m_timeBar;
    Engine::cTextLine* m_clock;
    Engine::cTextLine* m_elapsedClock;
    cLevelObject* m_carrier = nullptr;
    Vector2 m_farEnd{0.0f, 0.0f};
    bool m_flagOnTheWay = false;
    cTips<Engine::cButton>* m_flagView;
    tTile* m_leftPiece;
    tTile* m_tilePrototype;
    tTile* m_rightPiece;
    cTips<cTileButton>* m_bridgeBase;
    cTileBridge m_tiles;
    float m_angle = 0.0f;
    Vector2 m_direction{1.0f, 0.0f};
    float m_caravanAngle = 0.0f;
    float m_screenMargin = 0.0f;
    bool m_closing = false;
    float m_closingTimeLeft = 0.0f;
    int32_t m_bridgeNumber = 0;
    Engine::cPicture* m_goods;
    int32_t m_cargoLevels = 0;
    int32_t m_refusedClicks = 0;
    Vector2 m_cargoTipOffset{0.0f, 0.0f};
    // Inside the bridge's own order: a step done at once completes after
    // the order is placed.
    bool m_placingOrder = false;
};
