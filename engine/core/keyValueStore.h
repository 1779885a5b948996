// Texts in named sections: the shared core of the settings store and the
// constants store, and the value texts that the stores and the player
// property files write.
//
// Sections and keys are narrow names in byte order; values are wide texts.
// Every getter takes (section, key, out) and follows one contract:
//   - key present with a text: convert the text into `out` and return true,
//     even when the text does not convert (then `out` keeps its value);
//   - section or key missing: create it with an empty value (so that a
//     saved store lists it), leave `out` as it was and return false; an
//     empty value counts as missing, so a key that nobody set gives false
//     every time it is asked for.
// Callers therefore put the default into `out` before asking.
#pragma once

#include "engine/core/mathTypes.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine {

class iXmlNode;

class cKeyValueStore {
public:
    using tKeys = std::map<std::string, std::wstring, std::less<>>;
    using tSections = std::map<std::string, tKeys, std::less<>>;

    explicit cKeyValueStore(std::string path) : m_path(std::move(path)) {}
    virtual ~cKeyValueStore() = default;

    cKeyValueStore(const cKeyValueStore&) = delete;
    cKeyValueStore& operator=(const cKeyValueStore&) = delete;

    virtual bool getColor(std::string_view section, std::string_view key, DXColor& out);
    virtual bool getWString(std::string_view section, std::string_view key, std::wstring& out);
    // The text as UTF-8.
    virtual bool getString(std::string_view section, std::string_view key, std::string& out);
    virtual bool getVector3(std::string_view section, std::string_view key, Vector3& out);
    virtual bool getFloat(std::string_view section, std::string_view key, float& out);
    // Decimal only, for both unsigned getters: no "0x" form.
    virtual bool getULong(std::string_view section, std::string_view key, uint32_t& out);
    virtual bool getLong(std::string_view section, std::string_view key, int32_t& out);
    virtual bool getUInt(std::string_view section, std::string_view key, uint32_t& out);
    virtual bool getInt(std::string_view section, std::string_view key, int32_t& out);
    // Only the numbers 0 and 1; "true" is found but leaves `out` unchanged.
    virtual bool getBool(std::string_view section, std::string_view key, bool& out);

    const tSections& getSections() const { return m_sections; }
    const std::string& getPath() const { return m_path; }

protected:
    // Each child of the root is a section named by its element name; each of
    // its attributes is a key. Later values replace earlier ones, so two
    // elements of one name merge. Nested elements and texts are ignored.
    void addDocument(const iXmlNode& root);
    // The stored text; null, after creating the entry when it is missing,
    // when there is no text.
    const std::wstring* find(std::string_view section, std::string_view key);
    // The stored text, created empty when missing.
    std::wstring& slot(std::string_view section, std::string_view key);
    // The getter contract for one converter of converters.h.
    template <class T>
    bool convert(std::string_view section, std::string_view key, T& out, T& (*parse)(T&, std::wstring_view))
    {
        const std::wstring* text = find(section, key);
        if (text)
            parse(out, *text);
        return text != nullptr;
    }

    tSections m_sections;
    std::string m_path;
};

// The texts the stores and the property files write for a value.
std::wstring boolValueText(bool value);
// The default stream form: up to 6 significant digits ("0.1", "1e+06").
std::wstring floatValueText(double value);
// x, a space, y, a space, z.
std::wstring vector3ValueText(const Vector3& value);
// x, a space, y.
std::wstring vector2ValueText(const Vector2& value);
// The colour packed as 0xAARRGGBB: each channel clamped to 0..1 (NaN as 0),
// times 255, plus 0.5, truncated.
uint32_t packColor(const DXColor& value);
// "0x" and the lower-case hexadecimal digits of packColor, no leading
// zeros: a packed value of 0xFFFF or less gives six characters or fewer,
// which the colour reader takes as RRGGBB without alpha.
std::wstring colorValueText(const DXColor& value);

// The saved form of a store: the declaration, "<main>", one element per
// section whose attributes are its keys, each followed by one space, and
// "</main>", all on one line. Values are XML-escaped; section and key names
// come from documents or from code and must be XML names.
std::wstring storeDocumentText(const cKeyValueStore::tSections& sections);

} // namespace Engine
