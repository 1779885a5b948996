/*
 * Drives two price lists from one set of amounts, switching between a compact price and a straight
 * price with its lack. Amounts go into the price list only; refresh compares them, picks the mode,
 * derives the lack and remembers the mode for placeAt. Callers therefore set the amounts, refresh,
 * and then place.
 */
#include "game/widgets/smartPrice.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "game/widgets/priceList.h"

#include <algorithm>
#include <string>

cSmartPrice::cSmartPrice(Engine::cView* parent) : Engine::cPicture(parent)
{
    // Both lists must exist before load, which reads their elements into them.
    m_priceList = new cPriceList(this);
    m_lackList = new cPriceList(this);
    load(*Engine::getResourceManager()->getXml(kLayoutFile));
}

cSmartPrice::~cSmartPrice() = default;

void cSmartPrice::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
    if (Engine::iXmlNode* child = nullptr; node.getChild("PriceList", child) && child) {
        m_priceList->load(*child);
        m_priceList->hide();
        // Kept because placeAt moves the list and refresh replaces its offset; the values from the
        // layout file would otherwise be lost.
        m_pricePosition = m_priceList->getPosition();
        m_priceOffset = m_priceList->getOffset();
    }
    if (Engine::iXmlNode* child = nullptr; node.getChild("LackList", child) && child) {
        m_lackList->load(*child);
        m_lackList->hide();
        m_lackPosition = m_lackList->getPosition();
    }
    std::wstring text;
    Engine::parseVector2(m_lackModePosition, node.getAttribute(text, L"lack_mode_position"));
    Engine::parseVector2(m_lackModeOffset, node.getAttribute(text, L"lack_mode_offset"));
}

void cSmartPrice::setRequired(int32_t kind, int32_t amount)
{
    m_priceList->setRequired(kind, amount);
}

void cSmartPrice::setAvailable(int32_t kind, int32_t amount)
{
    m_priceList->setAvailable(kind, amount);
}

// The lack is set as both required and available, so its entries draw in the enabled colour.
// Required 50 with 30 available gives 20 and 20; a surplus is clamped to 0.
void cSmartPrice::updateLack()
{
    for (int32_t i = 0; i < m_priceList->getCount(); ++i) {
        const int32_t lack = std::max(0, m_priceList->getRequired(i) - m_priceList->getAvailable(i));
        m_lackList->setRequired(i, lack);
        m_lackList->setAvailable(i, lack);
    }
    m_lackList->refresh();
}

void cSmartPrice::refresh()
{
    if (m_priceList->isAffordable()) {
        // Mode and offset have to be set before the list's refresh, which lays the entries out
        // from them.
        m_priceList->setCompact(true);
        m_priceList->setOffset(m_priceOffset);
        m_affordable = true;
        m_priceList->refresh();
        m_priceList->show();
        m_lackList->hide();
        return;
    }
    m_priceList->setCompact(false);
    m_priceList->setOffset(m_lackModeOffset);
    m_affordable = false;
    m_priceList->refresh();
    updateLack();
    m_priceList->show();
    m_lackList->show();
}

void cSmartPrice::placeAt(const Vector2& point)
{
    // The quadrant this stores in the price list is replaced by the placeNearCursor call below,
    // which works from the shifted point.
    setPosition(m_priceList->calcPlacement(point));
    const Vector2& place = m_affordable ? m_pricePosition : m_lackModePosition;
    m_priceList->placeNearCursor({point.x + place.x, point.y + place.y});
    m_lackList->placeNearCursor({point.x + m_lackPosition.x, point.y + m_lackPosition.y});
}
