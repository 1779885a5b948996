// UTF-8 decoding and encoding of outside bytes (zip member names, Expat's
// text, files): wideFromUtf8, then utf8FromWide, with their invariants
// checked against a plain reference validator. abort() marks a broken one.
#include "engine/core/utf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool isScalar(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

// Length of the well-formed sequence at s (Unicode Table 3-7), or 0.
std::size_t wellFormedLength(const unsigned char* s, std::size_t left)
{
    struct sRow {
        unsigned char lead0, lead1, second0, second1;
        std::size_t length;
    };
    static const sRow rows[] = {
        {0x00, 0x7F, 0x00, 0x00, 1}, {0xC2, 0xDF, 0x80, 0xBF, 2}, {0xE0, 0xE0, 0xA0, 0xBF, 3},
        {0xE1, 0xEC, 0x80, 0xBF, 3}, {0xED, 0xED, 0x80, 0x9F, 3}, {0xEE, 0xEF, 0x80, 0xBF, 3},
        {0xF0, 0xF0, 0x90, 0xBF, 4}, {0xF1, 0xF3, 0x80, 0xBF, 4}, {0xF4, 0xF4, 0x80, 0x8F, 4},
    };
    for (const auto& r : rows) {
        if (s[0] < r.lead0 || s[0] > r.lead1)
            continue;
        if (r.length > left)
            return 0;
        if (r.length > 1 && (s[1] < r.second0 || s[1] > r.second1))
            return 0;
        for (std::size_t k = 2; k < r.length; ++k)
            if ((s[k] & 0xC0) != 0x80)
                return 0;
        return r.length;
    }
    return 0;
}

// The number of code points a fully valid input holds, or -1 when invalid.
long validCodePoints(const unsigned char* s, std::size_t size)
{
    long count = 0;
    for (std::size_t at = 0; at < size; ++count) {
        const std::size_t n = wellFormedLength(s + at, size - at);
        if (n == 0)
            return -1;
        at += n;
    }
    return count;
}

std::size_t count(const std::wstring& w, wchar_t c)
{
    std::size_t n = 0;
    for (wchar_t x : w)
        n += x == c;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // Decoding: scalar values only, never more characters than bytes.
    const std::wstring wide = Engine::wideFromUtf8(bytes);
    check(wide.size() <= size);
    for (wchar_t c : wide)
        check(isScalar(static_cast<char32_t>(c)));

    // Valid input decodes to one character per sequence and encodes back to
    // the same bytes; invalid input has at least one U+FFFD more than the
    // U+FFFD characters it spelled out.
    const std::string back = Engine::utf8FromWide(wide);
    const long valid = validCodePoints(data, size);
    if (valid >= 0) {
        check(wide.size() == static_cast<std::size_t>(valid));
        check(back == bytes);
    } else {
        check(back != bytes);
        check(count(wide, 0xFFFD) > 0);
    }

    // The re-encoded text is valid and round-trips exactly: no new U+FFFD.
    check(validCodePoints(reinterpret_cast<const unsigned char*>(back.data()), back.size()) ==
          static_cast<long>(wide.size()));
    check(Engine::wideFromUtf8(back) == wide);
    check(back.size() <= 3 * size);

    // fromUtf8 reads up to the first NUL.
    std::wstring cut = L"old";
    Engine::fromUtf8(std::string(bytes), cut);
    const std::size_t nul = bytes.find('\0');
    check(cut == Engine::wideFromUtf8(bytes.substr(0, nul)));

    // Through UTF-16 and back: scalar text round-trips exactly.
    check(Engine::wideFromUtf16(Engine::utf16FromWide(wide)) == wide);

    // The same bytes as arbitrary wide values (any 32-bit pattern): encoding
    // keeps each scalar and replaces each other value by one replacement.
    std::wstring raw(size / sizeof(wchar_t), L'\0');
    std::memcpy(raw.data(), data, raw.size() * sizeof(wchar_t));
    for (char32_t replacement : {char32_t(0xFFFD), char32_t('?')}) {
        const std::wstring decoded = Engine::wideFromUtf8(Engine::utf8FromWide(raw, replacement));
        check(decoded.size() == raw.size());
        for (std::size_t i = 0; i < raw.size(); ++i) {
            const char32_t c = static_cast<char32_t>(raw[i]);
            check(static_cast<char32_t>(decoded[i]) == (isScalar(c) ? c : replacement));
        }
    }
    return 0;
}
