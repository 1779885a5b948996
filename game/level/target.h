// What makes a level object something catapults aim at: a target button
// shown over it while the player aims a catapult (its click picks the
// object), an attack icon shown above it while it is attacked, and the
// bullet, if any, now flying at it.
//
// Roads, fences, bridge roads, buildings and way points carry it beside
// their level-object base. The two views are children of the level screen
// and scroll with the map. The target owns them: when it goes, they go at
// the end of the tick, the level screen forgets it as an aiming mark and
// a bullet flying at it lands without hitting anything. So no button ever
// fires at a target that is gone.
//
// Positions come in two spaces: the level's (where the level file puts
// points) and the screen's (the level's less the scroll offset in x).
// `onScreen` flags pick the second.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/viewHandle.h"

class aTarget;
class cTutorialTargetUI;
class cTutuorialPicture;

// The bullet as a target sees it: a target that goes away detaches it.
class iBullet {
public:
    virtual void setTarget(aTarget* target) = 0;

protected:
    ~iBullet() = default;
};

class aTarget {
public:
    static constexpr const char* kSettingsFile = "GameLogic/Target.xml";

    // Both views made on the level screen, hidden.
    aTarget();
    aTarget(const aTarget&) = delete;
    aTarget& operator=(const aTarget&) = delete;
    virtual ~aTarget();

    // Where the target button stands for a catapult whose point is at
    // `reference` (level space) and reaches `radius`.
    virtual Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) = 0;
    virtual Vector2 getTargetPosition(bool onScreen) = 0;
    // The enemy's objects are hostile; the player's and neutral ones not.
    virtual bool isHostile() const = 0;
    // The level screen calls it when the target is picked.
    virtual void onTargetHook() = 0;
    // Hit: the attack icon goes, "destroy" plays, and the target stops
    // being an aiming mark. Owners add their own damage.
    virtual void destroy();
    virtual bool isInDamageArea(const Vector2& point, float radius) = 0;
    // The bullet flying at the target lands without hitting it.
    virtual void releaseBullet();
    // True hides the attack icon and the target button.
    virtual void updateView(bool hide);
    virtual void showTargetButton(bool show);
    virtual void showTargetButtonAt(const Vector2& reference, float radius, bool show);
    virtual void showAttackIcon(bool show);
    // The tutorial's tip that points at the target closes (its step counts
    // as done): an owner leaving the level calls it first, so that no arrow
    // is left pointing at a place where nothing stands.
    virtual void hideTutorialMark();
    virtual Vector2& getAttackIconOffset() { return m_attackIconOffset; }
    virtual void setAttackIconOffset(const Vector2& offset) { m_attackIconOffset = offset; }

    // The two views from "GameLogic/Target.xml" ("TargetButton",
    // "AttackIcon"), each hidden and scrolled with the map; the icon's
    // position becomes the offset.
    void load();
    void setIncomingBullet(iBullet* bullet) { m_incomingBullet = bullet; }
    iBullet* getIncomingBullet() const { return m_incomingBullet; }
    // Null once gone.
    cTutorialTargetUI* getTargetButton() const;
    cTutuorialPicture* getAttackIcon() const;

    // A level point where it shows now (x less the scroll offset) when
    // `onScreen`, else unchanged. Owners answer getTargetPosition by it.
    static Vector2 toTargetSpace(const Vector2& levelPoint, bool onScreen);

private:
    cViewHandle<cTutorialTargetUI> m_targetButton;
    iBullet* m_incomingBullet = nullptr;
    cViewHandle<cTutuorialPicture> m_attackIcon;
    Vector2 m_attackIconOffset{0.0f, 0.0f};
};
