/*
 * Lays a bridge along one arc as a row of tiles: a piece at each end and as many middle tiles as
 * fit between them. layoutBridgePieces does the arithmetic alone, and layBridgeTiles puts copies
 * of the loaded prototypes at the places it returns. updateView starts the laying while the built
 * flag is clear, and the bridge's level picks the pieces: damaged ends at 0, the whole bridge at
 * 1. find looks a bridge up by its ends among the player's or the enemy's instances.
 */
#include "game/units/bridgeRoad.h"

#include "engine/core/converters.h"
#include "engine/core/vectorMath.h"
#include "engine/core/xml.h"
#include "game/level/storage.h"
#include "game/level/level.h"
#include "game/level/levelScreen.h"
#include "game/units/arcEnds.h"
#include "game/units/enemyBridgeRoad.h"
#include "game/units/playerBridgeRoad.h"
#include "game/units/road.h"
#include "game/level/dataNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace {

constexpr float kShortest = 0.0001f;
// A tile of (nearly) no width would make a row without end; no arc of a
// playable map holds more tiles than this.
constexpr double kMostTiles = 4096.0;

float distance(const Vector2& a, const Vector2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

Vector2 along(const Vector2& from, const Vector2& d, float length)
{
    return Vector2{from.x + d.x * length, from.y + d.y * length};
}

// The order of the ends does not matter: 3 and 7 match 7 and 3.
bool sameEnds(int32_t a1, int32_t a2, int32_t b1, int32_t b2)
{
    return (a1 == b1 && a2 == b2) || (a1 == b2 && a2 == b1);
}

} // namespace

sBridgeLayout layoutBridgePieces(const Vector2& a, const Vector2& b, float pitch, float tileWidth, float leftWidth,
                                 float rightWidth)
{
    sBridgeLayout layout;
    const float length = distance(a, b);
    // Ends this close give no usable direction and would make the divisions below meaningless, so
    // the layout goes back before laid is set.
    if (length < kShortest)
        return layout;
    layout.laid = true;
    const Vector2 d{(b.x - a.x) / length, (b.y - a.y) / length};
    layout.direction = d;
    layout.length = length;
    layout.centre = along(a, d, length * 0.5f);
    layout.angleDegrees = Engine::getAngleDegrees(d.x, d.y);
    // At pitch 0 the factor is 1 and the yaw equals the arc's own angle; a pitch with a nonzero
    // sine scales the y part before the angle is taken.
    layout.yaw = std::atan2((std::sin(pitch) + 1.0f) * d.y, d.x);
    layout.tileLength = Engine::projectLength(tileWidth, layout.yaw, pitch, 1.0f);
    layout.leftLength = Engine::projectLength(leftWidth, layout.yaw, pitch, 1.0f);
    layout.rightLength = Engine::projectLength(rightWidth, layout.yaw, pitch, 1.0f);
    const float t = layout.tileLength;
    const float l = layout.leftLength;
    const float r = layout.rightLength;
    // The count stays signed: an arc shorter than its two end pieces gives
    // a negative one, no middle tile and end pieces that overlap.
    double count = 0.0;
    // A tile length of almost nothing leaves the count at 0 instead of being divided by.
    if (t > kShortest)
        count = std::floor((static_cast<double>(length) - l - r) / t);
    // The upper limit is applied while the value is still a double, so too large a quotient never
    // reaches the integer conversion.
    layout.count = static_cast<int32_t>(std::min(count, kMostTiles));
    const float row = static_cast<float>(layout.count) * t;
    // The row is centred on the arc and the spare length is split between both ends. For length
    // 100, tiles of 20 and end pieces of 15, the count is floor(70 / 20) = 3 and the row is 60.
    // The left piece then centres at 50 - 37.5 = 12.5, the tiles at 30, 50 and 70, and the right
    // piece at 87.5, which leaves 5 free at each end.
    layout.left = along(layout.centre, d, -(row + l) * 0.5f);
    Vector2 position = along(layout.left, d, (l + t) * 0.5f);
    for (int32_t i = 0; i < layout.count; ++i) {
        layout.middle.push_back(position);
        position = along(position, d, t);
    }
    // The loop leaves the position one tile past the last one, so half a tile back is the end of
    // the row; half the right piece onward is that piece's centre. With a count of 0 the same
    // steps start from the left piece's edge.
    layout.right = along(along(position, d, -t * 0.5f), d, r * 0.5f);
    return layout;
}

