/*
 * Keeps a tick picture hidden until asked for, and moves a progress bar to the working man's point
 * plus an offset remembered at loading.
 */
#include "game/units/buildSiteMarks.h"

#include "engine/core/xml.h"
#include "engine/ui/picture.h"
#include "game/level/progressFloatExt.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/level/unitsSeam.h"

cBuildSiteMarks::cBuildSiteMarks(Engine::cView* owner) : m_tick(new Engine::cPicture(owner))
{
    m_tick->hide();
}

void cBuildSiteMarks::load(const Engine::iXmlNode& node, const cProgressFloatExt* bar)
{
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("UpgradeTick", child) && child)
        m_tick->load(*child);
    m_tick->hide();
    // Read before placeBar first moves the bar, since afterwards its position is no longer the
    // layout's offset.
    if (bar)
        m_barOffset = bar->getPosition();
}

void cBuildSiteMarks::showTick()
{
    m_tick->show();
}

void cBuildSiteMarks::hideTick()
{
    m_tick->hide();
}

void cBuildSiteMarks::placeBar(cProgressFloatExt* bar, const iMan* man) const
{
    const cLevel* level = activeLevel();
    if (!bar || !man || !level)
        return;
    const int32_t point = man->getPointIndex();
    if (point < 0 || point >= level->getPointCount())
        return;
    const Vector2& at = level->getPoints()[static_cast<std::size_t>(point)].getPosition();
    // The offset is added in map coordinates, then converted: point (300, 200) with offset (10,
    // -40) gives (310, 160) before scrolling.
    Vector2 place{at.x + m_barOffset.x, at.y + m_barOffset.y};
    mapPointOnScreen(place);
    bar->setPosition(place);
}
