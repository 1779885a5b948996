// Text rasterising (a font made, a text measured and drawn into a bitmap)
// with fontconfig and FreeType: a face found by name (fontconfig substitutes
// a real face for one that does not exist), at a pixel height and a weight,
// drawn white on black into 8-bit coverage.
//
// The build's bitmap-font generator uses the same glyph function, so that
// the glyphs of the data set and the texts rendered at run time come out of
// one rasteriser.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Engine::platform {

struct sFontRequest {
    // The face asked for; fontconfig's best match is used.
    std::string face;
    // The em height in pixels; a fraction sizes the outlines in 1/64 pixel.
    float pixelHeight = 13.0f;
    // 400 normal, 700 bold (the usual font-weight scale). A face without a
    // bold style is emboldened when 600 or more is asked for.
    uint32_t weight = 400;
    // Hard edges, as a monochrome bitmap gives them: every pixel is 0 or 255.
    bool monochrome = true;
};

// The vertical metrics of the face at the request's size, in whole pixels:
// the ascender above the baseline and the descender below it (negative).
struct sLineMetrics {
    int ascender = 0;
    int descender = 0;
};

struct sGlyphImage {
    // False when the face has no glyph for the character (then the image is
    // empty and the advance 0).
    bool found = false;
    // The pen's move after this glyph.
    int advance = 0;
    // The image's top-left corner relative to the pen on the baseline: x to
    // the right, y upwards (the row above the baseline is 1).
    int left = 0;
    int top = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height coverage values, rows from the top.
    std::vector<uint8_t> coverage;
};

struct sTextImage {
    // Width: the sum of the advances; height: ascender minus descender.
    uint32_t width = 0;
    uint32_t height = 0;
    // width x height coverage values, rows from the top.
    std::vector<uint8_t> coverage;
};

// Each returns false, with the reason (a lower-case clause) in `error`, when
// no face can be found or opened.
bool getLineMetrics(const sFontRequest& request, sLineMetrics& metrics, std::string& error);
bool rasterGlyph(const sFontRequest& request, char32_t character, sGlyphImage& glyph, std::string& error);
// The text drawn on one line, as DrawText draws it into a bitmap of the
// text's extent: what would fall on the last column or the last row is
// clipped. An empty text gives a 0 x 0 image.
bool rasterText(const sFontRequest& request, const std::u32string& text, sTextImage& image, std::string& error);

// The file of the face that fontconfig chooses for the request; empty when
// none is found.
std::string findFontFile(const sFontRequest& request);

} // namespace Engine::platform