cBridgeRoad::cBridgeRoad(Engine::cView* parent, int32_t p1, int32_t p2)
    : cLineUnit(parent, p1, p2), m_placeTile(nullptr), m_bridgeTile(nullptr), m_left(nullptr),
      m_right(nullptr), m_damagedLeft(nullptr), m_damagedRight(nullptr)
{
    m_placeTile = new tTile(this);
    m_bridgeTile = new tTile(this);
    m_left = new tTile(this);
    m_right = new tTile(this);
    m_damagedLeft = new tTile(this);
    m_damagedRight = new tTile(this);
    createUpgradeEffect(this);
}

// The pieces and prototypes are children: they go with the view.
cBridgeRoad::~cBridgeRoad() = default;

void cBridgeRoad::load(const Engine::iXmlNode& node)
{
    cLineUnit::load(node);
    const std::pair<const char*, tTile*> pieces[] = {
        {"TileBridgePlace", m_placeTile}, {"TileBridge", m_bridgeTile},
        {"LeftBridge", m_left},           {"RightBridge", m_right},
        {"LeftBridgeDamaged", m_damagedLeft}, {"RightBridgeDamaged", m_damagedRight},
    };
    for (const auto& [name, prototype] : pieces) {
        Engine::iXmlNode* child = nullptr;
        // A missing element leaves the prototype as it was constructed; it is hidden all the same.
        if (node.getChild(name, child) && child)
            prototype->load(*child);
        // Only copies of a prototype are ever seen.
        prototype->hide();
        prototype->hideTipWidgets();
    }
    dataNumbers::readNumber(node, L"damaged_tile_length", m_damagedTileLength);
}

void cBridgeRoad::updateView(bool hideIt)
{
    aTarget::updateView(hideIt);
    // An unset end (-1), equal ends or a request to hide stop here before anything is laid; the
    // tip is refreshed on this path too.
    if (getPoint1() == -1 || getPoint2() == -1 || getPoint1() == getPoint2() || hideIt) {
        hide();
        updateTip();
        return;
    }
    // Tiles are laid once per clearing of the built flag. After a change of level or ends the flag
    // has to be cleared, or this method keeps the old pieces.
    if (!getTilesBuilt()) {
        const int32_t level = getLevel();
        if (level == 0) {
            layBridgeTiles();
        } else if (level == 1) {
            refreshEndWayPoints();
            layBridgeTiles();
        }
        show();
        setTilesBuilt(true);
    }
    updateTip();
}

cBridgeRoad::tTile* cBridgeRoad::copyOf(tTile* prototype)
{
    return prototype ? new tTile(*prototype) : nullptr;
}

// Middle tiles exist at level 1 alone. At level 0 the layout may still list middle places, but
// null comes back for each and the gap between the damaged ends stays open.
cBridgeRoad::tTile* cBridgeRoad::createBridgeTile()
{
    if (getLevel() != 1)
        return nullptr;
    tTile* tile = copyOf(m_bridgeTile);
    // A new tile starts with its flag off; setTilesState later sets it from isClickable.
    tile->setFlag(false);
    return tile;
}

// Levels other than 0 and 1 have no end piece; layBridgeTiles then counts its width as 0 and skips
// it.
cBridgeRoad::tTile* cBridgeRoad::createLeftTile()
{
    switch (getLevel()) {
    case 0:
        return copyOf(m_damagedLeft);
    case 1:
        return copyOf(m_left);
    default:
        return nullptr;
    }
}

cBridgeRoad::tTile* cBridgeRoad::createRightTile()
{
    switch (getLevel()) {
    case 0:
        return copyOf(m_damagedRight);
    case 1:
        return copyOf(m_right);
    default:
        return nullptr;
    }
}

