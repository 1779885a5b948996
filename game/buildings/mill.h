// The mill: the level's production building and the base of the food,
// wood, stone and iron mills. At level L a click calls L mining men (one
// order of mine goals); each man who arrives walks into the mill and is
// shown working inside; when the L-th man is in, mining runs for the
// level's "MiningTime" and L units of the product appear one by one at
// equal intervals, each with "new_resource" and a flying +1. The cycle ends
// at the end of the time, at the first unit that finds the storage full
// (other kinds held do not count), or when the mill loses its road to the
// player's network; the men come out and wait for new work.
//
// The product leaves the mill only by its unload button: one load goal per
// unit in stock, each carrier taking one unit to the nearest storage with
// room. A second unload waits until the carriers have taken their units.
//
// States: idle (0) -> men called (1) on a click -> mining (2) when the last
// man is inside -> idle. The mill saves what the upgradable building saves;
// a restored mill starts idle. The mill itself is never made: each kind of
// mill is one of the four subclasses.
#pragma once

#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/upgrade.h"
#include "game/level/buildingsSeam.h"
#include "game/level/scaleOscillator.h"
#include "game/tips/tips.h"
#include "game/tips/upgradeButton.h"
#include "game/widgets/ticksHolder.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class cPicture;
}
class iMan;

class cMill : public cUpgradableBuilding, public iMill, public cTicksHolder {
public:
    // The view's, not the tick row's: that one is called by its class.
    using cUpgradableBuilding::setParent;

    static constexpr int32_t kMineGoalType = 11;
    static constexpr const char* kWorkingMenLeft = "cMill::finishMining(): set of working men is not cleared";
    static constexpr const char* kObsoleteHire = "Call of obsolete method cMill::hireMen(cGoal* )";
    static constexpr const char* kNoResourcesTrace =
        "cMill::updateView(): mill hasn't resources but has load_warehouse goal. We clear them.";

    using tUnloadButton = cScaleOscillator<cTips<cUpgradeButton>>;

    // One level of a mill: the upgrade record and the length of a mining
    // cycle at that level.
    class cMillUpgrade : public cUpgrade {
    public:
        // The record's keys, then "MiningTime" (seconds).
        void load(const Engine::iXmlNode& node) override;
        virtual float getMiningTime() const { return m_miningTime; }
        virtual void setMiningTime(float seconds) { m_miningTime = seconds; }

    private:
        float m_miningTime = 0.0f;
    };

    explicit cMill(Engine::cView* parent);
    ~cMill() override;

    virtual tUnloadButton* createUnloadButton();
    // The kind the mill makes; -1 for none.
    virtual int32_t getProductType() { return -1; }
    virtual int32_t getProductAmount();
    // Radians, where on the arrangement ellipse carriers load.
    virtual float& getLoadingBayAngle() { return m_loadingBayAngle; }
    float getLoadingBayAngle() const override { return m_loadingBayAngle; }
    virtual void setLoadingBayAngle(float angle) { m_loadingBayAngle = angle; }
    virtual void setMining() { m_state = eMillState::Mining; }
    // One mine goal per level under one transaction; true.
    virtual bool createMineGoals();
    // One load goal per unit in stock under one transaction; false with
    // nothing in stock.
    virtual bool createLoadGoals();
    virtual void playProcessEffect() = 0;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::Mill; }
    std::optional<eTutorialStep> getTutorialStepId() override { return eTutorialStep::MillUpgradeButton; }

    // The upgradable building's keys; "Upgrades" (mill records),
    // "UnloadButton", "MiningManProto", "MiningManTool",
    // "loading_bay_angle" (degrees), "MenOffsets".
    void load(const Engine::iXmlNode& node) override;
    void init() override;
    // The storage holds the level's capacity.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    void update() override;
    void updateView(bool hide) override;

    void onWorkerArrived() override;
    bool damage(int32_t amount) override;
    void finishUpgrade() override;
    // The level for mining men.
    int32_t getMenNeeded(int32_t goalType) override;
    // Mining men are counted in by incMiningMen, never hired: hiring one
    // throws kObsoleteHire.
    void hireMen(iGoal* goal) override;
    // The product alone against the level's capacity.
    bool hasFreeSpace() const override;
    void getCargoInfo(sTipInfo& info) override;
    // The upgradable building's record as it is.
    void getPriceInfo(sTipInfo& info) override { cUpgradableBuilding::getPriceInfo(info); }

    // The player's click on the mill.
    void onClick();
    // The mill's button action (the button is the mill): its click.
    static void onMillButtonClick(Engine::cButtonPrototype* button);
    // A mining man reached the mill (already one of its working men).
    void incMiningMen(iMan* man) override;
    // A mining man finished walking in.
    void onMiningManArrived() override;
    // One picture of a mining man (or of his tool): a child of the mill,
    // loaded from the mill's `child` element when it has one, hidden until
    // a man is inside.
    Engine::cPicture* createMiningManView(const Engine::iXmlNode& node, const char* child);
    void startMining();
    void finishMining();
    void stopMining() override;
    void releaseMiningMen();
    void onUnloadButtonClick();
    bool canUnload();
    void unload();
    void decLoadingMen() override;
    int32_t getLoadingMen() const override { return m_loadingMen; }

    float getMiningTime() const;
    int32_t getLevelCapacity() const;
    bool isBuilt() { return getLevel() > 0; }
    bool isMillIdle() const { return m_state == eMillState::Idle; }
    void setMenCalled() { m_state = eMillState::MenCalled; }
    void setIdle() { m_state = eMillState::Idle; }
    eMillState getMillState() const override { return m_state; }
    // "upgrade_<level>_man_<index>".
    std::string getManStateName(int32_t index);
    void refreshMenPictures();
    void hideMenPictures();
    void refreshUnloadButton();

    tUnloadButton* getUnloadButton() const { return m_unloadButton; }
    bool isMining() const { return m_mining; }
    // Seconds of the running mining.
    float getMiningTimer() const { return m_elapsed; }
    void setMiningTimer(float seconds) { m_elapsed = seconds; }
    // The mining order's ticks (the mill's own tick row) and the unload
    // order's.
    int32_t getMiningTicks() const { return getTickCount(); }
    int32_t getUnloadTicks() const { return m_unloadTickRow.getTickCount(); }
    const cTicksHolder& getUnloadTickRow() const { return m_unloadTickRow; }
    bool isUnloadPulsing() const { return m_unloadPulse; }

private:
    const cMillUpgrade* currentRecord() const;

    eMillState m_state = eMillState::Idle;
    tUnloadButton* m_unloadButton = nullptr;
    // "UnloadTick": one tick while carriers are on the way to unload.
    cTicksHolder m_unloadTickRow;
    int32_t m_loadingMen = 0;
    float m_loadingBayAngle = 0.0f;
    int32_t m_menInside = 0;
    bool m_mining = false;
    float m_elapsed = 0.0f;
    float m_interval = 0.0f;
    float m_nextProductTime = 0.0f;
    std::vector<Engine::cPicture*> m_manPictures;
    std::vector<Engine::cPicture*> m_toolPictures;
    std::map<std::string, Vector2> m_menOffsets;
    bool m_unloadPulse = false;
    float m_pulseTimeLeft = 0.0f;
};
