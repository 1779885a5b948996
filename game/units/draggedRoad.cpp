#include "game/units/draggedRoad.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "game/level/levelScreen.h"
#include "game/level/dataNumbers.h"

#include <algorithm>

cDraggedRoad::cDraggedRoad(Engine::cView* parent) : cRoad(parent)
{
    hide();
}

void cDraggedRoad::load(const Engine::iXmlNode& node)
{
    cRoad::load(node);
    dataNumbers::readNumber(node, L"alfa_param", m_alfaParam);
}

void cDraggedRoad::setSrcPoint(int32_t point, int32_t)
{
    setPoints(point, getP2());
    m_start = cRoad::getEndPosition(point);
}

void cDraggedRoad::setEndPosition(const Vector2& screenPoint)
{
    m_end = Vector2{screenPoint.x + levelScrollOffset(), screenPoint.y};
}

void cDraggedRoad::updateView(bool hide)
{
    if (getP1() == -1 || hide) {
        this->hide();
        return;
    }
    // Laid from level positions, which the tiles take to the screen with
    // the map's scroll of this moment. The road itself is shown by the
    // level when the drag starts, and hidden by a way point that shows its
    // own plan instead: its tiles follow it.
    cRoad::clearTiles();
    DXColor color;
    getColor(color);
    layTiles(m_start, m_end, color, false);
}

void cDraggedRoad::getColor(DXColor& color)
{
    cRoad::getColor(color);
    color.a = std::clamp(m_alfaParam, 0.0f, 1.0f);
}
