/*
 * Draws a road between two level points as a row of progress-bar tiles and makes it a target that
 * can be hit and destroyed. The end positions are mapped to the screen, layoutRoadTiles() works
 * out the tiles, and layTiles() creates them as copies of a hidden template. Once laid, they are
 * only recoloured by updateView() until clearTiles() or relayTiles() replaces them. Targeting and
 * damage use the same end positions before that mapping, with segmentCircleHit() for roads that
 * merely cross a circle. Removal clears the arcs at both ends before the view is queued for
 * destruction.
 */
#include "game/units/road.h"

#include "engine/core/arch.h"
#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/viewManager.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/savedRecord.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Vector2 midpoint(const Vector2& a, const Vector2& b)
{
    return Vector2{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

constexpr float kShortest = 0.0001f;

} // namespace

// Solves the quadratic for the distances t along the segment at which it meets the circle. Two
// crossings give the middle of the chord, one gives the crossing itself. For a circle of radius 5
// at the origin and a segment from (-10, 0) to (10, 0), t is 15 and 5, so the hit lies at t = 10,
// the origin. Ending the segment at (0, 0) leaves only t = 5 and the hit (-5, 0). A segment wholly
// inside the circle crosses nothing and gives false; hit is then left unchanged.
bool segmentCircleHit(const Vector2& centre, float radius, const Vector2& a, const Vector2& b, Vector2& hit)
{
    const float length = distance(a, b);
    // A segment of no length has no direction to cross the circle along.
    if (!(length > kShortest))
        return false;
    const Vector2 d{(b.x - a.x) / length, (b.y - a.y) / length};
    const Vector2 f{a.x - centre.x, a.y - centre.y};
    const float bq = 2.0f * (f.x * d.x + f.y * d.y);
    const float c = f.x * f.x + f.y * f.y - radius * radius;
    // The direction has length 1, so the quadratic's leading factor is 1 and is left out here and
    // in the roots.
    const float disc = bq * bq - 4.0f * c;
    if (disc < 0.0f)
        return false;
    const float root = std::sqrt(disc);
    const float t1 = (-bq + root) * 0.5f;
    const float t2 = (-bq - root) * 0.5f;
    const bool hit1 = t1 >= 0.0f && t1 <= length;
    const bool hit2 = t2 >= 0.0f && t2 <= length;
    float t = 0.0f;
    if (hit1 && hit2)
        t = (t1 + t2) * 0.5f;
    else if (hit1)
        t = t1;
    else if (hit2)
        t = t2;
    else
        return false;
    hit = Vector2{a.x + d.x * t, a.y + d.y * t};
    return true;
}

// Splits the line into tiles of the given width, the last one partly filled. A length of 100 and a
// width of 40 give ceil(2.5) = 3 tiles, centred 20, 60 and 100 along the line and filled 40, 40
// and 20. A line of almost no length or a width that is not positive gives a layout without tiles.
sRoadTileLayout layoutRoadTiles(const Vector2& from, const Vector2& to, float width)
{
    sRoadTileLayout layout;
    Vector2 d{to.x - from.x, to.y - from.y};
    const float length = std::hypot(d.x, d.y);
    if (length < kShortest || !(width > 0.0f))
        return layout;
    d = Vector2{d.x / length, d.y / length};
    layout.count = static_cast<int32_t>(std::ceil(length / width));
    // Rounding can push d.x slightly past 1 or -1, where acos gives no number, hence the clamp.
    float angle = std::acos(std::clamp(d.x, -1.0f, 1.0f));
    if (d.y > 0.0f)
        angle = -angle;
    angle *= 180.0f / std::numbers::pi_v<float>;
    // A line running to the left would turn the tiles upside down, so they are turned by a further
    // half circle and fill from the other side. A direction down and left at -135 degrees becomes
    // 45 with side 0.
    if (std::fabs(angle) > 90.0f) {
        angle += 180.0f;
        layout.side = 0;
    }
    layout.angle = angle;
    Vector2 centre{from.x + d.x * width * 0.5f, from.y + d.y * width * 0.5f};
    float remaining = length;
    for (int32_t i = 0; i < layout.count; ++i) {
        layout.fills.push_back(std::min(remaining, width));
        layout.centres.push_back(centre);
        remaining -= width;
        centre = Vector2{centre.x + d.x * width, centre.y + d.y * width};
    }
    return layout;
}

cRoad::cRoad(Engine::cView* parent, int32_t p1, int32_t p2)
    : cLevelObject(parent), m_p1(p1), m_p2(p2), m_tileTemplate(new Engine::cProgressFloat(this))
{
    // The template is there to be copied by layTiles() and is not part of the drawn road.
    m_tileTemplate->hide();
}

cRoad::~cRoad() = default;

void cRoad::load(const Engine::iXmlNode& node)
{
    cLevelObject::load(node);
    aTarget::load();
    Engine::iXmlNode* child = nullptr;
    if (node.getChild("TileTemplate", child))
        m_tileTemplate->load(*child);
    m_tileTemplate->hide();
    std::wstring text;
    node.getAttribute(text, L"attack_icon_offset");
    if (!text.empty()) {
        Vector2 offset{0.0f, 0.0f};
        Engine::parseVector2(offset, text);
        setAttackIconOffset(offset);
    }
}

void cRoad::save(Engine::iArch& arch)
{
    // The length is not saved, since restore() works it out again from the two ends.
    savedRecord::sEndsRecord record{m_p1, m_p2};
    savedRecord::transfer(arch, record);
}

void cRoad::restore(Engine::iArch& arch)
{
    // Both ends read before either changes: a short record leaves the road
    // as it was. Ends outside the level give a road of no length.
    savedRecord::sEndsRecord record;
    savedRecord::transfer(arch, record);
    m_p1 = record.p1;
    m_p2 = record.p2;
    recomputeLength();
}

void cRoad::setPoints(int32_t p1, int32_t p2)
{
    m_p1 = p1;
    m_p2 = p2;
    recomputeLength();
}

void cRoad::recomputeLength()
{
    // Without a level, or with an end outside its points, the length is 0, so no point is looked
    // up by a bad index.
    const cLevel* level = activeLevel();
    if (!level || m_p1 < 0 || m_p2 < 0 || m_p1 >= level->getPointCount() || m_p2 >= level->getPointCount()) {
        m_length = 0.0f;
        return;
    }
    m_length = distance(getEndPosition(m_p1), getEndPosition(m_p2));
}

Vector2 cRoad::getEndPosition(int32_t point)
{
    cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return Vector2{0.0f, 0.0f};
    const sPointInfo& info = level->getPoint(point);
    // An arrangement unit on the point moves the road's end to the unit's centre; otherwise the
    // point's own position is used.
    if (auto* unit = dynamic_cast<cArrangementUnit*>(info.getObject()))
        return unit->getCenter();
    return info.getPosition();
}

void cRoad::getColor(DXColor& color)
{
    color = m_tileTemplate->getColor();
}

void cRoad::clearTiles()
{
    for (Engine::cProgressFloat* tile : m_tiles) {
        // Tiles are hidden at once because their destruction is only queued. The list is then
        // emptied so that no pointer to a queued tile is kept, and the cleared flag makes the next
        // updateView() lay new ones.
        tile->hide();
        Engine::cViewManager::queueDestroy(tile, "");
    }
    m_tiles.clear();
    m_tilesLaid = false;
}

void cRoad::layTiles(const Vector2& fromLevel, const Vector2& toLevel, const DXColor& color, bool reverse)
{
    Vector2 from = fromLevel;
    Vector2 to = toLevel;
    if (activeLevel()) {
        // Mapping comes before the layout, so the number of tiles follows the length on the
        // screen. Without a level the positions are used as given.
        mapPointOnScreen(from);
        mapPointOnScreen(to);
    }
    if (reverse)
        to = Vector2{from.x - (to.x - from.x), from.y - (to.y - from.y)};
    const float width = m_tileTemplate->getSize().x;
    const sRoadTileLayout layout = layoutRoadTiles(from, to, width);
    const float alpha = getProgress();
    for (int32_t i = 0; i < layout.count; ++i) {
        auto* tile = new Engine::cProgressFloat(*m_tileTemplate);
        addChild(tile);
        tile->setColor(color);
        tile->setAlpha(alpha);
        tile->setPosition(layout.centres[static_cast<std::size_t>(i)]);
        tile->setAngle(layout.angle);
        tile->setSide(Engine::cBarSide::growingFrom(layout.side == 1 ? Engine::eBarEdge::Left : Engine::eBarEdge::Right));
        tile->setMaxValue(width);
        tile->setValue(layout.fills[static_cast<std::size_t>(i)]);
        tile->show();
        m_tiles.push_back(tile);
    }
    m_tilesLaid = true;
}

void cRoad::relayTiles(float fraction)
{
    clearTiles();
    setAlpha(getProgress());
    const Vector2 from = getEndPosition(m_p1);
    const Vector2 to = getEndPosition(m_p2);
    // The fraction is held between 0 and 1, so the tiles cover the road from point 1 up to its
    // full length: 0.25 lays its first quarter, and 0 lays no tiles.
    const float part = std::clamp(fraction, 0.0f, 1.0f);
    DXColor color;
    getColor(color);
    layTiles(from, Vector2{from.x + (to.x - from.x) * part, from.y + (to.y - from.y) * part}, color, false);
}

void cRoad::updateView(bool hide)
{
    aTarget::updateView(hide);
    if (m_p1 == -1 || m_p2 == -1 || m_p1 == m_p2 || hide) {
        // The parameter hides the method of the same name, so the call needs this->.
        this->hide();
        return;
    }
    DXColor color;
    getColor(color);
    if (!m_tilesLaid) {
        setAlpha(getProgress());
        layTiles(getEndPosition(m_p1), getEndPosition(m_p2), color, false);
    } else {
        for (Engine::cProgressFloat* tile : m_tiles)
            tile->setColor(color);
    }
    show();
}

Vector2 cRoad::getTargetPosition(bool onScreen)
{
    return toTargetSpace(midpoint(getEndPosition(m_p1), getEndPosition(m_p2)), onScreen);
}

Vector2 cRoad::getTargetPoint(const Vector2& reference, float radius, bool onScreen)
{
    const Vector2 a = getEndPosition(m_p1);
    const Vector2 b = getEndPosition(m_p2);
    Vector2 place = midpoint(a, b);
    const bool endOutside = distance(reference, a) > radius || distance(reference, b) > radius;
    // The middle is preferred while it is within the radius. Beyond it, the place where the road
    // crosses the circle is taken, and if there is no crossing the middle stays.
    if (endOutside && distance(reference, place) > radius) {
        Vector2 hit{0.0f, 0.0f};
        if (segmentCircleHit(reference, radius, a, b, hit))
            place = hit;
    }
    return toTargetSpace(place, onScreen);
}

bool cRoad::isInDamageArea(const Vector2& point, float radius)
{
    const Vector2 a = getEndPosition(m_p1);
    const Vector2 b = getEndPosition(m_p2);
    Vector2 hit{0.0f, 0.0f};
    if (segmentCircleHit(point, radius, a, b, hit))
        return true;
    // Catches what the crossing test misses: a road wholly inside the circle, and one of no
    // length.
    return distance(point, midpoint(a, b)) <= radius;
}

void cRoad::destroy()
{
    aTarget::destroy();
    cLevel* level = activeLevel();
    const eLevelObjectType type = getTypeId();
    // These two types are handed to the level by their end points; other types remove themselves
    // and then have the connections updated.
    if (level && (type == eLevelObjectType::Road || type == eLevelObjectType::RoadEnemy)) {
        level->destroyRoad(m_p1, m_p2, type == eLevelObjectType::RoadEnemy, true);
        return;
    }
    removeFromLevel();
    if (level)
        level->updateConnections(false);
}

void cRoad::removeFromLevel()
{
    // A tip pointing at the road would follow a view queued for
    // destruction.
    hideTutorialMark();
    // The road is gone for the game from now on, though its view lives to
    // the end of the tick: nothing may still fly at it.
    releaseBullet();
    hide();
    cLevel* level = activeLevel();
    if (level) {
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(this);
        const int32_t count = level->getPointCount();
        // The arc is stored at both points, so it is cleared in both directions. This comes before
        // the way points refresh their views, so that they no longer find the road there.
        if (m_p1 >= 0 && m_p2 >= 0 && m_p1 < count && m_p2 < count) {
            level->getPoint(m_p1).setArcType(m_p2, 0);
            level->getPoint(m_p2).setArcType(m_p1, 0);
        }
        for (const int32_t point : {m_p1, m_p2})
            if (cLevelObject* wayPoint = level->getWayPointObject(point))
                wayPoint->updateView(false);
    }
    Engine::cViewManager::queueDestroy(this, "");
}
