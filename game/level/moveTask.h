// The task that carries a mover (iMovable) along the segments of a route:
// each segment is travelled in the time its length takes at the mover's
// speed on that leg, while the mover turns toward its heading over the time
// a turn takes. Base of the men's walks, the ships' sailing and the moves
// inside a mill; each of those says where the current segment ends
// (getDstPosition) and what happens between segments.
//
// Every frame takes the timer's scaled frame time, so a paused or slowed
// game moves its men accordingly. A segment the mover cannot travel (no
// speed on the leg, or no length) takes no time: the next update ends the
// task where the mover stands instead of leaving it walking forever.
//
// The mover is not owned: it owns the task (through its task holder), so
// the task never outlives it.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/taskDealer.h"

#include <cstdint>
#include <utility>
#include <vector>

class iMovable;

class cMoveTask : public cTaskDealer::cTask {
public:
    // The mover's turning step and turn distance are read now.
    cMoveTask(iMovable* mover, int32_t pointIndex, bool flag, eTaskKind kind = eTaskKind::Other);

    // While the segment lasts: one turn step, then move; false. After it:
    // finished, true.
    bool update() override;

    virtual int32_t getPointIndex() const { return m_pointIndex; }
    virtual void setPointIndex(int32_t index) { m_pointIndex = index; }
    // Moves the mover by the velocity for that time, then aims the velocity
    // at the segment's end at the current speed (the remaining time stays).
    virtual void move(float frameTime);
    // Where the current segment ends.
    virtual void getDstPosition(Vector2& out) const = 0;

    // Starts a segment: its time at the current speed and the velocity that
    // covers it; a segment of no length (or no speed) takes no time and
    // keeps the velocity.
    void setSegment(const Vector2& from, const Vector2& to);
    // The speed := the mover's speed on that leg.
    void updateSpeed(int32_t fromPoint, int32_t toPoint);
    // A whole turn takes turn distance / speed (a speed of 0 or below
    // counts as 1).
    void resetTurn(float speed);
    void setRoute(const std::vector<int32_t>& route) { m_route = route; }
    void setRoute(std::vector<int32_t>&& route) { m_route = std::move(route); }
    void swapRoute(cMoveTask& other) { m_route.swap(other.m_route); }

    void setHeading(float heading) { m_heading = heading; }
    float getHeading() const { return m_heading; }
    const std::vector<int32_t>& getRoute() const { return m_route; }
    bool getFlag() const { return m_flag; }
    bool isFinished() const { return m_finished; }
    float getRemainingTime() const { return m_remainingTime; }
    float getTravelTime() const { return m_travelTime; }
    const Vector2& getVelocity() const { return m_velocity; }
    float getSpeed() const { return m_speed; }
    float getDeltaYaw() const { return m_deltaYaw; }
    float getTurnTime() const { return m_turnTime; }
    float getTurnTimeLeft() const { return m_turnTimeLeft; }
    float getTurnDistance() const { return m_turnDistance; }

protected:
    iMovable* getMover() const { return m_mover; }
    // Derived tasks that decide at their start that there is nothing to do.
    void setFinished(bool finished) { m_finished = finished; }
    // Derived tasks that shorten or lengthen the segment under way (a man
    // pushed along it, a detour replacing part of it).
    void setRemainingTime(float seconds) { m_remainingTime = seconds; }
    // The route leaves the task, which is done with it: the next leg of a
    // walk takes it over rather than a copy.
    std::vector<int32_t> releaseRoute() { return std::move(m_route); }

private:
    // Closes the rest of the angle to the heading evenly over the rest of
    // the turn time.
    void turnStep(float frameTime);

    iMovable* m_mover;
    int32_t m_pointIndex;
    std::vector<int32_t> m_route;
    bool m_flag;
    bool m_finished = false;
    float m_remainingTime = 0.0f;
    float m_travelTime = 0.0f;
    Vector2 m_velocity;
    float m_speed = 0.0f;
    float m_heading = 0.0f;
    float m_deltaYaw;
    float m_turnTime = 0.0f;
    float m_turnTimeLeft = 0.0f;
    float m_turnDistance;
};
