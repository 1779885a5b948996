/*
 * Adds a background picture with an optional text line to a price list. load prepares both and
 * hides the background, refresh shows it only while an entry is visible, and placeNearCursor flips
 * it to suit the quadrant the list was placed in.
 */
#include "game/widgets/upgradePrice.h"

#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"

cUpgradePrice::cUpgradePrice(Engine::cView* parent) : cPriceList(parent)
{
    m_background = new Engine::cPicture(this);
}

cUpgradePrice::~cUpgradePrice() = default;

void cUpgradePrice::load(const Engine::iXmlNode& node)
{
    cPriceList::load(node);
    if (Engine::iXmlNode* child = nullptr; node.getChild("Background", child) && child)
        m_background->load(*child);
    m_background->hide();
    // Kept apart because placeNearCursor overwrites the picture's size; mirroring starts from this
    // one each time, so signs do not pile up.
    m_backgroundSize = m_background->getSize();
    if (Engine::iXmlNode* child = nullptr; node.getChild("Text", child) && child) {
        m_text = new Engine::cTextLine(m_background);
        m_text->load(*child);
    }
}

void cUpgradePrice::refresh()
{
    cPriceList::refresh();
    if (countVisible() > 0)
        m_background->show();
    else
        m_background->hide();
}

Vector2 cUpgradePrice::mirroredSize(const Vector2& size, int32_t quadrant)
{
    switch (quadrant) {
    case 0:
        return {size.x, -size.y};
    case 1:
        return {-size.x, -size.y};
    case 3:
        return {-size.x, size.y};
    default:
        return size;
    }
}

void cUpgradePrice::placeNearCursor(const Vector2& point)
{
    cPriceList::placeNearCursor(point);
    m_background->setSize(mirroredSize(m_backgroundSize, getQuadrant()));
}
