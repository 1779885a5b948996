// A ship's trade menu ("GameLogic/ShipMenu.xml"): one row, the ship's own
// trade, its button where the layout puts it. Row elements as the port
// menu's.
#pragma once

#include "game/interface/marketMenu.h"

class cShip;

class cShipMenu : public cMarketMenu {
public:
    static constexpr const char* kLayoutFile = "GameLogic/ShipMenu.xml";

    explicit cShipMenu(cShip& ship);
};
