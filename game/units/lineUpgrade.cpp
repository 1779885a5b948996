/*
 * Fills one upgrade level from its XML element: three numbers by attribute name, then the price
 * through the shared amounts reader.
 */
#include "game/units/lineUpgrade.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "game/level/dataNumbers.h"

#include <string>

void cLineUpgrade::load(const Engine::iXmlNode& node)
{
    dataNumbers::readNumber(node, L"UpgradeTime", m_upgradeTime);
    dataNumbers::readNumber(node, L"MenAmount", m_menAmount);
    dataNumbers::readNumber(node, L"Capacity", m_capacity);
    dataNumbers::readAmounts(node, m_price);
}
