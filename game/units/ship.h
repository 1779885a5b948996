// A ship: the port's market task that sails. When the port's schedule
// offers it, it comes from the open sea (the far end of the water route
// from its dock) to the dock, makes a half turn there in the time it is
// meant to stay, and sails back; a trade ordered meanwhile keeps it at the
// dock until the trade is performed, and a performed trade sends it off at
// once. While it is offered the player can click it and order its trade;
// only one order at a time.
//
// States: at sea (hidden, not sailing) -> coming (offered, sailing,
// clickable) -> at the dock (turning) -> waiting (turned, an order is
// still delivered) -> leaving (withdrawn, not clickable) -> back at sea; a
// repeating ship then comes again after its delay.
//
// Its view is a clickable tile button on the level screen that scrolls with
// the map. A ship restored from a level state is at sea.
#pragma once

#include "engine/ui/state.h"
#include "game/level/movable.h"
#include "game/level/taskDealer.h"
#include "game/level/viewHandle.h"
#include "game/tips/tileButton.h"
#include "game/units/marketTask.h"

#include <map>
#include <string>
#include <vector>

namespace Engine {
class cButtonPrototype;
class cPicture;
} // namespace Engine

// The ship's clickable picture; it asks the tutorial for its step.
class cTutuorialShipButton : public cTips<cTileButton> {
public:
    explicit cTutuorialShipButton(Engine::cView* parent);
    ~cTutuorialShipButton() override;
    void update() override;
};

class cShip : public cMarketTask {
public:
    static constexpr const char* kShipSettingsFile = "GameLogic/Ship.xml";
    // The awards that count the ships served one after the other; a ship
    // that leaves without a trade starts both runs again.
    static constexpr int32_t kServedShipsAward = 13;
    static constexpr int32_t kServedShipsLongAward = 14;

    // Reads "GameLogic/MarketTask.xml", then "GameLogic/Ship.xml".
    cShip(iMarketHost* port, cLevelObject* portView);
    ~cShip() override;

    // The market task's settings from the same node, then "Ship",
    // "Shadow", "Water", "ship_speed", "turn_distance", "delta_yaw",
    // "ships_count", "States".
    void loadSettings(const Engine::iXmlNode& node) override;

    // cMarketTask.
    // The trade is done: the ship leaves at once.
    void finishUpgrade() override;
    // The route from the dock to the sea end; the ship hidden at sea.
    void resetDelivered() override;
    // And no order runs.
    bool canStart() override;
    // The worker waits until the ship has reached the dock and turned in.
    bool isWaitingForShip() const override { return !m_docked; }

    // The click on the ship's picture: while the ship is offered, the level
    // pauses under the ship's trade menu.
    void onClick();

    // The port activated the ship: it comes from the sea.
    void comeToDock();
    // At the end of the route to the dock.
    void startTurn();
    void sailAway();
    // At the end of the route to the sea.
    void onBackAtSea();
    void pickLook();
    // Per frame, called by the port.
    void updateShip();

    bool isSailing() const { return m_sailing; }
    bool isDocked() const { return m_docked; }
    float getTimeLeft() const { return m_timeLeft; }
    float getTurnSpeed() const { return m_turnSpeed; }
    int32_t getSeaEnd() const { return m_seaEnd; }
    const std::vector<int32_t>& getRoute() const { return m_route; }
    cTutuorialShipButton* getView() const { return m_view.get(); }
    cTaskDealer& getDealer() { return m_dealer; }
    iMovable& getMover() { return m_mover; }

private:
    class cMover final : public iMovable {
    public:
        explicit cMover(cShip& ship) : m_ship(ship) {}
        Vector2 getPosition() const override;
        void setPosition(const Vector2& position) override;
        float getAngle() const override;
        void setAngle(float angle) override;
        float getDeltaYaw() const override { return m_ship.m_deltaYaw; }
        float getTurnDistance() const override { return m_ship.m_turnDistance; }
        float getSpeed(int32_t, int32_t) const override { return m_ship.m_shipSpeed; }

    private:
        cShip& m_ship;
    };

    static void shipClicked(Engine::cButtonPrototype* button);
    void setLook(Engine::cView* view, const std::string& name);

    cViewHandle<cTutuorialShipButton> m_view;
    // Children of the view: used only while the view lives.
    Engine::cPicture* m_shadow = nullptr;
    Engine::cPicture* m_water = nullptr;
    float m_shadowYaw = 0.0f;
    float m_waterYaw = 0.0f;
    float m_timeLeft = 0.0f;
    float m_shipSpeed = 20.0f;
    float m_turnSpeed = 0.0f;
    float m_turnDistance = 10.0f;
    float m_deltaYaw = 0.1f;
    std::vector<int32_t> m_route;
    int32_t m_seaEnd = -1;
    bool m_docked = false;
    float m_targetYaw = 0.0f;
    std::map<std::string, Engine::cState> m_looks;
    bool m_sailing = false;
    int32_t m_shipsCount = 1;
    cTaskDealer m_dealer;
    cMover m_mover{*this};
};
