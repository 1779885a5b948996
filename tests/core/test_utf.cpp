// The UTF codecs of engine/core/utf.h: exact encodings, round trips over
// every scalar value, the maximal-subpart rule for invalid UTF-8, lone
// surrogates and out-of-range values, and glibc's iconv as a second opinion.
#include "engine/core/utf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Engine::appendUtf16Le;
using Engine::utf16FromWide;
using Engine::utf8FromWide;
using Engine::wideFromUtf16;
using Engine::wideFromUtf16Le;
using Engine::wideFromUtf8;

// Takes ints so that values above 0x7F can stand in braces without a narrowing error. The result
// keeps its length, so a 0x00 is an ordinary byte and does not end the string.
std::string utf8Bytes(std::initializer_list<int> list)
{
    std::string out;
    for (int b : list)
        out.push_back(static_cast<char>(b));
    return out;
}

// Each value becomes one element, which needs a 32-bit wchar_t as on Linux. Nothing is checked
// here: the tests for invalid input rely on surrogates and values above 0x10FFFF getting through.
std::wstring wide(std::initializer_list<char32_t> list)
{
    std::wstring out;
    for (char32_t c : list)
        out.push_back(static_cast<wchar_t>(c));
    return out;
}

// Lone surrogates can be listed here as numbers; a u"" literal does not accept them as universal
// character names.
std::u16string units(std::initializer_list<char16_t> list) { return std::u16string(list); }

// Builds the expected bytes by shifting, low byte first whatever the host's byte order: 0xD83D
// gives 3D D8. It does not use appendUtf16Le, so it can serve to check it.
std::string le(const std::u16string& text)
{
    std::string out;
    for (char16_t u : text) {
        out.push_back(static_cast<char>(u & 0xFF));
        out.push_back(static_cast<char>(u >> 8));
    }
    return out;
}

// Converts with glibc's iconv; throws on anything it rejects.
std::string iconvBytes(const char* to, const char* from, const std::string& in)
{
    // iconv_open takes the target encoding first and the source second, the same order as this
    // function's parameters.
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv_open");
    // Four output bytes per input byte covers the largest growth among the conversions used here,
    // one ASCII byte becoming a four-byte wchar_t. iconv fails when the buffer is too small, and
    // that would throw below.
    std::string out(in.size() * 4 + 16, '\0');
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    // Closed before the result is tested, so that the throw does not leak the descriptor.
    iconv_close(cd);
    if (r == static_cast<size_t>(-1))
        throw std::runtime_error("iconv");
    // iconv lowers dstLeft as it writes, so the difference is the number of bytes produced; the
    // rest is zero filling.
    out.resize(out.size() - dstLeft);
    return out;
}

// The in-memory bytes, in host order, are the form iconv calls WCHAR_T.
std::string wideBytes(const std::wstring& text)
{
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
}

// Copies byte by byte into a wide string rather than casting the pointer, because the data of a
// std::string need not be aligned for wchar_t. Bytes left over after the last whole element are
// dropped.
std::wstring wideOfBytes(const std::string& b)
{
    std::wstring out(b.size() / sizeof(wchar_t), L'\0');
    std::copy(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(out.size() * sizeof(wchar_t)),
              reinterpret_cast<char*>(out.data()));
    return out;
}

