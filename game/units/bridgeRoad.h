// A bridge road: a bridge on one arc of the level graph, usually between
// two isles. Broken (level 0) it shows only its two damaged end pieces,
// standing apart with the gap in the middle; built (level 1) it shows a row
// of whole tiles between a left and a right end piece. Men build it with
// the ordinary upgrade work; it changes its look when that is finished.
// Whether men can cross it is kept in the arc type of its two points
// (10/11 the player's, 12/13 the enemy's), which the subclasses set.
//
// It is a level object, a target catapults aim at, the upgrade part the
// men build and a source of hover information. The pieces are copies of
// six tile prototypes that it owns and never shows; the copies are its
// children and go at the end of the tick once they are laid anew.
//
// The saved record: point 1, point 2 (int32 each).
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/tips/tileButton.h"
#include "game/widgets/extendedInfoTip.h"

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

class cBridgeRoad : public cLevelObject,
                    public aTarget,
                    public cUpgradableUnit,
                    public iExtendedInfoTip,
                    public iFence,
                    public iWorkLine {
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

    // cLevelObject. The level object's, the progress bar's and the
    // target's settings, "Upgrades", the six pieces and
    // "damaged_tile_length".
    void load(const Engine::iXmlNode& node) override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    // Hidden without two distinct ends; otherwise the pieces of the level
    // are laid when they do not match it yet, and it shows.
    void updateView(bool hide) override;
    // The look by the clickable flag alone.
    void applyButtonState(Engine::eButtonState state) override;
    // Either end reached by the player's roads.
    bool isPlayerConnected() const override;

    // aTarget: the fence's geometry.
    Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) override;
    Vector2 getTargetPosition(bool onScreen) override;
    void onTargetHook() override {}
    // False while broken.
    bool isInDamageArea(const Vector2& point, float radius) override;

    // cUpgradableUnit.
    int32_t getUpgradeGoalType() override { return 15; }
    // The pieces are laid anew, then the connections are worked out again.
    void finishUpgrade() override;

    // iExtendedInfoTip: no records of its own.
    void getCargoInfo(sTipInfo&) override {}
    void getPriceInfo(sTipInfo&) override {}
    bool isAvailable() override { return isPlayerConnected(); }

    // iFence.
    int32_t getPoint1() const override { return m_p1; }
    int32_t getPoint2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override;
    void setUpgradeLevel(int32_t level) override { setLevel(level); }
    void setPlanPrice(sResources) override {}
    void setTilesBuilt(bool built) override { m_tilesBuilt = built; }
    bool getTilesBuilt() const { return m_tilesBuilt; }

    // iWorkLine: the points where men work on it: its two ends, ascending.
    std::vector<int32_t> getWorkPoints() override;

    // Every tile takes the clickable flag as its button flag, then the look.
    void setTilesState(Engine::eButtonState state);

    // Among the player's bridge roads the first with the ends a and b in
    // either order (b = -1: the first with an end at a); with `enemy`
    // among the enemy's, the exact pair only. Null when none.
    static cBridgeRoad* find(int32_t a, int32_t b, bool enemy);

    const std::vector<tTile*>& getTiles() const { return m_tiles; }
    float getDamagedTileLength() const { return m_damagedTileLength; }
    tTile* getPlacePrototype() const { return m_placeTile; }
    tTile* getBridgePrototype() const { return m_bridgeTile; }
    tTile* getLeftPrototype() const { return m_left; }
    tTile* getRightPrototype() const { return m_right; }
    tTile* getDamagedLeftPrototype() const { return m_damagedLeft; }
    tTile* getDamagedRightPrototype() const { return m_damagedRight; }

    // Both directions of the arc between the ends become `type`.
    void setArcType(int32_t type);

protected:
    // The ends' way points look again.
    void refreshEndWayPoints();
    void removeTiles();
    tTile* copyOf(tTile* prototype);
    // Level down; at 0 the arc becomes `brokenType` and the pieces are laid
    // anew. Refused (false) while an order or the work runs.
    bool damageTo(int32_t amount, int32_t brokenType);

private:
    void placeOverSegment(const sBridgeLayout& layout);
    Vector2 pointPosition(int32_t point) const;

    int32_t m_p1;
    int32_t m_p2;
    tTile* m_placeTile;
    tTile* m_bridgeTile;
    tTile* m_left;
    tTile* m_right;
    tTile* m_damagedLeft;
    tTile* m_damagedRight;
    std::vector<tTile*> m_tiles;
    float m_damagedTileLength = 0.0f;
    bool m_tilesBuilt = false;
};
