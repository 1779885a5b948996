// What the trading places ask of the level interface above them: the port
// and the shop open their trade menus when the player clicks them, and a
// ship its own menu. The interface registers its implementation while it
// lives; with none there is no menu to open and the click does nothing.
//
// Each opener makes the menu and fades it in over the level; it answers
// whether a menu opened, so that the caller pauses the level only then.
#pragma once

#include "engine/core/serviceHooks.h"

class cMarket;
class cShip;

class iTradeMenus : public Engine::cServiceHook<iTradeMenus> {
public:
    virtual bool openPortMenu(cMarket& port) = 0;
    virtual bool openShopMenu(cMarket& shop) = 0;
    virtual bool openShipMenu(cShip& ship) = 0;

protected:
    virtual ~iTradeMenus() = default;
};

// Null while no trade menus can be opened.
inline iTradeMenus* getTradeMenus()
{
    return iTradeMenus::get();
}
