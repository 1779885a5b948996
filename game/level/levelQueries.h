// Questions about the level that its objects share, asked of the level
// they play on (activeLevel). Without a level each answers as for an empty
// level. None keeps state of its own; objects come in creation order.
#pragma once

#include <cstdint>
#include <vector>

class aTarget;
class cLevelObject;
class iMan;

// Another warehouse or start point than `except`, reached by the player's
// roads, has room for more goods.
bool hasFreeStorage(const cLevelObject* except);
// The targets of one side: its roads, fences and bridge roads, then its
// buildings (the enemy's: bunkers and catapults; the player's: all but
// bridges, the start point, bunkers, enemy catapults, the idol, the shop
// and the port).
std::vector<aTarget*> collectTargets(bool enemySide);
// Every warehouse and start point pulses (every shop).
void pulseStorages();
void pulseShops();
// The exit bridges by bridge number, ascending; of two with one number the
// one made first.
std::vector<cLevelObject*> getLevelBridges();
// Every way point drops its road plan.
void cancelAllRoadPlans();
// The arc between the two points is a road being built (either end's).
bool isOffRoadArc(int32_t p1, int32_t p2);
// The arc between the two points is the player's (enemy's) road, as p1 or
// else p2 holds it; false without an arc.
bool isPlayerRoadArc(int32_t p1, int32_t p2);
bool isEnemyRoadArc(int32_t p1, int32_t p2);
// The way point of one of the points holds a built idol (above level 0).
bool hasUpgradedBuildingAt(const std::vector<int32_t>& points);
// Every player (enemy) fence rebuilds its tiles at its next view update.
void resetPlayerFenceFlags();
void resetEnemyFenceFlags();
// Of two points, the one the man reaches by the shorter path from his
// point, p1 on a tie; the only one reachable; -1 when neither is.
int32_t getCloserPoint(const iMan* man, int32_t p1, int32_t p2);
