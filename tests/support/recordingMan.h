// A man for tests of what the level does with men, before and beside the
// real men: he keeps what he is told and writes the calls that matter to
// the order of events ("m1.goal g2", "m1.fall 3", "m1.exchange m2 same")
// into the journal the test owns (the same one as the goals'). Like a
// friend man, a man given the level screen moves between its free and
// busy sets as he gets or drops a goal (a man given a level alone, its).
// What the level changes of him (his point, his goal) he tells it of, as a
// man does; the fields a test sets place a man the level did not make,
// whom none of its lists by point holds.
#pragma once

#include "game/level/unitsSeam.h"
#include "game/screen/tacticMap.h"
#include "tests/support/manMoves.h"
#include "tests/support/recordingGoal.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

// A walk task: its leg and flags, set by the test; a detour is journaled.
class RecordingWalkTask final : public iManWalkTask {
public:
    RecordingWalkTask(tJournal& journal, std::string owner) : m_journal(journal), m_owner(std::move(owner)) {}

    int32_t getArrangePoint() const override { return arrangePoint; }
    int32_t getTargetPoint() const override { return targetPoint; }
    bool isDetouring() const override { return detouring; }
    bool isFalling() const override { return falling; }
    bool isKnockedDown() const override { return knockedDown; }
    bool isOnEllipse() const override { return onEllipse; }
    std::span<const int32_t> getRouteAhead() const override { return routeAhead; }
    void startDetour(const Vector2& meetingPoint) override
    {
        char text[64];
        std::snprintf(text, sizeof text, ".detour %g,%g", meetingPoint.x, meetingPoint.y);
        m_journal.push_back(m_owner + text);
    }

    int32_t arrangePoint = -1;
    int32_t targetPoint = -1;
    bool detouring = false;
    bool falling = false;
    bool knockedDown = false;
    bool onEllipse = false;
    // His point, then the points he walks on to.
    std::vector<int32_t> routeAhead;

private:
    tJournal& m_journal;
    std::string m_owner;
};

class RecordingMan final : public iMan {
public:
    // Serials order the level's sets of men: give them in creation order.
    RecordingMan(tJournal& journal, std::string name, uint64_t serial, bool isFriend = true,
                 cTacticMap* screen = nullptr)
        : RecordingMan(journal, std::move(name), serial, isFriend, screen ? &screen->getLevelModel() : nullptr)
    {
    }
    RecordingMan(tJournal& journal, std::string name, uint64_t serial, bool isFriend, cLevel* level)
        : walk(journal, name), m_journal(journal), m_name(std::move(name)), m_serial(serial), m_friend(isFriend),
          m_level(level)
    {
    }

    uint64_t getSerial() const override { return m_serial; }
    Vector2 getPosition() const override { return position; }
    iManWalkTask* getWalkTask() override { return walking ? &walk : nullptr; }
    bool isFriend() const override { return m_friend; }
    bool isIdle() const override { return !m_goal && !walking; }
    bool isWalking() const override { return walking; }
    int32_t getPointIndex() const override { return point; }
    void setPointIndex(int32_t value) override
    {
        point = value;
        tellMoved(*this);
    }
    // His point while idle; where a test says while he walks.
    int32_t getWaitPoint() const override { return walking ? walkEnd : isIdle() ? point : -1; }
    float getCrossCountrySpeed() const override { return crossCountrySpeed; }
    float getSortDistance() const override { return m_sortDistance; }
    void setSortDistance(float distance) override { m_sortDistance = distance; }
    iGoal* getGlobalGoal() const override { return m_goal; }
    void setGlobalGoal(iGoal* goal) override
    {
        m_goal = goal;
        auto* named = dynamic_cast<RecordingGoal*>(goal);
        m_journal.push_back(m_name + ".goal " + (named ? named->name() : goal ? "?" : "none"));
        if (m_level && m_friend) {
            if (goal)
                m_level->setManBusy(this);
            else
                m_level->setManFree(this);
        }
        tellMoved(*this);
    }
    sResources& getCargo() override { return cargo; }
    void setAngleRadians(float value) override { angle = value; }
    bool canReach(int32_t) const override { return reaches; }
    void waitTask(bool flag) override { m_journal.push_back(m_name + (flag ? ".wait" : ".wait quiet")); }
    void fall(float time) override
    {
        char text[32];
        std::snprintf(text, sizeof text, ".fall %g", time);
        m_journal.push_back(m_name + text);
    }
    void exchangeGoals(iMan* other, bool sameStart) override
    {
        auto* named = dynamic_cast<RecordingMan*>(other);
        m_journal.push_back(m_name + ".exchange " + (named ? named->name() : "?") + (sameStart ? " same" : " opposite"));
    }
    void recalcWalkPath() override { m_journal.push_back(m_name + ".recalc"); }
    void deleteGoal() override
    {
        m_goal = nullptr;
        tellMoved(*this);
    }
    void removeFromLevel() override { m_journal.push_back(m_name + ".removeFromLevel"); }
    bool canCollide() const override { return collides; }
    void showIAmFree() override { m_journal.push_back(m_name + ".iAmFree"); }
    void deliveryTo(int32_t to, iGoal* goal) override
    {
        m_journal.push_back(m_name + ".deliveryTo " + std::to_string(to));
        delivery.reset(goal);
    }
    void startUpgradeTask(cUpgradableUnit*) override { m_journal.push_back(m_name + ".upgradeTask"); }
    void walkByEllipse(float targetAngle) override
    {
        char text[48];
        std::snprintf(text, sizeof text, ".walkByEllipse %.4f", targetAngle);
        m_journal.push_back(m_name + text);
    }

    const std::string& name() const { return m_name; }
    // Makes him free on the level, as a friend without a goal is.
    void joinFree()
    {
        if (m_level)
            m_level->setManFree(this);
    }

    RecordingWalkTask walk;
    Vector2 position{0.0f, 0.0f};
    int32_t point = -1;
    int32_t walkEnd = -1;
    float crossCountrySpeed = 1.0f;
    bool walking = false;
    bool collides = true;
    bool reaches = true;
    float angle = 0.0f;
    sResources cargo;
    // A goal handed to him straight (deliveryTo), his to delete.
    std::unique_ptr<iGoal> delivery;

private:
    tJournal& m_journal;
    std::string m_name;
    uint64_t m_serial;
    bool m_friend;
    cLevel* m_level;
    iGoal* m_goal = nullptr;
    float m_sortDistance = 0.0f;
};

} // namespace rwtest
