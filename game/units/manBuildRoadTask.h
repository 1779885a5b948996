// A worker builds one road segment: he goes round the arrangement curve at
// the segment's first end until he faces the second, then walks straight to
// the second end's curve at the level's road building speed while the
// segment's tiles appear behind him. The segment is held as a checked
// handle: a segment removed meanwhile is never touched, and an arc that
// vanishes under him ends the work (the segment winds up its upgrade).
//
// At the end one finished worker is counted on the segment, the placement
// modes of the idol and the catapult are entered again so that they offer
// places on the new road, and the man is freed at the second end.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/taskDealer.h"
#include "game/level/viewHandle.h"

#include <cstdint>

class cArrangementUnit;
class cLevelObject;
class cMan;

class cManBuildRoadTask : public cTaskDealer::cTask {
public:
    // The segment is a level object with an iRoad, an iRoadSegment and an
    // upgradable part; the walk goes from its first end to its second.
    cManBuildRoadTask(cMan* man, cLevelObject* segment);

    // Throws "cManBuildRoadTask::onStart(): can't build road to the same
    // point" or "... src and dst points are too close" for a segment of
    // no length (a level design error).
    void onStart() override;
    bool update() override;
    void onEnd() override;

    virtual void startSound();
    // Map units a second.
    virtual float getWorkSpeed();
    virtual void startWork();
    virtual void updateProgress();

    float getTravelTime() const { return m_travelTime; }
    const Vector2& getVelocity() const { return m_velocity; }
    int32_t getPoint1() const { return m_point1; }
    int32_t getPoint2() const { return m_point2; }

protected:
    // A walk along the arc between two points with no segment to build
    // (the enemy's breaking of a road); the task answers the kind.
    cManBuildRoadTask(cMan* man, int32_t point1, int32_t point2, eTaskKind kind);
    cMan* getMan() const { return m_man; }
    void setWalkStart(const Vector2& at) { m_walkStart = at; }
    void setRoadStart(const Vector2& at) { m_roadStart = at; }
    // Map units covered from the road's start.
    float getCovered() const;
    // The first end's arrangement centre (or its point) on the map.
    Vector2 getPoint1Centre() const;

private:
    // One turn step of his facing toward the angle.
    void turnToward(float angle);

    cMan* m_man;
    cViewHandle<cLevelObject> m_segment;
    // The work ends when the segment goes; the enemy's walk has none.
    bool m_withSegment = true;
    float m_travelTime = 0.0f;
    float m_totalTime = 0.0f;
    bool m_aborted = false;
    int32_t m_point1 = -1;
    int32_t m_point2 = -1;
    cViewHandle<cLevelObject> m_endWayPoint;
    Vector2 m_velocity{0.0f, 0.0f};
    cArrangementUnit* m_startUnit = nullptr;
    float m_turnStep = 0.1f;
    float m_curveTime = 0.0f;
    bool m_onCurve = false;
    float m_curveRate = 0.01f;
    float m_curveAngle = 0.0f;
    float m_heading = 0.0f;
    Vector2 m_walkStart{0.0f, 0.0f};
    Vector2 m_roadStart{0.0f, 0.0f};
};
