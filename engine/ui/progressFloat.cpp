/*
 * Draws one sprite whose corners and texture coordinates are cut by the same fraction, and hangs
 * an optional lid on the cut edge. The setters, the copy and load() all end in placeLid(), which
 * has the geometry rebuilt and then reads the edge from the finished sprite. The value is clamped
 * during that rebuild, not in the setters.
 */
#include "engine/ui/progressFloat.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"

namespace Engine {

cProgressFloat::cProgressFloat(cView* parent) : cPicture(parent) {}

cProgressFloat::cProgressFloat(const cProgressFloat& source)
    : cPicture(source), m_maximum(source.m_maximum), m_value(source.m_value), m_side(source.m_side)
{
    if (source.m_lid) {
        m_lid = new cPicture(*source.m_lid);
        m_lid->setParent(this);
    }
    placeLid();
}

cProgressFloat::~cProgressFloat() = default;

void cProgressFloat::load(const iXmlNode& node)
{
    cPicture::load(node);
    std::wstring text;
    parseFloat(m_maximum, node.getAttribute(text, L"ProgressMaxValue"));
    parseFloat(m_value, node.getAttribute(text, L"ProgressCurrentValue"));
    // A layout without "Side" thus cuts from the left, replacing the top edge a new bar starts
    // with.
    uint32_t side = 0;
    parseULong(side, node.getAttribute(text, L"Side"));
    setSide(cBarSide::fromLayout(side));
    iXmlNode* lidElement = nullptr;
    if (node.getChild("Lid", lidElement)) {
        m_lid = new cPicture(this);
        m_lid->load(*lidElement);
    }
    placeLid();
}

void cProgressFloat::removeChild(cView* child)
{
    // Forgotten before the base removes it, so placeLid() cannot move a picture that has left the
    // bar.
    if (child == m_lid)
        m_lid = nullptr;
    cPicture::removeChild(child);
}

void cProgressFloat::setValue(float value)
{
    m_value = value;
    placeLid();
}

void cProgressFloat::setMaxValue(float maximum)
{
    m_maximum = maximum;
    placeLid();
}

void cProgressFloat::updateGeometry()
{
    if (!isGeometryChanged())
        return;
    wrapAnimTime();
    const uint32_t frame = getFrame();
    const uint32_t columns = getColumns();
    // Picks the frame's cell in the texture grid: with 4 columns and 2 rows, frame 5 is column 1,
    // row 1, so u runs from 0.25 to 0.5 and v from 0.5 to 1. Mirroring swaps the two ends.
    const float su = 1.0f / static_cast<float>(columns);
    const float sv = 1.0f / static_cast<float>(getRows());
    const float column = static_cast<float>(frame % columns);
    const float row = static_cast<float>(frame / columns);
    sSprite& sprite = spriteToFill();
    sprite.uStart = column * su + (getInverceX() ? su : 0.0f);
    sprite.uEnd = column * su + (getInverceX() ? 0.0f : su);
    sprite.vStart = row * sv + (getInverceY() ? sv : 0.0f);
    sprite.vEnd = row * sv + (getInverceY() ? 0.0f : sv);
    std::array<Vector2, 4> corners = localCorners();
    clearGeometryFlag();

    // Written so that a value that is not a number counts as 0.
    if (m_value > m_maximum)
        m_value = m_maximum;
    // Comes after the upper limit so that a negative maximum also ends at 0: value 3 with maximum
    // -5 becomes -5, then 0.
    if (!(m_value >= 0.0f))
        m_value = 0.0f;
    const float shown = m_maximum > 0.0f ? m_value / m_maximum : 0.0f;
    const float cut = 1.0f - shown;

    // The texture coordinate at the cut side moves towards the opposite one
    // by the same part as the corners, so a mirrored picture is cut alike.
    struct sCut {
        float sSprite::*moving;
        float sSprite::*opposite;
        size_t cornerA;
        size_t cornerB;
        float Vector2::*axis;
        float direction;
    };
    // Indexed by the side number. Corners run top left, top right, bottom left, bottom right; the
    // direction points from the cut edge into the bar.
    static constexpr sCut kCuts[4] = {
        {&sSprite::uStart, &sSprite::uEnd, 0, 2, &Vector2::x, 1.0f},
        {&sSprite::uEnd, &sSprite::uStart, 1, 3, &Vector2::x, -1.0f},
        {&sSprite::vStart, &sSprite::vEnd, 0, 1, &Vector2::y, 1.0f},
        {&sSprite::vEnd, &sSprite::vStart, 2, 3, &Vector2::y, -1.0f},
    };
    if (m_side.hasEdge()) {
        const sCut& c = kCuts[m_side.layoutNumber()];
        // Value 25 of 100 gives a cut of 0.75. Cut from the right on a one-frame texture, uEnd
        // goes from 1 to 0.25, and on a bar 200 wide corners 1 and 3 move by -150.
        sprite.*c.moving += (sprite.*c.opposite - sprite.*c.moving) * cut;
        const float shift = c.direction * getSize().*c.axis * cut;
        corners[c.cornerA].*c.axis += shift;
        corners[c.cornerB].*c.axis += shift;
    }
    placeCorners(sprite, corners);
    const uint32_t color = cornerColor(1.0f);
    sprite.color0 = sprite.color1 = sprite.color2 = sprite.color3 = color;
}

void cProgressFloat::placeLid()
{
    invalidate(true);
    // Besides a missing lid, this stops a side number past 3 from indexing beyond the four edges
    // below.
    if (!m_lid || !m_side.hasEdge())
        return;
    const sSprite& s = getSprite();
    struct sEdge {
        float x;
        float y;
    };
    // Midpoints of the sprite's left, right, top and bottom edges, in the order of the side
    // numbers.
    const sEdge edges[4] = {
        {s.x0, (s.y0 + s.y2) / 2.0f},
        {s.x1, (s.y1 + s.y3) / 2.0f},
        {(s.x0 + s.x1) / 2.0f, s.y0},
        {(s.x2 + s.x3) / 2.0f, s.y2},
    };
    const uint32_t cut = m_side.layoutNumber();
    m_lid->setPositionXY(edges[cut].x, edges[cut].y);
}

} // namespace Engine
