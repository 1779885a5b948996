/*
 * Runs Engine::format over two tables of cases, one with narrow formats and one with wide ones,
 * and compares the whole returned string with the expected one. Each row carries a lambda instead
 * of a format and its arguments, because the argument lists differ in number and type from row to
 * row. The parameterized tests call that lambda, so a row is reported as a test of its own under
 * the row's name. A last plain test covers widths and precisions so large that their expected text
 * could not be written out in a table.
 */
#include "engine/core/format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

namespace {

using Engine::format;

// One row of the narrow table. The name becomes part of the test's name through the generator
// passed to INSTANTIATE_TEST_SUITE_P, so it must be unique in its table and hold only letters,
// digits and underscores.
struct NarrowCase {
    const char* name;
    // Type erasure lets rows with different argument lists share one array. The formatting happens
    // when the test body calls this, not while the table is built.
    std::function<std::string()> run;
    // Not a C string, because the expected text may hold a NUL: embeddedNulInFormat expects four
    // characters, the second of them NUL. The pointer row also puts its text together from
    // sizeof(void*).
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing row would be shown as a dump of the struct's bytes.
void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.name; }

// Adds nothing to the base: it gives the narrow table a suite name of its own, and the row comes
// through GetParam().
class FormatNarrow : public ::testing::TestWithParam<NarrowCase> {};

TEST_P(FormatNarrow, ProducesExactBytes)
{
    // Comparing std::string objects takes in the length and embedded NULs, so a result cut short
    // at a NUL would fail.
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// The two enums differ in every respect that matters to %d: scoped, unsigned and 8 bits wide here,
// unscoped, signed and 64 bits wide below. The row boolAndEnums expects them as 7 and -2.
enum class eSmall : uint8_t { Seven = 7 };
enum eLarge : int64_t { LargeNegative = -2 };

// clang-format off
const NarrowCase kNarrowCases[] = {
    // Integers, flags, width, precision.
    {"plainText", [] { return format("no conversions"); }, "no conversions"},
    {"widths", [] { return format("%5d|%-5d|%05d|%+d|% d|%.3d|%8.3d", 42, 42, 42, 42, 42, 7, -7); },
     "   42|42   |00042|+42| 42|007|    -007"},
    {"unsignedRadixes", [] { return format("%u|%x|%X|%o|%#x|%#o|%#X", 3000000000u, 255, 255, 8, 255, 8, 0xABu); },
     "3000000000|ff|FF|10|0xff|010|0XAB"},
    {"promotedOwnWidth", [] { return format("%x|%u|%d|%x|%d", -1, -1, 0xFFFFFFFFu, static_cast<short>(-1), static_cast<signed char>(-3)); },
     "ffffffff|4294967295|-1|ffffffff|-3"},
    {"sixtyFourBits", [] { return format("%d|%x|%u", INT64_MIN, int64_t{-1}, UINT64_MAX); },
     "-9223372036854775808|ffffffffffffffff|18446744073709551615"},
    {"lengthModifiersIgnored", [] { return format("%hd|%hhd|%ld|%lld|%I64d|%zu|%Lf|%lu", 70000, 300, 1, 2, int64_t{1} << 40, size_t{5}, 0.5, 9u); },
     "70000|300|1|2|1099511627776|5|0.500000|9"},
    {"boolAndEnums", [] { return format("%d %d %d %d", true, false, eSmall::Seven, LargeNegative); }, "1 0 7 -2"},
    {"starWidthAndPrecision", [] { return format("[%*d][%-*d][%.*f][%*d][%.*d]", 4, 1, 4, 2, 2, 3.14159, -4, 7, -1, 5); },
     "[   1][2   ][3.14][7   ][5]"},
    // Floating point.
    {"floats", [] { return format("%f|%.2f|%8.3f|%-8.1f|%+.1f|%e|%E|%g|%G|%F|%#.0f", 1.5, 2.3456, 3.14159, 2.0, 1.0, 12345.678, 0.00012, 0.0001, 1e20, 2.5, 3.0); },
     "1.500000|2.35|   3.142|2.0     |+1.0|1.234568e+04|1.200000E-04|0.0001|1E+20|2.500000|3."},
    {"floatFromFloat", [] { return format("%.3f", 0.25f); }, "0.250"},
    // Text of both widths.
    {"narrowText", [] { return format("<%s><%S><%5s><%-5s><%.2s>", "ab", "cd", "x", "y", "hello"); },
     "<ab><cd><    x><y    ><he>"},
    {"wideTextToUtf8", [] { return format("<%s><%S><%ls>", L"w\u00e9", L"\u20ac", L"\U0001D11Ex"); },
     "<w\xC3\xA9><\xE2\x82\xAC><\xF0\x9D\x84\x9Ex>"},
    {"stdStrings", [] { return format("%s-%s-%S", std::string("std"), std::wstring(L"wide"), std::string_view("view")); },
     "std-wide-view"},
    {"charArraysEndAtNulOrExtent", [] {
         // Three characters and no terminator: the argument has to be read up to the extent of the
         // array, since a search for a NUL would run past it.
         char full[3] = {'a', 'b', 'c'};
         wchar_t wfull[2] = {L'd', L'e'};
         // The opposite case: elements 2 to 7 are zero, so the text has to end at the first NUL
         // and not at the extent of eight.
         char early[8] = "xy";
         return format("%s|%s|%s", full, wfull, early);
     }, "abc|de|xy"},
    {"nullPointersText", [] { return format("%s|%S", static_cast<const char*>(nullptr), static_cast<const wchar_t*>(nullptr)); },
     "(null)|(null)"},
    // A precision counts bytes of the output and never splits a character.
    {"precisionKeepsUtf8Whole", [] { return format("[%.1s][%.2s][%.3s][%.4s][%.3s]", "\xC3\xA9", "\xC3\xA9", "\xE2\x82\xAC", L"\U0001D11E", L"a\U0001D11E"); },
     "[][\xC3\xA9][\xE2\x82\xAC][\xF0\x9D\x84\x9E][a]"},
    {"widthCountsBytes", [] { return format("[%4s]", "\xC3\xA9"); }, "[  \xC3\xA9]"},
    {"unencodableWideBecomesReplacement", [] { return format("%s", std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}); },
     "a\xEF\xBF\xBD" "b"},
    // Characters.
    {"charsAreBytes", [] { return format("%c%c|%3c|%-3c|", 'A', static_cast<char>(0xC3), 'x', 'y'); },
     "A\xC3|  x|y  |"},
    {"intsAreCodePoints", [] { return format("%c|%c|%c|%c", 0xE9, L'\u20ac', 0x1D11E, U'z'); },
     "\xC3\xA9|\xE2\x82\xAC|\xF0\x9D\x84\x9E|z"},
    {"noCodePointIsReplacement", [] { return format("%c|%c|%c|%c", -5, 0x110000, 0xD800, UINT64_MAX); },
     "\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD|\xEF\xBF\xBD"},
    // Pointers.
    {"pointers", [] { return format("%p|%20p|%-18p|", reinterpret_cast<void*>(0xABCDEF), static_cast<const int*>(nullptr), reinterpret_cast<char**>(0x10)); },
     std::string(sizeof(void*) * 2 - 6, '0') + "ABCDEF|" + std::string(20 - sizeof(void*) * 2, ' ') + std::string(sizeof(void*) * 2, '0') + "|"
         + std::string(sizeof(void*) * 2 - 2, '0') + "10" + std::string(18 - sizeof(void*) * 2, ' ') + "|"},
    // Percent signs and what is not a conversion.
    {"percent", [] { return format("100%%|%%d|%5%", 1); }, "100%|%d|%"},
    {"unknownConversionCopied", [] { return format("%y|%-5k|%n|%a|%d", 1, 2); }, "%y|%-5k|%n|%a|1"},
    {"trailingPercent", [] { return format("abc%"); }, "abc%"},
    {"trailingUnfinishedDirective", [] { return format("abc%-08.3", 1); }, "abc%-08.3"},
    {"embeddedNulInFormat", [] { return format(std::string_view("a\0b%d", 5), 3); }, std::string("a\0b3", 4)},
    // Arguments that are missing or of the wrong kind print nothing.
    {"missingArguments", [] { return format("[%d][%s][%c][%f][%p][%*d]", 1); }, "[1][][][][][]"},
    {"wrongKinds", [] { return format("[%d][%s][%f][%c][%p][%x][%c]", "text", 5, 3, 1.5, 7, 2.5, "t"); },
     "[][][][][][][]"},
    {"wrongKindStillConsumes", [] { return format("%d/%d/%d", 1.0, 2, 3); }, "/2/3"},
    {"starWithoutIntegerPrintsNothing", [] { return format("[%*d][%.*s][%d]", "w", 5, 1.0, "abc", 9); }, "[][][9]"},
    {"emptyPack", [] { return format("%s %d"); }, " "},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, FormatNarrow, ::testing::ValuesIn(kNarrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Wide formats return std::wstring, so these rows need their own type. The rule for names is the
// same as in NarrowCase.
struct WideCase {
    const char* name;
    std::function<std::wstring()> run;
    std::wstring expected;
};

// Printing the name alone also avoids sending the wide expected text to a narrow stream.
void PrintTo(const WideCase& c, std::ostream* os) { *os << c.name; }

class FormatWide : public ::testing::TestWithParam<WideCase> {};

TEST_P(FormatWide, ProducesExactUnits)
{
    EXPECT_EQ(GetParam().run(), GetParam().expected);
}

// clang-format off
const WideCase kWideCases[] = {
    {"ownWidthText", [] { return format(L"<%s><%S>", L"\u00e9\U0001D11E", L"x"); }, L"<\u00e9\U0001D11E><x>"},
    {"narrowTextDecoded", [] { return format(L"<%s><%S>", "\xC3\xA9", "\xF0\x9D\x84\x9E"); }, L"<\u00e9><\U0001D11E>"},
    {"invalidUtf8Replaced", [] { return format(L"%S", "a\xFF" "b"); }, L"a\uFFFDb"},
    {"precisionCountsCharacters", [] { return format(L"[%.2s][%5.1S][%-4s]", "\xC3\xA9\xC3\xA9\xC3\xA9", L"\U0001D11Ey", L"ab"); },
     L"[\u00e9\u00e9][    \U0001D11E][ab  ]"},
    {"numbers", [] { return format(L"%05d|%x|%.2f|%e", -42, 48879, 2.5, 1.0); }, L"-0042|beef|2.50|1.000000e+00"},
    {"chars", [] { return format(L"%c|%c|%c|%c", L'\u00e9', 0x1D11E, static_cast<char>(0xC3), -1); },
     L"\u00e9|\U0001D11E|\u00c3|\uFFFD"},
    {"formatKeepsWideLiteral", [] { return format(L"\U0001D11E%%%d", 1); }, L"\U0001D11E%1"},
    {"missingAndWrong", [] { return format(L"[%s][%d][%q]", 3); }, L"[][][%q]"},
    {"nonAsciiConversionCopied", [] { return format(L"%\u00e9|%d", 4); }, L"%\u00e9|4"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, FormatWide, ::testing::ValuesIn(kWideCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A corrupt format must not ask for gigabytes or overflow a counter.
TEST(FormatLimits, HugeWidthsAndPrecisionsAreCapped)
{
    // Twenty nines do not fit into 64 bits, so the digits cannot simply be added up. The capped
    // result is 65535 blanks and the 1.
    EXPECT_EQ(format("%99999999999999999999d", 1).size(), 65536u);
    EXPECT_EQ(format("%*d", INT_MAX, 1).size(), 65536u);
    // A negative star width means left alignment by its absolute value, as -4 with 7 gives "7   "
    // in the table above. INT_MIN has no positive counterpart in int, so negating it there would
    // overflow.
    EXPECT_EQ(format("%*d", INT_MIN, 1).size(), 65536u);
    // Taken as a signed number this would be -1, a left-aligned width of one, and the size would
    // be 1.
    EXPECT_EQ(format("%*d", UINT64_MAX, 1).size(), 65536u);
    // For an integer the precision is a minimum number of digits, filled with zeros, so it can ask
    // for as much memory as a width.
    EXPECT_EQ(format("%.99999999999d", 1).size(), 65536u);
    // Only the digits after the point are capped; the other 2 are the leading "1.".
    EXPECT_EQ(format("%.2000000000f", 1.0).size(), 2u + 65536u);
    EXPECT_EQ(format("%99999999999s", "x").size(), 65536u);
    EXPECT_EQ(format(L"%99999999999c", L'x').size(), 65536u);
    // A text precision is a limit, not a size: it needs no cap.
    EXPECT_EQ(format("%.99999999999s", "abc"), "abc");
}

} // namespace