void cBridgeRoad::layBridgeTiles()
{
    if (getPoint1() == -1 || getPoint2() == -1 || getPoint1() == getPoint2()) {
        hide();
        return;
    }
    // The old pieces go first, so laying again leaves no duplicates. This also comes before the
    // distance test, so ends that coincide on screen leave the bridge without tiles.
    removeTiles(m_tiles);
    Vector2 a = arcEnds::pointPosition(getPoint1());
    Vector2 b = arcEnds::pointPosition(getPoint2());
    // Without an active level both positions are the origin, and the distance test below ends the
    // laying.
    if (activeLevel()) {
        mapPointOnScreen(a);
        mapPointOnScreen(b);
    }
    if (distance(a, b) < kShortest)
        return;

    tTile* left = createLeftTile();
    tTile* right = createRightTile();
    const bool broken = getLevel() == 0;
    // Damaged ends are measured by the loaded damaged tile length, not by the size of their own
    // tiles.
    const float leftWidth = broken ? m_damagedTileLength : (left ? left->getSize().x : 0.0f);
    const float rightWidth = broken ? m_damagedTileLength : (right ? right->getSize().x : 0.0f);
    const sBridgeLayout layout =
        layoutBridgePieces(a, b, m_bridgeTile->getPitch(), m_bridgeTile->getSize().x, leftWidth, rightWidth);
    // The view moves its children with it: it is placed before its pieces.
    placeOverSegment(layout.centre, Vector2{layout.length, getSize().y}, layout.angleDegrees);

    // The end pieces take the arc's angle; a middle tile keeps its own and
    // is turned by the yaw alone (which turns a mesh, not a picture).
    const auto lay = [&](tTile* tile, const Vector2& at) {
        tile->setPosition(at);
        tile->setYaw(layout.yaw);
        tile->show();
        m_tiles.push_back(tile);
    };
    if (left) {
        left->setAngle(layout.angleDegrees);
        lay(left, layout.left);
    }
    for (const Vector2& at : layout.middle)
        if (tTile* tile = createBridgeTile())
            lay(tile, at);
    if (right) {
        right->setAngle(layout.angleDegrees);
        lay(right, layout.right);
    }
    show();
}

void cBridgeRoad::setTilesState(Engine::eButtonState state)
{
    for (tTile* tile : m_tiles) {
        // The flag is set before the state, so that the state is applied to a tile whose flag
        // already matches the bridge's present clickability.
        tile->setFlag(isClickable());
        tile->applyButtonState(state);
    }
}

bool cBridgeRoad::areEndsReached() const
{
    const cLevel* level = activeLevel();
    const int32_t p1 = getPoint1();
    const int32_t p2 = getPoint2();
    // Both indices must be valid here, whereas arcEnds::isPlayerConnected skips an invalid one and
    // could answer true for the other end alone.
    if (!level || p1 < 0 || p2 < 0 || p1 >= level->getPointCount() || p2 >= level->getPointCount())
        return false;
    return arcEnds::isPlayerConnected(p1, p2);
}

// The smaller index comes first whichever way the arc was given: ends 7 and 3 give {3, 7}.
std::vector<int32_t> cBridgeRoad::getWorkPoints()
{
    return {std::min(getPoint1(), getPoint2()), std::max(getPoint1(), getPoint2())};
}

cBridgeRoad* cBridgeRoad::find(int32_t a, int32_t b, bool enemy)
{
    if (enemy) {
        // A free end names no enemy bridge, not even one whose ends are unset.
        if (b == -1)
            return nullptr;
        for (const auto& [serial, road] : Engine::cStorage<cEnemyBridgeRoad, 0>::getInstances())
            if (sameEnds(road->getPoint1(), road->getPoint2(), a, b))
                return road;
        return nullptr;
    }
    for (const auto& [serial, road] : Engine::cStorage<cPlayerBridgeRoad, 0>::getInstances()) {
        if (sameEnds(road->getPoint1(), road->getPoint2(), a, b))
            return road;
        // For the player's bridges a free second end (-1) accepts a bridge that touches point a at
        // either end; the first one met in storage order is returned.
        if (b == -1 && (road->getPoint1() == a || road->getPoint2() == a))
            return road;
    }
    return nullptr;
}
