// rw_fontgen <face> <pixel height> <weight> <ranges> <output stem> [<set
// height>]: the data build's maker of bitmap fonts. Rasterises the
// characters of the ranges ("32-126,1040-1103") in the face that
// fontconfig finds for the name, packs them into a glyph texture
// <stem>.png (white, the coverage as alpha) and writes the glyph table
// <stem>.fnt that text lines read with it. The height may have a fraction
// ("10.8"): the data draws each text from the font made at its size.
//
// With a set height, the glyph table takes its advances from the face at
// that height, scaled to this one (24 px advances times 10.8 / 24 for a
// 10.8 px font) and rounded to whole pixels: hinting rounds every advance
// to a whole pixel, by another fraction at every size, and a text would set
// wider or narrower than the same text at the set height scaled down. So
// every font of a face sets a text within a pixel or two of the set
// height's font drawn at that scale, and the layouts that were measured
// with one hold for all.
//
// Text lines centre each glyph's rectangle on the middle of its advance and
// on the line's position, so every cell is the glyph's advance wide and the
// face's line high, with the glyph at its place on the baseline; a glyph
// that reaches beyond that grows its cell by the same whole number of
// texels on both sides, which keeps the middles where the layout puts them.
// Whole advances and evenly grown cells put every edge of a line's glyphs
// the same fraction of a pixel off the grid, so that texels picked one to a
// pixel keep the letters evenly spaced. A character the face lacks ends its
// range, so the font has no glyph for it.
#include "engine/platform/glyphRaster.h"
#include "tools/fileWriters/pngWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kAtlasWidth = 512;
// Transparent pixels around every cell, so that filtering never reaches a
// neighbour. Text is drawn from a font made at its own size, one texel to a
// pixel and picked texel by texel; a line whose render type filters reads
// the texels around each sample, which lies inside the cell: half a texel
// beyond it at its own size, and as far as a texel once it is drawn down
// to half size. Two on each side keep two cells four apart.
constexpr uint32_t kPadding = 2;

struct sCell {
    char32_t character = 0;
    Engine::platform::sGlyphImage image;
    // The advance the glyph table gives, in whole pixels of this font.
    int advance = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    // The glyph image's top left inside the cell.
    int imageX = 0;
    int imageY = 0;
    // The cell's top left in the atlas.
    uint32_t x = 0;
    uint32_t y = 0;
};

struct sRange {
    uint32_t first = 0;
    uint32_t last = 0;
};

bool parseRanges(const std::string& text, std::vector<sRange>& ranges)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string part = text.substr(start, end - start);
        const size_t dash = part.find('-');
        sRange range;
        char* rest = nullptr;
        range.first = uint32_t(std::strtoul(part.c_str(), &rest, 10));
        range.last = dash == std::string::npos ? range.first : uint32_t(std::strtoul(part.c_str() + dash + 1, &rest, 10));
        if (range.last < range.first || range.last > 0xFFFF)
            return false;
        ranges.push_back(range);
        start = end + 1;
    }
    return !ranges.empty();
}

uint32_t nextPowerOfTwo(uint32_t value)
{
    uint32_t result = 1;
    while (result < value)
        result <<= 1;
    return result;
}

void putU16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

