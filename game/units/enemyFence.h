// The enemy's fence (type id 4): planned (arc type 6) until the enemy who
// was sent to build it has finished his work, then built (arc type 4).
// Finished, it cuts the player's roads at both its ends (and turns road
// segments under construction there into road beds), and the connections
// and every walking man's way follow. A catapult's hit lowers it to
// planned again.
//
// The enemy's building task drives it as the player's men drive a line:
// cFence::startBuilding with its time (cFence::getDefaultBuildingTime when
// the enemy brings none), cFence::updateBuilding every frame, and
// cUpgradableUnit::onWorkerArrived when the time is up.
#pragma once

#include "game/units/fence.h"

class cEnemyFence : public cFence {
public:
    cEnemyFence(Engine::cView* parent, int32_t p1 = -1, int32_t p2 = -1) : cFence(parent, p1, p2) {}

    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyFence; }
    void update() override;

    // A further level exists: the enemy side may build it.
    bool canUpgrade() override;

    // aTarget.
    bool isHostile() const override { return true; }

    // cUpgradableUnit. The enemy orders nothing: no goals, no deliveries.
    bool createUpgradeGoals() override { return false; }
    iGoal* createDeliveryGoal() override { return nullptr; }
    // The builder has finished: the fence is built.
    void onWorkerArrived() override;
    bool damage(int32_t amount) override;

protected:
    // Every enemy fence lays its tiles again.
    void onBrokenDown() override;

private:
    // The player's roads at the point go; segments under construction
    // there become road beds.
    void clearRoadsAt(int32_t point);
};
