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

    const Vector2& position = getPosition();
    const float w = getSize().x / 2.0f;
    const float h = getSize().y / 2.0f;
    sprite.x0 = position.x - w;
    sprite.y0 = position.y - h;
    sprite.x1 = position.x + w;
    sprite.y1 = position.y - h;
    sprite.x2 = position.x - w;
    sprite.y2 = position.y + h;
    sprite.x3 = position.x + w;
    sprite.y3 = position.y + h;

    const uint32_t alpha = packColor({0.0f, 0.0f, 0.0f, getAlpha() * getRootAlpha()}) & 0xFF000000u;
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
