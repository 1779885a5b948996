// A player's progress: named values of thirteen types, kept in thirteen
// global maps (one per type, keyed by a narrow name in byte order) that the
// profile manager fills from the player's property file, writes back when
// it saves and empties when the player changes.
//
// The maps are reached through propertyMap<K>() and the accessors of the
// profile manager (profileManager.h), which also reads and writes the file.
// The property file is UTF-16 text with no line breaks:
//   <?xml version="1.0" encoding="UTF-16"?><Props>
//   <prop Name="CurrentLevel" Val="3" Type="Int" /> ... </Props>
// with the lines of the maps in the order of eProperty and, within a map,
// in the order of the names. Names and values are XML-escaped.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace Engine {

// The types in the order their lines are written and their type names are
// matched when read.
enum class eProperty : int {
    Float,
    Double,
    Int,
    UInt,
    Long,
    ULong,
    LongLong,
    DXColor,
    Bool,
    UInt16,
    Vector2,
    String,
    WString,
};
inline constexpr std::size_t kPropertyTypeCount = 13;

// The value type of each kind ("Long" and "ULong" are 32-bit, the range
// their values in property files have; "LongLong" is the 64-bit one).
template <eProperty K> struct sPropertyValue;
template <> struct sPropertyValue<eProperty::Float> { using type = float; };
template <> struct sPropertyValue<eProperty::Double> { using type = double; };
template <> struct sPropertyValue<eProperty::Int> { using type = int32_t; };
template <> struct sPropertyValue<eProperty::UInt> { using type = uint32_t; };
template <> struct sPropertyValue<eProperty::Long> { using type = int32_t; };
template <> struct sPropertyValue<eProperty::ULong> { using type = uint32_t; };
template <> struct sPropertyValue<eProperty::LongLong> { using type = int64_t; };
template <> struct sPropertyValue<eProperty::DXColor> { using type = ::DXColor; };
template <> struct sPropertyValue<eProperty::Bool> { using type = bool; };
template <> struct sPropertyValue<eProperty::UInt16> { using type = uint16_t; };
template <> struct sPropertyValue<eProperty::Vector2> { using type = ::Vector2; };
template <> struct sPropertyValue<eProperty::String> { using type = std::string; };
template <> struct sPropertyValue<eProperty::WString> { using type = std::wstring; };

template <eProperty K>
using tPropertyValue = typename sPropertyValue<K>::type;
template <eProperty K>
using tPropertyMap = std::map<std::string, tPropertyValue<K>, std::less<>>;

// The global map of a kind; lives for the whole run.
template <eProperty K>
tPropertyMap<K>& propertyMap()
{
    static tPropertyMap<K> map;
    return map;
}

// The Val text of a value:
//   Float, Double     the default stream form (up to 6 significant digits)
//   integers          decimal
//   DXColor           "0x" and the packed colour's hex digits, no leading zeros
//   Bool              0 or 1
//   Vector2           x, a space, y
//   String            the UTF-8 text decoded
//   WString           the text
template <eProperty K>
std::wstring propertyValueText(const tPropertyValue<K>& value);
// The value of a Val text, with the converters of converters.h. Reading
// starts from the zero value, so a text that does not read stores 0 (or the
// empty text), and a colour text of six characters or fewer (no alpha)
// gives alpha 0: every written value reads back as it was.
template <eProperty K>
tPropertyValue<K> readPropertyValue(std::wstring_view text);

} // namespace Engine
