#include "engine/core/utf.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace Engine {

namespace {

static_assert(sizeof(wchar_t) == 4, "wide text is one UTF-32 code point per wchar_t here");
static_assert(std::endian::native == std::endian::little, "UTF-16LE units are read as they stand in memory");

constexpr char32_t kReplacement = 0xFFFD;

bool isSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }
bool isScalar(char32_t c) { return c <= 0x10FFFF && !isSurrogate(c); }

// Writes c (a scalar value) as UTF-8 at p and returns the end.
char* putUtf8(char* p, char32_t c)
{
    if (c < 0x80) {
        *p++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *p++ = static_cast<char>(0xC0 | (c >> 6));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (c >> 12));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (c >> 18));
        *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return p;
}

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes one sequence at s (s < end) into c; returns its length. An invalid
// sequence yields U+FFFD and the length of its maximal subpart (at least 1),
// the way the Unicode standard recommends, so that one bad byte never
// swallows the good text behind it.
std::size_t takeUtf8(const unsigned char* s, const unsigned char* end, char32_t& c)
{
    const unsigned char b0 = s[0];
    if (b0 < 0x80) {
        c = b0;
        return 1;
    }
    std::size_t need;
    char32_t value;
    unsigned char lo = 0x80, hi = 0xBF; // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        value = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        value = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;      // no overlong forms
        if (b0 == 0xED) hi = 0x9F;      // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        value = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;      // no overlong forms
        if (b0 == 0xF4) hi = 0x8F;      // nothing above U+10FFFF
    } else {
        c = kReplacement;
        return 1;
    }
    std::size_t taken = 1;
    for (std::size_t k = 0; k < need; ++k) {
        if (s + taken >= end) {
            c = kReplacement;
            return taken;
        }
        const unsigned char b = s[taken];
        const bool ok = k == 0 ? (b >= lo && b <= hi) : isContinuation(b);
        if (!ok) {
            c = kReplacement;
            return taken;
        }
        value = (value << 6) | (b & 0x3F);
        ++taken;
    }
    c = value;
    return taken;
}

} // namespace

std::string utf8FromWide(std::wstring_view text, char32_t replacement)
{
    if (!isScalar(replacement))
        replacement = kReplacement;
    std::string out;
    out.resize(text.size() * 4);
    char* p = out.data();
    const wchar_t* s = text.data();
    const wchar_t* end = s + text.size();
    while (s < end) {
        // Runs of ASCII are the common case in names and markup.
        while (s < end && static_cast<char32_t>(*s) < 0x80)
            *p++ = static_cast<char>(*s++);
        if (s == end)
            break;
        const char32_t c = static_cast<char32_t>(*s++);
        p = putUtf8(p, isScalar(c) ? c : replacement);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::wstring wideFromUtf8(std::string_view bytes)
{
    std::wstring out;
    out.resize(bytes.size());
    wchar_t* p = out.data();
    auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = s + bytes.size();
    while (s < end) {
        while (s < end && *s < 0x80)
            *p++ = static_cast<wchar_t>(*s++);
        if (s == end)
            break;
        char32_t c;
        s += takeUtf8(s, end, c);
        *p++ = static_cast<wchar_t>(c);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

std::u16string utf16FromWide(std::wstring_view text)
{
    std::u16string out;
    out.resize(text.size() * 2);
    char16_t* p = out.data();
    for (wchar_t w : text) {
        const char32_t c = static_cast<char32_t>(w);
        if (c < 0x10000) {
            *p++ = static_cast<char16_t>(c); // lone surrogates pass through
        } else if (c <= 0x10FFFF) {
            const char32_t v = c - 0x10000;
            *p++ = static_cast<char16_t>(0xD800 | (v >> 10));
            *p++ = static_cast<char16_t>(0xDC00 | (v & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(kReplacement);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

namespace {

// Shared by the UTF-16 decoders: `unit(i)` returns unit i of n. Blocks of
// eight units without a surrogate are widened in one go (the compiler
// vectorises it); a block holding one falls back to unit-by-unit pairing.
template <class UnitAt>
std::wstring decodeUtf16(std::size_t n, UnitAt unit)
{
    std::wstring out;
    out.resize(n);
    wchar_t* p = out.data();
    std::size_t i = 0;
    while (i < n) {
        while (n - i >= 8) {
            char32_t block[8];
            unsigned surrogate = 0;
            for (int k = 0; k < 8; ++k) {
                block[k] = unit(i + k);
                surrogate |= (block[k] & 0xF800) == 0xD800;
            }
            if (surrogate)
                break;
            for (int k = 0; k < 8; ++k)
                p[k] = static_cast<wchar_t>(block[k]);
            p += 8;
            i += 8;
        }
        const std::size_t stop = n - i >= 8 ? i + 8 : n;
        for (; i < stop; ++i) {
            const char32_t u = unit(i);
            if ((u & 0xFC00) == 0xD800 && i + 1 < n) {
                const char32_t next = unit(i + 1);
                if ((next & 0xFC00) == 0xDC00) {
                    *p++ = static_cast<wchar_t>(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00));
                    ++i;
                    continue;
                }
            }
            *p++ = static_cast<wchar_t>(u);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
    return out;
}

} // namespace

std::wstring wideFromUtf16(std::u16string_view units)
{
    return decodeUtf16(units.size(), [&](std::size_t i) { return static_cast<char32_t>(units[i]); });
}

void appendUtf16Le(std::wstring_view text, std::string& bytes)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + text.size() * 4);
    auto* p = reinterpret_cast<unsigned char*>(bytes.data() + at);
    auto put = [&p](char32_t u) {
        *p++ = static_cast<unsigned char>(u);
        *p++ = static_cast<unsigned char>(u >> 8);
    };
    for (wchar_t w : text) {
        const char32_t c = static_cast<char32_t>(w);
        if (c < 0x10000) {
            put(c); // lone surrogates pass through
        } else if (c <= 0x10FFFF) {
            put(0xD800 | ((c - 0x10000) >> 10));
            put(0xDC00 | (c & 0x3FF));
        } else {
            put(kReplacement);
        }
    }
    bytes.resize(static_cast<std::size_t>(reinterpret_cast<char*>(p) - bytes.data()));
}

std::wstring wideFromUtf16Le(const void* bytes, std::size_t byteCount)
{
    // The host is little-endian (as every archive of the engine assumes), so
    // a unit is its two bytes as they stand; memcpy keeps unaligned input legal.
    auto* b = static_cast<const unsigned char*>(bytes);
    return decodeUtf16(byteCount / 2, [b](std::size_t i) {
        uint16_t unit;
        std::memcpy(&unit, b + 2 * i, 2);
        return static_cast<char32_t>(unit);
    });
}

void toUtf8(const std::wstring& text, std::string& out)
{
    out = utf8FromWide(text);
}

void fromUtf8(const std::string& text, std::wstring& out)
{
    out = wideFromUtf8(std::string_view(text.c_str(), std::strlen(text.c_str())));
}

} // namespace Engine
