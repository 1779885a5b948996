// The shop's trade menu ("GameLogic/ShopMenu.xml"). The shop sells two
// kinds of thing: trades, goods for goods, shown as rows like the port's
// from "first_button_position" down by "task_dy"; and upgrade plans (a
// trade whose product is a plan id, 1 to 33), shown as one row of picture
// buttons centred on the "UpgradeTaskButton" position, "upgrade_tasks_
// distance" apart, each with its price at "upgrade_price_offset" from it.
//
// Row elements: "MarketTaskButtonOne" (a trade offered once),
// "MarketTaskButtonMany" (a trade that repeats), "SrcPriceList" (prices of
// trades and plans), "DstPriceList" (yields of trades), "UpgradeTaskButton"
// (a plan's button), and "States": one child per plan id in id order
// (child k for plan k + 1), all of one element name, with the plan
// button's look and its "Tip". A plan without its child keeps the look of
// "UpgradeTaskButton".
#pragma once

#include "game/interface/marketMenu.h"

#include <cstdint>

namespace Engine {
class iXmlNode;
}
class cTradeRowButton;

class cShopMenu : public cMarketMenu {
public:
    static constexpr const char* kLayoutFile = "GameLogic/ShopMenu.xml";

    explicit cShopMenu(cMarket& shop);

private:
    void applyPlanState(const Engine::iXmlNode& layout, cTradeRowButton& button, int32_t productId);
};
