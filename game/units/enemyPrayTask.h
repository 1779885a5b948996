// An enemy prays at the idol until enough enemies pray there. The prayer's
// sound plays for the idol's "pray_sound_time" only. When the prayer ends
// the idol hires the praying men (it is carried off); when the goal was
// cancelled (the idol went) the enemy goes home. A prayer replaced by
// another task ends without either.
#pragma once

#include "game/level/taskDealer.h"
#include "game/level/viewHandle.h"

class cEnemyMan;
class cGoal;
class cLevelObject;

class cEnemyPrayTask : public cTaskDealer::cTask {
public:
    // The idol is a level object with an upgradable part and an iCarriedIdol.
    cEnemyPrayTask(cEnemyMan* enemy, cLevelObject* idol);

    void onStart() override;
    bool update() override;
    void onEnd() override;
    // The sound stops; the prayer goes on.
    void stop() { releaseSound(); }

private:
    cEnemyMan* m_enemy;
    cViewHandle<cLevelObject> m_idol;
    cGoal* m_goal;
    float m_soundTimer = 0.0f;
};
