/*
 * Turns a text into a texture: the platform layer rasterises it to one coverage byte per pixel,
 * and render spreads each byte over four channels and uploads them to a new device texture. The
 * constructor, load and setText each end in render, so the texture follows m_text.
 */
#include "engine/media/trueTypeFont.h"

#include "engine/core/errors.h"
#include "engine/core/utf.h"
#include "engine/media/deviceFactory.h"
#include "engine/platform/glyphRaster.h"

#include <vector>

namespace Engine {

namespace {

// 10 points at the 96 pixels per inch of a screen context.
constexpr uint32_t kPixelHeight = 13;
constexpr uint32_t kWeight = 700;

} // namespace

// The null device texture selects the base constructor that takes no name, so no image file is
// read.
cTrueTypeFont::cTrueTypeFont(const std::wstring& text) : cTexture(std::unique_ptr<cDeviceTexture>())
{
    m_text = text;
    render();
}

void cTrueTypeFont::load()
{
    render();
}

void cTrueTypeFont::setText(const std::wstring& text)
{
    m_text = text;
    render();
}

void cTrueTypeFont::render()
{
    // Runs first, so a text that cannot be rendered leaves no device texture behind rather than
    // the previous text's.
    cTexture::unload();
    if (m_text.empty()) {
        textureWidth = textureHeight = imageWidth = imageHeight = 1;
        halfTexelU = halfTexelV = 0.5f;
        return;
    }

    platform::sFontRequest request;
    request.face = "Curier New";
    request.pixelHeight = kPixelHeight;
    request.weight = kWeight;
    request.monochrome = true;
    platform::sTextImage image;
    std::string error;
    if (!platform::rasterText(request, std::u32string(m_text.begin(), m_text.end()), image, error))
        throwError("The text \"" + utf8FromWide(m_text) + "\" cannot be rendered: " + error + ".");
    const uint32_t w = image.width;
    const uint32_t h = image.height;

    std::unique_ptr<cDeviceTexture> texture;
    // Null data with a width and height asks for a blank texture to fill. Without a factory the
    // upload is skipped, but the sizes below are still set.
    if (iDeviceFactory* factory = getDeviceFactory())
        factory->createTexture(nullptr, nullptr, texture, PoolManaged, nullptr, w, h);
    if (texture) {
        uExtent = float(w) / float(texture->getWidth());
        vExtent = float(h) / float(texture->getHeight());
        // White text on black: the brightness is also the opacity.
        std::vector<uint8_t> pixels(size_t(w) * h * 4);
        for (size_t i = 0; i < size_t(w) * h; ++i) {
            // A coverage of 200 becomes the pixel 200, 200, 200, 200.
            const uint8_t value = image.coverage[i];
            pixels[i * 4 + 0] = value;
            pixels[i * 4 + 1] = value;
            pixels[i * 4 + 2] = value;
            pixels[i * 4 + 3] = value;
        }
        texture->update(0, 0, w, h, pixels.data());
        deviceTexture = std::move(texture);
    }
    textureWidth = imageWidth = w;
    textureHeight = imageHeight = h;
    halfTexelU = 0.5f / float(w);
    halfTexelV = 0.5f / float(h);
}

} // namespace Engine
