// The player's fence (type id 3). Planned (arc type 5) it shows place
// tiles; pointing at it gathers its whole line into a fence plan, and a
// click on a buildable line orders it: the first segment of the line in key
// order pays its own price (delivered to its point 1) and calls MenAmount
// builders, the others wait as upgrading. Each builder grows the whole
// line; when the last one has finished, every segment becomes built (arc
// type 3) at once. A built fence hit as a target falls back to planned.
//
// An order the level cannot pay changes nothing: nothing is taken, locked
// or queued, the lack is shown, and every segment stays orderable.
#pragma once

#include "game/units/buildSiteMarks.h"
#include "game/units/fence.h"

#include <memory>

namespace Engine {
class cPicture;
}

class cFencePlan;

class cPlayerFence : public cFence {
public:
    static constexpr const char* kNotEnoughResources =
        "cPlayerFence::createUpgradeGoals(): there are not enough resources on the level to build fence";
    static constexpr const char* kUpAvailEffect = "Effects/UpAvailEffect.xml";

    cPlayerFence(Engine::cView* parent, int32_t p1 = -1, int32_t p2 = -1);
    ~cPlayerFence() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::PlayerFence; }
    // The fence's settings, then "UpgradeTick".
    void load(const Engine::iXmlNode& node) override;
    void update() override;
    void updateView(bool hide) override;
    bool isPlayerConnected() const override;
    // Idle, upgradable and reached by the player's roads.
    bool canBuild();

    cTileButton* createPlaceTile() override;
    // In the hover look a fence that cannot be ordered shows its tiles in
    // the disabled colour.
    void setTilesState(int32_t state) override;

    void onMouseEnter() override;
    void onMouseLeave() override;
    void onMouseDown() override;

    // iExtendedInfoTip.
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;
    bool isAvailable() override { return isPlayerConnected(); }

    // aTarget.
    bool isHostile() const override { return false; }

    // cUpgradableUnit.
    bool createUpgradeGoals() override;
    void onWorkerArrived() override;
    bool damage(int32_t amount) override;
    void finishUpgrade() override;
    int32_t getNeededAmount(int32_t kind) override;
    const sResources& getUpgradePrice() override { return m_price; }
    std::vector<iMan*>::iterator findMan(iMan* man) override;
    iGoal* createDeliveryGoal() override;

    // The arc's price, which the level gives right after making it.
    void onDelivered(sResources price) override { setPrice(price); }
    void setPrice(const sResources& price) { m_price = price; }

    // Every point of the fence's line: its men work at any of them.
    std::vector<int32_t> getWorkPoints() override;

    cFencePlan* getPlan() const { return m_plan.get(); }
    void makePlan();
    void showOwnPlan() override { makePlan(); }
    bool isReachedForPlans() const override { return isPlayerConnected(); }
    void dropPlan();
    Engine::cPicture* getUpgradeTick() const { return m_marks.getTick(); }

protected:
    // cLineUnit: the lack is shown; the numbers stand at +1, -50, +51 ...;
    // the builders are fence builders.
    void refuseOrder(const sResources& lack) override;
    float spentNumberOffset(int32_t nth) const override;
    iGoal* createBuildGoal(int32_t point) override;
    // Every player fence lays its tiles again.
    void onBrokenDown() override;

private:
    static void onPlaceTileEnter(Engine::cButtonPrototype* tile);
    static void onPlaceTileLeave(Engine::cButtonPrototype* tile);

    cBuildSiteMarks m_marks;
    std::unique_ptr<cFencePlan> m_plan;
    sResources m_price;
};
