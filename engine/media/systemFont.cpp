/*
 * Draws a block of text as one textured quad at the top left of the back buffer. draw() calls
 * render() when the text or rectangle differs from the last one; render() rasterises the lines,
 * stacks them in one image and makes the texture. A texture id of 0 means there is nothing to
 * show. Once the font has failed, m_faceMissing stays set and no later text is rasterised.
 */
#include "engine/media/systemFont.h"

#include "engine/core/log.h"
#include "engine/platform/glyphRaster.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Engine {

namespace {

using platform::eRenderState;

platform::sFontRequest systemFontRequest()
{
    platform::sFontRequest request;
    request.face = "Curier New";
    request.pixelHeight = 16;
    request.weight = 700;
    request.monochrome = true;
    return request;
}

void logMissingFace(const std::string& reason)
{
    if (cLogManager* logs = getLogManager())
        logs->getLog(L"error", false).write("%s", "The system font cannot be had: " + reason + "; no statistics are shown.");
}

// Starts with one line, so a text without breaks gives one and a break at the end adds an empty
// one. Carriage returns are dropped, so a "\r\n" pair counts as one break.
std::vector<std::u32string> splitLines(const std::wstring& text)
{
    std::vector<std::u32string> lines(1);
    for (const wchar_t c : text) {
        if (c == L'\n')
            lines.emplace_back();
        else if (c != L'\r')
            lines.back() += static_cast<char32_t>(c);
    }
    return lines;
}

} // namespace

// The graphics object is held by reference, so it must outlive this font.
cSystemFont::~cSystemFont()
{
    if (m_texture)
        m_graphics.deleteTexture(m_texture);
}

void cSystemFont::render(const std::wstring& text, int32_t width, int32_t height)
{
    // Stored before anything can fail, so draw() does not retry a blank or failed text each frame,
    // only after a change.
    m_text = text;
    m_clipWidth = width;
    m_clipHeight = height;
    m_width = m_height = 0;
    // The old texture goes before the early returns below, otherwise a blank text would leave the
    // previous one on screen.
    if (m_texture) {
        m_graphics.deleteTexture(m_texture);
        m_texture = 0;
    }
    if (m_faceMissing || width <= 0 || height <= 0)
        return;
    // The device's text is a line break even with no statistics to show:
    // lines with nothing on them ask nothing of the system's fonts, whose
    // look-up and face would otherwise stay loaded for nothing.
    const std::vector<std::u32string> lines = splitLines(text);
    if (std::all_of(lines.begin(), lines.end(), [](const std::u32string& line) { return line.empty(); }))
        return;

    const platform::sFontRequest request = systemFontRequest();
    std::string error;
    platform::sLineMetrics metrics;
    if (!platform::getLineMetrics(request, metrics, error)) {
        m_faceMissing = true;
        logMissingFace(error);
        return;
    }
    // The descender is subtracted, so one below the baseline is negative and adds height: 13 and
    // -4 give 17. The minimum of 1 keeps the height positive before the cast to unsigned.
    const uint32_t lineHeight = static_cast<uint32_t>(std::max(1, metrics.ascender - metrics.descender));

    // Every line rasterised, then copied under the one before it into an
    // image clipped to the rectangle.
    std::vector<platform::sTextImage> images;
    uint32_t fullWidth = 0;
    for (const std::u32string& line : lines) {
        platform::sTextImage image;
        // An empty line is not rasterised but still adds a default image, so that an image's
        // position in the list stays its line number and the blank row keeps its height.
        if (!line.empty() && !platform::rasterText(request, line, image, error)) {
            m_faceMissing = true;
            logMissingFace(error);
            return;
        }
        fullWidth = std::max(fullWidth, image.width);
        images.push_back(std::move(image));
    }
    const uint32_t w = std::min(fullWidth, static_cast<uint32_t>(width));
    const uint32_t h = std::min(lineHeight * static_cast<uint32_t>(images.size()), static_cast<uint32_t>(height));
    if (w == 0 || h == 0)
        return;

    // Zeros make each pixel transparent until a glyph covers it.
    std::vector<uint8_t> pixels(size_t(w) * h * 4, 0);
    bool shown = false;
    for (size_t line = 0; line < images.size(); ++line) {
        const platform::sTextImage& image = images[line];
        const uint32_t top = static_cast<uint32_t>(line) * lineHeight;
        // Clips at the bottom: with a line height of 17 and h = 40, the third line starts at 34
        // and copies at most 6 rows, and a fourth, starting at 51, copies none.
        for (uint32_t y = 0; y < image.height && top + y < h; ++y) {
            for (uint32_t x = 0; x < image.width && x < w; ++x) {
                // Skipping zero coverage also keeps a line from erasing pixels that the line above
                // left in the same rows.
                const uint8_t coverage = image.coverage[size_t(y) * image.width + x];
                if (!coverage)
                    continue;
                // White, with the coverage as opacity: the vertex colour
                // gives the font colour.
                uint8_t* pixel = &pixels[(size_t(top + y) * w + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = 0xFF;
                pixel[3] = coverage;
                shown = true;
            }
        }
    }
    // A text of spaces has lines but may cover no pixel; it gets no texture.
    if (!shown)
        return;
    m_texture = m_graphics.createTexture(w, h, pixels.data());
    // The size is set only once the texture exists, so it stays 0 x 0 after a failure.
    if (m_texture) {
        m_width = w;
        m_height = h;
    }
}

void cSystemFont::draw(const std::wstring& text, uint32_t color, int32_t width, int32_t height,
                       cRenderStates& states)
{
    if (text != m_text || width != m_clipWidth || height != m_clipHeight)
        render(text, width, height);
    if (!m_texture)
        return;

    // Sets the states the quad relies on, since earlier drawing may have left others. With the
    // alpha test on, for example, a leftover reference of 0xA0 could drop text in a translucent
    // colour.
    states.set(eRenderState::alphaBlendEnable, 1);
    states.set(eRenderState::alphaTestEnable, 0);
    states.set(eRenderState::stencilEnable, 0);
    states.set(eRenderState::srcBlend, platform::eBlend::srcAlpha);
    states.set(eRenderState::destBlend, platform::eBlend::invSrcAlpha);
    // The quad is as large as the texture, one texel per pixel, so point sampling copies the
    // glyphs without blurring.
    states.set(eRenderState::minFilter, platform::eFilter::point);
    states.set(eRenderState::magFilter, platform::eFilter::point);
    states.set(eRenderState::addressU, platform::eAddress::clamp);
    states.set(eRenderState::addressV, platform::eAddress::clamp);
    m_graphics.setTexture(m_texture);

    const float shift = m_graphics.pixelCenterShift();
    // Both corners move by the same shift, so the quad keeps its exact size.
    const float x0 = shift, y0 = shift;
    const float x1 = float(m_width) + shift, y1 = float(m_height) + shift;
    // Two triangles that together show the whole texture; the text colour sits in each vertex.
    const std::array<platform::sGraphicsVertex, 6> quad{{
        {x0, y0, 0, color, 0, 0},
        {x1, y0, 0, color, 1, 0},
        {x0, y1, 0, color, 0, 1},
        {x1, y0, 0, color, 1, 0},
        {x1, y1, 0, color, 1, 1},
        {x0, y1, 0, color, 0, 1},
    }};
    m_graphics.drawTriangles(quad.data(), static_cast<uint32_t>(quad.size()));
    m_graphics.setTexture(0);
}

} // namespace Engine
