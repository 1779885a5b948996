// The building: the base of everything that stands on a level's points and
// holds goods (start point, warehouse, mills, idol, catapults, bunker, exit
// bridge, market, port, shop). It covers one or more points of the level
// graph (the first is its point), keeps its goods in a cargo storage that
// an upgradable building shares with its upgrade part, places waiting men
// on an ellipse around itself, hands cargo and price records to its
// information panel, and draws a base picture and a shadow under itself.
//
// A point with a water route refuses a building: the building is still
// marked on the map point, but the point is not one of its points.
//
// Every building is in one set, by creation serial, from construction to
// leaving the level (leaveLevel, the end of every removal) or its
// destruction.
//
// The pointer passes to the way point at the building's point, so that a
// road can be planned by pointing at the building: a building off the
// player's roads starts a road plan to the player's network on enter,
// drops it on leave and builds it on a press. A road dragged from
// elsewhere onto the building (on the roads or not) is replaced by the
// road from the building to the drag's start while the pointer stays. Nothing
// of it while a player catapult aims.
//
// Life: made by the object factory with the type settings loaded, then
// loadLevelNode (or restore) and init. Disabled, base and shadow hidden,
// until the first updateView(false).
//
// The saved record: point count (int32), the points (int32 each), the
// cargo storage (44 bytes), the level position (two float32): 56 + 4n
// bytes. restore checks the whole record (its length and every point
// against the level) before it changes anything.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/cargoStorage.h"
#include "game/level/fieldObject.h"
#include "game/level/levelObject.h"
#include "game/widgets/extendedInfoTip.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class cPicture;
}
class iWayPointSlots;

class cBuilding : public cFieldObject<cLevelObject>,
                  public cArrangementUnit,
                  public iExtendedInfoTip,
                  public iBuilding,
                  public virtual cCargoStorage {
public:
    using tBuildings = std::map<uint64_t, cBuilding*>;
    // The record without its points.
    static constexpr int32_t kFixedRecordSize = 4 + cCargoStorage::kRecordSize + 8;
    // "entrance_angle" is given in degrees.
    static constexpr float kDegreesToRadians = 0.017453292f;

    explicit cBuilding(Engine::cView* parent);
    ~cBuilding() override;

    // iBuilding. The map point's object becomes this building and its way
    // point hides; false when the point has a water route.
    bool attachToPoint(int32_t point) override;
    // The first point; -1 for a building without points.
    int32_t getPoint() const override;
    // The way point made for the building's point, or null.
    cLevelObject* getWayPoint() const override;
    void setFloatProperty(float value) override { m_floatProperty = value; }

    virtual float& getFloatProperty() { return m_floatProperty; }
    // Kept for the subclasses; the base never reads it.
    virtual int32_t& getIntProperty() { return m_intProperty; }
    virtual void setIntProperty(int32_t value) { m_intProperty = value; }
    // Radians.
    virtual float& getEntranceAngle() { return m_entranceAngle; }
    virtual void setEntranceAngle(float angle) { m_entranceAngle = angle; }
    // The name of the look the building shows now.
    virtual std::string getStateImageName() = 0;
    // The look of getStateImageName, when the building has one of that name,
    // and the base picture that goes with it.
    virtual void updateStateImage();
    // The base picture takes "common_base" when there is such a look, then
    // "<name>_base" when there is that one; each only when it differs.
    virtual void updateBaseImage(std::string name);
    // Closes the tutorial's tip on it, then tells its observers (event 0),
    // resets, and leaves the level (leaveLevel).
    virtual void removeFromLevel();

    // cLevelObject.
    // The field object's keys; "Base" and "Shadow" into the two pictures;
    // "ellipse_a", "ellipse_b", "arrangement_delta", "entrance_angle",
    // and for a building that is a target its marks ("GameLogic/Target.xml")
    // with "attack_icon_offset" over the icon's own place. Then disabled,
    // the base and shadow hidden.
    void load(const Engine::iXmlNode& node) override;
    void reset() override {}
    // Hidden, then the look of its state.
    void init() override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    // "Points" (each child's "index" offered to attachToPoint), "Position",
    // and the goods ("Money", "Stone", "Wood", "Iron", "Food").
    void loadLevelNode(const Engine::iXmlNode& node) override;
    // hide: hidden with base and shadow. Otherwise enabled, base and shadow
    // at their depths and shown, and the way points' road plans refreshed.
    void updateView(bool hide) override;
    // Player (enemy) connected when any of its points is.
    void updateConnection() override;
    void onMouseDown() override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    // cArrangementUnit: the ellipse round the level position (on the map).
    Vector2 getPositionAt(float angle) override;
    float getRadius() override { return m_ellipseA; }
    Vector2 getCenter() override { return m_levelPosition; }

    // iExtendedInfoTip.
    void getCargoInfo(sTipInfo& info) override;
    // The price of the road planned to the building while it is off the
    // player's roads; otherwise nothing.
    void getPriceInfo(sTipInfo& info) override;
    bool isAvailable() override { return isPlayerConnected(); }

    const std::vector<int32_t>& getPoints() const { return m_points; }
    // A point of the building that does not make it the point's object: an
    // idol or catapult planned on a way point.
    void addPoint(int32_t point) { m_points.push_back(point); }
    void clearPoints() { m_points.clear(); }
    const Vector2& getLevelPosition() const { return m_levelPosition; }
    void setLevelPosition(const Vector2& position) { m_levelPosition = position; }
    bool hasEntranceAngle() const { return m_hasEntranceAngle; }
    Engine::cPicture* getBasePicture() const { return m_base; }
    Engine::cPicture* getShadowPicture() const { return m_shadow; }
    // Every point of the building becomes reached by the player's roads.
    void setPointsConnected();
    // Every point forgets the building and shows its way point again.
    void detachFromPoints();
    // A saved record refused after the building's own part was applied:
    // the building leaves the level's points and keeps nothing of it.
    void forgetBuildingRecord();
    void refreshRoadPlans();

    static const tBuildings& getAllBuildings();
    static void registerBuilding(cBuilding* building);
    static void unregisterBuilding(cBuilding* building);

protected:
    // attachToPoint for a building its way point keeps in a slot of its
    // own (the idol, a catapult): once the building stands on the point,
    // the way point there is handed the building through `slot`.
    bool attachToPointInSlot(int32_t point, void (iWayPointSlots::*slot)(cLevelObject*));
    // The bytes of a subclass's record that follow the building's: restore
    // refuses a record that cannot hold them before it changes anything.
    void setRecordTail(int32_t bytes) { m_recordTail = bytes; }
    // The end of every way off the level, told or quiet: the tutorial's tip
    // on the building closes (a tip still pointing at it would follow a
    // view that is gone), and the building leaves the updates, the screen,
    // its points, the scrolled views and the set of buildings, and is
    // queued for destruction.
    void leaveLevel();
    // The base and shadow pictures back at the depths they were loaded with.
    void restorePictureDepths();

private:
    std::vector<int32_t> m_points;
    int32_t m_recordTail = 0;
    Vector2 m_levelPosition{0.0f, 0.0f};
    Engine::cPicture* m_base;
    Engine::cPicture* m_shadow;
    int32_t m_intProperty = 0;
    float m_floatProperty = 0.0f;
    float m_ellipseA = 0.0f;
    float m_ellipseB = 0.0f;
    float m_entranceAngle = 0.0f;
    bool m_hasEntranceAngle = false;
    float m_baseDepth = 0.0f;
    float m_shadowDepth = 0.0f;
};
