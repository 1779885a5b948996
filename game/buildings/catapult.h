// The catapult: an upgradable building that throws a bullet at a target.
// It turns toward the target at its turn speed, plays its shot look, and
// when the bullet look of its bucket has run the bullet (cBullet) leaves
// and flies to the target, whose destroy takes the hit. The bullet's
// arrival discharges the catapult standing on the point it was fired from.
//
// Two kinds share this base: the player's catapult, charged with cargo and
// aimed by the player, and the enemy's, which fires on a schedule. The
// subclasses run the shot in their own frame update (runShot) and drive
// the catapult state.
//
// A turn speed of 0 turns at once, so that such a catapult still fires.
// The target is held with a check that its view still lives: a target that
// goes before the bullet leaves leaves the bullet in the bucket.
//
// Saved: the upgradable building's record only; init empties the catapult.
#pragma once

#include "game/buildings/upgradableBuilding.h"
#include "game/level/graph/resources.h"
#include "game/level/viewHandle.h"

#include <cstdint>
#include <string>

namespace Engine {
class cPicture;
class cView;
} // namespace Engine

class aTarget;

enum class eCatapultState : int32_t { Empty = 0, Charged = 1, Loading = 2, Loaded = 3, Aiming = 4 };

class cCatapult : public cUpgradableBuilding, public iCatapult {
public:
    explicit cCatapult(Engine::cView* parent);
    ~cCatapult() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::PlayerCatapult; }

    // The upgradable building's keys, "bullet_speed", "turn_speed", then
    // the children "Bullet" and "DamageArea", both hidden.
    void load(const Engine::iXmlNode& node) override;
    // State 0 and no charge.
    void init() override;
    // The building's update, then the turn toward the target; when the turn
    // is done the charge is spent and the shot starts.
    void update() override;
    // The map point's way point keeps the catapult.
    bool attachToPoint(int32_t point) override;
    // The removal as a destroyed target (removeAsTarget).
    void removeFromLevel() override;
    // Taken off quietly: its way point lets it go without destroying it; it
    // leaves the level without a word to its observers.
    void removeQuietly();

    // iCatapult.
    float getDamageRadius() const override { return 0.0f; }
    // The loaded bucket.
    void setCharged() override;
    // The target (an aTarget, else none) is kept and the catapult turns to it.
    void setTargetPoint(cLevelObject* target) override;
    void discharge() override;
    Vector2 getLaunchPosition() const override { return getPosition(); }
    float getLaunchHeight() const override { return m_height; }
    sResources getChargeHeld() const override { return m_charge; }

    virtual void updateChargeView(int32_t) {}
    // The shot look and, when the level has one, the bullet look; the sound.
    virtual void shoot();
    // The target part's removal: its mouse leave, then the building's.
    virtual void removeAsTarget();

    // The turn toward the target: the angle to turn, wrapped into [-pi, pi].
    void turnTo(aTarget* target);
    static float angleDelta(float from, float to);

    eCatapultState getCatapultState() { return static_cast<eCatapultState>(getIntProperty()); }
    void setCatapultState(eCatapultState state) { setIntProperty(static_cast<int32_t>(state)); }
    aTarget* getTarget() const;
    void setTarget(aTarget* target);
    bool isTurning() const { return m_turning; }
    float getTurnSpeed() const { return m_turnSpeed; }
    float getTurnTime() const { return m_turnTime; }
    bool isShotInProgress() const { return m_shotInProgress; }
    bool isBulletLaunched() const { return m_bulletLaunched; }
    float getBulletSpeed() const { return m_bulletSpeed; }
    float getHeight() const { return m_height; }
    void setHeight(float height) { m_height = height; }
    sResources& getCharge() { return m_charge; }
    Engine::cPicture* getBulletView() const { return m_bulletView; }
    Engine::cPicture* getDamageAreaView() const { return m_damageArea; }

protected:
    // One frame of a running shot: the bullet look runs, then the bullet
    // leaves (once, and only with a target); the shot look runs. True on
    // the frame the shot ends.
    bool runShot(float dt);
    // The look of the name, when there is one, onto the bullet view (when
    // it differs) with the catapult's place and turn; its length, else -1.
    float takeBulletLook(const std::string& name);
    float getFrameTime() const;
    bool isMapPaused() const;

    float m_animTime = 0.0f;
    float m_bulletAnimTime = 0.0f;
    bool m_chargeAnimation = false;
    float m_chargeAnimLength = 0.0f;

private:
    Engine::cPicture* m_bulletView;
    Engine::cPicture* m_damageArea;
    bool m_bulletLaunched = false;
    // The bullet of this shot left the bucket (discharge may come first).
    bool m_bulletThrown = false;
    float m_bulletSpeed = 5.0f;
    aTarget* m_target = nullptr;
    cViewHandle<Engine::cView> m_targetView;
    bool m_targetIsView = false;
    bool m_turning = false;
    float m_turnSpeed = 0.0f;
    float m_turnTime = 0.0f;
    bool m_shotInProgress = false;
    float m_height = 0.0f;
    sResources m_charge;
};
