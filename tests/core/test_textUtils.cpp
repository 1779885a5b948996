// escapeXml, replaceAll, formatMinutesSeconds.
#include "engine/core/textUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace Engine;

// The row holding all five characters catches escaping done as successive replacements with the
// ampersand not first: "<" would become "&lt;" and then "&amp;lt;".
TEST(TextUtils, EscapeXml)
{
    struct {
        std::wstring in, out;
    } const cases[] = {
        {L"a<b&c", L"a&lt;b&amp;c"},
        {L"\"", L"&quot;"},
        {L"'", L"&apos;"},
        {L">", L"&gt;"},
        {L"<&>'\"", L"&lt;&amp;&gt;&apos;&quot;"},
        {L"&amp;", L"&amp;amp;"},          // already escaped text is escaped again
        {L"", L""},
        {L"plain caf\u00e9", L"plain caf\u00e9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(escapeXml(c.in), c.out);
}

// The search resumes after the inserted text. Otherwise "a" to "aa" would never end, and "aaaa"
// with "aa" to "a" would shrink to "a" instead of "aa".
TEST(TextUtils, ReplaceAllNeverSearchesInsertedText)
{
    struct {
        std::wstring text, from, to, out;
    } const cases[] = {
        {L"aaa", L"a", L"aa", L"aaaaaa"},
        {L"aaaa", L"aa", L"a", L"aa"},
        {L"abcabc", L"b", L"", L"acac"},
        {L"hello", L"ll", L"LL", L"heLLo"},
        {L"hello", L"xyz", L"q", L"hello"},
        {L"x", L"", L"y", L"x"},           // empty `from`: nothing to replace
        {L"", L"a", L"b", L""},
        {L"abab", L"ab", L"ba", L"baba"},
        {L"aXbXc", L"X", L"XX", L"aXXbXXc"},
    };
    for (const auto& c : cases) {
        // replaceAll edits its argument in place and the rows are const, so each row works on a
        // copy.
        std::wstring text = c.text;
        replaceAll(text, c.from, c.to);
        EXPECT_EQ(text, c.out) << "replacing in " << testing::PrintToString(c.text);
    }
    std::string narrow = "a.b.c";
    replaceAll(narrow, ".", "..");
    EXPECT_EQ(narrow, "a..b..c");
}

TEST(TextUtils, FormatMinutesSeconds)
{
    // Fractions are dropped, not rounded, and minutes run on past 59. The last two rows expect the
    // int conversion to yield -2147483648: divided by 60 that is -35791394, remainder -8, each
    // part with a "0" in front because it is below ten.
    struct {
        float seconds;
        std::wstring out;
    } const cases[] = {
        {75.9f, L"01:15"},
        {59.99f, L"00:59"},
        {6000.0f, L"100:00"},
        {0.0f, L"00:00"},
        {9.5f, L"00:09"},
        {60.0f, L"01:00"},
        {600.0f, L"10:00"},
        {599.0f, L"09:59"},
        {-75.0f, L"0-1:0-15"},             // truncating division, each part signed
        {std::numeric_limits<float>::quiet_NaN(), L"0-35791394:0-8"},
        {1e20f, L"0-35791394:0-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMinutesSeconds(c.seconds), c.out) << c.seconds;
}

} // namespace
