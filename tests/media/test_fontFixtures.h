// Bitmap font files made in the tests: the file format written field by
// field, and a fixed-advance font whose glyph records are easy to tell
// apart.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace rwtest::fonts {

struct Range {
    uint16_t first, last, firstGlyph;
};

struct Glyph {
    float uLeft, vTop, uRight, vBottom, widthFactor;
};

inline void putU16(std::string& out, uint32_t v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

inline void putU32(std::string& out, uint32_t v)
{
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

inline void putF32(std::string& out, float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    putU32(out, bits);
}

// A font file; counts may be given apart from the tables to make damaged
// files.
inline std::string fontFile(const std::vector<Range>& ranges, const std::vector<Glyph>& glyphs,
                            uint32_t signature = 0x666F6E74)
{
    std::string out;
    putU32(out, signature);
    putU32(out, uint32_t(ranges.size()));
    for (const Range& r : ranges) {
        putU16(out, r.first);
        putU16(out, r.last);
        putU16(out, r.firstGlyph);
    }
    putU32(out, uint32_t(glyphs.size()));
    for (const Glyph& g : glyphs) {
        putF32(out, g.uLeft);
        putF32(out, g.vTop);
        putF32(out, g.uRight);
        putF32(out, g.vBottom);
        putF32(out, g.widthFactor);
    }
    return out;
}

// `count` glyphs whose left u is their own number, so a found glyph names
// itself.
inline std::vector<Glyph> numberedGlyphs(uint32_t count)
{
    std::vector<Glyph> glyphs;
    for (uint32_t i = 0; i < count; ++i)
        glyphs.push_back({float(i), 1.0f, float(i) + 0.5f, 0.0f, 0.25f});
    return glyphs;
}

} // namespace rwtest::fonts
