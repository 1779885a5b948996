// A mining worker's walk in a straight line from where he stands to his
// place inside a mill, outside the level's graph. At his place he is hidden
// and the mill counts him in.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/moveTask.h"

class cMan;
class iMill;

// The start both straight moves share: the heading along the line (kept
// for a line of no length), the mover's speed at point 0, the segment, and
// the mover at the start. No turn time is set: the mover faces the heading
// after the first frame.
void startStraightMove(cMoveTask& task, iMovable& mover, const Vector2& start, const Vector2& end);

class cMoveInsideMill : public cMoveTask {
public:
    cMoveInsideMill(iMill* mill, iMovable* mover, const Vector2& start, const Vector2& end);

    // Heading along the line (kept for a line of no length), the man's speed
    // at point 0, the segment; he stands at the start in his walking look.
    void onStart() override;
    void onEnd() override;
    // A plain step along the velocity, never re-aimed.
    void move(float frameTime) override;
    // Not used: the segment is set at the start.
    void getDstPosition(Vector2& out) const override { out = {0.0f, 0.0f}; }

private:
    cMan* m_man;
    iMill* m_mill;
    Vector2 m_start;
    Vector2 m_end;
};
