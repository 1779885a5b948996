// The typed property maps, their value texts and the property files of the
// profile manager.
#include "engine/core/profileManager.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/fileStrings.h"
#include "engine/core/keyValueStore.h"
#include "engine/core/textUtils.h"
#include "engine/core/utf.h"

#include <array>
#include <utility>

namespace Engine {

// The kind is fixed at compile time, so each instantiation keeps one branch and the others need
// not compile for its value type. The integer kinds share the last branch: Int, UInt, Long, ULong,
// LongLong and UInt16 all go through std::to_wstring. The text is returned unescaped, and
// writeProps escapes it.
template <eProperty K>
std::wstring propertyValueText(const tPropertyValue<K>& value)
{
    if constexpr (K == eProperty::Float || K == eProperty::Double)
        return floatValueText(value);
    else if constexpr (K == eProperty::DXColor)
        return colorValueText(value);
    else if constexpr (K == eProperty::Bool)
        return boolValueText(value);
    else if constexpr (K == eProperty::Vector2)
        return vector2ValueText(value);
    else if constexpr (K == eProperty::String)
        return wideFromUtf8(value);
    else if constexpr (K == eProperty::WString)
        return value;
    else
        return std::to_wstring(value);
}

// The kind picks the converter, not the C++ type: Int and Long are both int32_t but are read by
// different functions.
template <eProperty K>
tPropertyValue<K> readPropertyValue(std::wstring_view text)
{
    // The converters' results are not looked at below, so the braces matter: without them a number
    // would be uninitialised wherever a converter left it untouched.
    tPropertyValue<K> value{};
    if constexpr (K == eProperty::Float)
        parseFloat(value, text);
    else if constexpr (K == eProperty::Double)
        parseDouble(value, text);
    else if constexpr (K == eProperty::Int)
        parseInt(value, text);
    else if constexpr (K == eProperty::UInt)
        parseUInt(value, text);
    else if constexpr (K == eProperty::Long)
        parseLong(value, text);
    else if constexpr (K == eProperty::ULong)
        parseULong(value, text);
    else if constexpr (K == eProperty::LongLong)
        parseInt64(value, text);
    else if constexpr (K == eProperty::DXColor)
        parseColor(value, text);
    else if constexpr (K == eProperty::Bool)
        parseBool(value, text);
    else if constexpr (K == eProperty::UInt16)
        parseUShort(value, text);
    else if constexpr (K == eProperty::Vector2)
        parseVector2(value, text);
    else if constexpr (K == eProperty::String)
        value = cStringW(std::wstring(text)).toNarrow();
    else
        value.assign(text);
    return value;
}

namespace {

// One row per kind, in the order of eProperty: the order in which the lines
// are written and the type names are matched.
struct sPropertyKind {
    const char* name;
    void (*write)(std::wstring& out);
    void (*set)(const std::string& name, std::wstring_view value);
    void (*clear)();
};

// Binds one kind's static functions to its type name. The lambda captures nothing, so it converts
// to the plain function pointer that the row stores.
template <eProperty K>
constexpr sPropertyKind makeKind(const char* name)
{
    return {name, &cProfileManager::writeProps<K>, &cProfileManager::setProp<K>, [] { propertyMap<K>().clear(); }};
}

// A row's position must equal its enumerator's value, because typeName indexes the table by it. A
// missing row would still compile and leave null pointers at the end, which the loops over the
// table would then use.
const std::array<sPropertyKind, kPropertyTypeCount> kKinds = {
    makeKind<eProperty::Float>("Float"),
    makeKind<eProperty::Double>("Double"),
    makeKind<eProperty::Int>("Int"),
    makeKind<eProperty::UInt>("UInt"),
    makeKind<eProperty::Long>("Long"),
    makeKind<eProperty::ULong>("ULong"),
    makeKind<eProperty::LongLong>("LongLong"),
    makeKind<eProperty::DXColor>("DXColor"),
    makeKind<eProperty::Bool>("Bool"),
    makeKind<eProperty::UInt16>("UInt16"),
    makeKind<eProperty::Vector2>("Vector2"),
    makeKind<eProperty::String>("String"),
    makeKind<eProperty::WString>("WString"),
};
// Ties the count to the last enumerator (12 + 1 == 13). It does not check the number or order of
// the rows above.
static_assert(static_cast<std::size_t>(eProperty::WString) + 1 == kPropertyTypeCount);

} // namespace

template <eProperty K>
const char* cProfileManager::typeName()
{
    // DXColor, for example, has the value 7 and so takes the eighth row.
    return kKinds[static_cast<std::size_t>(K)].name;
}

template <eProperty K>
void cProfileManager::writeProps(std::wstring& out)
{
    const std::wstring type = cStringA(typeName<K>()).toWide();
    for (const auto& [name, value] : propertyMap<K>()) {
        // Name and value stand inside double quotes, so a quote or ampersand in either would break
        // the document if it were not escaped. The type needs no escaping, as it is one of the
        // table's plain words. An empty map adds nothing.
        out += L"<prop Name=\"" + escapeXml(wideFromUtf8(name)) + L"\" Val=\"" +
               escapeXml(propertyValueText<K>(value)) + L"\" Type=\"" + type + L"\" />";
    }
}

template <eProperty K>
void cProfileManager::setProp(const std::string& name, std::wstring_view value)
{
    // Inserts or overwrites, so of two lines with the same type and name the later wins: 3
    // followed by 5 leaves 5. The same name under another type is a separate entry.
    propertyMap<K>()[name] = readPropertyValue<K>(value);
}

bool cProfileManager::setPropertyByType(std::string_view type, const std::string& name, std::wstring_view value)
{
    for (const sPropertyKind& kind : kKinds) {
        // Compares the whole text, so "Long" does not stop at or match "LongLong".
        if (type == kind.name) {
            kind.set(name, value);
            return true;
        }
    }
    return false;
}

void cProfileManager::clearProperties()
{
    for (const sPropertyKind& kind : kKinds)
        kind.clear();
}

std::wstring cProfileManager::propertiesText()
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?><Props>";
    // The table's order becomes the order of the lines. With all maps empty, the result is just
    // the declaration and an empty Props element.
    for (const sPropertyKind& kind : kKinds)
        kind.write(text);
    text += L"</Props>";
    return text;
}

