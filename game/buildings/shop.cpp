/*
 * Fills the market with plain trades that need no ship and leaves running them to the market's
 * update. This code adds the tutorial's requests, the deal count and the menu.
 */
#include "game/buildings/shop.h"

#include "game/level/levelStatistics.h"
#include "game/level/level.h"
#include "game/level/tutorialGate.h"
#include "game/units/marketTask.h"
#include "game/units/tradeMenuSeam.h"

cShop::cShop(Engine::cView* parent) : cMarket(parent) {}

cMarketTask* cShop::createTask()
{
    return new cMarketTask(this, this);
}

void cShop::update()
{
    // The requests come before the market's update, so they do not depend on what it does; without
    // a tutorial they are skipped.
    if (iTutorialManager* tutorial = getTutorialManager()) {
        tutorial->tryStep({.step = eTutorialStep::ShopFoodMillPlan, .kind = eTipKind::Action, .target = this});
        tutorial->tryStep({.step = eTutorialStep::ShopWarehousePlan, .kind = eTipKind::Action, .target = this});
        tutorial->tryStep({.step = eTutorialStep::ShopArrow, .kind = eTipKind::Arrow, .target = this});
        tutorial->tryStep({.step = eTutorialStep::ShopTrade, .kind = eTipKind::Action, .target = this});
        tutorial->tryStep({.step = eTutorialStep::ShopIdolPlan, .kind = eTipKind::Action, .target = this});
    }
    cMarket::update();
}

void cShop::restore(Engine::iArch& arch)
{
    cMarket::restore(arch);
    // The tasks follow the market's part in the archive, so the two reads cannot change places.
    restoreTasks(arch);
}

void cShop::loadLevelNode(const Engine::iXmlNode& node)
{
    cMarket::loadLevelNode(node);
    loadTasks(node);
}

void cShop::countDeal()
{
    if (cLevel* level = activeLevel())
        level->countStatistic(eLevelStatistic::ShopDeals);
}

bool cShop::openMenu()
{
    iTradeMenus* menus = getTradeMenus();
    // False also when there are no menus to open.
    return menus && menus->openShopMenu(*this);
}
