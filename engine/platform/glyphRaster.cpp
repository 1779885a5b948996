// Text rasterising with fontconfig and FreeType.
#include "engine/platform/glyphRaster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace Engine::platform {

namespace {

using tRequestKey = std::tuple<std::string, uint32_t, float>;

// The monochrome flag is left out because findFontFile never reads it, so hard-edged and smooth
// requests share one remembered file. A new request field that steers the font match has to be
// added here too, or a stale file would be returned.
tRequestKey keyOf(const sFontRequest& request)
{
    return {request.face, request.weight, request.pixelHeight};
}

struct sFreeType {
    FT_Library library = nullptr;
    // Faces stay open for the run, by file: texts are rasterised again
    // whenever they change, and finding and opening a face each time would
    // dominate.
    std::map<std::string, FT_Face> faces;
    // The file found for each request. A lookup that found nothing is kept as an empty string, so
    // it is not repeated and fails the same way each time.
    std::map<tRequestKey, std::string> files;

    sFreeType() { FT_Init_FreeType(&library); }
    ~sFreeType()
    {
        // Faces go before the library, because FT_Done_FreeType also frees the faces it still owns
        // and a later FT_Done_Face would touch freed memory.
        for (auto& [file, face] : faces)
            FT_Done_Face(face);
        if (library)
            FT_Done_FreeType(library);
    }
};

// Built at the first call and destroyed at exit. The maps and faces have no lock, so two threads
// must not rasterise at once.
sFreeType& freeType()
{
    static sFreeType instance;
    return instance;
}

// The face for the request, sized; null with the reason otherwise.
FT_Face openFace(const sFontRequest& request, std::string& error)
{
    sFreeType& ft = freeType();
    if (!ft.library) {
        error = "the FreeType library cannot be started";
        return nullptr;
    }
    auto known = ft.files.find(keyOf(request));
    if (known == ft.files.end())
        known = ft.files.emplace(keyOf(request), findFontFile(request)).first;
    const std::string& file = known->second;
    if (file.empty()) {
        error = "no font matches the face \"" + request.face + "\"";
        return nullptr;
    }
    FT_Face face = nullptr;
    if (const auto open = ft.faces.find(file); open != ft.faces.end()) {
        face = open->second;
    } else {
        if (FT_New_Face(ft.library, file.c_str(), 0, &face) != 0) {
            error = "the font file \"" + file + "\" cannot be opened";
            return nullptr;
        }
        ft.faces[file] = face;
    }
    // At 72 dots per inch a point is a pixel: the size in 26.6 points is the
    // pixel height in 1/64 pixel.
    const auto size = FT_F26Dot6(std::lround(double(request.pixelHeight) * 64.0));
    // The size is set on every call because requests of different heights share one open face. The
    // result holds only until the next openFace for that file. A height of 13 gives 832; 0.005
    // gives 0.32, which rounds to 0 and is refused.
    if (size <= 0 || FT_Set_Char_Size(face, 0, size, 72, 72) != 0) {
        error = "the font file \"" + file + "\" has no size of " + std::to_string(request.pixelHeight) + " pixels";
        return nullptr;
    }
    return face;
}

// fontconfig's configuration, made at the first lookup and freed at the
// end of the run: it holds every font's description, and a leak check at
// exit must see only what is really lost.
struct sFontConfig {
    bool ready = FcInit() == FcTrue;
    ~sFontConfig()
    {
        if (ready)
            FcFini();
    }
};

} // namespace

