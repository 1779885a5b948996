// The bridge of tiles that leaves a level over the map's edge: the exit
// bridge's at the level's end and the start point's at its beginning are
// laid out the same way. A first piece stands at the building's entrance;
// tiles follow one tile length apart, the first touching the first piece,
// for as long as their centres stay inside the level's area grown by a
// margin on every side.
//
// The area is in whole numbers: left = top = trunc(-margin), right = left +
// trunc(width + 2 margin), bottom = top + trunc(height + 2 margin); a point
// is inside when left <= x < right and top <= y < bottom.
//
// A tile of no length (or a missing tile picture) makes no tiles, and the
// count never passes kMaxBridgeTiles, so that a bad settings file cannot
// make the layout run without end.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstddef>
#include <vector>

struct sBridgeArea {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;

    bool contains(const Vector2& p) const { return left <= p.x && p.x < right && top <= p.y && p.y < bottom; }
};

constexpr std::size_t kMaxBridgeTiles = 4096;

sBridgeArea makeBridgeArea(const Vector2& levelSize, float margin);

// The screen heading of the ground direction d (normalised) under the pitch.
float bridgeHeading(const Vector2& d, float pitch);

struct sBridgeTileLayout {
    // The centres of the tiles in the order of placing.
    std::vector<Vector2> tiles;
    // Where the next tile would have stood: the first position outside the
    // area (or the first candidate when no tile was made).
    Vector2 next{0.0f, 0.0f};
};

// Tiles of length tileLength along d from the entrance, after a first piece
// of length firstLength that stands centred on the entrance.
sBridgeTileLayout layoutBridgeTiles(const Vector2& entrance, const Vector2& d, float firstLength, float tileLength,
                                const sBridgeArea& area);

// The exit bridge's last piece (length lastLength): it touches the far edge
// of the last tile, or of the first piece when no tile was made.
Vector2 bridgeLastPiece(const sBridgeTileLayout& layout, const Vector2& d, float tileLength, float lastLength);

// Where the start point's caravan waits: on the last tile, or, without a
// tile, one tile length back from the first candidate.
Vector2 bridgeCaravanStart(const sBridgeTileLayout& layout, const Vector2& d, float tileLength);
