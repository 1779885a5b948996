// The start point: where the player's side of a level begins. Its storage
// is the level's main store (whatever comes is taken whole, with no
// capacity limit), it holds the numbers of the level's workforce (the men
// the level starts with, the most the player may have, the price of one
// more), and at the first start of a level a caravan comes along the bridge
// from beyond the map's edge and brings the first men.
//
// The saved record, after the building's: previous level, men amount, max
// amount, init count (int32 each), the bridge angle (float32), the man cost
// (five int32 in one block of 20 bytes), men created (int32): 44 bytes.
// The caravan and the bridge are laid out again by init.
//
// The bridge is the exit bridge's layout (bridgeLayout.h): the back tile at
// the entrance, tile copies to beyond the map's edge. It leads back to the
// previous level: a click on any tile asks whether to go back, unless the
// level has none ("PrevLevel" -1), when the tiles stay dark and silent.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/buttonPrototype.h"
#include "game/buildings/bridgeTiles.h"
#include "game/buildings/building.h"
#include "game/level/buildingsSeam.h"
#include "game/level/graph/resources.h"
#include "game/level/fieldObject.h"
#include "game/tips/tileButton.h"
#include "game/tips/tips.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class cButtonPrototype;
class cPicture;
} // namespace Engine

class cTutuorialBackButton;

class cStartPoint : public cBuilding, public iStartPoint {
public:
    static constexpr int32_t kRecordTail = 44;

    explicit cStartPoint(Engine::cView* parent);
    ~cStartPoint() override;

    // "speed", "caravan_angle" (degrees), "screen_margin", the "Caravan"
    // and "BridgeBase" pictures, the "BridgeTile" prototype and the
    // "BridgeRight" back tile.
    void load(const Engine::iXmlNode& node) override;
    // "Capacity", "PrevLevel", "MenAmount", "MaxAmount", "Angle" (degrees)
    // and "ManCost", after the building's own values.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    // The bridge laid out, the building's init, the most men into the
    // level's statistics, hidden.
    void init() override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    // Also asks the tutorial to show how to scroll the level.
    void update() override;
    // Moved with the scrolled level: the scrolling tip is done.
    void setPosition(const Vector2& position) override;
    void updateView(bool hide) override;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::StartPoint; }
    std::string getStateImageName() override { return m_caravanComing ? "init_state" : "normal_state"; }
    // Taken whole, with the new-product effect on every call.
    int32_t addCargo(int32_t kind, int32_t n) override;
    // The goods it holds, with no men entry.
    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // iStartPoint.
    bool areMenCreated() const override { return m_menCreated > 0; }
    int32_t getMenAmount() const override { return m_menAmount; }
    int32_t getMaxAmount() const override { return m_maxAmount; }
    const sResources& getManCost() const override { return m_manCost; }
    int32_t getPrevLevel() const override { return m_prevLevel; }
    void hideCaravan() override;
    void showCaravanComing() override;
    void showBridge(bool show) override;

    // The frame's step: the coming caravan animates and moves, and arrives
    // once; otherwise the start point's own look animates.
    void moveCaravan(float frameTime);
    bool isCaravanComing() const { return m_caravanComing; }
    float getCaravanTimeLeft() const { return m_caravanTimeLeft; }
    cFieldObject<cTips<Engine::cPicture>>* getCaravan() const { return m_caravan; }
    cTips<cTileButton>* getBridgeBase() const { return m_bridgeBase; }
    // The back tile first, then the tile copies in the order of placing.
    const std::vector<cFieldObject<cTileButton>*>& getBridgeTiles() const { return m_tiles.getTiles(); }
    // Every tile usable while there is a previous level, in the state.
    void setTilesState(Engine::eButtonState state);
    // The answers to the go-back question.
    static void onGoBackYes();
    static void onGoBackNo();

private:
    void layoutBridge();
    void caravanArrives();
    // The tiles' callbacks act only with the pointer off the control panel
    // and inside the window.
    static bool pointerFree();
    static void tileClick(Engine::cButtonPrototype* tile);
    static void tileEnterOrLeave(Engine::cButtonPrototype* tile);

    int32_t m_prevLevel = 0;
    int32_t m_menAmount = 0;
    int32_t m_maxAmount = 0;
    sResources m_manCost;
    // The caravan's hover panel tells what it brings; it stands raised on
    // the field like the men it carries.
    cFieldObject<cTips<Engine::cPicture>>* m_caravan;
    cTips<cTileButton>* m_bridgeBase;
    cFieldObject<cTileButton>* m_tilePrototype;
    cTutuorialBackButton* m_backTile;
    cTileBridge m_tiles;
    float m_angle = 0.0f;
    Vector2 m_direction{1.0f, 0.0f};
    float m_caravanAngle = 0.0f;
    float m_screenMargin = 0.0f;
    int32_t m_initCount = 0;
    bool m_caravanComing = false;
    float m_caravanTimeLeft = 0.0f;
    float m_speed = 0.0f;
    Vector2 m_caravanVelocity{0.0f, 0.0f};
    int32_t m_menCreated = 0;
};
