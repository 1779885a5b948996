// The upgradable building: a building that men raise level by level (the
// warehouse, the mills, the idol, the catapults and the exit bridge derive
// from it). Level 0 is the building not yet built; the player builds it by
// clicking it, and raises each further level with its upgrade button.
//
// An upgrade costs the current level's price and men. Its start takes what
// the building holds itself, orders the rest from the connected storages
// nearest first and then from men already carrying the kind, and queues
// one upgrade goal per man, all under one transaction. The order checks
// first: one the level cannot pay takes nothing, locks nothing and queues
// nothing; the player's click then shows what is lacking.
//
// States (the unit's): idle -> delivering (a storage delivery was ordered)
// or upgrading (own stock and carrying men covered it) -> upgrading (the
// last delivery is counted in) -> idle with level + 1 (the last worker
// finished). An attack or a bomb costs an idle building one level, never
// below its minimum level.
//
// The saved record: the building's, then level, minimum level and the
// delivered amounts (28 bytes). The upgrade state, the bomb and the
// working men are not saved.
#pragma once

#include "engine/media/mask.h"
#include "game/buildings/building.h"
#include "game/buildings/upgradePlans.h"
#include "game/level/scaleOscillator.h"
#include "game/level/target.h"
#include "game/level/tutorialGate.h"
#include "game/level/upgradableUnit.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Engine {
class cPicture;
}
#include "game/tips/tips.h"
#include "game/widgets/buyButton.h"

class cProgressFloatExt;
class iMarketTask;

// Catapults aim at it: its target part stands at its level position and a
// hit costs one level.
class cUpgradableBuilding : public cBuilding, public aTarget, public virtual cUpgradableUnit {
public:
    static constexpr const char* kNotEnoughResources =
        "cUpgradableBuilding::createUpgradeGoals(): there are not enough resources on the level to upgrade unit";
    static constexpr const char* kWorkingMenLeft =
        "cUpgradableBuilding::finishUpgrade(): set of working men is not cleared";
    static constexpr int32_t kUpgradeGoalType = 14;
    static constexpr int32_t kShopType = 17;

    explicit cUpgradableBuilding(Engine::cView* parent);
    ~cUpgradableBuilding() override;

    // The unit's working men whose goal has this type.
    virtual int32_t countWorkingMen(int32_t goalType);
    // The upgrade plan (eUpgradePlanId) that reaching the level needs; -1
    // none.
    virtual int32_t getUpgradePlanId(int32_t level) = 0;
    // The plan for level + 1 is none, or the player holds one.
    virtual bool hasUpgradePlan();
    // The tutorial step of the upgrade button; -1 none.
    virtual std::optional<eTutorialStep> getTutorialStepId() { return std::nullopt; }
    // A worker's upgrade goal (type 14).
    virtual iGoal* createUpgradeGoal();

    // cUpgradableUnit.
    using cBuilding::getPoint;
    int32_t getPoint() override { return cBuilding::getPoint(); }
    // Player-connected, a next level, the plan, the level's totals and men.
    bool canUpgrade() override;
    // The start of an upgrade; throws kNotEnoughResources, having changed
    // nothing, when the level cannot pay it.
    bool createUpgradeGoals() override;
    void onWorkerArrived() override;
    // Only idle and above the minimum level: the level falls by the amount,
    // not below the minimum.
    bool damage(int32_t amount) override;
    void finishUpgrade() override;
    iGoal* createDeliveryGoal() override;

    // cBuilding.
    std::string getStateImageName() override;
    void load(const Engine::iXmlNode& node) override;
    void reset() override;
    // The building's init: the upgrade part adds nothing to it.
    void init() override { cBuilding::init(); }
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    // After a refused record: on no point, at level 0, holding nothing.
    void forgetRestoredRecord();
    // "Level" and "MinLevel" after the building's values.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    void updateView(bool hide) override;
    // The building's update, then the bomb's countdown.
    void update() override;
    // Within the level's click mask when one is active.
    bool hitTest(const Vector2& point) const override;
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // The player's start of an upgrade: false, with the lack shown and
    // nothing taken, when the level cannot pay it.
    bool startUpgrade();
    // The click on the building itself: builds it at level 0.
    void onBuildClick();
    // The building's own click action (the button is the building): its
    // build click. The mills and the player's catapult run it from their
    // own click actions.
    static void buildingClickAction(Engine::cButtonPrototype* button);
    // The click on the upgrade button: its tutorial step is done, and the
    // next level starts when it can.
    void upgradeButtonClickAction();
    // Hit as a target: one level less, and the look follows.
    void destroy() override;

    // aTarget: the level position, on the ground.
    Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) override;
    Vector2 getTargetPosition(bool onScreen) override;
    bool isHostile() const override { return false; }
    void onTargetHook() override {}
    bool isInDamageArea(const Vector2& point, float radius) override;
    void plantBomb(const Vector2& position, float seconds);
    void explodeBomb();
    // The current level's click mask and hover highlight.
    void applyLevelMask();
    // The shop's order that sells the plan for level + 1, or null.
    iMarketTask* getNextPlanTask();
    // The upgrade button's price record, set by each kind of building.
    void setUpgradeButtonPrice(const sTipInfo& price);

    int32_t getMinLevel() { return getPlannedLevel(); }
    void setMinLevel(int32_t level) { setPlannedLevel(level); }
    cTips<cBuyButton>* getUpgradeButton() const { return m_upgradeButton; }
    Engine::cPicture* getUpgradeTick() const { return m_upgradeTick; }
    cScaleOscillator<Engine::cPicture>* getBomb() const { return m_bomb; }
    cProgressFloatExt* getBombProgress() const { return m_bombProgress; }
    bool isBombActive() const { return m_bombActive; }
    float getBombTime() const { return m_bombTime; }
    int32_t getWrongClicks() const { return m_wrongClicks; }
    bool isMaskActive() const { return m_maskActive; }

protected:
    // The spent amounts fly up from the building, left and right in turn.
    void showSpent(const sResources& price);
    // The price and men of the current level to the control panel.
    void showLack();
    // Whether the last view update found an upgrade available; an upgrade
    // finished outside the building's own finish sets it again.
    void setPrevAvailable(bool available) { m_prevAvailable = available; }

private:

    cTips<cBuyButton>* m_upgradeButton = nullptr;
    bool m_prevAvailable = false;
    Engine::cPicture* m_upgradeTick;
    float m_planPriceOffset = 0.0f;
    cScaleOscillator<Engine::cPicture>* m_bomb;
    bool m_bombActive = false;
    float m_bombTime = 0.0f;
    cProgressFloatExt* m_bombProgress;
    int32_t m_wrongClicks = 0;
    Engine::tHitMask m_mask;
    bool m_maskActive = false;
};
