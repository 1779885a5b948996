// The enemy bunker: the building the enemies of a level come from. Its
// level node's "Tasks" hold one enemy definition each; the bunker keeps a
// hidden template enemy per definition, registered under the definition's
// "id", and a schedule of releases on its own clock. When an entry's time
// has come and the definition it depends on has done its goal, a clone of
// the template walks out with the definition's goal; a repeating
// definition is scheduled again after its delay. A bar counts down to the
// next release, and the targets of the scheduled enemies show their attack
// icons. Enemies that come back are taken in again; when the bunker is
// destroyed, every enemy that came from it dies.
//
// The clock runs only while the level plays, releases are not blocked, the
// schedule holds something and the enemies' network reaches the bunker.
//
// Releases that fall close together are spread: the sort's comparison moves
// the later of two times closer than the level's "tasks_process_delay" back
// by that period, so that the level's goal pass sees the releases it
// compared one at a time.
//
// The saved record: the building's, then the number of templates (int32),
// each template's enemy record in id order, and the destroyed flag (16-bit).
// Released enemies and the schedule are not saved: init builds a new
// schedule after a restore, without the definitions whose goal was done and
// that do not repeat.
#pragma once

#include "game/buildings/building.h"
#include "game/level/target.h"
#include "game/units/enemySeam.h"

#include <list>
#include <map>
#include <memory>
#include <string>

namespace Engine {
class cSoundChannel;
}

class cEnemyMan;
class cProgressFloatExt;

class cBunker : public cBuilding, public aTarget, public iEnemyHome {
public:
    struct sRelease {
        float time = 0.0f;
        cEnemyMan* enemy = nullptr;
    };

    explicit cBunker(Engine::cView* parent);
    ~cBunker() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::Bunker; }
    // The building's keys, then "random_start", "random_delay",
    // "visible_targets_amount" and "Progress".
    void load(const Engine::iXmlNode& node) override;
    // The building's node, then a template per child of "Tasks". A later
    // definition with an id already registered takes its place in the
    // registry; the earlier template stays a hidden part of the bunker.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    // The building's init, then the schedule.
    void init() override;
    void save(Engine::iArch& arch) override;
    // Refuses a bunker on no point and a template count that the record
    // cannot hold.
    void restore(Engine::iArch& arch) override;
    void update() override;
    void updateView(bool hide) override;
    std::string getStateImageName() override { return m_destroyed ? "destroyed_state" : "init_state"; }
    // Its enemies die with it.
    void removeFromLevel() override;

    // aTarget.
    Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) override;
    Vector2 getTargetPosition(bool onScreen) override;
    bool isHostile() const override { return true; }
    void onTargetHook() override {}
    void destroy() override;
    bool isInDamageArea(const Vector2& point, float radius) override;

    // iEnemyHome.
    int32_t getHomePoint() const override { return const_cast<cBunker*>(this)->getPoint(); }
    void takeBackEnemy(cEnemyMan* enemy) override;
    void markEnemyTarget(cEnemyMan* enemy, bool show) override;
    void stopEnemyRunSound() override;

    void startEnemyRunSound();
    // Sorts the schedule by a stable merge sort with compareReleases.
    void sortSchedule();
    // Whether a is released before b. Two times closer than the level's
    // goal pass period ("tasks_process_delay") are first moved apart: the
    // later of the two (b when they are equal) moves back by the period.
    static bool compareReleases(sRelease& a, sRelease& b);
    void showNextTargets();
    // Its dependency is absent or has done its goal.
    bool canRelease(cEnemyMan* enemy);
    cEnemyMan* findDependency(cEnemyMan* enemy);
    void releaseEnemy(cEnemyMan* enemy);

    const std::map<std::string, cEnemyMan*>& getRegistry() const { return m_registry; }
    const std::list<sRelease>& getSchedule() const { return m_schedule; }
    float getClock() const { return m_clock; }
    cProgressFloatExt* getProgress() const { return m_progress; }

private:
    // A template made by the level as a hidden part (makeTemplate): home,
    // placed at the bunker's point, initialised (so waiting, hidden, among
    // the men at the bunker) and registered.
    void registerTemplate(cEnemyMan* enemy);
    // A raider held ready, made by the level as a part of this bunker; null
    // without a level or without raiders in the program.
    cEnemyMan* makeTemplate();

    std::map<std::string, cEnemyMan*> m_registry;
    std::list<sRelease> m_schedule;
    float m_randomStart = 0.0f;
    float m_randomDelay = 0.0f;
    float m_clock = 0.0f;
    float m_nextRelease = 0.0f;
    bool m_destroyed = false;
    cProgressFloatExt* m_progress = nullptr;
    int32_t m_visibleTargets = -1;
    std::unique_ptr<Engine::cSoundChannel> m_runSound;
};
