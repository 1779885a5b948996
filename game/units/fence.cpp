/*
 * Lays a fence's tiles along the line between two map points and raises them while the fence is
 * built. updateView lays tiles when the tiles-built flag is down, but leaves them alone during
 * building. m_grownHeight ties layout to growth: new fence and tower tiles take it as their
 * height, so it has to be set before layFenceTiles runs. Building goes through startBuilding, then
 * updateBuilding for each time step, then finishUpgrade, after which updateView may lay tiles
 * again.
 */
#include "game/units/fence.h"

#include "engine/core/converters.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xml.h"
#include "engine/ui/viewManager.h"
#include "game/level/arrangementUnit.h"
#include "game/level/buildingsSeam.h"
#include "game/level/fenceGates.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/units/road.h"
#include "game/widgets/simpleEffect.h"
#include "game/level/dataNumbers.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Below this length a line counts as a point and gets no row of tiles, because its direction is
// found by dividing by the length.
constexpr float kShortest = 0.0001f;
// The least half length a built tile takes along its line: a line seen
// end-on projects its tiles to nothing, and would otherwise be filled with
// countless tiles.
constexpr float kLeastHalfTile = 4.0f;

float length(const Vector2& v)
{
    return std::hypot(v.x, v.y);
}

Vector2 midpoint(const Vector2& a, const Vector2& b)
{
    return Vector2{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
}

Vector2 toMap(Vector2 point)
{
    if (activeLevel())
        mapPointOnScreen(point);
    return point;
}

// A node without this child leaves the prototype as constructed. It ends hidden either way, since
// only its copies are shown.
void loadTile(const Engine::iXmlNode& node, const char* name, cTipsTileButton& tile)
{
    Engine::iXmlNode* child = nullptr;
    if (node.getChild(name, child) && child)
        tile.load(*child);
    tile.hideTipWidgets();
    tile.hide();
}

} // namespace

cFence::cFence(Engine::cView* parent, int32_t p1, int32_t p2)
    : cLineUnit(parent, p1, p2), m_placeTile(nullptr), m_fenceTile(nullptr), m_tower(nullptr)
{
    m_placeTile = new cTipsTileButton(this);
    m_fenceTile = new cFieldTipsTileButton(this);
    m_tower = new cFieldTipsTileButton(this);
    for (cTileButton* prototype : {static_cast<cTileButton*>(m_placeTile), static_cast<cTileButton*>(m_fenceTile),
                                   static_cast<cTileButton*>(m_tower)})
        prototype->hide();
}

cFence::~cFence() = default;

// ---- settings ------------------------------------------------------------

void cFence::load(const Engine::iXmlNode& node)
{
    cLineUnit::load(node);
    loadTile(node, "TileFence", *m_fenceTile);
    loadTile(node, "TileFencePlace", *m_placeTile);
    // Read once the place tile has its settings; setTilesState puts this colour on fence tiles and
    // towers too.
    m_tileColor = m_placeTile->getColor();
    std::wstring text;
    node.getAttribute(text, L"disabled_color");
    if (!text.empty())
        Engine::parseColor(m_disabledColor, text);
    loadTile(node, "FenceTower", *m_tower);
    dataNumbers::readNumber(node, L"default_building_time", m_defaultBuildingTime);
}

void cFence::init()
{
    cLevelObject::init();
    if (getLevel() == 0)
        m_grownHeight = 0.0f;
}

// ---- the level around it ---------------------------------------------------

iWayPoint* cFence::wayPointAt(int32_t point)
{
    const cLevel* level = activeLevel();
    return level ? dynamic_cast<iWayPoint*>(level->getWayPointObject(point)) : nullptr;
}

iFenceGates* cFence::gatesAt(int32_t point)
{
    const cLevel* level = activeLevel();
    return level ? dynamic_cast<iFenceGates*>(level->getWayPointObject(point)) : nullptr;
}

// No level or an index out of range gives the origin. With two such ends the length is 0, so
// layPlaceTiles clears the old tiles and lays none.
Vector2 cFence::endPosition(int32_t point)
{
    cLevel* level = activeLevel();
    if (!level || point < 0 || point >= level->getPointCount())
        return Vector2{0.0f, 0.0f};
    cLevelObject* wayPoint = nullptr;
    if (auto* unit = dynamic_cast<cArrangementUnit*>(level->getPointObjects(point, wayPoint)))
        return unit->getCenter();
    return level->getPoint(point).getPosition();
}

// ---- tiles -----------------------------------------------------------------

cTileButton* cFence::createPlaceTile()
{
    return new cTipsTileButton(*m_placeTile);
}

