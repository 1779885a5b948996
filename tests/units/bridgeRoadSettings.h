// The settings of the player's and the enemy's bridge roads for tests: two
// levels (broken, built) worked by two men, a progress bar, the six pieces
// seen from above, and no damaged tile length.
#pragma once

#include <string>

namespace rwtest {

inline constexpr const char* kBridgeRoadPieces =
    R"(<Upgrades><Upgrade UpgradeTime="0.5" MenAmount="2"/><Upgrade/></Upgrades>)"
    R"(<Progress size="40,6" position="0,-30"/>)"
    R"(<TileBridgePlace size="24,30" pitch="90"/><TileBridge size="24,30" pitch="90"/>)"
    R"(<LeftBridge size="28,34" pitch="90"/><RightBridge size="28,34" pitch="90"/>)"
    R"(<LeftBridgeDamaged size="28,34" pitch="90"/><RightBridgeDamaged size="28,34" pitch="90"/>)";

// "GameLogic/PlayerBridgeRoad.xml", with the upgrade tick of the player's.
inline std::string playerBridgeRoadSettings()
{
    return std::string(R"(<PlayerBridgeRoad size="1,30" damaged_tile_length="0">)") + kBridgeRoadPieces
         + R"(<UpgradeTick size="20,20"/></PlayerBridgeRoad>)";
}

// "GameLogic/EnemyBridgeRoad.xml".
inline std::string enemyBridgeRoadSettings()
{
    return std::string(R"(<EnemyBridgeRoad size="1,30" damaged_tile_length="0">)") + kBridgeRoadPieces
         + "</EnemyBridgeRoad>";
}

} // namespace rwtest
