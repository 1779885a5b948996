// Places the men who wait at an object around it: each newcomer walks
// along the object's curve (a building's ellipse, a way point's circle) to
// one angle step beyond the man before him, counted from the first man's
// angle, and men turn to face the centre.
//
// The list holds the men in arrival order and does not own them; a man
// leaving the unit is removed before he goes. Only the owning class turns
// the arrangement off (a way point keeps it on while it is neutral); the
// walk along the curve asks isArrangementOn and ends when it is off.
//
// The angle step is in the same radian measure as the angles; its default
// of 12.0 is kept as it is, more than a whole turn.
#pragma once

#include "engine/core/mathTypes.h"

#include <vector>

class iMan;

class cArrangementUnit {
public:
    cArrangementUnit() = default;
    cArrangementUnit(const cArrangementUnit&) = delete;
    cArrangementUnit& operator=(const cArrangementUnit&) = delete;

    // The point of the curve at the angle, where the map shows it now (a
    // level point brought through toMapPoint); (0, 0) here.
    virtual Vector2 getPositionAt(float angle);
    virtual float getRadius();
    // In screen coordinates, as the view stands.
    virtual Vector2 getCenter();
    virtual float& getDeltaAngle() { return m_deltaAngle; }
    virtual void setDeltaAngle(const float& value) { m_deltaAngle = value; }
    // He faces the centre: his angle is the angle to him plus a half turn.
    virtual void turnManToCenter(iMan* man);
    virtual bool isArrangementOn() { return m_arrangementOn; }

    // A man already here runs his goal's final work where he stands; a new
    // one joins the end of the list and is placed.
    void addMan(iMan* man);
    // His first entry; nothing when he is not here.
    void removeMan(iMan* man);
    // The angle of the map point seen from the centre under the level's
    // pitch, -pi to pi; 0 at the centre.
    float getAngleTo(const Vector2& point);
    const std::vector<iMan*>& getMen() const { return m_men; }

protected:
    ~cArrangementUnit() { m_men.clear(); }
    bool m_arrangementOn = true;

private:
    void arrangeNewMan();

    std::vector<iMan*> m_men;
    float m_deltaAngle = 12.0f;
};
