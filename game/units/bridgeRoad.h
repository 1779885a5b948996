// A bridge road: a bridge on one arc of the level graph, usually between
// two isles. Broken (level 0) it shows only its two damaged end pieces,
// standing apart with the gap in the middle; built (level 1) it shows a row
// of whole tiles between a left and a right end piece. Men build it with
// the ordinary upgrade work; it changes its look when that is finished.
// Whether men can cross it is kept in the arc type of its two points
// (10/11 the player's, 12/13 the enemy's), which the subclasses set.
//
// It is a line unit (lineUnit.h) with the bridge's pictures. The pieces are
// copies of six tile prototypes that it owns and never shows; the copies
// are its children and go at the end of the tick once they are laid anew.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/tips/tileButton.h"
#include "game/units/lineUnit.h"

#include <cstdint>
#include <set>
#include <vector>

// Where the pieces of a bridge stand between the screen points a and b:
// the left piece, `count` middle tiles (a negative count when the arc is
// shorter than its two end pieces; no middle tile then), the right piece.
// The lengths are screen lengths of the pieces' widths seen under the
// tiles' pitch. The middle row is centred on the arc's midpoint, and each
// end piece joins it.
struct sBridgeLayout {
    // False when a and b (nearly) coincide: nothing is laid.
    bool laid = false;
    Vector2 direction{0.0f, 0.0f};
    Vector2 centre{0.0f, 0.0f};
    float length = 0.0f;
    // Of the direction, for setAngle; and the tiles' yaw (radians).
    float angleDegrees = 0.0f;
    float yaw = 0.0f;
    float tileLength = 0.0f;
    float leftLength = 0.0f;
    float rightLength = 0.0f;
    int32_t count = 0;
    Vector2 left{0.0f, 0.0f};
    std::vector<Vector2> middle;
    Vector2 right{0.0f, 0.0f};
};
sBridgeLayout layoutBridgePieces(const Vector2& a, const Vector2& b, float pitch, float tileWidth, float leftWidth,
                                 float rightWidth);

class cBridgeRoad : public cLineUnit {
public:
    using tTile = cFieldTipsTileButton;

    cBridgeRoad(Engine::cView* parent, int32_t p1, int32_t p2);
    ~cBridgeRoad() override;

    // A new piece, or null when this level has none.
    virtual tTile* createBridgeTile();
    virtual tTile* createLeftTile();
    virtual tTile* createRightTile();
    virtual void layBridgeTiles();
    virtual bool canUpgrade() override = 0;

    // cLevelObject. The line's settings, the six pieces and
    // "damaged_tile_length".
    void load(const Engine::iXmlNode& node) override;
    // Hidden without two distinct ends; otherwise the pieces of the level
    // are laid when they do not match it yet, and it shows.
    void updateView(bool hide) override;

    // cUpgradableUnit.
    int32_t getUpgradeGoalType() override { return 15; }

    // Both ends are points (half a bridge leads nowhere) and the player's
    // roads reach either.
    bool areEndsReached() const override;

    // iWorkLine: the points where men work on it: its two ends, ascending.
    std::vector<int32_t> getWorkPoints() override;

    // Every tile takes the clickable flag as its button flag, then the look.
    void setTilesState(Engine::eButtonState state);

    // Among the player's bridge roads the first with the ends a and b in
    // either order (b = -1: the first with an end at a); with `enemy`
    // among the enemy's, the first with the ends a and b in either order
    // (b = -1 names none). Null when none.
    static cBridgeRoad* find(int32_t a, int32_t b, bool enemy);

    const std::vector<tTile*>& getTiles() const { return m_tiles; }

protected:
    tTile* copyOf(tTile* prototype);

private:
    tTile* m_placeTile;
    tTile* m_bridgeTile;
    tTile* m_left;
    tTile* m_right;
    tTile* m_damagedLeft;
    tTile* m_damagedRight;
    std::vector<tTile*> m_tiles;
    float m_damagedTileLength = 0.0f;
};
