// Layout keys: how a loader reads the attributes of its XML element, as a
// table with one row per attribute (its wide name and the converter that
// reads the text into a field of a record). An attribute that is absent
// leaves its field as it was, and so does text that does not read (the
// converters' own rule).
#pragma once

#include "engine/core/xml.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace Engine {

template <class R>
struct sLayoutKey {
    const wchar_t* name;
    void (*read)(R& record, std::wstring_view text);
};

namespace layoutDetail {
template <class T>
struct sMemberOf;
template <class C, class T>
struct sMemberOf<T C::*> {
    using type = C;
};
} // namespace layoutDetail

// A row that reads the attribute into one field with one converter of
// converters.h, for example bindKey<&sRecord::speed, parseFloat>(L"Speed").
template <auto Member, auto Convert>
constexpr sLayoutKey<typename layoutDetail::sMemberOf<decltype(Member)>::type> bindKey(const wchar_t* name)
{
    using R = typename layoutDetail::sMemberOf<decltype(Member)>::type;
    return {name, [](R& record, std::wstring_view text) { Convert(record.*Member, text); }};
}

template <class R, std::size_t N>
void readLayoutKeys(const iXmlNode& node, R& record, const std::array<sLayoutKey<R>, N>& keys)
{
    std::wstring text;
    for (const sLayoutKey<R>& key : keys) {
        node.getAttribute(text, key.name);
        if (!text.empty())
            key.read(record, text);
    }
}

} // namespace Engine
