// The stone a catapult throws at a target: a picture on the level screen
// that starts above the catapult, flies in a straight line over the ground
// to the target's impact point while it falls, and explodes on arrival.
// The fall's acceleration is chosen so that it meets the ground exactly
// when it arrives. It stands still while the level is paused.
//
// The target may go while the bullet flies: the bullet holds it through a
// serial-checked handle and the target detaches it when it goes, so the
// bullet then lands where the target was and hits nothing. The catapult
// may go too: the explosion discharges whatever catapult stands on the
// firing point, if any.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"
#include "game/level/target.h"
#include "game/level/viewHandle.h"

#include <cstdint>

class cLevelObject;

class cBullet : public Engine::cPicture, public iBullet {
public:
    static constexpr const char* kSettingsFile = "GameLogic/Bullet.xml";
    static constexpr const char* kExplosionFile = "Effects/ExplosionEffect.xml";

    // The flight from a screen point to another: the screen velocity, the
    // screen speed, the time to arrival and the fall's acceleration.
    struct sFlight {
        Vector2 velocity{0.0f, 0.0f};
        float speed = 0.0f;
        float timeLeft = 0.0f;
        float gravity = 0.0f;
    };
    // A ground speed seen under the map's pitch; a bullet with nowhere to
    // go (no distance, no speed) arrives at once.
    static sFlight planFlight(const Vector2& from, const Vector2& aim, float groundSpeed, float pitch, float height);
    // One frame of the flight: the fall adds to the velocity, then the
    // bullet moves. False once it has arrived (it does not move then).
    static bool stepFlight(sFlight& flight, Vector2& position, float dt);

    // Fired by the catapult (a level object that is a catapult standing on
    // a point) at the target with the catapult's ground speed.
    cBullet(cLevelObject* catapult, aTarget* target, float speed);
    ~cBullet() override;

    void update() override;
    // The explosion at the bullet's place, the hit on the target, the
    // catapult's discharge, and the bullet's end.
    void explode();

    // iBullet: null detaches the bullet from its target.
    void setTarget(aTarget* target) override;
    // Null once detached or gone.
    aTarget* getTarget() const;
    const sFlight& getFlight() const { return m_flight; }
    int32_t getFiringPoint() const { return m_firingPoint; }

private:
    cLevelObject* m_catapult = nullptr;
    aTarget* m_target = nullptr;
    // Set when the target is a view: it must still be the same view.
    cViewHandle<Engine::cView> m_targetView;
    bool m_targetIsView = false;
    sFlight m_flight;
    int32_t m_firingPoint = -1;
    bool m_exploded = false;
};
