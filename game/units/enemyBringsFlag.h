// An enemy's run with a level flag in a straight line across the exit
// bridge, once a flag time has run out. What the run's end does depends on
// the flag: the gold run hides the carrier; the silver run hides him on the
// last run, otherwise the bridge takes its gold-missed step; the blue run
// makes the bridge take its silver-missed step.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/moveTask.h"

#include <cstdint>

class cMan;
class iFlagRunBridge;

// The carrier's "run_with_flag" look with the flag of the kind (1 silver,
// 2 golden, 3 blue) on his tool, both from their start; kind 0 hides the
// tool. Any other kind throws "Visual state for enemy flag is undefined!".
void showEnemyFlag(cMan& carrier, int32_t kind);

class cEnemyBringsFlag : public cMoveTask {
public:
    cEnemyBringsFlag(iFlagRunBridge* bridge, iMovable* mover, const Vector2& start, const Vector2& end, int32_t kind,
                     bool lastRun);

    // The flag shown, then as the mill walk's start.
    void onStart() override;
    void onEnd() override;
    void move(float frameTime) override;
    void getDstPosition(Vector2& out) const override { out = {0.0f, 0.0f}; }

    int32_t getFlagKind() const { return m_kind; }

private:
    iFlagRunBridge* m_bridge;
    cMan* m_carrier;
    Vector2 m_start;
    Vector2 m_end;
    int32_t m_kind;
    bool m_lastRun;
};
