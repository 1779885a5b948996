#include "game/interface/tradeMenus.h"

#include "game/interface/portMenu.h"
#include "game/interface/shipMenu.h"
#include "game/interface/shopMenu.h"

namespace {

// Comes in hidden and fades in; it takes input once it stands.
bool fadeInMenu(cMarketMenu* menu)
{
    menu->hide();
    menu->fadeIn();
    menu->enable();
    return true;
}

} // namespace

bool cTradeMenus::openPortMenu(cMarket& port)
{
    return fadeInMenu(new cPortMenu(port));
}

bool cTradeMenus::openShopMenu(cMarket& shop)
{
    return fadeInMenu(new cShopMenu(shop));
}

bool cTradeMenus::openShipMenu(cShip& ship)
{
    return fadeInMenu(new cShipMenu(ship));
}

void useTradeMenus()
{
    static cTradeMenus menus;
}
