// The trade menus as the trading places reach them (tradeMenuSeam.h): each
// opener makes its menu over the level and fades it in. One menu at a time:
// while one is open (not yet closing) no other opens. The program makes
// the one instance at start (useTradeMenus); while it lives the port, the
// shop and the ships open their menus through it.
#pragma once

#include "game/level/viewHandle.h"
#include "game/units/tradeMenuSeam.h"

class cMarketMenu;

class cTradeMenus final : public iTradeMenus {
public:
    cTradeMenus() = default;
    ~cTradeMenus() override = default;

    bool openPortMenu(cMarket& port) override;
    bool openShopMenu(cMarket& shop) override;
    bool openShipMenu(cShip& ship) override;

    // The menu open now, or null.
    cMarketMenu* getOpenMenu() const;
    // The menu shown now, also while it fades out as it closes; null when
    // none is.
    cMarketMenu* getShownMenu() const;

private:
    bool show(cMarketMenu* menu);

    cViewHandle<cMarketMenu> m_open;
};

// The program's trade menus, from now on to the end of the run.
void useTradeMenus();
