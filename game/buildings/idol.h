// The idol: a lure the player builds on a way point that allows one. Once
// built it draws the enemy men that come within its level's damage radius:
// they leave what they were doing and walk to it to pray. When as many pray
// as its level's Capacity, the prayer is complete: up to the level's
// "Prey" of them leave the level and a new worker of the player stands at
// the idol's point for each (while the level has room for him); the others
// take the idol off its way point and carry it to their bunker, the first
// of them leading, each starting one "delta_start" after the one before.
// The idol is gone when its carrier dies or is taken back into the bunker.
//
// At level 0 it is a planned idol, drawn with "alfa_param" alpha, in its
// own colour when it can be built and in "disabled_color" when not.
//
// The enemies are reached through iIdolEnemy (idolSeam.h) among the
// level's men; an enemy that went while the idol still counts him raises
// the errors below instead of being touched. They reach it through
// iCarriedIdol, and an enemy who comes to its point through iEnemyIdol.
//
// Saved: the upgradable building's record only; the attraction, the
// carriers and the carried state start anew.
#pragma once

#include "game/buildings/upgradableBuilding.h"
#include "game/buildings/upgrade.h"
#include "game/level/idolSeam.h"
#include "game/level/viewHandle.h"
#include "game/units/enemySeam.h"

#include <cstdint>
#include <string>
#include <vector>

class cIdol : public cUpgradableBuilding, public iPlacedBuilding, public iCarriedIdol, public iEnemyIdol {
public:
    static constexpr const char* kPrayingEnemyGone = "cIdol::getCurEnemiesAmount(): praying enemy was destroyed";
    static constexpr const char* kCarrierGone = "Enemy that carries Idol was destroyed before";
    static constexpr int32_t kPrayGoalType = 12;
    static constexpr int32_t kPrayEnemyGoal = 4;
    static constexpr int32_t kAward = 5;

    // A level: the radius it draws from, how many praying enemies become
    // workers, and a height kept with the level.
    class cIdolUpgrade : public cUpgrade {
    public:
        void load(const Engine::iXmlNode& node) override;
        float getDamageRadius() const { return m_damageRadius; }
        void setDamageRadius(float radius) { m_damageRadius = radius; }
        int32_t getPrey() const { return m_prey; }
        void setPrey(int32_t prey) { m_prey = prey; }
        float getHeight() const { return m_height; }
        void setHeight(float height) { m_height = height; }

    private:
        float m_damageRadius = 10.0f;
        int32_t m_prey = 0;
        float m_height = 0.0f;
    };

    explicit cIdol(Engine::cView* parent);
    ~cIdol() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::Idol; }
    // Plans 26 to 30 for levels 1 to 5.
    int32_t getUpgradePlanId(int32_t level) override;
    std::optional<eTutorialStep> getTutorialStepId() override { return eTutorialStep::IdolUpgradeButton; }

    void load(const Engine::iXmlNode& node) override;
    void init() override;
    void update() override;
    void updateView(bool hide) override;
    bool attachToPoint(int32_t point) override;
    std::string getStateImageName() override;
    void updateBaseImage(std::string name) override;
    // The building's removal from the level is the idol's removal as a
    // target.
    void removeFromLevel() override { onTargetRemoved(); }
    // Its removal as a destroyed target: the praying enemies go home first.
    void onTargetRemoved();
    // Taken off its way point without being destroyed: it leaves the level
    // without a word to its observers.
    void removeQuietly();

    void onWorkerArrived() override;
    // The building's damage; at level 0 its way point destroys it. The
    // answer is the building's, so a refused hit changes nothing after.
    bool damage(int32_t amount) override;
    void finishUpgrade() override;
    bool hasEnoughMen(iGoal* goal) override;
    void hireMen(iGoal* goal) override;
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // iCarriedIdol.
    void destroyCarried() override;
    float getPraySoundTime() const override { return m_praySoundTime; }
    // iEnemyIdol.
    bool isAttracting() const override { return m_attracting; }
    bool attractEnemy(cEnemyMan* enemy, float limit) override;
    // Its ellipse's first half axis.
    float getArrangementRadius() override { return getRadius(); }

    // iPlacedBuilding: reached by the player (a planned idol counts as
    // reached) and raisable.
    bool canBuild() override;
    bool attractEnemy(iIdolEnemy* enemy, float radius);
    int32_t getCurEnemiesAmount();
    void startAttraction();
    void takeIdol();
    void followCarrier();
    void releaseCarriers();
    void sendPrayersHome();

    int32_t getLevelCapacity();
    float getDamageRadius();
    int32_t getPrey();
    int32_t getAttractedCount() const { return m_attractedCount; }
    bool isCarried() const { return m_carried; }
    float getStartDelay() const { return m_startDelay; }
    float getPlannedAlpha() const { return m_plannedAlpha; }
    const DXColor& getDisabledColor() const { return m_disabledColor; }
    const DXColor& getNormalColor() const { return m_normalColor; }
    std::vector<iIdolEnemy*> getCarriers() const;

private:
    struct sCarrier {
        iIdolEnemy* enemy = nullptr;
        cViewHandle<Engine::cView> view;
    };
    const cIdolUpgrade* levelRecord();
    // The way point on the idol's point.
    cLevelObject* wayPoint() const;
    iIdolEnemy* leadCarrier() const;

    float m_plannedAlpha = 0.0f;
    DXColor m_disabledColor;
    DXColor m_normalColor;
    bool m_attracting = false;
    int32_t m_attractedCount = 0;
    std::vector<sCarrier> m_carriers;
    bool m_carried = false;
    float m_startDelay = 0.0f;
    Vector2 m_preysTipOffset{0.0f, 0.0f};
    float m_praySoundTime = 0.0f;
};
