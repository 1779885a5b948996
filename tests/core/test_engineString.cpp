// cString: byte widening, UTF-8 narrowing with '?' for what UTF-8 cannot
// hold, no cut at 255 bytes, ASCII-only lower-casing.
#include "engine/core/engineString.h"

#include <gtest/gtest.h>

namespace {

using Engine::cStringA;
using Engine::cStringW;

TEST(EngineString, ToWideWidensEachByteWithoutDecoding)
{
    // The bytes C3 A9 are UTF-8 for one letter but must come out as two characters, U+00C3 and
    // U+00A9. The byte FF must become U+00FF, so the widening may not extend a sign.
    const cStringA narrow("caf\xc3\xa9\xff");
    const cStringW w = narrow.toWide();
    EXPECT_EQ(w, std::wstring(L"caf\u00c3\u00a9\u00ff"));
    EXPECT_EQ(cStringA("").toWide(), L"");
}

TEST(EngineString, WideFromConstCharWidensEachByte)
{
    EXPECT_EQ(cStringW("Hello"), L"Hello");
    EXPECT_EQ(cStringW("\xc3\xa9"), std::wstring(L"\u00c3\u00a9"));
    // A null pointer counts as empty text; the cast picks the const char* constructor.
    EXPECT_EQ(cStringW(static_cast<const char*>(nullptr)), L"");
    EXPECT_EQ(cStringA("plain"), "plain");
}

TEST(EngineString, ToNarrowGivesUtf8)
{
    struct {
        std::wstring in;
        std::string out;
    } const cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {L"caf\u00e9", "caf\xc3\xa9"},
        {L"\u043c\u0438\u0440", "\xd0\xbc\xd0\xb8\xd1\x80"},
        {L"\u6f22", "\xe6\xbc\xa2"},
        {L"\U0001F600", "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cStringW(c.in).toNarrow(), c.out);
}

TEST(EngineString, ToNarrowReplacesWhatIsNotACodePointWithQuestionMark)
{
    // Two lone surrogates, the first value past U+10FFFF and a negative one. Each becomes exactly
    // one question mark, so the three in a row give three.
    const std::wstring bad = {L'a', static_cast<wchar_t>(0xD800), L'b', static_cast<wchar_t>(0xDFFF),
                              static_cast<wchar_t>(0x110000), static_cast<wchar_t>(-1), L'c'};
    EXPECT_EQ(cStringW(bad).toNarrow(), "a?b???c");
}

TEST(EngineString, ToNarrowDoesNotCutLongTexts)
{
    std::wstring longText;
    for (int i = 0; i < 1000; ++i)
        longText += L"\u00e9x";
    const cStringA narrow = cStringW(longText).toNarrow();
    // Each of the 1000 rounds adds two bytes for U+00E9 and one for x, so the last round starts at
    // byte 2997.
    EXPECT_EQ(narrow.size(), 3000u);
    EXPECT_EQ(narrow.substr(2997), "\xc3\xa9x");
}

TEST(EngineString, ToLowerChangesOnlyAsciiLetters)
{
    // The signs @ and [ stand directly before A and after Z in ASCII and catch a range that is one
    // too wide.
    cStringW w(std::wstring(L"ABC xyz [@Z] \u00c0\u0416\u00e9 123"));
    cStringW& same = w.toLower();
    // The call changes the string in place and returns the same object, so calls can be chained.
    EXPECT_EQ(&same, &w);
    EXPECT_EQ(w, std::wstring(L"abc xyz [@z] \u00c0\u0416\u00e9 123"));
}

// Engine code throws the narrow engine string; the program's entry and the
// readers that turn a failure into their own message catch a standard string.
TEST(EngineString, AThrownEngineStringIsCaughtAsAStandardString)
{
    // The handler below matches only if the thrown type is std::string or derives publicly from
    // it.
    const auto fail = [] { throw cStringA("File \"a.xml\" not found."); };
    try {
        fail();
        FAIL() << "nothing was thrown";
    } catch (const std::string& text) {
        EXPECT_EQ(text, "File \"a.xml\" not found.");
    } catch (...) {
        FAIL() << "a standard string handler did not catch it";
    }
}

} // namespace
