/*
 * Builds a menu with a single row, in which the ship itself is the market task. No market is
 * passed to the base class, so getMarket() gives null here.
 */
#include "game/interface/shipMenu.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "game/interface/tradeRowButtons.h"
#include "game/tips/tips.h"
#include "game/units/ship.h"
#include "game/widgets/priceList.h"

cShipMenu::cShipMenu(cShip& ship) : cMarketMenu(nullptr)
{
    makeCaptionAndContinue();
    const auto layout = Engine::getResourceManager()->holdXml(kLayoutFile);
    load(*layout);
    auto* button = new cTips<cTutuorialShipMenuButton>(this);
    Engine::loadChild(*layout, "MarketTaskButton", *button);
    auto* price = new cPriceList(this);
    Engine::loadChild(*layout, "PriceList", *price);
    auto* yield = new cPriceList(this);
    Engine::loadChild(*layout, "PriceList", *yield);
    // The button stays where its layout element puts it; both lists are placed relative to it, so
    // it has to be loaded first.
    const Vector2 origin = button->getPosition();
    price->setPosition(Vector2{origin.x + getLeftPriceX(), origin.y + getPriceOffset().y});
    yield->setPosition(Vector2{origin.x + getRightPriceX(), origin.y + getPriceOffset().y});
    addRow(button, price, yield, &ship);
}