// Every Unicode scalar value once, in order.
std::wstring allScalars()
{
    std::wstring out;
    // 0x110000 code points less the 0x800 surrogates, 1112064 in all. Surrogates are left out
    // because UTF-8 cannot carry them, so they would not survive the round trip.
    out.reserve(0x110000 - 0x800);
    for (char32_t c = 0; c <= 0x10FFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            out.push_back(static_cast<wchar_t>(c));
    return out;
}

// One code point and its expected forms. The UTF-16LE bytes are not stored, since le derives them
// from utf16.
struct sEncoding {
    char32_t code;
    std::string utf8;
    std::u16string utf16;
};

TEST(Utf, EncodesTheBoundaryValuesExactly)
{
    // The rows sit on both sides of each change in length (7F/80, 7FF/800, FFFF/10000) and of the
    // surrogate gap (D7FF/E000). For a pair, 0x10000 is subtracted first: 0x1F600 leaves 0xF600,
    // whose upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00.
    const sEncoding cases[] = {
        {0x00, utf8Bytes({0x00}), units({0x0000})},
        {0x41, utf8Bytes({0x41}), units({0x0041})},
        {0x7F, utf8Bytes({0x7F}), units({0x007F})},
        {0x80, utf8Bytes({0xC2, 0x80}), units({0x0080})},
        {0xE9, utf8Bytes({0xC3, 0xA9}), units({0x00E9})},
        {0x7FF, utf8Bytes({0xDF, 0xBF}), units({0x07FF})},
        {0x800, utf8Bytes({0xE0, 0xA0, 0x80}), units({0x0800})},
        {0x20AC, utf8Bytes({0xE2, 0x82, 0xAC}), units({0x20AC})},
        {0xD7FF, utf8Bytes({0xED, 0x9F, 0xBF}), units({0xD7FF})},
        {0xE000, utf8Bytes({0xEE, 0x80, 0x80}), units({0xE000})},
        {0xFFFD, utf8Bytes({0xEF, 0xBF, 0xBD}), units({0xFFFD})},
        {0xFFFF, utf8Bytes({0xEF, 0xBF, 0xBF}), units({0xFFFF})},
        {0x10000, utf8Bytes({0xF0, 0x90, 0x80, 0x80}), units({0xD800, 0xDC00})},
        {0x1F600, utf8Bytes({0xF0, 0x9F, 0x98, 0x80}), units({0xD83D, 0xDE00})},
        {0x10FFFF, utf8Bytes({0xF4, 0x8F, 0xBF, 0xBF}), units({0xDBFF, 0xDFFF})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "U+" << std::hex << static_cast<uint32_t>(c.code));
        const std::wstring w = wide({c.code});
        EXPECT_EQ(utf8FromWide(w), c.utf8);
        EXPECT_EQ(wideFromUtf8(c.utf8), w);
        EXPECT_EQ(utf16FromWide(w), c.utf16);
        EXPECT_EQ(wideFromUtf16(c.utf16), w);
        std::string b;
        appendUtf16Le(w, b);
        EXPECT_EQ(b, le(c.utf16));
        EXPECT_EQ(wideFromUtf16Le(b.data(), b.size()), w);
    }
}

TEST(Utf, RoundTripsTextOfManyScripts)
{
    // The last row passes its length, 10, because a constructor without it would stop at the
    // embedded NUL.
    const std::wstring texts[] = {
        L"",
        L"<Item name=\"plain ASCII\" value='1'/>",
        L"Gr\u00f6\u00dfe, caf\u00e9, na\u00efve, \u00c5ngstr\u00f6m",
        L"\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440",         // Cyrillic
        L"\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1",                  // Greek
        L"\u0645\u0631\u062d\u0628\u0627 \u05e9\u05dc\u05d5\u05dd",           // Arabic, Hebrew
        L"\u6f22\u5b57\u3068\u304b\u306a\u3001\ud55c\uad6d\uc5b4",             // CJK, kana, Hangul
        L"\U0001F600\U0001F680 \U00020000 \U0010FFFF\U00010000",               // non-BMP
        std::wstring(L"nul\0inside", 10),
    };
    for (const auto& w : texts) {
        SCOPED_TRACE(utf8FromWide(w));
        EXPECT_EQ(wideFromUtf8(utf8FromWide(w)), w);
        EXPECT_EQ(wideFromUtf16(utf16FromWide(w)), w);
        // Starting from a non-empty string shows that existing bytes stay; decoding then begins
        // after those six bytes.
        std::string b = "prefix";
        appendUtf16Le(w, b);
        EXPECT_EQ(b.substr(0, 6), "prefix") << "appendUtf16Le appends";
        EXPECT_EQ(wideFromUtf16Le(b.data() + 6, b.size() - 6), w);
    }
}

TEST(Utf, RoundTripsEveryScalarValue)
{
    // All values go through as one string, so a decoder that takes a byte too many or too few
    // spoils the neighbouring character as well.
    const std::wstring all = allScalars();
    const std::string utf8 = utf8FromWide(all);
    EXPECT_EQ(wideFromUtf8(utf8), all);
    const std::u16string utf16 = utf16FromWide(all);
    EXPECT_EQ(wideFromUtf16(utf16), all);
    std::string b;
    appendUtf16Le(all, b);
    EXPECT_EQ(b, le(utf16));
    EXPECT_EQ(wideFromUtf16Le(b.data(), b.size()), all);
}

// A round trip cannot reveal a mistake that encoder and decoder share, so each direction is also
// compared with an independent converter.
TEST(Utf, AgreesWithIconvOnEveryScalarValue)
{
    const std::wstring all = allScalars();
    const std::string utf8 = utf8FromWide(all);
    EXPECT_EQ(utf8, iconvBytes("UTF-8", "WCHAR_T", wideBytes(all)));
    EXPECT_EQ(wideBytes(wideFromUtf8(utf8)), iconvBytes("WCHAR_T", "UTF-8", utf8));
    std::string b;
    appendUtf16Le(all, b);
    // The name with explicit byte order matters: for plain "UTF-16" glibc would put a byte order
    // mark in front and the comparison would fail.
    EXPECT_EQ(b, iconvBytes("UTF-16LE", "WCHAR_T", wideBytes(all)));
    EXPECT_EQ(wideFromUtf16Le(b.data(), b.size()), wideOfBytes(iconvBytes("WCHAR_T", "UTF-16LE", b)));
}

// An input with the wide text expected from it; what labels the row in a failure message.
struct sBadUtf8 {
    const char* what;
    std::string in;
    std::wstring out;
};

constexpr char32_t R = 0xFFFD;

// One U+FFFD stands for the longest run that could begin a valid sequence, or for a single byte if
// there is none. E2 82 at the end is such a run and gives one. E0 80 80 gives three, because E0
// must be followed by A0 to BF, so E0 stands alone and each 80 is a stray continuation.
TEST(Utf, ReplacesEachMaximalInvalidSubpartOfUtf8)
{
    const sBadUtf8 cases[] = {
        {"lone continuation", utf8Bytes({0x80}), wide({R})},
        {"two continuations", utf8Bytes({0x80, 0xBF}), wide({R, R})},
        {"C0 overlong", utf8Bytes({0xC0, 0x80}), wide({R, R})},
        {"C1 overlong", utf8Bytes({0xC1, 0xBF}), wide({R, R})},
        {"3-byte overlong", utf8Bytes({0xE0, 0x80, 0x80}), wide({R, R, R})},
        {"3-byte overlong of U+07FF", utf8Bytes({0xE0, 0x9F, 0xBF}), wide({R, R, R})},
        {"4-byte overlong", utf8Bytes({0xF0, 0x80, 0x80, 0x80}), wide({R, R, R, R})},
        {"4-byte overlong of U+FFFF", utf8Bytes({0xF0, 0x8F, 0xBF, 0xBF}), wide({R, R, R, R})},
        {"encoded high surrogate", utf8Bytes({0xED, 0xA0, 0x80}), wide({R, R, R})},
        {"encoded low surrogate", utf8Bytes({0xED, 0xBF, 0xBF}), wide({R, R, R})},
        {"encoded surrogate pair", utf8Bytes({0xED, 0xA0, 0xBD, 0xED, 0xB8, 0x80}), wide({R, R, R, R, R, R})},
        {"U+D7FF is fine", utf8Bytes({0xED, 0x9F, 0xBF}), wide({0xD7FF})},
        {"above U+10FFFF", utf8Bytes({0xF4, 0x90, 0x80, 0x80}), wide({R, R, R, R})},
        {"F5 lead", utf8Bytes({0xF5, 0x80, 0x80, 0x80}), wide({R, R, R, R})},
        {"5-byte form", utf8Bytes({0xF8, 0x88, 0x80, 0x80, 0x80}), wide({R, R, R, R, R})},
        {"FE and FF", utf8Bytes({0xFE, 0xFF, 0x41}), wide({R, R, 'A'})},
        {"truncated 2-byte at end", utf8Bytes({0x61, 0xC3}), wide({'a', R})},
        {"truncated 3-byte at end", utf8Bytes({0xE2, 0x82}), wide({R})},
        {"truncated 4-byte at end", utf8Bytes({0xF0, 0x9F, 0x98}), wide({R})},
        {"truncated 3-byte inside", utf8Bytes({0x61, 0xE2, 0x82, 0x62}), wide({'a', R, 'b'})},
        {"bad second byte is kept", utf8Bytes({0xC2, 0x41}), wide({R, 'A'})},
        {"bad third byte is kept", utf8Bytes({0xE2, 0x82, 0x28}), wide({R, '('})},
        {"bad second of three", utf8Bytes({0xE2, 0x28, 0xA1}), wide({R, '(', R})},
        {"bad second of four", utf8Bytes({0xF0, 0x28, 0x8C, 0xBC}), wide({R, '(', R, R})},
        {"lead before a lead", utf8Bytes({0xE2, 0xE2, 0x82, 0xAC}), wide({R, 0x20AC})},
        // Table 3-8 of the Unicode standard ("U+FFFD for maximal subparts").
        {"Unicode table 3-8",
         utf8Bytes({0x61, 0xF1, 0x80, 0x80, 0xE1, 0x80, 0xC2, 0x62, 0x80, 0x63, 0x80, 0xBF, 0x64}),
         wide({'a', R, R, R, 'b', R, 'c', R, R, 'd'})},
        {"NUL is an ordinary character", utf8Bytes({0x61, 0x00, 0x62}), wide({'a', 0, 'b'})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring w = wideFromUtf8(c.in);
        EXPECT_EQ(w, c.out);
        // What comes out always encodes and decodes back unchanged.
        EXPECT_EQ(wideFromUtf8(utf8FromWide(w)), w);
    }
}

// UTF-16 read from files may be malformed, and here it must come back unit for unit. A lone
// surrogate therefore becomes one wide element of the same value, and only a high unit directly
// followed by a low one is combined.
TEST(Utf, KeepsLoneSurrogatesThroughUtf16)
{
    const std::u16string cases[] = {
        units({0xD800}),
        units({0xDC00}),
        units({'a', 0xDBFF, 'b'}),
        units({'a', 0xDFFF, 'b'}),
        units({0xDC00, 0xD800}),            // a pair in the wrong order
        units({0xD800, 0xD800, 0xDC00}),    // a high surrogate, then a pair
        units({0xD83D, 0xDE00, 0xDE00}),    // a pair, then a low surrogate
        units({'x', 0xD800}),               // high surrogate as the last unit
    };
    for (const auto& u : cases) {
        // Converted to int so that the trace prints the units as plain numbers.
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(u.begin(), u.end())));
        const std::wstring w = wideFromUtf16(u);
        EXPECT_EQ(utf16FromWide(w), u);
        const std::string b = le(u);
        const std::wstring fromBytes = wideFromUtf16Le(b.data(), b.size());
        EXPECT_EQ(fromBytes, w);
        std::string back;
        appendUtf16Le(fromBytes, back);
        EXPECT_EQ(back, b);
    }
    // The loop would also pass if the decoder never combined pairs, so the wide form is checked
    // too: the first D800 stays alone and the second joins DC00 to make 0x10000.
    EXPECT_EQ(wideFromUtf16(units({0xD800, 0xD800, 0xDC00})), wide({0xD800, 0x10000}));
    EXPECT_EQ(wideFromUtf16(units({0xDC00, 0xD800})), wide({0xDC00, 0xD800}));
}

