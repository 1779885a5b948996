// The colour picture: a textured quad with one vertex colour and an explicit
// texture rectangle, such as the caret of an edit box or an icon inside a
// line of text. It stands upright and unscaled whatever its angle: it is
// placed by its position and size alone.
#pragma once

#include "engine/ui/picture.h"

#include <cstdint>

namespace Engine {

class cColorPicture : public cPicture {
public:
    // Left u, top v, right u, bottom v.
    struct sTextureRect {
        float u0 = 0.0f;
        float v0 = 0.0f;
        float u1 = 1.0f;
        float v1 = 1.0f;
    };

    // The whole texture, white.
    explicit cColorPicture(cView* parent);

    // The rectangle's texture coordinates, the corners around the position,
    // and one colour: the vertex colour's red, green and blue, with the
    // control's colour alpha times the root's view alpha (the vertex
    // colour's own alpha is not used).
    void updateGeometry() override;

    // 0xAARRGGBB. Each setter flags the geometry only when the value changes.
    virtual uint32_t getVertexColor() const { return m_vertexColor; }
    virtual void setVertexColor(uint32_t argb);
    virtual const sTextureRect& getTextureRect() const { return m_textureRect; }
    virtual void setTextureRect(const sTextureRect& rect);

private:
    sTextureRect m_textureRect;
    uint32_t m_vertexColor = 0xFFFFFFFF;
};

} // namespace Engine
