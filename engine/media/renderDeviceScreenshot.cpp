// Screenshots: the back buffer's pixels of a design-space rectangle as a
// 24-bit bottom-up bitmap, written as a JPEG into the common folder.
#include "engine/media/renderDevice.h"

#include "engine/media/jpegWriter.h"

namespace Engine {

namespace {

constexpr uint32_t screenshotQuality = 80;

} // namespace

// The back buffer still holds the last finished frame: it is presented only
// when the next one begins.
bool cRenderDevice::captureScreen(float x0, float y0, float x1, float y1, sScreenCapture& capture)
{
    if (x0 == 0 && y0 == 0 && x1 == 0 && y1 == 0) {
        x1 = static_cast<float>(m_width);
        y1 = static_cast<float>(m_height);
    }
    float left = x0, top = y0, width = x1 - x0, height = y1 - y0;
    if (m_fullscreen) {
        left = x0 * m_scaleX + m_area.offsetX;
        top = y0 * m_scaleY + m_area.offsetY;
        width *= m_scaleX;
        height *= m_scaleY;
    }
    capture.width = static_cast<int32_t>(width);
    capture.height = static_cast<int32_t>(height);
    return m_graphics->readPixels(static_cast<int>(left), static_cast<int>(top), capture.width, capture.height,
                                  capture.rows);
}

// The JPEG writer writes through the file system, so the file is known in
// the common folder, and replaces the previous shot only when the new one
// is whole. A capture or a write that fails leaves nothing and reports
// nothing.
void cRenderDevice::saveScreenshot(const std::wstring& name, float x0, float y0, float x1, float y1)
{
    if (name.empty())
        return;
    sScreenCapture capture;
    if (!captureScreen(x0, y0, x1, y1, capture))
        return;
    const sBitmapHeader header{capture.width, capture.height, 24};
    std::wstring error;
    writeJpeg(&header, capture.rows.data(), screenshotQuality, name, &error);
}

} // namespace Engine
