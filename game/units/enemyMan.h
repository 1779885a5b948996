// The enemy worker: a man who carries one goal definition from the level
// file, makes his goal from it, walks the map as an enemy, shows what he
// does, carries stolen goods or the idol, and goes home to his bunker.
//
// The idol (game/buildings) draws him, takes his prayer and sends him home
// in its procession through iIdolEnemy; he reaches it back through
// iCarriedIdol and, when he comes to its point, iEnemyIdol.
//
// The bunker keeps one hidden template per definition and releases clones
// of it; a clone copies the definition, never the goal-done flag nor the
// home. His task runs in his view update, and not at all while the level
// is paused: neither his walk nor his work moves on a paused level.
//
// The saved record: the man's, then id and depends (strings), goal_type,
// task_parameter, goal_src, goal_dst (int32), start_time, delay (float32),
// repeat and goal done (16-bit 0 or 1). A restored enemy waits its delay
// before its first release, not its start time.
#pragma once

#include "game/level/idolSeam.h"
#include "game/level/viewHandle.h"
#include "game/units/man.h"
#include "game/units/unitKinds.h"

#include <cstdint>
#include <string>

class cSimpleEffect;
class iEnemyHome;

class cEnemyMan : public cMan, public iIdolEnemy {
public:
    explicit cEnemyMan(Engine::cView* parent);
    ~cEnemyMan() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyMan; }
    // The man's settings, then "destroy_road_speed" and
    // "walk_and_pray_anim_amount".
    void load(const Engine::iXmlNode& node) override;
    // The definition: "id", "depends", "goal_type", "task_parameter",
    // "goal_src", "goal_dst", "start_time", "delay", "repeat".
    void loadLevelNode(const Engine::iXmlNode& node) override;
    // The man's, then hidden: the bunker shows him when it releases him.
    void init() override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    void update() override;
    void updateView(bool hide) override;

    // iMan / cMan.
    bool isFriend() const override { return false; }
    bool isWalking() const override;
    bool isBuildingRoad() const override { return false; }
    void fall(float) override {}
    bool canCollide() const override;
    void removeFromLevel() override;
    // The enemy's search: fences respected, and when that finds nothing,
    // through them (the target's attack icon is hidden then).
    bool walkTo(int32_t point, bool flag) override;
    // The same walk, its first leg from where he stands rather than from
    // his point: the idol makes its point his while he is still away.
    bool walkFromWhereHeStands(int32_t point, bool flag);
    void hideBuildRoadEffect() override;
    // The man's speed; the idol is a load of its own: carrying it slows him
    // once more by "speed_with_cargo", the walk's animation too.
    float getSpeed(int32_t from, int32_t to) override;
    void updateAnimation() override;
    // "bag" while he carries anything, else "no_cargo".
    std::string getCargoName() const override;

    // ---- his own ---------------------------------------------------------
    // A new enemy with this one's definition, on the same level screen.
    cEnemyMan* clone() const;
    // The goal of the table for goal_type, assigned to him; false (and no
    // new goal) when goal_type names none or the goal cannot be assigned.
    bool createGoal() override;
    void goHome() override;
    // He lets go of the idol he prays at, and the idol he carries goes.
    void kill();
    // The idol: a level object with an upgradable part and an iCarriedIdol.
    void startPraying(cLevelObject* idol);
    void stopPraying() override;
    void plantBomb();
    // Throws "Visual state for enemy flag is undefined!" outside 0 to 3.
    void showFlag(int32_t kind);
    bool isGoingToSrc() const override;
    bool isDestroyingRoad() const override;
    // The walk-and-pray look by index; -1 picks one at random.
    void showWalkAndPray(int32_t index);
    // The destroy-road look and its effect.
    void showDestroyRoad();

    std::string& getId() { return m_id; }
    void setId(const std::string& id) { m_id = id; }
    std::string& getDepends() { return m_depends; }
    void setDepends(const std::string& depends) { m_depends = depends; }
    int32_t& getGoalType() { return m_goalType; }
    void setGoalType(const int32_t& type) override { m_goalType = type; }
    int32_t& getTaskParameter() { return m_taskParameter; }
    void setTaskParameter(const int32_t& value) { m_taskParameter = value; }
    int32_t& getGoalSrc() { return m_goalSrc; }
    void setGoalSrc(const int32_t& point) { m_goalSrc = point; }
    int32_t& getGoalDst() { return m_goalDst; }
    void setGoalDst(const int32_t& point) override { m_goalDst = point; }
    float& getStartTime() { return m_startTime; }
    void setStartTime(const float& seconds) { m_startTime = seconds; }
    float& getDelay() { return m_delay; }
    void setDelay(const float& seconds) { m_delay = seconds; }
    bool& getRepeat() { return m_repeat; }
    void setRepeat(const bool& repeat) { m_repeat = repeat; }
    float& getDestroyRoadSpeed() { return m_destroyRoadSpeed; }
    void setDestroyRoadSpeed(const float& speed) { m_destroyRoadSpeed = speed; }

    bool getGoalDone() const { return m_goalDone; }
    void setGoalDone(bool done) { m_goalDone = done; }
    // The idol he carries while it is there; null for none.
    iCarriedIdol* getCarriedIdol() const;

    // ---- iIdolEnemy --------------------------------------------------------
    bool isAttractedToIdol() const override { return m_attractedToIdol; }
    void setAttractedToIdol(bool attracted) override { m_attractedToIdol = attracted; }
    bool isCarryingIdol() const override { return cMan::isCarryingIdol(); }
    void setCarryingIdol(bool carrying) override { cMan::setCarryingIdol(carrying); }
    // He carries this idol (null: none) and counts as carrying one.
    void setCarriedIdol(iCarriedIdol* idol) override;
    bool hasGoal() const override { return getGlobalGoal() != nullptr; }
    // The pray look, without the random start of a new prayer.
    void playPrayAnimation() override;
    // His bunker's point; -1 without one.
    int32_t getHomePoint() const override;
    // The other enemy's bunker becomes his.
    void setHomeFrom(iIdolEnemy* other) override;
    void clearTask() override { setTask(nullptr); }
    // His task becomes the wait before he walks home in the procession.
    void startProcession(float delay, int32_t index) override;
    float getFacingAngle() const override { return cMan::getFacingAngle(); }
    float getFacingOffset() const override { return getAngleOffset(); }
    float getAnimationTime() const override { return getAnimTime(); }

    cSimpleEffect* getDestroyRoadEffect() const { return m_destroyRoadEffect; }

    // The bunker he came from and returns to; null for none.
    iEnemyHome* getBunker() const;
    void setBunker(iEnemyHome* bunker);

private:
    bool startWalk(int32_t point, bool flag, bool fromWhereHeStands);
    cViewHandle<cLevelObject> m_bunker;
    iEnemyHome* m_home = nullptr;
    std::string m_id;
    std::string m_depends;
    int32_t m_goalType = -1;
    int32_t m_taskParameter = 0;
    int32_t m_goalSrc = -1;
    int32_t m_goalDst = -1;
    float m_startTime = 0.0f;
    float m_delay = 0.0f;
    bool m_repeat = false;
    bool m_goalDone = false;
    float m_destroyRoadSpeed = 0.0f;
    bool m_attractedToIdol = false;
    cViewHandle<cLevelObject> m_carriedIdolView;
    iCarriedIdol* m_carriedIdol = nullptr;
    cSimpleEffect* m_destroyRoadEffect = nullptr;
    int32_t m_walkAndPrayAnimAmount = 0;
    bool m_timedLook = false;
    float m_timedLookTime = 0.0f;
};
