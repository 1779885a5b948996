// Where the design space lands: the 4:3 area of the display, the letterbox
// bars around it, the projection, and the mapping of points between window
// pixels and design coordinates.
#include "engine/media/renderDevice.h"

#include <algorithm>

namespace Engine {

sDisplayArea fitDisplayArea(int32_t displayWidth, int32_t displayHeight)
{
    sDisplayArea area;
    area.width = std::min(displayWidth, static_cast<int32_t>(static_cast<float>(displayHeight) * 4.0f / 3.0f));
    area.height = std::min(displayHeight, static_cast<int32_t>(static_cast<float>(displayWidth) * 0.75f));
    area.offsetX = static_cast<float>(displayWidth - area.width) * 0.5f;
    area.offsetY = static_cast<float>(displayHeight - area.height) * 0.5f;
    return area;
}

// Bars beside the area when it is narrower than the display, above and
// below it otherwise (of no height when the display is 4:3 itself).
std::array<platform::sGraphicsVertex, 12> cRenderDevice::buildLetterbox(const sDisplayArea& area,
                                                                        int32_t displayWidth, int32_t displayHeight)
{
    std::array<platform::sGraphicsVertex, 12> v{};
    for (platform::sGraphicsVertex& vertex : v)
        vertex.color = 0xFF000000;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, dx = 0, dy = 0;
    if (area.offsetX > 0) {
        x1 = area.offsetX;
        y1 = static_cast<float>(displayHeight);
        dx = static_cast<float>(area.width) + area.offsetX;
    } else {
        x1 = static_cast<float>(displayWidth);
        y1 = area.offsetY;
        dy = static_cast<float>(area.height) + area.offsetY;
    }
    for (int bar = 0; bar < 2; ++bar) {
        const float ox = bar * dx, oy = bar * dy;
        const float corners[6][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (int i = 0; i < 6; ++i) {
            v[bar * 6 + i].x = corners[i][0] + ox;
            v[bar * 6 + i].y = corners[i][1] + oy;
        }
    }
    return v;
}

Matrix4 orthoOffCenter(float left, float right, float bottom, float top, float zNear, float zFar)
{
    Matrix4 m;
    m.set(2.0f / (right - left), 0, 0, 0, //
          0, 2.0f / (top - bottom), 0, 0, //
          0, 0, 1.0f / (zFar - zNear), 0, //
          (left + right) / (left - right), (top + bottom) / (bottom - top), zNear / (zNear - zFar), 1);
    return m;
}

void cRenderDevice::getWindowSize(float rect[4])
{
    m_graphics->getWindowRect(rect);
}

void cRenderDevice::screenToView(const Vector2& in, Vector2& out)
{
    out = in;
    if (m_fullscreen) {
        out.x = (in.x - m_area.offsetX) / m_scaleX;
        out.y = (in.y - m_area.offsetY) / m_scaleY;
    }
}

void cRenderDevice::windowToView(const Vector2& in, Vector2& out)
{
    float window[4] = {0, 0, 0, 0};
    getWindowSize(window);
    out = {in.x + window[0], in.y + window[1]};
    if (m_fullscreen) {
        out.x = out.x * m_scaleX + m_area.offsetX;
        out.y = out.y * m_scaleY + m_area.offsetY;
    }
}

} // namespace Engine
