/*
 * Opens the port, shop and ship menus through one shared handle, so that a single one is open at a
 * time. Each opener asks getOpenMenu first and builds its menu only when the answer is null; show
 * then stores it and starts the fade.
 */
#include "game/interface/tradeMenus.h"

#include "game/interface/portMenu.h"
#include "game/interface/shipMenu.h"
#include "game/interface/shopMenu.h"

cMarketMenu* cTradeMenus::getOpenMenu() const
{
    cMarketMenu* menu = m_open.get();
    // A closing menu counts as gone, so a new one may take its place in the handle while it still
    // fades.
    return menu && !menu->isClosing() ? menu : nullptr;
}

cMarketMenu* cTradeMenus::getShownMenu() const
{
    return m_open.get();
}

// Comes in hidden and fades in; it takes input once it stands.
bool cTradeMenus::show(cMarketMenu* menu)
{
    m_open.reset(menu);
    menu->hide();
    menu->fadeIn();
    menu->enable();
    return true;
}

bool cTradeMenus::openPortMenu(cMarket& port)
{
    return !getOpenMenu() && show(new cPortMenu(port));
}

bool cTradeMenus::openShopMenu(cMarket& shop)
{
    return !getOpenMenu() && show(new cShopMenu(shop));
}

bool cTradeMenus::openShipMenu(cShip& ship)
{
    return !getOpenMenu() && show(new cShipMenu(ship));
}

void useTradeMenus()
{
    static cTradeMenus menus;
}
