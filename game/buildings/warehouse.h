// The warehouse: the upgradable building that stores the level's goods.
// Mills send their products to it, upgrades take their cargo from it, and
// its level sets how much it can hold: the storage's capacity is always the
// current level's "Capacity" (money is never limited). It shows its fill as
// a goods picture that grows in steps ("cargo_1", "cargo_2", ... from its
// looks), plays the new-product effect whenever goods arrive, and offers
// its next level with the capacity gain on its upgrade button.
//
// Goods above the capacity leave when a level is lost: one item at a time
// in the cycle food, wood, stone, iron; money stays. When a finished level
// holds less, as many items as the goods exceed it leave the way a thief
// takes them: money first, each kind emptied before the next.
//
// A built warehouse grows only through its upgrade badge: the building
// itself takes clicks only while it is to be built.
//
// Made by the object factory as cTips<Engine::cStorage<cWarehouse,0>>, so
// that it is one of the level's warehouses and has an information panel.
// The saved record is the upgradable building's.
#pragma once

#include "game/buildings/upgradableBuilding.h"

#include <cstdint>

namespace Engine {
class cPicture;
}

class cWarehouse : public cUpgradableBuilding {
public:
    static constexpr const char* kNewProductEffect = "Effects/NewProductEffect.xml";
    static constexpr const char* kCapacityError = "Warehouse capacity is less than amount of resources";
    static constexpr const char* kCapacityErrorCaption = "Error in Warehouse settings";
    static constexpr int32_t kAward = 4;

    explicit cWarehouse(Engine::cView* parent);
    ~cWarehouse() override;

    eLevelObjectType getTypeId() const override { return eLevelObjectType::Warehouse; }
    // Plans 21 to 25 for levels 1 to 5.
    int32_t getUpgradePlanId(int32_t level) override;
    std::optional<eTutorialStep> getTutorialStepId() override { return eTutorialStep::WarehouseUpgradeButton; }

    // "Upgrades", "Goods", "cargo_levels_amount".
    void load(const Engine::iXmlNode& node) override;
    void update() override;
    void init() override;
    // The settings check: goods above the level's capacity are reported,
    // and the level goes on loading with them.
    void loadLevelNode(const Engine::iXmlNode& node) override;
    void updateView(bool hide) override;

    int32_t addCargo(int32_t kind, int32_t n) override;
    int32_t takeCargo(int32_t kind, int32_t n) override;
    bool hasFreeSpace() const override;

    void onWorkerArrived() override;
    bool damage(int32_t amount) override;
    void finishUpgrade() override;

    void getCargoInfo(sTipInfo& info) override;
    void getPriceInfo(sTipInfo& info) override;

    // The current level's capacity.
    int32_t getCapacity();
    // The fill-state picture.
    void updateGoods();

    Engine::cPicture* getGoodsPicture() const { return m_goods; }
    int32_t getFreeSpaceCount() const { return m_freeSpace; }

private:
    int32_t storedGoods() const { return getCargo().getTotal(false); }
    void refreshFreeSpace() const;

    mutable int32_t m_freeSpace = 0;
    Engine::cPicture* m_goods;
    int32_t m_cargoLevelsAmount = 0;
};
