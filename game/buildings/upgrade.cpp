/*
 * Reads one upgrade level from XML and moves its numbers to and from a saved game. Both directions
 * go through sUpgradeRecord and one transfer function, so the saved layout is set in a single
 * place. The mask name and offset are not saved and come from XML alone.
 */
#include "game/buildings/upgrade.h"

#include "engine/core/arch.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"
#include "game/buildings/xmlValues.h"
#include "game/level/savedRecord.h"


void cUpgrade::load(const Engine::iXmlNode& node)
{
    buildingXml::readInt(node, L"UpgradeNumber", m_upgradeNumber);
    buildingXml::readFloat(node, L"UpgradeTime", m_upgradeTime);
    buildingXml::readInt(node, L"MenAmount", m_menAmount);
    buildingXml::readInt(node, L"Capacity", m_capacity);
    std::wstring mask;
    node.getAttribute(mask, L"texture_mask");
    // An absent or empty attribute keeps the mask name already held.
    if (!mask.empty())
        Engine::toUtf8(mask, m_textureMask);
    buildingXml::readVector2(node, L"mask_offset", m_maskOffset);
    dataNumbers::readAmounts(node, m_price);
}

namespace {

// One level of an upgrade list: its number, time, men, capacity and price.
struct sUpgradeRecord {
    int32_t number = 0;
    float time = 0.0f;
    int32_t men = 0;
    int32_t capacity = 0;
    sResources price;
};

void transfer(Engine::iArch& arch, sUpgradeRecord& record)
{
    // This order is the saved layout; a change here must be matched in kRecordSize.
    arch & record.number & record.time & record.men & record.capacity;
    savedRecord::transfer(arch, record.price);
}

} // namespace

void cUpgrade::save(Engine::iArch& arch)
{
    sUpgradeRecord record{m_upgradeNumber, m_upgradeTime, m_menAmount, m_capacity, m_price};
    transfer(arch, record);
}

void cUpgrade::restore(Engine::iArch& arch)
{
    savedRecord::requireBytes(arch, kRecordSize, "cUpgrade::restore()", "an upgrade level");
    // Filled completely before the members are touched, so a throw while reading leaves the level
    // unchanged.
    sUpgradeRecord record;
    transfer(arch, record);
    m_upgradeNumber = record.number;
    m_upgradeTime = record.time;
    m_menAmount = record.men;
    m_capacity = record.capacity;
    m_price = record.price;
}
