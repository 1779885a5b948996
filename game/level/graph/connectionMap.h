// Which points belong to the player and which to the enemy, and how many
// waiting men each point may hold. A point is the player's when a chain of
// player roads, shared paths and built player bridge roads leads to it from
// the start point; the enemy's when enemy roads, shared paths and built
// enemy bridge roads lead to it from the bunker. The flags are recomputed
// from nothing after every change of roads, fences or bridge roads.
//
// A flood marks the point where a fence of the other side ends but does not
// pass it, and the player's does not pass the bunker. The floods keep their
// own stack: their depth does not grow with the level.
#pragma once

#include "game/level/graph/levelGraph.h"
#include "game/level/graph/pointObjects.h"

#include <cstdint>
#include <span>

// Clears both flags of every point.
void clearConnections(std::span<sPointInfo> points);
// Every arc between two points of one building becomes a shared path on
// both sides, so that both floods cross a building.
void joinBuildingPoints(std::span<sPointInfo> points, std::span<const int32_t> buildingPoints);
// Marks every point that the player's connection reaches from `point`; the
// point's own flag is the caller's.
void floodPlayerConnection(std::span<sPointInfo> points, const iPointObjects& objects, int32_t point);
// The same for the enemy's connection.
void floodEnemyConnection(std::span<sPointInfo> points, int32_t point);

// The counts of the player's points and the room for waiting men derived
// from them and the level's men. Until the first computation the counts
// are 1 and 1 and the ratios 1.0 and 2.0.
//
// With m men, f free and c connected points: when m > f + c, a free point
// holds one man and a point with an object 1 + (m - f) / c; otherwise both
// hold m / (f + c). With no connected point at all both divisions would be
// by zero: then no point has room.
struct sConnectionMap {
    int32_t m_connectedPointCount = 1; // player-connected points (one way point each)
    int32_t m_freePointCount = 1;      // of these, the points without an object
    float m_freePointRatio = 1.0f;     // men per free point
    float m_objectPointRatio = 2.0f;   // men per point with an object that can hold men

    // The two counts from the points' player flags.
    void countPoints(std::span<const sPointInfo> points, const iPointObjects& objects);
    // The two ratios from the counts and the number of the level's men.
    void computeRatios(int32_t menCount);
    // How many waiting men a point with an object of the type may hold
    // (kNoPointObject: a point without an object).
    int32_t getPointCapacity(int32_t objectType) const;
};
