// The player's bridge road (level-object type 24). Broken (level 0, arc
// 10) men cannot cross it; pointing at it gathers every broken player
// bridge joined to it through shared points into a plan, and a click on a
// plan the player can build makes the plan's first bridge order its price
// and its builders. When the builders have done their upgrade work every
// bridge of the plan becomes built at once (level 1, arc 11). A built one
// hit as a target is broken again.
//
// An order the level cannot pay changes nothing: no goods are locked, no
// goal is queued, no number flies; the lack is shown instead.
#pragma once

#include "game/units/bridgeRoad.h"
#include "game/units/buildSiteMarks.h"

#include <memory>

namespace Engine {
class cPicture;
}
class cBridgeRoadPlan;

class cPlayerBridgeRoad : public cBridgeRoad {
public:
    static constexpr const char* kNotEnoughResources =
        "cPlayerBridgeRoad::createUpgradeGoals(): there are not enough resources on the level to build bridge";

    explicit cPlayerBridgeRoad(Engine::cView* parent);
    ~cPlayerBridgeRoad() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::PlayerBridgeRoad; }
    // The bridge road's settings, then "UpgradeTick".
    void load(const Engine::iXmlNode& node) override;
    // The tutorial's step over it, every frame; nothing else.
    void update() override;
    // Clickable while broken, idle, orderable and its plan reached by the
    // player's roads.
    void updateView(bool hide) override;
    tTile* createLeftTile() override;
    tTile* createRightTile() override;
    void onMouseEnter() override;
    void onMouseLeave() override;
    void onMouseDown() override;

    // aTarget.
    bool isHostile() const override { return false; }

    // cUpgradableUnit. Orders are placed from the first end the player's
    // roads reach (point 1 before point 2); -1 when neither is reached.
    int32_t getPoint() override;
    bool canUpgrade() override;
    // The order: its deliveries, then MenAmount builders, under one
    // transaction. False (nothing made) when no end or no storage is
    // reached; a price the level cannot cover throws kNotEnoughResources
    // and changes nothing.
    bool createUpgradeGoals() override;
    // The last of MenAmount builders builds the whole plan.
    void onWorkerArrived() override;
    bool damage(int32_t amount) override;
    void finishUpgrade() override;
    int32_t getNeededAmount(int32_t kind) override;
    const sResources& getUpgradePrice() override { return m_price; }
    // The level gives the arc's price through the delivery slot.
    void onDelivered(sResources price) override { setPrice(price); }
    void setPrice(const sResources& price) { m_price = price; }
    // The progress bar moves to the man's point.
    std::vector<iMan*>::iterator findMan(iMan* man) override;
    iGoal* createDeliveryGoal() override;

    // iExtendedInfoTip.
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // The points of its plan.
    std::vector<int32_t> getWorkPoints() override;

    cBridgeRoadPlan* getPlan() const { return m_plan.get(); }
    // Made when there is none.
    cBridgeRoadPlan& makePlan();
    void showOwnPlan() override { makePlan(); }
    void dropPlan();
    Engine::cPicture* getUpgradeTick() const { return m_marks.getTick(); }

protected:
    // cLineUnit: the lack is thrown to the click; the numbers stand at 0,
    // -50, -100 ...; the builders are bridge builders.
    void refuseOrder(const sResources& lack) override;
    float spentNumberOffset(int32_t nth) const override;
    iGoal* createBuildGoal(int32_t point) override;

private:
    static void onEndTileEnter(Engine::cButtonPrototype* button);
    static void onEndTileLeave(Engine::cButtonPrototype* button);
    tTile* withEndCallbacks(tTile* tile);

    cBuildSiteMarks m_marks;
    std::unique_ptr<cBridgeRoadPlan> m_plan;
    sResources m_price;
};
