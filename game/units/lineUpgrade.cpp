#include "game/units/lineUpgrade.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "game/level/dataNumbers.h"

#include <memory>
#include <string>

void cLineUpgrade::load(const Engine::iXmlNode& node)
{
    dataNumbers::readNumber(node, L"UpgradeTime", m_upgradeTime);
    dataNumbers::readNumber(node, L"MenAmount", m_menAmount);
    dataNumbers::readNumber(node, L"Capacity", m_capacity);
    dataNumbers::readAmounts(node, m_price);
}

void loadLineUpgrades(const Engine::iXmlNode& node, std::vector<iUpgrade*>& levels)
{
    Engine::iXmlNode* list = nullptr;
    if (!node.getChild("Upgrades", list) || !list)
        return;
    std::vector<std::unique_ptr<iUpgrade>> loaded;
    for (uint32_t i = 0; i < list->getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        if (!list->getChildAt(i, child) || !child)
            continue;
        auto record = std::make_unique<cLineUpgrade>();
        record->load(*child);
        loaded.push_back(std::move(record));
    }
    for (iUpgrade* old : levels)
        delete old;
    levels.clear();
    for (auto& record : loaded)
        levels.push_back(record.release());
}
