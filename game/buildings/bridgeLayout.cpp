/*
 * Works only on its arguments and keeps nothing between calls. The area bounds the run of tile
 * centres, and the layout's `next` that results is the point from which both the last piece and
 * the caravan's place are measured.
 */
#include "game/buildings/bridgeLayout.h"

#include <cmath>

sBridgeArea makeBridgeArea(const Vector2& levelSize, float margin)
{
    sBridgeArea area;
    area.left = std::trunc(-margin);
    area.top = area.left;
    area.right = area.left + std::trunc(levelSize.x + 2.0f * margin);
    area.bottom = area.top + std::trunc(levelSize.y + 2.0f * margin);
    return area;
}

float bridgeHeading(const Vector2& d, float pitch)
{
    return std::atan2((1.0f + std::sin(pitch)) * d.y, d.x);
}

sBridgeTileLayout layoutBridgeTiles(const Vector2& entrance, const Vector2& d, float firstLength, float tileLength,
                                const sBridgeArea& area)
{
    sBridgeTileLayout layout;
    // Half of each length sets edge against edge: with lengths 100 and 40 the first centre lies 70
    // along d, so the tile begins at 50, where the piece ends.
    const float half = (firstLength + tileLength) * 0.5f;
    Vector2 p{entrance.x + d.x * half, entrance.y + d.y * half};
    const bool laid = tileLength > 0.0f && std::isfinite(tileLength);
    while (laid && area.contains(p) && layout.tiles.size() < kMaxBridgeTiles) {
        layout.tiles.push_back(p);
        p = Vector2{p.x + d.x * tileLength, p.y + d.y * tileLength};
    }
    layout.next = p;
    return layout;
}

Vector2 bridgeLastPiece(const sBridgeTileLayout& layout, const Vector2& d, float tileLength, float lastLength)
{
    // `next` is the centre for a piece of tileLength; a last piece of 60 after tiles of 40 moves
    // 10 further out, so its near edge still touches.
    const float shift = (lastLength - tileLength) * 0.5f;
    return Vector2{layout.next.x + d.x * shift, layout.next.y + d.y * shift};
}

Vector2 bridgeCaravanStart(const sBridgeTileLayout& layout, const Vector2& d, float tileLength)
{
    return Vector2{layout.next.x - d.x * tileLength, layout.next.y - d.y * tileLength};
}