cTileButton* cFence::createFenceTile()
{
    auto* tile = new cFieldTipsTileButton(*m_fenceTile);
    const Vector3 scale = tile->getScale();
    // The height comes from the growth, not the prototype: 0 when building starts, the prototype's
    // own when updateView lays a built fence.
    tile->setScale(Vector3{scale.x, m_grownHeight, scale.z});
    return tile;
}

cTileButton* cFence::createTowerTile()
{
    auto* tile = new cFieldTipsTileButton(*m_tower);
    const Vector3 scale = tile->getScale();
    tile->setScale(Vector3{scale.x, m_grownHeight, scale.z});
    return tile;
}

void cFence::updateLayout()
{
    layPlaceTiles(endPosition(getPoint1()), endPosition(getPoint2()));
}

void cFence::layPlaceTiles(Vector2 from, Vector2 to)
{
    removeTiles(m_tiles);
    const float tileLength = m_placeTile->getSize().x;
    const Vector2 segment{to.x - from.x, to.y - from.y};
    const float total = length(segment);
    if (total < kShortest)
        return;
    const Vector2 d{segment.x / total, segment.y / total};
    const Vector2 centre = toMap(Vector2{from.x + d.x * total * 0.5f, from.y + d.y * total * 0.5f});
    // Rounded down so that the row does not overrun the line. A length of 100 with tiles of 30
    // gives 3 tiles and a row of 90; with the centre at 50 their middles fall at 20, 50 and 80,
    // leaving 5 free at each end. A tile length of 0 gives no tiles instead of a division by zero.
    const int32_t count = tileLength > 0.0f ? static_cast<int32_t>(std::floor(total / tileLength)) : 0;
    const float height = m_placeTile->getSize().y;
    placeOverSegment(centre, Vector2{total, height}, Engine::getAngleDegrees(d.x, d.y));
    const float row = static_cast<float>(count) * tileLength;
    Vector2 position{centre.x - d.x * row * 0.5f + d.x * tileLength * 0.5f,
                     centre.y - d.y * row * 0.5f + d.y * tileLength * 0.5f};
    const float degrees = Engine::getAngleDegrees(d.x, d.y);
    float remaining = total;
    for (int32_t i = 0; i < count; ++i) {
        cTileButton* tile = createPlaceTile();
        tile->setPosition(position);
        tile->setAngle(degrees);
        const float width = std::min(tileLength, remaining);
        tile->setSize(Vector2{width, height});
        remaining -= width;
        const float step = std::min(tileLength, remaining);
        position = Vector2{position.x + d.x * step, position.y + d.y * step};
        tile->show();
        m_tiles.push_back(tile);
    }
}

void cFence::layFenceTiles()
{
    cLevel* level = activeLevel();
    if (!level || !hasValidEnds()) {
        hide();
        return;
    }
    removeTiles(m_tiles);
    Vector2 a = toMap(level->getPoint(getPoint1()).getPosition());
    Vector2 b = toMap(level->getPoint(getPoint2()).getPosition());
    Vector2 segment{b.x - a.x, b.y - a.y};
    float total = length(segment);
    if (total < kShortest)
        return;
    Vector2 d{segment.x / total, segment.y / total};
    placeOverSegment(midpoint(a, b), Vector2{total, getSize().y}, Engine::getAngleDegrees(d.x, d.y));

    const float pitch = m_fenceTile->getPitch();
    // The pitch stretches the vertical part of the direction before the angle is taken. At pitch 0
    // the factor is 1 and the yaw is the line's plain angle; at 30 degrees the factor is 1.5.
    const float yaw = std::atan2((std::sin(pitch) + 1.0f) * d.y, d.x);
    const float halfTile =
        std::max(Engine::projectLength(m_fenceTile->getSize().x * 0.5f, yaw, pitch, 1.0f), kLeastHalfTile);
    // A free end gets a tower; an end inside a line leaves room for its
    // gates.
    const auto endAt = [&](int32_t point, Vector2& end, float inward) {
        const iWayPoint* wayPoint = wayPointAt(point);
        const int32_t arcs = wayPoint ? wayPoint->getFenceArcCount() : 0;
        // Any count but 1 or 2, or a missing way point, leaves the end in place without a tower.
        if (arcs == 1) {
            cTileButton* tower = createTowerTile();
            tower->setPosition(end);
            tower->setYaw(yaw);
            tower->show();
            m_tiles.push_back(tower);
        } else if (arcs == 2) {
            // d runs from the first end to the second, so inward is 1 for one and -1 for the other
            // and both move towards the middle. A projected gate distance of 40 gives 30: on a
            // level line, ends at 100 and 300 become 130 and 270.
            const float back = Engine::projectLength(wayPoint->getDistanceToGates(), yaw, pitch, 1.0f) - 10.0f;
            end = Vector2{end.x + d.x * back * inward, end.y + d.y * back * inward};
        }
    };
    endAt(getPoint1(), a, 1.0f);
    endAt(getPoint2(), b, -1.0f);

    segment = Vector2{b.x - a.x, b.y - a.y};
    total = length(segment);
    if (total < kShortest)
        return;
    d = Vector2{segment.x / total, segment.y / total};
    const Vector2 centre = midpoint(a, b);
    // Half lengths are compared, so each tile takes 2 * halfTile. A length of 100 with a half tile
    // of 12 gives 4 tiles and a row of 96; with the centre at 50 their middles fall at 14, 38, 62
    // and 86.
    const int32_t count = halfTile > 0.0f ? static_cast<int32_t>(std::floor((total * 0.5f) / halfTile)) : 0;
    const float row = static_cast<float>(count) * 2.0f * halfTile;
    Vector2 position{centre.x - d.x * row * 0.5f + d.x * halfTile, centre.y - d.y * row * 0.5f + d.y * halfTile};
    for (int32_t i = 0; i < count; ++i) {
        cTileButton* tile = createFenceTile();
        tile->setPosition(position);
        tile->setYaw(yaw);
        position = Vector2{position.x + d.x * 2.0f * halfTile, position.y + d.y * 2.0f * halfTile};
        tile->show();
        m_tiles.push_back(tile);
    }
    show();
}

