// The shop: the market whose tasks are plain trades, goods for goods or
// money, and sales of upgrade plans. A plan bought here is counted in the
// player's profile ("Product" + its id) and lasts across levels; the
// buildings that need it for a level can then rise to that level.
//
// At the level's start every plan its shop sells counts 0 for the player,
// whatever he bought before: a plan on sale in a level is bought in that
// level.
//
// Made by the object factory as cTips<cShop> (type 17, "GameLogic/Shop.xml").
#pragma once

#include "game/buildings/market.h"

class cShop : public cMarket {
public:
    explicit cShop(Engine::cView* parent);

    eLevelObjectType getTypeId() const override { return eLevelObjectType::Shop; }
    // The tutorial's requests (also while paused), then the market's.
    void update() override;
    // The building's record, the tasks, the ordered flag.
    void restore(Engine::iArch& arch) override;
    // "Ordered", then "Tasks".
    void loadLevelNode(const Engine::iXmlNode& node) override;
    // The level's shop-deal counter.
    void countDeal() override;
    // The shop menu of the level interface.
    bool openMenu() override;
    void rescheduleShip(cMarketTask*) override {}

protected:
    cMarketTask* createTask() override;
};
