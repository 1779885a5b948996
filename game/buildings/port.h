// The port: the market whose tasks are ships. Its schedule only starts the
// ships' visits; a ship ends its visit by itself, and a repeating ship puts
// itself back on the schedule once it is back at sea. In order mode a ship
// comes only when the one before it is back at sea.
//
// Made by the object factory as cTips<cPort> (type 16, "GameLogic/Port.xml").
// The saved record is the market's, then the port's angle in whole degrees
// (truncated); restored ships are at sea.
#pragma once

#include "game/buildings/market.h"
#include "game/level/progressFloatExt.h"
#include "game/level/viewHandle.h"

class cShip;

class cPort : public cMarket {
public:
    explicit cPort(Engine::cView* parent);
    ~cPort() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::Port; }
    void update() override;
    // The market's keys, "ShipProgress", "mask_angle".
    void load(const Engine::iXmlNode& node) override;
    void init() override;
    void save(Engine::iArch& arch) override;
    void restore(Engine::iArch& arch) override;
    // "Ordered", "Angle" (degrees), "Tasks".
    void loadLevelNode(const Engine::iXmlNode& node) override;

    void activateTask(cMarketTask* task) override;
    // The level's port-deal counter.
    void countDeal() override;
    // The port menu of the level interface.
    bool openMenu() override;
    void resetSchedule() override;
    void updateSchedule() override;
    void rescheduleShip(cMarketTask* ship) override;

    // The picture faces along the angle, seen at the port's pitch.
    void orient();
    void resetShipProgress();
    void refreshShipProgress();

    float getAngleRadians() const { return m_angle; }
    cProgressFloatExt* getShipProgress() const { return m_shipProgress.get(); }
    cShip* getShip(const std::string& id) const;

protected:
    // A due ship whose dependency was performed comes, and leaves the
    // schedule; one whose dependency was not waits on it.
    tScheduleEntry runDueEntry(tScheduleEntry entry) override;
    // The visit bar, the port's animation while the player's roads reach
    // it, and every ship's voyage.
    void afterScheduleStep(float dt) override;
    cMarketTask* createTask() override;
    void prepareTask(cMarketTask* task) override;

private:
    float m_angle = 0.0f;
    cViewHandle<cProgressFloatExt> m_shipProgress;
    float m_maskAngle = 0.0f;
};
