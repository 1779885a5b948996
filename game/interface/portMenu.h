// The port's trade menu ("GameLogic/PortMenu.xml"): one row per ship the
// port offers now, from the first row button's place down by "task_dy".
// Row elements: "MarketTaskButton" (the buy button, with its "Tip") and
// "PriceList" (both the price and the yield lists).
#pragma once

#include "game/interface/marketMenu.h"

class cPortMenu : public cMarketMenu {
public:
    static constexpr const char* kLayoutFile = "GameLogic/PortMenu.xml";

    explicit cPortMenu(cMarket& port);
};
