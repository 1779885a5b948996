// A man's walk along the arrangement curve of the point he stands at (the
// ellipse of a building, the circle of a way point) to his place beside the
// men already there, without leaving the point. The curve is looked up
// again every frame, so he follows whatever object stands on his point now.
#pragma once

#include "game/level/taskDealer.h"

#include <cstdint>

class cMan;

class cManWalkByEllipseTask : public cTaskDealer::cTask {
public:
    // Shows his walking look.
    cManWalkByEllipseTask(cMan* man, float targetAngle, bool turnToCentre);

    void onStart() override;
    // Along the curve while the time lasts; then, when asked, he faces the
    // centre.
    bool update() override;
    // His goal's final work, or he waits.
    void onEnd() override;

    virtual float getTargetAngle() const { return m_targetAngle; }
    virtual void setTargetAngle(float angle) { m_targetAngle = angle; }
    float getTime() const { return m_time; }

protected:
    cMan* getMan() const { return m_man; }

private:
    cMan* m_man;
    int32_t m_point;
    bool m_turnToCentre;
    float m_time = 0.0f;
    float m_angle = 0.0f;
    float m_targetAngle;
    float m_rate = 0.0f;
    float m_sign = 0.0f;
};
