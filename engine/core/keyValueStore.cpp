/*
 * Keeps texts in a two-level map, section then key, and converts them to and from typed values.
 * Documents fill the map through slot, while the typed getters read it through find and hand the
 * text to a parser. Lookups and loading share m_sections, and a lookup may insert into it, which
 * is why the getters are not const. The free functions go the other way, from values to texts and
 * from the whole map to a document.
 */
#include "engine/core/keyValueStore.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/textUtils.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"

#include <locale>
#include <sstream>

namespace Engine {

// The transparent comparison of the maps allows the search by string_view; a std::string is built
// only for an insertion. The returned pointer refers to the stored text itself, and later
// insertions do not invalidate it, because std::map nodes do not move.
const std::wstring* cKeyValueStore::find(std::string_view section, std::string_view key)
{
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        s = m_sections.emplace(std::string(section), tKeys()).first;
    auto k = s->second.find(key);
    if (k == s->second.end())
        k = s->second.emplace(std::string(key), std::wstring()).first;
    // An empty value is what a missing key leaves behind, so it counts as
    // missing: asking twice for a key that nobody set gives false twice.
    return k->second.empty() ? nullptr : &k->second;
}

std::wstring& cKeyValueStore::slot(std::string_view section, std::string_view key)
{
    auto s = m_sections.find(section);
    if (s == m_sections.end())
        s = m_sections.emplace(std::string(section), tKeys()).first;
    auto k = s->second.find(key);
    if (k == s->second.end())
        k = s->second.emplace(std::string(key), std::wstring()).first;
    return k->second;
}

void cKeyValueStore::addDocument(const iXmlNode& root)
{
    iXmlNode* child = nullptr;
    std::string name;
    // Sections come into being through slot, one attribute at a time, so an element without
    // attributes leaves no section behind.
    for (uint32_t i = 0; root.getChildAt(i, child, &name); ++i) {
        for (const auto& [key, value] : child->getAttributes())
            slot(name, cStringW(key).toNarrow()) = value;
    }
}

bool cKeyValueStore::getColor(std::string_view section, std::string_view key, DXColor& out)
{
    return convert(section, key, out, parseColor);
}

bool cKeyValueStore::getWString(std::string_view section, std::string_view key, std::wstring& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        out = *text;
    return text != nullptr;
}

bool cKeyValueStore::getString(std::string_view section, std::string_view key, std::string& out)
{
    const std::wstring* text = find(section, key);
    if (text)
        out = cStringW(*text).toNarrow();
    return text != nullptr;
}

bool cKeyValueStore::getVector3(std::string_view section, std::string_view key, Vector3& out)
{
    return convert(section, key, out, parseVector3);
}

bool cKeyValueStore::getFloat(std::string_view section, std::string_view key, float& out)
{
    return convert(section, key, out, parseFloat);
}

bool cKeyValueStore::getULong(std::string_view section, std::string_view key, uint32_t& out)
{
    return convert(section, key, out, parseUInt);
}

bool cKeyValueStore::getLong(std::string_view section, std::string_view key, int32_t& out)
{
    return convert(section, key, out, parseLong);
}

bool cKeyValueStore::getUInt(std::string_view section, std::string_view key, uint32_t& out)
{
    return convert(section, key, out, parseUInt);
}

bool cKeyValueStore::getInt(std::string_view section, std::string_view key, int32_t& out)
{
    return convert(section, key, out, parseInt);
}

bool cKeyValueStore::getBool(std::string_view section, std::string_view key, bool& out)
{
    return convert(section, key, out, parseBool);
}

// Digits rather than words, because getBool reads only 0 and 1 back.
std::wstring boolValueText(bool value)
{
    return value ? L"1" : L"0";
}

std::wstring floatValueText(double value)
{
    // The classic locale, whatever the program's: a decimal comma would not
    // read back.
    std::wostringstream stream;
    // Must precede the output, which formats with the stream's current locale. A float 0.1 widened
    // to double is slightly off, but the six digits still print "0.1".
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

std::wstring vector3ValueText(const Vector3& value)
{
    return floatValueText(value.x) + L" " + floatValueText(value.y) + L" " + floatValueText(value.z);
}

std::wstring vector2ValueText(const Vector2& value)
{
    return floatValueText(value.x) + L" " + floatValueText(value.y);
}

uint32_t packColor(const DXColor& value)
{
    auto byte = [](float channel) {
        // Written so that NaN falls to 0.
        const float clamped = channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f;
        return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
    };
    // Each channel is a uint32_t before the shift, so alpha can reach the top bit. Alpha 1, red
    // 0.5 and the rest 0 give 255, 127.5 + 0.5 = 128, 0 and 0, packed as 0xFF800000.
    return byte(value.a) << 24 | byte(value.r) << 16 | byte(value.g) << 8 | byte(value.b);
}

std::wstring colorValueText(const DXColor& value)
{
    static const wchar_t digits[] = L"0123456789abcdef";
    uint32_t packed = packColor(value);
    std::wstring hex;
    // Takes the lowest four bits each time and puts their digit in front. The body runs at least
    // once, so a packed 0 still gives "0x0"; 0x00FF8000 gives "0xff8000".
    do {
        hex.insert(hex.begin(), digits[packed & 15u]);
        packed >>= 4;
    } while (packed != 0);
    return L"0x" + hex;
}

std::wstring storeDocumentText(const cKeyValueStore::tSections& sections)
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><main>";
    // Map order makes the output the same for equal contents. Keys with an empty value are written
    // too, and still count as missing when read back.
    for (const auto& [section, keys] : sections) {
        // Names are UTF-8 (element and attribute names as the reader gives
        // them), so they are decoded, not widened byte by byte.
        text += L"<" + wideFromUtf8(section) + L" ";
        for (const auto& [key, value] : keys)
            text += wideFromUtf8(key) + L"=\"" + escapeXml(value) + L"\" ";
        text += L"/>";
    }
    text += L"</main>";
    return text;
}

} // namespace Engine
