// A built road between two map points, drawn as a row of tiles from one end
// to the other. The enemy's road is the same object with a hostile answer
// and an enemy destruction. Whether a road joins two points is kept twice:
// as this object and as the arc type of the two points; the road clears the
// arc types itself when it leaves the map.
//
// A road ends at the centre of the object standing at its point (its
// arrangement centre), else at the point itself.
//
// The saved record: point 1, point 2 (int32 each). The length is worked out
// again from the restored ends, so that work along a restored road never
// divides by a zero length.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/levelObject.h"
#include "game/level/target.h"
#include "game/level/unitsSeam.h"

#include <cstdint>
#include <vector>

namespace Engine {
class cProgressFloat;
}

// Where the segment from a to b crosses the circle (centre, radius): the
// middle of the two crossings when both lie on the segment, else the one
// that does. A segment wholly inside the circle, or of no length, crosses
// nothing.
bool segmentCircleHit(const Vector2& centre, float radius, const Vector2& a, const Vector2& b, Vector2& hit);

// How tiles of width `width` cover the way from `from` to `to`: the tile
// count, what each tile fills, the angle in degrees and the side the tiles
// grow from (1 from the start, 0 for a road turned by a half turn).
struct sRoadTileLayout {
    int32_t count = 0;
    std::vector<float> fills;
    std::vector<Vector2> centres;
    float angle = 0.0f;
    int32_t side = 1;
};
sRoadTileLayout layoutRoadTiles(const Vector2& from, const Vector2& to, float width);

class cRoad : public cLevelObject, public aTarget, public iRoad {
public:
    cRoad(Engine::cView* parent, int32_t p1 = -1, int32_t p2 = -1);
    ~cRoad() override;

    // The road's opacity: 1 for a built road.
    virtual float getProgress() { return 1.0f; }
    // The colour its tiles take; the road's own view keeps its colour,
    // still read through the view's own getColor.
    using cLevelObject::getColor;
    virtual void getColor(DXColor& color);
    virtual void layTiles(const Vector2& from, const Vector2& to, const DXColor& color, bool reverse);

    // cLevelObject. The settings, the target's, "TileTemplate" and
    // "attack_icon_offset".
    void load(const Engine::iXmlNode& node) override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    void updateView(bool hide) override;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::Road; }

    // iRoad.
    int32_t getP1() const override { return m_p1; }
    int32_t getP2() const override { return m_p2; }
    void setPoints(int32_t p1, int32_t p2) override;
    void clearTiles() override;

    float getLength() const { return m_length; }
    // The tiles cleared and laid again over that part of the way from point
    // 1 to point 2: how building grows a road and destroying shrinks it.
    void relayTiles(float fraction);
    const std::vector<Engine::cProgressFloat*>& getTiles() const { return m_tiles; }
    Engine::cProgressFloat* getTileTemplate() const { return m_tileTemplate; }

    // Where a road at the point ends, in level space.
    static Vector2 getEndPosition(int32_t point);

    // aTarget.
    Vector2 getTargetPoint(const Vector2& reference, float radius, bool onScreen) override;
    Vector2 getTargetPosition(bool onScreen) override;
    bool isHostile() const override { return false; }
    void onTargetHook() override {}
    // The target's part, then the road leaves the map and the connections
    // are worked out again.
    void destroy() override;
    bool isInDamageArea(const Vector2& point, float radius) override;

    // The road leaves the map: a bullet flying at it lands on nothing, the
    // arcs between its ends are cleared, the way points at both ends look
    // again and the road is queued for destruction.
    void removeFromLevel() override;

protected:
    void recomputeLength();

private:
    int32_t m_p1;
    int32_t m_p2;
    Engine::cProgressFloat* m_tileTemplate;
    std::vector<Engine::cProgressFloat*> m_tiles;
    bool m_tilesLaid = false;
    float m_length = 0.0f;
};

class cRoadEnemy : public cRoad {
public:
    using cRoad::cRoad;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::RoadEnemy; }
    bool isHostile() const override { return true; }
};
