/*
 * Fills the picture's sprite from a texture rectangle, unturned corners and one colour. The
 * setters store a value and flag the geometry; updateGeometry rebuilds the sprite only while that
 * flag is up, then clears it.
 */
#include "engine/ui/colorPicture.h"

#include "engine/core/keyValueStore.h"

namespace Engine {

cColorPicture::cColorPicture(cView* parent) : cPicture(parent) {}

void cColorPicture::updateGeometry()
{
    if (!isGeometryChanged())
        return;
    sSprite& sprite = spriteToFill();
    sprite.uStart = m_textureRect.u0;
    sprite.vStart = m_textureRect.v0;
    sprite.uEnd = m_textureRect.u1;
    sprite.vEnd = m_textureRect.v1;

    // Moved to the position, never turned.
    const Vector2& position = getPosition();
    const std::array<Vector2, 4> corners = localCorners();
    // The sprite keeps its corners in separate fields; these pointers let one loop fill them in
    // corner order.
    float* const xs[4] = {&sprite.x0, &sprite.x1, &sprite.x2, &sprite.x3};
    float* const ys[4] = {&sprite.y0, &sprite.y1, &sprite.y2, &sprite.y3};
    for (size_t i = 0; i < corners.size(); ++i) {
        *xs[i] = position.x + corners[i].x;
        *ys[i] = position.y + corners[i].y;
    }

    const uint32_t alpha = packColor({0.0f, 0.0f, 0.0f, getAlpha() * getRootAlpha()}) & 0xFF000000u;
    // The computed alpha byte replaces the vertex colour's own: 0x80FF0000 with a computed alpha
    // of 0xFF gives 0xFFFF0000.
    const uint32_t color = (m_vertexColor & 0x00FFFFFFu) | alpha;
    sprite.color0 = sprite.color1 = sprite.color2 = sprite.color3 = color;
    clearGeometryFlag();
}

void cColorPicture::setVertexColor(uint32_t argb)
{
    if (m_vertexColor == argb)
        return;
    m_vertexColor = argb;
    flagGeometry();
}

void cColorPicture::setTextureRect(const sTextureRect& rect)
{
    if (m_textureRect.u0 == rect.u0 && m_textureRect.v0 == rect.v0 && m_textureRect.u1 == rect.u1
        && m_textureRect.v1 == rect.v1)
        return;
    m_textureRect = rect;
    flagGeometry();
}

} // namespace Engine
