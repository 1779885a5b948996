// One leg of a man's walk along a route of level points. The leg first
// takes him along the arrangement curve of the point he leaves (the ellipse
// of a building, the circle of a way point) until he faces the next point,
// then in a straight line to the curve of the next point, turning smoothly.
// When the leg ends the next leg is a new task; after the last one the man
// decides what to do next.
//
// Coordinates: a point's position and an arrangement curve's points are
// level points; the man stands where the map shows them now, so each goes
// through the level screen's toMapPoint (the scroll offset) when a leg is
// set up. A point without an arrangement unit is a curve of no radius.
//
// Invariants:
// - The leg's end point is always the point the man walks to: after a
//   re-plan that changes the next point, the leg end becomes the new next
//   point before the straight stretch is re-aimed, so the point index he
//   gets at the leg's end is where he stands.
// - The task listens to the object at the leg's end while it knows one; it
//   stops listening when the leg ends, when it is deleted, and when the
//   object signals that it goes.
// - A detour's centre is a hidden control among the scrolled views, owned
//   by the task while it detours and queued for destruction after.
#pragma once

#include "game/level/listener.h"
#include "game/level/moveTask.h"
#include "game/level/unitsSeam.h"
#include "game/level/viewHandle.h"

#include <cstdint>

namespace Engine {
class cControl;
}

class cArrangementUnit;
class cLevelObject;
class cMan;
class iWayPoint;

class cManWalkTask : public cMoveTask, public iManWalkTask, public iListener {
public:
    cManWalkTask(cMan* man, int32_t routeIndex, bool flag, eTaskKind kind = eTaskKind::ManWalk);
    ~cManWalkTask() override;

    void onStart() override;
    bool update() override;
    void onEnd() override;
    void getDstPosition(Vector2& out) const override;

    // iManWalkTask.
    int32_t getArrangePoint() const override { return m_legStart; }
    int32_t getTargetPoint() const override { return m_legEnd; }
    bool isDetouring() const override { return m_detouring; }
    // A man lies where he fell; the walk waits for him.
    bool isFalling() const override;
    bool isKnockedDown() const override;
    bool isOnEllipse() const override { return m_onCurve; }
    void startDetour(const Vector2& centre) override;
    std::span<const int32_t> getRouteAhead() const override;

    // iListener: the end object goes; the leg ends at its point's way point.
    int32_t getEventType() const override { return 0; }
    void onSignal() override;

    // Sets up the leg from point a to point b.
    void calcStartConditions(int32_t a, int32_t b);
    // Re-aims the straight stretch from where the man stands.
    void resegment();
    // A new route from the leg's point to the route's last point, after
    // the barriers changed.
    void recalcPath();
    void kick(const Vector2& click);
    bool isFreeWalking() const { return !m_detouring; }
    virtual void updateGates();

    // The leg starts where the man stands instead of on the curve of its
    // first point: a man sent to his own point from elsewhere on the map
    // (an enemy the idol draws from his way) walks there rather than
    // counting as arrived. Set before the task starts.
    void startWhereManStands() { m_fromWhereManStands = true; }
    // For a swap of legs between two men (cMan::exchangeGoals): the two
    // walks trade their routes and their places on them.
    void exchangeRoute(cManWalkTask& other);
    void setOnEllipse(bool on) { m_onCurve = on; }
    // Stops listening to the end object.
    void forgetEndObject();

    cMan* getMan() const { return m_man; }
    Engine::cControl* getDetourCentre() const { return m_detourCentre; }
    float getDetourRadius() const { return m_detourRadius; }
    // The point of the detour's circle at its present angle, round the
    // centre where the map has scrolled it.
    Vector2 getDetourPosition() const;
    float getDetourTime() const { return m_detourTime; }
    // The leg's start and end points; whether he is walking round a detour.
    void setArrangePoint(int32_t point) { m_legStart = point; }
    void setTargetPoint(int32_t point)
    {
        m_legEnd = point;
        m_dstKnown = false;
    }
    void setDetouring(bool detouring) { m_detouring = detouring; }

protected:
    // The gates this side opens and closes: the player's here.
    virtual bool hasOwnGates(const iWayPoint& wayPoint) const;
    void stopDetour();
    // The leg's end reached: the route index and the man's point move on,
    // and the task stops listening.
    void advance();

private:
    // The arrangement curve of the point: its object's, else its way
    // point's; null for none.
    cArrangementUnit* curveOf(int32_t point, cLevelObject* object, cLevelObject* wayPoint) const;
    // The point of that curve at the angle, where the map shows it now.
    Vector2 curvePoint(int32_t point, cLevelObject* object, cLevelObject* wayPoint, float angle) const;
    Vector2 pointCentre(int32_t point, cLevelObject* object) const;
    void listenTo(cLevelObject* object);

    // What every frame of a straight leg reads comes first, in one or two
    // cache lines: thousands of men walk at once.
    cMan* m_man;
    bool m_onCurve = false;
    bool m_detouring = false;
    // The leg's destination as a level point, kept while the heading and
    // what stands on the end point stay as they were (every frame re-aims
    // at it; only the scroll offset changes it on the screen).
    mutable bool m_dstKnown = false;
    float m_closeTimer = 0.0f;
    float m_openTime = 0.0f;
    mutable Vector2 m_dstLevel;
    mutable float m_dstHeading = 0.0f;
    mutable const cLevelObject* m_dstPointObject = nullptr;
    int32_t m_legStart = -1;
    int32_t m_legEnd = -1;
    float m_curveTime = 0.0f;
    float m_curveRate = 0.01f;
    float m_curveAngle = 0.0f;
    bool m_fromWhereManStands = false;
    // The start point's curves as the casts found them for the objects
    // standing there (known by serial, never by address alone): a man on
    // the curve asks for them every frame, and they rarely change.
    uint64_t m_curvesObjectSerial = 0;
    uint64_t m_curvesWayPointSerial = 0;
    bool m_curvesHeld = false;
    cArrangementUnit* m_startCurve = nullptr;
    cArrangementUnit* m_startWayPointCurve = nullptr;
    // Checked: a building or way point may go while the man walks.
    cViewHandle<cLevelObject> m_startObject;
    cViewHandle<cLevelObject> m_endObject;
    cViewHandle<cLevelObject> m_startWayPoint;
    cViewHandle<cLevelObject> m_endWayPoint;
    Engine::cControl* m_detourCentre = nullptr;
    float m_detourRadius = 0.0f;
    float m_detourAngle = 0.0f;
    float m_detourTime = 0.0f;
    float m_detourRate = 0.0f;
    float m_detourSign = 0.0f;
};
