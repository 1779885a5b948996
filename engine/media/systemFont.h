// The render device's system font: the frame's statistics and debug text,
// drawn last at the top left of the back buffer, the way DrawText draws a
// text into a rectangle: lines one under the other, each from the left
// edge, clipped to the rectangle. The face is "Curier New" (fontconfig
// substitutes a real face for that name), 16 pixels high, bold.
//
// The text is rasterised into one texture and drawn as one quad; it is
// rasterised again only when it or the rectangle changes, which for the
// statistics is a few times a second.
#pragma once

#include "engine/media/renderDeviceState.h"
#include "engine/platform/graphics.h"

#include <cstdint>
#include <string>

namespace Engine {

class cSystemFont {
public:
    explicit cSystemFont(platform::iGraphics& graphics) : m_graphics(graphics) {}
    ~cSystemFont();
    cSystemFont(const cSystemFont&) = delete;
    cSystemFont& operator=(const cSystemFont&) = delete;

    // Draws the text in the colour (0xAARRGGBB) into the rectangle from
    // (0, 0) to (width, height) of the back buffer. A text that shows
    // nothing draws nothing. Without any face the text is dropped and the
    // reason logged once: statistics are no reason to end the game.
    void draw(const std::wstring& text, uint32_t color, int32_t width, int32_t height, cRenderStates& states);

    // The size of the last rasterised text, clipped; 0 x 0 when it shows
    // nothing.
    uint32_t getTextWidth() const { return m_width; }
    uint32_t getTextHeight() const { return m_height; }

private:
    void render(const std::wstring& text, int32_t width, int32_t height);

    platform::iGraphics& m_graphics;
    platform::tTextureId m_texture = 0;
    std::wstring m_text;
    int32_t m_clipWidth = -1;
    int32_t m_clipHeight = -1;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    bool m_faceMissing = false;
};

} // namespace Engine
