// Bitmap fonts: a resource of kind 2 ("fnt" files) that maps characters to
// rectangles of a glyph texture. The texture itself is a separate texture
// resource that the text line names.
//
// File (little-endian): the 32-bit signature 0x666F6E74 (the bytes "tnof"),
// the range count R, R ranges of three u16 (first character, last
// character, glyph number of the first character), the glyph count G and G
// records of five floats (left u, top v, right u, bottom v with v counted
// from the texture's bottom edge, and the width factor).
//
// Every count and every range is checked against the file when it is read:
// a file shorter than its counts announce, or a range whose glyphs lie
// beyond the glyph table, is rejected with an error naming the file, so a
// font that loaded never reads outside its tables.
#pragma once

#include "engine/core/resource.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class cResourceManager;

struct sGlyph {
    float uLeft = 0.0f;
    float vTop = 0.0f;
    float uRight = 0.0f;
    float vBottom = 0.0f;
    // Times the glyph texture's pixel width: the glyph's advance.
    float widthFactor = 0.0f;
};

struct sGlyphRange {
    uint16_t first = 0;
    uint16_t last = 0;
    uint16_t firstGlyph = 0;
};

class cBitmapFont : public cResource {
public:
    static constexpr uint32_t signature = 0x666F6E74;

    // Reads the file of that path through the file system.
    explicit cBitmapFont(const std::string& path);
    // Reads the bytes of a file named `path` (the name only labels errors).
    cBitmapFont(const std::string& path, const uint8_t* bytes, size_t size);

    eResourceType getType() const override { return eResourceType::BitmapFont; }

    // The glyph of the character; false when no range holds it.
    bool findGlyph(uint16_t character, sGlyph& glyph) const;

    const std::map<uint16_t, sGlyphRange>& getRanges() const { return m_ranges; }
    const std::vector<sGlyph>& getGlyphs() const { return m_glyphs; }

    // The resource manager's loader of kind 2.
    static std::unique_ptr<cResource> loadResource(const std::string& name);

private:
    void parse(const std::string& path, const uint8_t* bytes, size_t size);

    // Keyed by each range's last character.
    std::map<uint16_t, sGlyphRange> m_ranges;
    std::vector<sGlyph> m_glyphs;
};

// The resource manager's typed get of kind 2: the font of that path,
// loaded on first use, with one more reference for the caller. It installs
// the loader on the way (a font needs no device).
cBitmapFont* getFont(cResourceManager& resources, const std::string& path);

} // namespace Engine
