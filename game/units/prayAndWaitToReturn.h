// A praying enemy waits his turn to follow the carried idol home: after the
// wait he stands on his point's curve facing away, counts as carrying the
// idol and goes home with the walk-and-pray look of his index.
#pragma once

#include "game/level/taskDealer.h"

#include <cstdint>

class cEnemyMan;

class cPrayAndWaitToReturn : public cTaskDealer::cTask {
public:
    cPrayAndWaitToReturn(cEnemyMan* enemy, float waitTime, int32_t animIndex);

    bool update() override;
    void onEnd() override;

    float getWaitTime() const { return m_waitTime; }

private:
    cEnemyMan* m_enemy;
    float m_waitTime;
    int32_t m_animIndex;
};