int32_t cProfileManager::getInt(const std::string& name)
{
    // Merely asking for an unknown name adds it, so the next save writes a line with 0 for it.
    return propertyMap<eProperty::Int>()[name];
}

void cProfileManager::setInt(const std::string& name, int32_t value)
{
    propertyMap<eProperty::Int>()[name] = value;
}

bool cProfileManager::getBool(const std::string& name)
{
    // As in getInt, a missing name is added, here as false, and is saved from then on.
    return propertyMap<eProperty::Bool>()[name];
}

void cProfileManager::setBool(const std::string& name, bool value)
{
    propertyMap<eProperty::Bool>()[name] = value;
}

void cProfileManager::saveProperties()
{
    // After a deletion the maps belong to nobody: the deleted player's
    // values must not land in the file of the player who became current.
    if (m_currentUser.empty() || m_noSaveOnExit)
        return;
    // The path is built before anything is written, so a player without a profile ends in
    // getCurrentProfileId's exception with no file touched. Id 7 gives 00000007.xml in the
    // profiles folder. The text comes from the global maps, whatever they hold at this moment.
    writeTextFile(getProfilesFolder() + getCurrentProfileId() + ".xml", propertiesText());
}

// Adds to the maps without emptying them first, so defaults that the file does not name survive. A
// caller that wants only the file's values must clear the maps beforehand.
void cProfileManager::readPropertyDocument(const iXmlNode& document)
{
    const uint32_t count = document.getChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        iXmlNode* prop = nullptr;
        if (!document.getChildAt(i, prop))
            continue;
        // Declared inside the loop so that no text from the previous element can carry over when
        // an attribute is absent.
        std::wstring name, type, value;
        prop->getAttribute(name, L"Name");
        prop->getAttribute(type, L"Type");
        prop->getAttribute(value, L"Val");
        // The result is ignored on purpose of tolerance: an unknown type drops that one element
        // and reading goes on. The element's own tag is not checked.
        setPropertyByType(cStringW(type).toNarrow(), cStringW(name).toNarrow(), value);
    }
}

// The instantiations the rest of the program may name.
#define RW_PROPERTY_KIND(K)                                                                  \
    template std::wstring propertyValueText<K>(const tPropertyValue<K>&);                    \
    template tPropertyValue<K> readPropertyValue<K>(std::wstring_view);                      \
    template const char* cProfileManager::typeName<K>();                                     \
    template void cProfileManager::writeProps<K>(std::wstring&);                             \
    template void cProfileManager::setProp<K>(const std::string&, std::wstring_view);
// The template bodies are visible only in this source, so other sources can link only against the
// kinds listed here. A new kind needs a line here as well as a table row.
RW_PROPERTY_KIND(eProperty::Float)
RW_PROPERTY_KIND(eProperty::Double)
RW_PROPERTY_KIND(eProperty::Int)
RW_PROPERTY_KIND(eProperty::UInt)
RW_PROPERTY_KIND(eProperty::Long)
RW_PROPERTY_KIND(eProperty::ULong)
RW_PROPERTY_KIND(eProperty::LongLong)
RW_PROPERTY_KIND(eProperty::DXColor)
RW_PROPERTY_KIND(eProperty::Bool)
RW_PROPERTY_KIND(eProperty::UInt16)
RW_PROPERTY_KIND(eProperty::Vector2)
RW_PROPERTY_KIND(eProperty::String)
RW_PROPERTY_KIND(eProperty::WString)
#undef RW_PROPERTY_KIND

} // namespace Engine