void cFence::setTilesState(int32_t state)
{
    for (cTileButton* tile : m_tiles) {
        tile->setFlag(isClickable());
        tile->applyButtonState(static_cast<Engine::eButtonState>(state));
        tile->setColor(m_tileColor);
    }
}

// ---- view ------------------------------------------------------------------

void cFence::updateView(bool hideIt)
{
    aTarget::updateView(hideIt);
    if (!hasValidEnds() || hideIt) {
        hide();
        updateTip();
        return;
    }
    // Laying here would replace the rising tiles, at level 0 with place tiles and at level 1 with
    // full-height ones.
    if (m_building)
        return;
    if (!getTilesBuilt()) {
        if (getLevel() == 0) {
            refreshEndWayPoints();
            updateLayout();
        } else if (getLevel() == 1) {
            // Comes before the layout, which reads the end way points' fence arcs to choose
            // between a tower and room for gates.
            refreshEndWayPoints();
            m_grownHeight = m_fenceTile->getScale().y;
            layFenceTiles();
        }
        show();
        setTilesBuilt(true);
    }
    updateTip();
}

// ---- growth ----------------------------------------------------------------

void cFence::startBuilding(float time)
{
    m_grownHeight = 0.0f;
    if (!(time > 0.0f))
        time = m_defaultBuildingTime;
    // The data may give a default of 0 or less: the growth still ends.
    if (!(time > kShortestBuildingTime))
        time = kShortestBuildingTime;
    // Scale per second: a prototype height of 1 over 4 seconds gives 0.25, so a step of 0.5
    // seconds adds 0.125.
    m_growthSpeed = m_fenceTile->getScale().y / time;
    layFenceTiles();
    // The gates get the time after the default and the minimum are applied, so they rise over the
    // same period as the tiles.
    for (const int32_t point : {getPoint1(), getPoint2()}) {
        if (iFenceGates* gates = gatesAt(point)) {
            gates->startGatesBuilding(time);
            gates->setFenced(true);
        }
    }
    playBuildEffects();
    m_building = true;
}

void cFence::updateBuilding(float dt)
{
    // The height is not capped here; growth lasts as long as the caller keeps stepping it.
    m_grownHeight += dt * m_growthSpeed;
    applyGrownHeight();
    for (const int32_t point : {getPoint1(), getPoint2()})
        if (iFenceGates* gates = gatesAt(point))
            gates->updateGatesBuilding(dt);
}

void cFence::applyGrownHeight()
{
    for (cTileButton* tile : m_tiles) {
        const Vector3 scale = tile->getScale();
        tile->setScale(Vector3{scale.x, m_grownHeight, scale.z});
    }
}

void cFence::playBuildEffects()
{
    for (cTileButton* tile : m_tiles) {
        auto* effect = new cSimpleEffect(tile, kBuildEffect);
        effect->setPosition(tile->getPosition());
        effect->show();
    }
}

void cFence::finishUpgrade()
{
    // While this flag is up updateView returns before laying anything, so it has to drop for the
    // finished fence to be drawn.
    m_building = false;
    cLineUnit::finishUpgrade();
}

