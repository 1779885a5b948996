// The enemy's bridge road (level-object type 25): broken (level 0, arc 12)
// until an enemy's building work on it ends, then built (level 1, arc 13);
// a hit as a target breaks it again. The player never orders it.
#pragma once

#include "game/units/bridgeRoad.h"

class cEnemyBridgeRoad : public cBridgeRoad {
public:
    explicit cEnemyBridgeRoad(Engine::cView* parent) : cBridgeRoad(parent, -1, -1) {}

    eLevelObjectType getTypeId() const override { return eLevelObjectType::EnemyBridgeRoad; }

    // aTarget.
    bool isHostile() const override { return true; }

    // cUpgradableUnit.
    int32_t getPoint() override { return getPoint1(); }
    // A further level exists.
    bool canUpgrade() override;
    bool createUpgradeGoals() override { return false; }
    // Built: a level up, arc 13, the pieces laid anew and the men re-routed.
    void onWorkerArrived() override;
    bool damage(int32_t amount) override;
    iGoal* createDeliveryGoal() override;
};
