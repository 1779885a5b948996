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
    if (iTutorialManager* tutorial = getTutorialManager()) {
        const Vector2 none{0.0f, 0.0f};
        tutorial->tryStep(9, eTutorialTipKind::Action, this, true, none, false);
        tutorial->tryStep(16, eTutorialTipKind::Action, this, true, none, false);
        tutorial->tryStep(20, eTutorialTipKind::Arrow, this, true, none, false);
        tutorial->tryStep(21, eTutorialTipKind::Action, this, true, none, false);
        tutorial->tryStep(25, eTutorialTipKind::Action, this, true, none, false);
    }
    cMarket::update();
}

void cShop::restore(Engine::iArch& arch)
{
    cMarket::restore(arch);
    restoreTasks(arch);
}

void cShop::loadLevelNode(const Engine::iXmlNode& node)
{
    cMarket::loadLevelNode(node);
    loadTasks(node);
}

void cShop::countDeal()
{
    if (cLevel* map = ::getLevel())
        ++map->getLevelStatistics()[eLevelStatistic::ShopDeals];
}

bool cShop::openMenu()
{
    iTradeMenus* menus = getTradeMenus();
    return menus && menus->openShopMenu(*this);
}
