// One level of an upgradable thing: what it is at that level (capacity,
// click mask) and what raising it to the next level costs (price, men,
// time). The list of an owner is read from its "Upgrades" element, one
// record per child in the order the children come, so that the first
// child is level 0 and the last the highest level; the record at index
// = level is the current one (loadUpgrades<T>, upgradableUnit.h, reads it
// for every kind of record). Nothing sorts or checks the list.
//
// The saved record: upgrade number (int32), upgrade time (float), men
// amount (int32), capacity (int32), then the price as five int32 in cargo
// order (money, food, wood, stone, iron): 36 bytes. The mask fields are
// not saved.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/level/buildingsSeam.h"
#include "game/level/graph/resources.h"
#include "game/level/upgradableUnit.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class iArch;
class iXmlNode;
} // namespace Engine

class cUpgrade : public iUpgrade {
public:
    static constexpr int32_t kRecordSize = 36;

    cUpgrade() = default;
    ~cUpgrade() override = default;

    // "UpgradeNumber", "UpgradeTime", "MenAmount", "Capacity",
    // "texture_mask", "mask_offset", then the price ("Money", "Stone",
    // "Wood", "Iron", "Food"); an absent attribute keeps the field's value.
    virtual void load(const Engine::iXmlNode& node);
    virtual void setCapacity(int32_t capacity) { m_capacity = capacity; }

    const sResources& getPrice() const override { return m_price; }
    float getUpgradeTime() const override { return m_upgradeTime; }
    int32_t getMenAmount() const override { return m_menAmount; }
    int32_t getCapacity() const override { return m_capacity; }

    int32_t getUpgradeNumber() const { return m_upgradeNumber; }
    const std::string& getTextureMask() const { return m_textureMask; }
    const Vector2& getMaskOffset() const { return m_maskOffset; }

    void save(Engine::iArch& arch);
    // Reads the whole record before it changes anything; a record shorter
    // than 36 bytes throws and leaves this one as it was.
    void restore(Engine::iArch& arch);

private:
    int32_t m_upgradeNumber = 0;
    float m_upgradeTime = 0.0f;
    int32_t m_menAmount = 0;
    int32_t m_capacity = 0;
    std::string m_textureMask;
    Vector2 m_maskOffset{0.0f, 0.0f};
    sResources m_price;
};
