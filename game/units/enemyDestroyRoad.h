// An enemy breaks the player's road between two points: he goes round the
// first point's curve until he faces the second, then walks along the road
// at his "destroy_road_speed" while its tiles disappear behind him. At the
// end the road is gone (if it still stood) and he goes home. A road that
// goes while he works ends the work at once; he goes home all the same.
#pragma once

#include "game/units/manBuildRoadTask.h"

class cEnemyMan;

class cEnemyDestroyRoad : public cManBuildRoadTask {
public:
    cEnemyDestroyRoad(cEnemyMan* enemy, int32_t point1, int32_t point2);

    void onEnd() override;
    void startSound() override;
    float getWorkSpeed() override;
    void startWork() override;
    void updateProgress() override;

private:
    cEnemyMan* m_enemy;
};

