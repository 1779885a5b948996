#include "game/buildings/upgrade.h"

#include "engine/core/arch.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"
#include "game/buildings/xmlValues.h"

#include <memory>

void cUpgrade::load(const Engine::iXmlNode& node)
{
    buildingXml::readInt(node, L"UpgradeNumber", m_upgradeNumber);
    buildingXml::readFloat(node, L"UpgradeTime", m_upgradeTime);
    buildingXml::readInt(node, L"MenAmount", m_menAmount);
    buildingXml::readInt(node, L"Capacity", m_capacity);
    std::wstring mask;
    node.getAttribute(mask, L"texture_mask");
    if (!mask.empty())
        Engine::toUtf8(mask, m_textureMask);
    buildingXml::readVector2(node, L"mask_offset", m_maskOffset);
    dataNumbers::readAmounts(node, m_price);
}

void cUpgrade::save(Engine::iArch& arch)
{
    arch & m_upgradeNumber;
    arch & m_upgradeTime;
    arch & m_menAmount;
    arch & m_capacity;
    for (int32_t& amount : m_price.amounts)
        arch & amount;
}

void cUpgrade::restore(Engine::iArch& arch)
{
    const int64_t remaining = arch.getRemaining();
    if (remaining != -1 && remaining < kRecordSize)
        throw std::string("cUpgrade::restore(): the record holds ") + std::to_string(remaining)
            + " bytes, fewer than the " + std::to_string(kRecordSize) + " of an upgrade level";
    int32_t number = 0;
    float time = 0.0f;
    int32_t men = 0;
    int32_t capacity = 0;
    sResources price;
    arch & number;
    arch & time;
    arch & men;
    arch & capacity;
    for (int32_t& amount : price.amounts)
        arch & amount;
    m_upgradeNumber = number;
    m_upgradeTime = time;
    m_menAmount = men;
    m_capacity = capacity;
    m_price = price;
}

void loadUpgradeList(const Engine::iXmlNode& node, std::vector<iUpgrade*>& levels, cUpgrade* (*make)())
{
    Engine::iXmlNode* list = nullptr;
    if (!node.getChild("Upgrades", list) || !list)
        return;
    std::vector<std::unique_ptr<iUpgrade>> loaded;
    for (uint32_t i = 0; i < list->getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        if (!list->getChildAt(i, child) || !child)
            continue;
        std::unique_ptr<cUpgrade> record(make());
        record->load(*child);
        loaded.push_back(std::move(record));
    }
    for (iUpgrade* old : levels)
        delete old;
    levels.clear();
    for (auto& record : loaded)
        levels.push_back(record.release());
}