// Unlike UTF-16, UTF-8 has no valid form for a surrogate, so this direction loses it. The optional
// second argument chooses what is written instead of U+FFFD.
TEST(Utf, ReplacesLoneSurrogatesOnTheWayToUtf8)
{
    EXPECT_EQ(utf8FromWide(wide({0xD800})), utf8Bytes({0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(utf8FromWide(wide({'a', 0xDFFF, 'b'})), utf8Bytes({'a', 0xEF, 0xBF, 0xBD, 'b'}));
    EXPECT_EQ(utf8FromWide(wide({'a', 0xDFFF, 'b'}), U'?'), "a?b");
    // Two surrogates in wide text are two bad characters, not a pair.
    EXPECT_EQ(utf8FromWide(wide({0xD83D, 0xDE00}), U'?'), "??");
}

TEST(Utf, ReplacesValuesAboveU10FFFF)
{
    // 0xFFFFFFFF becomes -1 where wchar_t is signed, so a signed comparison against 0x10FFFF alone
    // would let it pass.
    const std::wstring w = wide({'a', 0x110000, 0x7FFFFFFF, 0xFFFFFFFF, 'b'});
    // The literal is split before "b" because b is a hex digit and would otherwise be read as part
    // of the \xBD escape.
    EXPECT_EQ(utf8FromWide(w), "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" "b");
    EXPECT_EQ(utf8FromWide(w, U'?'), "a???b");
    EXPECT_EQ(utf16FromWide(w), units({'a', 0xFFFD, 0xFFFD, 0xFFFD, 'b'}));
    std::string b;
    appendUtf16Le(w, b);
    EXPECT_EQ(b, le(units({'a', 0xFFFD, 0xFFFD, 0xFFFD, 'b'})));
}

// The replacement itself must be encodable, so a surrogate or a value above 0x10FFFF gives way to
// U+FFFD. A valid one of any length is used as it is, here four bytes for 0x1F600.
TEST(Utf, ReplacementThatIsNotAScalarFallsBackToUFFFD)
{
    EXPECT_EQ(utf8FromWide(wide({0xD800}), 0xDC00), utf8Bytes({0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(utf8FromWide(wide({0xD800}), 0x110000), utf8Bytes({0xEF, 0xBF, 0xBD}));
    EXPECT_EQ(utf8FromWide(wide({0xD800}), 0x1F600), utf8Bytes({0xF0, 0x9F, 0x98, 0x80}));
}

TEST(Utf, FromUtf8StopsAtTheFirstNulAndReplacesTheOutput)
{
    std::wstring out = L"old content";
    Engine::fromUtf8(std::string("ab\0cd", 5), out);
    EXPECT_EQ(out, L"ab");
    // The input begins with a NUL, so nothing is decoded, yet the earlier "ab" must still be
    // cleared.
    Engine::fromUtf8(std::string("\0x", 2), out);
    EXPECT_EQ(out, L"");
    // Without a NUL the end of the string ends the text, and the cut-off lead byte E2 still yields
    // a replacement character.
    Engine::fromUtf8(utf8Bytes({0xC3, 0xA9, 0xE2}), out);
    EXPECT_EQ(out, wide({0xE9, R}));
    // wideFromUtf8 keeps the NUL: it reads the whole view.
    EXPECT_EQ(wideFromUtf8(std::string("ab\0cd", 5)), std::wstring(L"ab\0cd", 5));
}

TEST(Utf, ToUtf8ReplacesTheOutput)
{
    std::string out = "old content";
    Engine::toUtf8(L"caf\u00e9", out);
    EXPECT_EQ(out, "caf\xc3\xa9");
    // Empty input must clear the output too, not leave the previous result standing.
    Engine::toUtf8(L"", out);
    EXPECT_EQ(out, "");
}

TEST(Utf, IgnoresAnOddTrailingByteOfUtf16Le)
{
    EXPECT_EQ(wideFromUtf16Le("", 0), L"");
    EXPECT_EQ(wideFromUtf16Le("A", 1), L"");
    // Three bytes hold one whole unit, 41 00, which is "A"; the B has no partner and is dropped
    // without a replacement character.
    EXPECT_EQ(wideFromUtf16Le("A\0B", 3), L"A");
    const std::string b = le(units({0xD83D, 0xDE00})) + "\x01";
    EXPECT_EQ(wideFromUtf16Le(b.data(), b.size()), wide({0x1F600}));
    // A pair cut in half by the odd count stays a lone high surrogate.
    EXPECT_EQ(wideFromUtf16Le(b.data(), 3), wide({0xD83D}));
}

TEST(Utf, DecodesLongMixedTextWithoutLoss)
{
    // Each repetition is 41 bytes of UTF-8. As 41 is odd, the sequences of two, three and four
    // bytes move to a different offset each time, and over 20000 repetitions they fall at every
    // position within, say, a 64-byte block.
    std::wstring w;
    for (int i = 0; i < 20000; ++i)
        w += L"<a href=\"x\">caf\u00e9 \u043c\u0438\u0440 \u6f22\u5b57 \U0001F600</a>\n";
    const std::string utf8 = utf8FromWide(w);
    EXPECT_EQ(wideFromUtf8(utf8), w);
    EXPECT_EQ(wideFromUtf16(utf16FromWide(w)), w);
}

} // namespace
