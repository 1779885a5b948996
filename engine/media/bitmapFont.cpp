/*
 * Reads a font file, from the file system or from memory, into a map of character ranges and a
 * glyph table, and looks characters up in them. Both constructors end in parse, which walks the
 * bytes once through cFontReader and stores the tables only after checking them. findGlyph then
 * indexes the glyphs without a bounds check of its own, resting on what parse proved.
 */
#include "engine/media/bitmapFont.h"

#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"

#include <cstring>

namespace Engine {

namespace {

// Reads little-endian fields and refuses to pass the end of the bytes.
class cFontReader {
public:
    cFontReader(const std::string& path, const uint8_t* bytes, size_t size)
        : m_path(path), m_bytes(bytes), m_size(size)
    {
    }

    size_t left() const { return m_size - m_offset; }

    void need(size_t count, const char* what) const
    {
        if (left() < count)
            throwError("The font \"" + m_path + "\" is damaged: " + what + " needs " + std::to_string(count) +
                       " bytes at offset " + std::to_string(m_offset) + ", but only " + std::to_string(left()) +
                       " are left.");
    }
    // u16, u32 and f32 read without a check, so a need() covering their bytes must come first;
    // parse asks once per table, not once per field.
    uint16_t u16()
    {
        const uint16_t value = uint16_t(m_bytes[m_offset] | (m_bytes[m_offset + 1] << 8));
        m_offset += 2;
        return value;
    }
    uint32_t u32()
    {
        const uint32_t value = uint32_t(m_bytes[m_offset]) | (uint32_t(m_bytes[m_offset + 1]) << 8) |
                               (uint32_t(m_bytes[m_offset + 2]) << 16) | (uint32_t(m_bytes[m_offset + 3]) << 24);
        m_offset += 4;
        return value;
    }
    float f32()
    {
        const uint32_t bits = u32();
        float value;
        // Copies the bit pattern instead of converting the number: 0x3F800000 becomes 1.0.
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

private:
    const std::string& m_path;
    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_offset = 0;
};

} // namespace

cBitmapFont::cBitmapFont(const std::string& path) : cResource(path)
{
    cFileSystem* files = getFileSystem();
    if (!files)
        throwError("The font \"" + path + "\" cannot be loaded before the file system exists.");
    std::vector<uint8_t> bytes;
    files->readFile(path, bytes);
    parse(path, bytes.data(), bytes.size());
}

cBitmapFont::cBitmapFont(const std::string& path, const uint8_t* bytes, size_t size) : cResource(path)
{
    parse(path, bytes, size);
}

void cBitmapFont::parse(const std::string& path, const uint8_t* bytes, size_t size)
{
    cFontReader reader(path, bytes, size);
    // The length test goes first, since u32 would read past the end of a file shorter than four
    // bytes.
    if (reader.left() < 4 || reader.u32() != signature)
        throw std::string("Specified resourse (" + path + ") is not font.");

    reader.need(4, "the range count");
    const uint32_t rangeCount = reader.u32();
    reader.need(size_t(rangeCount) * 6, "the range table");
    std::map<uint16_t, sGlyphRange> ranges;
    for (uint32_t i = 0; i < rangeCount; ++i) {
        sGlyphRange range;
        range.first = reader.u16();
        range.last = reader.u16();
        range.firstGlyph = reader.u16();
        // Ranges with the same last character share a key, so the later one in the file replaces
        // the earlier.
        ranges[range.last] = range;
    }

    reader.need(4, "the glyph count");
    const uint32_t glyphCount = reader.u32();
    // Checked before the vector is sized, so a damaged count cannot ask for memory the file could
    // never fill.
    reader.need(size_t(glyphCount) * 20, "the glyph table");
    std::vector<sGlyph> glyphs(glyphCount);
    for (sGlyph& glyph : glyphs) {
        glyph.uLeft = reader.f32();
        glyph.vTop = reader.f32();
        glyph.uRight = reader.f32();
        glyph.vBottom = reader.f32();
        glyph.widthFactor = reader.f32();
    }

    // Lookups trust the ranges, so a range that points past the glyph table
    // is refused here instead of being read out of bounds later.
    for (const auto& [last, range] : ranges) {
        // A range that ends before it starts matches no character in findGlyph, so its glyph
        // number is never used.
        if (range.last < range.first)
            continue;
        // The index of the last glyph, not one past it: characters 65 to 90 starting at glyph 10
        // end at glyph 35 and need a table of at least 36.
        const uint64_t end = uint64_t(range.firstGlyph) + (range.last - range.first);
        if (end >= glyphCount)
            throwError("The font \"" + path + "\" is damaged: the characters " + std::to_string(range.first) +
                       " to " + std::to_string(range.last) + " need glyph " + std::to_string(end) +
                       ", but it has " + std::to_string(glyphCount) + " glyphs.");
    }
    m_ranges = std::move(ranges);
    m_glyphs = std::move(glyphs);
}

bool cBitmapFont::findGlyph(uint16_t character, sGlyph& glyph) const
{
    // Finds the first range that ends at or after the character. With ranges 32-126 (from glyph 0)
    // and 160-255 (from glyph 95), character 200 lands in the second and gives glyph 40 + 95 =
    // 135; 130 lands there too, but lies before 160 and is refused.
    const auto found = m_ranges.lower_bound(character);
    if (found == m_ranges.end())
        return false;
    const sGlyphRange& range = found->second;
    if (character < range.first || character > range.last)
        return false;
    glyph = m_glyphs[size_t(character - range.first) + range.firstGlyph];
    return true;
}

std::unique_ptr<cResource> cBitmapFont::loadResource(const std::string& name)
{
    return std::make_unique<cBitmapFont>(name);
}

cBitmapFont* getFont(cResourceManager& resources, const std::string& path)
{
    // Set before get, which may have to load the font at once.
    resources.setLoader(eResourceType::BitmapFont, &cBitmapFont::loadResource);
    return static_cast<cBitmapFont*>(resources.get(path, eResourceType::BitmapFont));
}

cBitmapFont* cResourceManager::getFont(const std::string& path)
{
    // The qualifier is needed: inside this member, plain getFont would name the member itself.
    return Engine::getFont(*this, path);
}

} // namespace Engine
