// The statistics and debug text of a frame.
#include "engine/media/renderDevice.h"

#include "engine/core/core.h"
#include "engine/core/timer.h"

#include <sstream>

namespace Engine {

// Adds to the text already held instead of replacing it, so several calls build up a list with one
// line each.
void cRenderDevice::setDebugText(const std::wstring& text)
{
    m_debugText += text;
    m_debugText += L"\n";
}

// Numbers in the stream's default form: six significant digits.
std::wstring cRenderDevice::statisticsText() const
{
    std::wostringstream text;
    if (m_showFps) {
        // Without a core or timer the rate still prints, as 0, so the block keeps its three lines.
        cCore* core = getCore();
        cTimer* timer = getTimer();
        text << L"FPS: " << m_fps << L"\n";
        text << L"PPS: " << (core ? core->getFps() : 0.0f) << L"\n";
        text << L"TPS: " << (timer ? timer->getLoopFps() : 0.0f) << L"\n";
    }
    if (m_showTriangles)
        text << L"Triangles: " << m_triangleCount << L"\n";
    if (m_showCursorPos) {
        // Here a missing core leaves both lines out instead of printing zeros.
        if (cCore* core = getCore()) {
            const Vector2* cursor = core->getCursorPosition();
            text << L"X: " << cursor->x << L"\n" << L"Y: " << cursor->y << L"\n";
        }
    }
    return text.str();
}

} // namespace Engine
