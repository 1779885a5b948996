// A fence on one arc of the level graph, between two map points: the common
// part of the player's and the enemy's fence, a line unit (lineUnit.h)
// with the fence's pictures and its gates.
//
// Two levels matter: 0, planned, drawn as a row of whole place tiles
// centred between the objects at its ends; 1, built, drawn as fence tiles
// with a tower at each end where the line stops, and set back from the
// gates at an end that sits inside a line (two fence arcs). While men build
// it, the fence tiles rise from height 0 to the prototype's height over the
// building time; whoever drives the work stops it and finishes the upgrade.
//
// The tiles are copies of three prototypes the fence owns (children of the
// fence, never shown).
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/unitsSeam.h"
#include "game/units/enemySeam.h"
#include "game/units/lineUnit.h"
#include "game/tips/tileButton.h"

#include <cstdint>
#include <vector>

class iFenceGates;
class iWayPoint;

class cFence : public cLineUnit, public iFenceBuilding {
public:
    static constexpr const char* kBuildEffect = "Effects/BuildFenceEffect.xml";
    // The shortest building time the growth divides by, so that a data
    // file's "default_building_time" of 0 or less cannot stall it.
    static constexpr float kShortestBuildingTime = 0.001f;

    cFence(Engine::cView* parent, int32_t p1 = -1, int32_t p2 = -1);
    ~cFence() override;

    // The growth starts: flat fence tiles, gates at both ends rising over
    // `time` (0 or less: the default building time).
    void startBuilding(float time) override;
    void updateBuilding(float dt) override;
    // Every tile takes the button look of the state (0 normal ... 2 hover).
    virtual void setTilesState(int32_t state);
    float& getDefaultBuildingTime() override { return m_defaultBuildingTime; }
    virtual void setDefaultBuildingTime(float time) { m_defaultBuildingTime = time; }
    virtual cTileButton* createPlaceTile();
    virtual cTileButton* createFenceTile();
    virtual cTileButton* createTowerTile();
    // The place tiles between the objects at the two ends.
    virtual void updateLayout();
    virtual void layPlaceTiles(Vector2 from, Vector2 to);
    virtual void layFenceTiles();

    // cLevelObject. The line's settings, the three tiles, "disabled_color"
    // and "default_building_time".
    void load(const Engine::iXmlNode& node) override;
    void init() override;
    void updateView(bool hide) override;

    // cUpgradableUnit.
    int32_t getPoint() override { return getPoint1(); }
    int32_t getUpgradeGoalType() override { return 0; }
    // Building over; the tiles are laid again at full height and the
    // connections worked out again.
    void finishUpgrade() override;

    bool isBuilding() const { return m_building; }
    float getGrowthSpeed() const { return m_growthSpeed; }
    const std::vector<cTileButton*>& getTiles() const { return m_tiles; }
    const DXColor& getTileColor() const { return m_tileColor; }
    const DXColor& getDisabledColor() const { return m_disabledColor; }

    // The way point at the point, in either of its two interfaces; null
    // when there is none.
    static iWayPoint* wayPointAt(int32_t point);
    static iFenceGates* gatesAt(int32_t point);
    // The centre of the object standing on the point, else the point's
    // position: where the planned tiles end.
    static Vector2 endPosition(int32_t point);

protected:
    void applyGrownHeight();
    void playBuildEffects();

private:
    cTipsTileButton* m_placeTile;
    cFieldTipsTileButton* m_fenceTile;
    cFieldTipsTileButton* m_tower;
    std::vector<cTileButton*> m_tiles;
    float m_grownHeight = 0.0f;
    float m_growthSpeed = 0.0f;
    float m_defaultBuildingTime = 1.0f;
    bool m_building = false;
    DXColor m_tileColor;
    DXColor m_disabledColor;
};