void putU32(std::string& out, uint32_t value)
{
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

void putF32(std::string& out, float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

bool writePng(const std::string& path, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    std::string png;
    try {
        png = rwtools::pngFromRgba(width, height, rgba.data());
    } catch (const std::exception&) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(png.data(), std::streamsize(png.size()));
    out.close();
    return bool(out);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 6 && argc != 7) {
        std::fprintf(stderr, "usage: rw_fontgen <face> <pixel height> <weight> <ranges a-b,c-d> <output stem> "
                             "[<set height>]\n");
        return 2;
    }
    Engine::platform::sFontRequest request;
    request.face = argv[1];
    request.pixelHeight = std::strtof(argv[2], nullptr);
    request.weight = uint32_t(std::atoi(argv[3]));
    request.monochrome = false;
    std::vector<sRange> ranges;
    if (!(request.pixelHeight >= 1.0f && request.pixelHeight <= 256.0f) || !parseRanges(argv[4], ranges)) {
        std::fprintf(stderr, "rw_fontgen: bad size or ranges\n");
        return 2;
    }
    const std::string stem = argv[5];
    Engine::platform::sFontRequest setRequest = request;
    if (argc == 7)
        setRequest.pixelHeight = std::strtof(argv[6], nullptr);
    if (!(setRequest.pixelHeight >= 1.0f && setRequest.pixelHeight <= 256.0f)) {
        std::fprintf(stderr, "rw_fontgen: bad set height\n");
        return 2;
    }
    const float advanceScale = request.pixelHeight / setRequest.pixelHeight;

    std::string error;
    Engine::platform::sLineMetrics metrics;
    if (!Engine::platform::getLineMetrics(request, metrics, error)) {
        std::fprintf(stderr, "rw_fontgen: %s\n", error.c_str());
        return 1;
    }
    const int lineHeight = metrics.ascender - metrics.descender;

    // Rasterise; each run of characters the face has becomes one range.
    std::vector<sCell> cells;
    std::vector<sRange> fileRanges;
    for (const sRange& range : ranges) {
        size_t found = 0;
        bool open = false;
        for (uint32_t c = range.first; c <= range.last; ++c) {
            sCell cell;
            cell.character = char32_t(c);
            if (!Engine::platform::rasterGlyph(request, cell.character, cell.image, error)) {
                std::fprintf(stderr, "rw_fontgen: %s\n", error.c_str());
                return 1;
            }
            if (!cell.image.found) {
                open = false;
                continue;
            }
            cell.advance = cell.image.advance;
            if (argc == 7) {
                Engine::platform::sGlyphImage set;
                if (!Engine::platform::rasterGlyph(setRequest, cell.character, set, error)) {
                    std::fprintf(stderr, "rw_fontgen: %s\n", error.c_str());
                    return 1;
                }
                cell.advance = int(std::lround(float(set.advance) * advanceScale));
            }
            if (!open)
                fileRanges.push_back({c, c});
            fileRanges.back().last = c;
            open = true;
            ++found;
            cells.push_back(std::move(cell));
        }
        if (found == 0) {
            std::fprintf(stderr, "rw_fontgen: the face has none of the characters %u-%u\n", range.first, range.last);
            return 1;
        }
    }

    // Cells: the advance wide and the line high, grown evenly where the
    // glyph reaches out.
    for (sCell& cell : cells) {
        const Engine::platform::sGlyphImage& g = cell.image;
        const int right = g.left + int(g.width);
        const int bottom = g.top - int(g.height);
        const int growX = std::max({0, -g.left, right - cell.advance});
        const int growY = std::max({0, g.top - metrics.ascender, metrics.descender - bottom});
        cell.width = uint32_t(std::max(1, cell.advance + 2 * growX));
        cell.height = uint32_t(std::max(1, lineHeight + 2 * growY));
        cell.imageX = g.left + growX;
        cell.imageY = metrics.ascender + growY - g.top;
    }

    // Shelves, in character order.
    uint32_t x = 0, y = 0, shelf = 0;
    for (sCell& cell : cells) {
        const uint32_t w = cell.width + 2 * kPadding;
        const uint32_t h = cell.height + 2 * kPadding;
        if (w > kAtlasWidth) {
            std::fprintf(stderr, "rw_fontgen: the glyph %u is wider than the texture\n", uint32_t(cell.character));
            return 1;
        }
        if (x + w > kAtlasWidth) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        cell.x = x + kPadding;
        cell.y = y + kPadding;
        x += w;
        shelf = std::max(shelf, h);
    }
    const uint32_t atlasHeight = nextPowerOfTwo(y + shelf);

    std::vector<uint8_t> rgba(size_t(kAtlasWidth) * atlasHeight * 4, 0);
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
    for (const sCell& cell : cells) {
        const Engine::platform::sGlyphImage& g = cell.image;
        for (uint32_t row = 0; row < g.height; ++row) {
            for (uint32_t column = 0; column < g.width; ++column) {
                const int cx = cell.imageX + int(column);
                const int cy = cell.imageY + int(row);
                if (cx < 0 || cy < 0 || cx >= int(cell.width) || cy >= int(cell.height))
                    continue;
                const size_t at = (size_t(cell.y + uint32_t(cy)) * kAtlasWidth + cell.x + uint32_t(cx)) * 4;
                rgba[at + 3] = g.coverage[size_t(row) * g.width + column];
            }
        }
    }

    // The glyph table: v counted from the texture's bottom edge, the width
    // factor in texture widths.
    const float W = float(kAtlasWidth);
    const float H = float(atlasHeight);
    std::string fnt;
    putU32(fnt, 0x666F6E74);
    putU32(fnt, uint32_t(fileRanges.size()));
    uint32_t glyphNumber = 0;
    for (const sRange& range : fileRanges) {
        putU16(fnt, range.first);
        putU16(fnt, range.last);
        putU16(fnt, glyphNumber);
        glyphNumber += range.last - range.first + 1;
    }
    putU32(fnt, uint32_t(cells.size()));
    for (const sCell& cell : cells) {
        putF32(fnt, float(cell.x) / W);
        putF32(fnt, 1.0f - float(cell.y) / H);
        putF32(fnt, float(cell.x + cell.width) / W);
        putF32(fnt, 1.0f - float(cell.y + cell.height) / H);
        putF32(fnt, float(cell.advance) / W);
    }
    if (glyphNumber > 0xFFFF) {
        std::fprintf(stderr, "rw_fontgen: more glyphs than a font can number\n");
        return 1;
    }

    if (!writePng(stem + ".png", kAtlasWidth, atlasHeight, rgba)) {
        std::fprintf(stderr, "rw_fontgen: cannot write %s.png\n", stem.c_str());
        return 1;
    }
    std::ofstream out(stem + ".fnt", std::ios::binary | std::ios::trunc);
    out.write(fnt.data(), std::streamsize(fnt.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "rw_fontgen: cannot write %s.fnt\n", stem.c_str());
        return 1;
    }
    return 0;
}
