// The engine's string class over the narrow and the wide standard string.
// It adds no data. The narrow form is also what engine code throws.
//
// On this platform narrow text is UTF-8 everywhere, with no code page of the
// system's, so a narrow text never loses characters that a wide text held.
// toWide() keeps its byte-to-unit widening (no decoding) because callers rely
// on it for plain ASCII names; use fromUtf8() to decode real UTF-8 text.
#pragma once

#include "engine/core/paths.h"
#include "engine/core/utf.h"

#include <concepts>
#include <string>

namespace Engine {

template <class S>
class cString : public S {
public:
    using S::S;
    cString() = default;
    cString(const S& s) : S(s) {}
    cString(S&& s) : S(std::move(s)) {}

    // Wide from narrow: each byte becomes one character.
    cString(const char* text) requires std::same_as<S, std::wstring>
    {
        for (; text && *text; ++text)
            this->push_back(static_cast<wchar_t>(static_cast<unsigned char>(*text)));
    }

    // Each byte becomes one wide character; no decoding.
    cString<std::wstring> toWide() const requires std::same_as<S, std::string>
    {
        cString<std::wstring> wide;
        wide.reserve(this->size());
        for (unsigned char c : *this)
            wide.push_back(static_cast<wchar_t>(c));
        return wide;
    }

    // UTF-8 of the text; characters that are not Unicode scalar values
    // (lone surrogates, values above U+10FFFF) become '?'.
    cString<std::string> toNarrow() const requires std::same_as<S, std::wstring>
    {
        return cString<std::string>(utf8FromWide(*this, U'?'));
    }

    // Lower-cases ASCII letters in place: paths and names compare by ASCII case.
    cString& toLower() requires std::same_as<S, std::wstring>
    {
        for (wchar_t& c : *this)
            c = lowerAsciiChar(c);
        return *this;
    }
};

using cStringA = cString<std::string>;
using cStringW = cString<std::wstring>;

} // namespace Engine
