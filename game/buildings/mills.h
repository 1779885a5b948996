// The four mills differ only in what one table row gives them: the type
// id, the product, the upgrade plans of levels 1 to 5, the process sound
// played when mining starts ("<key>_<level>") and the award granted when
// the mill reaches its highest level. The food mill also asks for its
// tutorial steps every frame.
#pragma once

#include "game/buildings/mill.h"

#include <array>
#include <cstdint>

struct sMillKind {
    eLevelObjectType type;
    eCargoType product;
    // The plan for level 1; levels 1 to 5 need this plan and the next four.
    eUpgradePlanId firstPlan;
    const char* processSound;
    int32_t award;
};

inline constexpr std::array<sMillKind, 4> kMillKinds{{
    {eLevelObjectType::FoodMill, eCargoType::Food, eUpgradePlanId::FoodMill, "food_process", 0},
    {eLevelObjectType::WoodMill, eCargoType::Wood, eUpgradePlanId::WoodMill, "wood_process", 1},
    {eLevelObjectType::StoneMill, eCargoType::Stone, eUpgradePlanId::StoneMill, "stone_process", 2},
    {eLevelObjectType::IronMill, eCargoType::Iron, eUpgradePlanId::IronMill, "iron_process", 3},
}};

// The row of a mill type; null for any other type.
const sMillKind* findMillKind(eLevelObjectType type);

class cKindMill : public cMill {
public:
    cKindMill(Engine::cView* parent, const sMillKind& kind) : cMill(parent), m_kind(kind) {}

    eLevelObjectType getTypeId() const override { return m_kind.type; }
    int32_t getProductType() override { return static_cast<int32_t>(m_kind.product); }
    int32_t getUpgradePlanId(int32_t level) override;
    void playProcessEffect() override;
    // The mill's step, then the award at the highest level.
    void onWorkerArrived() override;

    const sMillKind& getKind() const { return m_kind; }

private:
    const sMillKind& m_kind;
};

class cFoodMill : public cKindMill {
public:
    explicit cFoodMill(Engine::cView* parent) : cKindMill(parent, kMillKinds[0]) {}
    // The tutorial's steps, then the mill's update.
    void update() override;
};

class cWoodMill : public cKindMill {
public:
    explicit cWoodMill(Engine::cView* parent) : cKindMill(parent, kMillKinds[1]) {}
};

class cStoneMill : public cKindMill {
public:
    explicit cStoneMill(Engine::cView* parent) : cKindMill(parent, kMillKinds[2]) {}
};

class cIronMill : public cKindMill {
public:
    explicit cIronMill(Engine::cView* parent) : cKindMill(parent, kMillKinds[3]) {}
};
