// The base of the enemies' goals. An enemy makes his goal himself from his
// definition and assigns it to himself at once: it never enters the goal
// queue and has no order. Every enemy goal ends by sending him home, and
// the walk home runs with the going-to-source flag set, so that arriving
// home is the goal's onSrc: back into the bunker, or off the level for an
// enemy without one. Cancelling sends him home too; he is never freed as a
// worker is.
#pragma once

#include "game/level/viewHandle.h"
#include "game/units/goal.h"

class cEnemyMan;

class cEnemyGoal : public cGoal {
public:
    explicit cEnemyGoal(int32_t dst);

    // He walks to the destination; false when he cannot (nothing is
    // cancelled then).
    bool assign(iMan* man) override;
    void cancel() override;
    bool checkTransaction(int32_t) override { return false; }
    bool ownsTransaction() const override { return false; }
    void onSrc() override;

    // The enemy while he lives.
    cEnemyMan* getEnemy() const { return m_enemy.get(); }

protected:
    void setEnemy(cEnemyMan* enemy);

private:
    cViewHandle<cEnemyMan> m_enemy;
};
