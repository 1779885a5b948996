// One upgrade level of a line that men build on the map (a fence, a bridge
// road): its price, the work time and the number of builders. The list of
// a line's type is read from its "Upgrades" element (loadUpgrades), one
// record per child in document order, so that the first child is level 0.
#pragma once

#include "game/level/buildingsSeam.h"
#include "game/level/graph/resources.h"

#include <cstdint>
#include <vector>

namespace Engine {
class iXmlNode;
}

class cLineUpgrade : public iUpgrade {
public:
    // "UpgradeTime", "MenAmount", "Capacity" and the price; an absent
    // attribute keeps the field's value.
    void load(const Engine::iXmlNode& node);

    const sResources& getPrice() const override { return m_price; }
    float getUpgradeTime() const override { return m_upgradeTime; }
    int32_t getMenAmount() const override { return m_menAmount; }
    int32_t getCapacity() const override { return m_capacity; }

private:
    sResources m_price;
    float m_upgradeTime = 0.0f;
    int32_t m_menAmount = 0;
    int32_t m_capacity = 0;
};

