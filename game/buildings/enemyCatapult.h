// The enemy's catapult: it stands on the level from the start, cannot be
// clicked, and throws at one target that the level gives it: the player's
// building on its source point (else the way point there), or the player's
// road, fence or bridge road between its two points. After "start_time"
// seconds of a target that may be attacked, and then every "delay" seconds
// with "repeat", it fires. A progress bar counts down to the next shot and
// the target shows the attack icon. The schedule's clock runs only while
// the catapult is reached from the enemy's side and its target may be
// attacked; when it may not, the countdown starts again.
//
// A schedule of no length (start time or delay 0) fires at once and winds
// the bucket fully; it never divides by its length.
//
// The saved record: the upgradable building's, then the clock, the start
// time, the delay (float32 each), repeat and arc target (uint16 each), the
// source and destination points (int32 each). init works the countdown out
// again from them, so a restored catapult resumes where it was.
#pragma once

#include "game/buildings/catapult.h"
#include "game/level/listener.h"

#include <cstdint>

class cEnemyCatapult : public cCatapult, public iListener {
public:
    static constexpr const char* kNotUpgradable =
        "cEnemyCatapult::isTargetValid(): object under attack is not upgradable building.";
    static constexpr int32_t kOwnRecordSize = 24;

    explicit cEnemyCatapult(Engine::cView* parent);
    ~cEnemyCatapult() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyCatapult; }
    int32_t getUpgradePlanId(int32_t) override { return -1; }
    bool isHostile() const override { return true; }

    // The catapult's keys, "target_angle_delta" (degrees), "catapult_height".
    void load(const Engine::iXmlNode& node) override;
    // The building's node, then "start_time", "delay", "repeat", "is_arc",
    // "src_point", "dst_point"; level 1.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    void init() override;
    void update() override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    void updateView(bool hide) override;
    // A catapult aimed at its point must find an upgradable building
    // there, or nothing: anything else is refused with the level.
    void checkLevelDesign() const override;

    void setCharged() override;
    // Re-armed with the delay when it repeats, else done.
    void discharge() override;
    void updateChargeView(int32_t n) override;
    // Hit by the player's catapult: it leaves its way point as destroyed.
    void destroy() override;

    // iListener: the target went.
    int32_t getEventType() const override { return 0; }
    void onSignal() override { setTarget(nullptr); }

    // Chooses the target; true when it may be attacked now.
    bool isTargetValid();
    // The first point reached over planned player fence arcs whose way
    // point has a built player fence arc; -1 none.
    int32_t getNearestPlayerFence(int32_t point);
    void aimAtTarget();

    float getClock() const { return m_clock; }
    float getStartTime() const { return m_startTime; }
    float getDelay() const { return m_delay; }
    bool isRepeating() const { return m_repeat; }
    bool isActive() const { return m_active; }
    float getCountdown() const { return m_countdown; }
    float getInterval() const { return m_interval; }
    int32_t getSrcPoint() const { return m_srcPoint; }
    int32_t getDstPoint() const { return m_dstPoint; }

private:
    // The chosen object's target part, listened to.
    aTarget* listenTo(cLevelObject* object);

    float m_clock = 0.0f;
    float m_startTime = 0.0f;
    float m_delay = 0.0f;
    bool m_repeat = false;
    bool m_arcTarget = false;
    int32_t m_srcPoint = -1;
    int32_t m_dstPoint = -1;
    bool m_active = false;
    float m_countdown = 0.0f;
    float m_targetAngleDelta = 0.0f;
    float m_interval = 0.0f;
    bool m_aimed = false;
};