std::string findFontFile(const sFontRequest& request)
{
    static const sFontConfig fontConfig;
    if (!fontConfig.ready)
        return {};
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(request.face.c_str()));
    // fontconfig has its own weight scale: 400 becomes 80 and 700 becomes 200.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(int(request.weight)));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, double(request.pixelHeight));
    // FcFontMatch expects both substitutions to have been made: first the configuration's rules,
    // then defaults for whatever is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string file;
    if (match) {
        FcChar8* path = nullptr;
        // The path belongs to the match, so it is copied into the string before the match is
        // destroyed.
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
            file = reinterpret_cast<const char*>(path);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

bool getLineMetrics(const sFontRequest& request, sLineMetrics& metrics, std::string& error)
{
    FT_Face face = openFace(request, error);
    if (!face)
        return false;
    // The metrics are in 1/64 pixel, and the shift rounds down: a descender of -200 (-3.125
    // pixels) becomes -4.
    metrics.ascender = int(face->size->metrics.ascender >> 6);
    metrics.descender = int(face->size->metrics.descender >> 6);
    return true;
}

// False means that no face could be had. A character that cannot be drawn still returns true, with
// found left false, so one missing glyph does not stop a whole text.
bool rasterGlyph(const sFontRequest& request, char32_t character, sGlyphImage& glyph, std::string& error)
{
    glyph = sGlyphImage{};
    FT_Face face = openFace(request, error);
    if (!face)
        return false;
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(character));
    // Index 0 is the font's missing-glyph box, which is not drawn.
    if (index == 0)
        return true;
    const FT_Int32 loadFlags = FT_LOAD_DEFAULT | (request.monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(face, index, loadFlags) != 0)
        return true;
    // A regular face asked for bold is emboldened, so that a font without a
    // bold style still draws bold.
    if (request.weight >= 600 && !(face->style_flags & FT_STYLE_FLAG_BOLD))
        FT_GlyphSlot_Embolden(face->glyph);
    if (FT_Render_Glyph(face->glyph, request.monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return true;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.found = true;
    // Read after the emboldening, which can widen the advance. A space ends up found, with an
    // advance but no pixels.
    glyph.advance = int(slot->advance.x >> 6);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = bitmap.width;
    glyph.height = bitmap.rows;
    glyph.coverage.assign(size_t(bitmap.width) * bitmap.rows, 0);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        // Rows are stepped by the pitch, since FreeType may pad them; the copy is tightly packed.
        const uint8_t* source = bitmap.buffer + ptrdiff_t(row) * bitmap.pitch;
        uint8_t* target = glyph.coverage.data() + size_t(row) * bitmap.width;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            // The bitmap's own mode decides, not the request, because a font's embedded bitmap can
            // be monochrome either way. Eight pixels share a byte, leftmost in the high bit:
            // column 10 is byte 1, mask 0x20.
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO)
                target[column] = (source[column >> 3] & (0x80 >> (column & 7))) ? 255 : 0;
            else
                target[column] = source[column];
        }
    }
    return true;
}

bool rasterText(const sFontRequest& request, const std::u32string& text, sTextImage& image, std::string& error)
{
    image = sTextImage{};
    if (text.empty())
        return true;
    sLineMetrics metrics;
    if (!getLineMetrics(request, metrics, error))
        return false;
    // Every glyph is rasterised before any is placed, because the image's width is the sum of the
    // advances. The copies are needed as each load overwrites the face's single glyph slot.
    std::vector<sGlyphImage> glyphs(text.size());
    int width = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!rasterGlyph(request, text[i], glyphs[i], error))
            return false;
        width += glyphs[i].advance;
    }
    // The descender is negative, so 12 and -3 give 15 rows. The minimum of 1 here and for the
    // width keeps a text without any drawable glyph from giving an empty image.
    const int height = std::max(1, metrics.ascender - metrics.descender);
    width = std::max(1, width);
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.coverage.assign(size_t(width) * size_t(height), 0);

    // DrawText's rectangle ends one short of the extent on both axes.
    const int clipRight = width - 1;
    // With a height of 15, rows 0 to 13 can be drawn and row 14 stays 0.
    const int clipBottom = height - 1;
    int pen = 0;
    for (const sGlyphImage& glyph : glyphs) {
        for (uint32_t row = 0; row < glyph.height; ++row) {
            // The baseline lies ascender rows down: with an ascender of 12, a glyph whose top is 9
            // starts at row 3.
            const int y = metrics.ascender - glyph.top + int(row);
            if (y < 0 || y >= clipBottom)
                continue;
            for (uint32_t column = 0; column < glyph.width; ++column) {
                const int x = pen + glyph.left + int(column);
                // A negative left bearing can put the first glyph's pixels before column 0; they
                // are dropped.
                if (x < 0 || x >= clipRight)
                    continue;
                uint8_t& target = image.coverage[size_t(y) * size_t(width) + size_t(x)];
                // Neighbouring glyph boxes may overlap, so the larger coverage wins and a later
                // glyph's blank pixels do not erase an earlier one.
                target = std::max(target, glyph.coverage[size_t(row) * glyph.width + column]);
            }
        }
        pen += glyph.advance;
    }
    return true;
}

} // namespace Engine::platform
