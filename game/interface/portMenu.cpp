/*
 * Builds a column of trade rows from the port's active tasks. The constructor makes the shared
 * widgets, loads the layout, then creates, places and hands over one row per task; clicks and
 * closing are left to the base class.
 */
#include "game/interface/portMenu.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "game/buildings/market.h"
#include "game/interface/tradeRowButtons.h"
#include "game/tips/tips.h"
#include "game/units/marketTask.h"
#include "game/widgets/priceList.h"

cPortMenu::cPortMenu(cMarket& port) : cMarketMenu(&port)
{
    makeCaptionAndContinue();
    const auto layout = Engine::getResourceManager()->holdXml(kLayoutFile);
    load(*layout);
    Vector2 origin{};
    int32_t row = 0;
    for (cMarketTask* task : port.getActiveTasks()) {
        auto* button = new cTips<cTutuorialPortMenuButton>(this);
        Engine::loadChild(*layout, "MarketTaskButton", *button);
        auto* price = new cPriceList(this);
        Engine::loadChild(*layout, "PriceList", *price);
        auto* yield = new cPriceList(this);
        Engine::loadChild(*layout, "PriceList", *yield);
        // Only the first button's layout place counts; later buttons load the same place and are
        // moved down from it. With origin.y 100 and a step of 80, row 2 stands at 260.
        if (row == 0)
            origin = button->getPosition();
        const float y = origin.y + static_cast<float>(row) * getTaskDy();
        button->setPosition(Vector2{origin.x, y});
        price->setPosition(Vector2{origin.x + getLeftPriceX(), y + getPriceOffset().y});
        yield->setPosition(Vector2{origin.x + getRightPriceX(), y + getPriceOffset().y});
        addRow(button, price, yield, task);
        ++row;
    }
}
