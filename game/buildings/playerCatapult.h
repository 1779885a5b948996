// The player's catapult: placed on a way point that allows it, built and
// raised like every upgradable building, charged with the cargo of its
// level ("ChargeCargo") that workers bring from the storages, and fired by
// the player at the enemy's roads, fences and bridge roads within its
// level's reach. A click does what is due: build it, load it, or aim it;
// the click on a marked target fires (the level screen hands it over).
//
// States: empty -> loading (the charge ordered) -> loaded (all delivered,
// the bucket still winding) -> charged -> aiming -> the shot -> empty when
// the bullet lands. It cannot be raised while loading or loaded. Each
// enemy hit costs a level and caps the Stone of the charge at the new
// level; at level 0 its way point destroys it.
//
// Saved: the upgradable building's record only; a restored catapult is
// empty.
#pragma once

#include "game/buildings/catapult.h"
#include "game/buildings/upgrade.h"

#include <cstdint>

class cPlayerCatapult : public cCatapult, public iPlayerCatapult, public iPlacedBuilding {
public:
    static constexpr const char* kNotEnoughToLoad =
        "cPlayerCatapult::createLoadGoals(): there are not enough resources on the level to load catapult";
    static constexpr int32_t kAward = 6;

    // A level: its reach, the bullets' arc height and one charge's cargo.
    class cCatapultUpgrade : public cUpgrade {
    public:
        // The upgrade's keys, "DamageRadius", "Height", the child
        // "ChargeCargo".
        void load(const Engine::iXmlNode& node) override;
        float getDamageRadius() const { return m_damageRadius; }
        void setDamageRadius(float radius) { m_damageRadius = radius; }
        float getHeight() const { return m_height; }
        void setHeight(float height) { m_height = height; }
        const sResources& getChargeCargo() const { return m_chargeCargo; }

    private:
        float m_damageRadius = 0.0f;
        float m_height = 0.0f;
        sResources m_chargeCargo;
    };

    explicit cPlayerCatapult(Engine::cView* parent);
    ~cPlayerCatapult() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::PlayerCatapult; }
    // Plans 31 to 33 for levels 1 to 3.
    int32_t getUpgradePlanId(int32_t level) override;
    std::optional<eTutorialStep> getTutorialStepId() override { return eTutorialStep::CatapultUpgradeButton; }
    // A planned catapult counts as reached.
    bool isPlayerConnected() const override;

    // The catapult's keys, "Upgrades", "alfa_param", "disabled_color",
    // "destroy_icons_offset".
    void load(const Engine::iXmlNode& node) override;
    void update() override;
    void updateView(bool hide) override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    float getDamageRadius() const override;
    void setCharged() override;
    void discharge() override;
    void updateChargeView(int32_t n) override;
    void removeAsTarget() override;

    bool canUpgrade() override;
    // iPlacedBuilding: a planned catapult counts as reached.
    bool canBuild() override { return canUpgrade(); }
    void onWorkerArrived() override;
    bool damage(int32_t amount) override;
    void finishUpgrade() override;
    int32_t addDelivered(int32_t kind, int32_t n) override;

    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // iPlayerCatapult.
    void stopAiming() override;

    // The reminder of the catapult's next step: its period is the delay of
    // the tutorial's reminder step, taken at load (60 s while no tutorial
    // exists); the update counts it down on the running level before it
    // asks for its other steps, and each time it runs out the reminder is
    // tried. A period of 0 or less never runs out: the reminder would be
    // due every frame, back as soon as the player closed it.
    void runReminder(float frameTime);
    // Starts the reminder's period again, then shows the reminder's arrow
    // at the catapult when the tutorial is on and shows no tip, the
    // profile's current level is the reminder's, the catapult is at level
    // 1, the player holds no plan of its next level, does not drag the
    // map, and sees the catapult whole (at least half its size from every
    // edge); only then the catapult stops aiming and a dragged road is
    // dropped. True when it shows.
    bool tryShowHint();
    float getReminderPeriod() const { return m_reminderPeriod; }
    float getReminderLeft() const { return m_reminderLeft; }

    // Build, aim or load, as due, unless the click shows the reminder.
    void onClick();
    const sResources& getChargePrice();
    // Built and the Stone of the charge reaches the charge's.
    bool isCharged();
    // Empty, idle, and the level holds what is still missing of the charge.
    bool canLoad();
    void startLoading();
    // One delivery per item still missing (one for all the money), from the
    // storages nearest first, then from the men carrying the kind.
    void createLoadGoals();
    void startAiming();
    // The reach circle and the marked targets within it.
    void showTargets();
    int32_t getStoneCharge() { return getCharge().get(eCargoType::Stone); }
    void setCharge(int32_t n) { getCharge().set(eCargoType::Stone, n); }
    const DXColor& getDisabledColor() const { return m_disabledColor; }

private:
    static void clicked(Engine::cButtonPrototype* button);
    const cCatapultUpgrade* levelRecord(int32_t level);

    float m_previewAlpha = 1.0f;
    DXColor m_disabledColor;
    DXColor m_normalColor;
    Vector2 m_destroyIconsOffset{0.0f, 0.0f};
    float m_reminderPeriod = 60.0f;
    float m_reminderLeft = 0.0f;
};
