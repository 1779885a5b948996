// The trade menus as the trading places reach them (tradeMenuSeam.h): each
// opener makes its menu over the level and fades it in. The program makes
// the one instance at start (useTradeMenus); while it lives the port, the
// shop and the ships open their menus through it.
#pragma once

#include "game/units/tradeMenuSeam.h"

class cTradeMenus final : public iTradeMenus {
public:
    cTradeMenus() = default;
    ~cTradeMenus() override = default;

    bool openPortMenu(cMarket& port) override;
    bool openShopMenu(cMarket& shop) override;
    bool openShipMenu(cShip& ship) override;
};

// The program's trade menus, from now on to the end of the run.
void useTradeMenus();
