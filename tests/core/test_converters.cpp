// The attribute converters: one case table per family, each case run through
// the wide form and the narrow "A" form on the same text.
#include "engine/core/converters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <cmath>
#include <limits>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace {

using namespace Engine;

// Turns each char into one wchar_t without decoding, so it is right only for ASCII text. The case
// tables keep to that; texts beyond ASCII are written as wide literals in their own tests.
std::wstring widen(std::string_view text) { return std::wstring(text.begin(), text.end()); }

// Compared and printed field by field (gtest finds no operator== for the records).
template <class T>
T fields(const T& v) requires std::is_arithmetic_v<T> { return v; }
// The tuples hold copies of the components and compare them exactly, which gives gtest both an
// equality test and a readable printout of a failure.
std::tuple<int32_t, int32_t> fields(const sPoint& p) { return {p.x, p.y}; }
std::tuple<float, float> fields(const Vector2& v) { return {v.x, v.y}; }
std::tuple<float, float, float> fields(const Vector3& v) { return {v.x, v.y, v.z}; }
std::tuple<float, float, float, float> fields(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

// One case: the output starts as `start`; after parsing `text` it must be `expected`.
template <class T>
struct sCase {
    const char* text;
    T start;
    T expected;
};

// Runs each case twice, on two outputs that both begin at the case's start value, so the narrow
// form cannot pass on a result left by the wide one. The address checks make sure each form
// returns the very object it was given, not a copy. Comparison is exact, so an expected float must
// be the value the parser rounds to.
template <class T, class W, class A>
void runCases(const std::vector<sCase<T>>& cases, W wideForm, A narrowForm)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("text \"") + c.text + "\"");
        T wideOut = c.start;
        T& wideRef = wideForm(wideOut, widen(c.text));
        EXPECT_EQ(&wideRef, &wideOut) << "returns the output";
        EXPECT_EQ(fields(wideOut), fields(c.expected)) << "wide form";
        T narrowOut = c.start;
        T& narrowRef = narrowForm(narrowOut, c.text);
        EXPECT_EQ(&narrowRef, &narrowOut) << "returns the output";
        EXPECT_EQ(fields(narrowOut), fields(c.expected)) << "narrow form";
    }
}

// The overloads by name, as callables.
#define RW_FORMS(name) \
    [](auto& out, std::wstring_view t) -> auto& { return name(out, t); }, \
    [](auto& out, std::string_view t) -> auto& { return name##A(out, t); }

TEST(Converters, Float)
{
    // No text in the table parses to 7.25, so an untouched output can be told from one set to
    // zero: "1e" has to leave 7.25, while "1e-50" has to store 0.
    const float keep = 7.25f;
    runCases<float>(
        {
            {"1.5", keep, 1.5f},
            {"", keep, keep},
            {"   2.25", keep, 2.25f},
            {"\t\r\n-3", keep, -3.0f},
            {"+.5", keep, 0.5f},
            {"5.", keep, 5.0f},
            {"0.5s", keep, 0.5f},
            {"1e3", keep, 1000.0f},
            {"1E-2", keep, 0.01f},
            {"2.5e+1x", keep, 25.0f},
            {"0x10", keep, 0.0f},           // no hex floats: reads the 0
            {"1e", keep, keep},             // exponent without digits
            {"1e+", keep, keep},
            {".", keep, keep},
            {"-", keep, keep},
            {"+-1", keep, keep},
            {"e5", keep, keep},
            {"abc", keep, keep},
            {"true", keep, keep},
            {"inf", keep, keep},
            {"nan", keep, keep},
            {",5", keep, keep},
            {"1,5", keep, 1.0f},            // the point is the only decimal mark
            {"1e39", keep, keep},           // above float's range
            {"-1e39", keep, keep},
            {"1e-50", keep, 0.0f},          // below it: the nearest value
            {"3.4028234e38", keep, std::numeric_limits<float>::max()},
            {"0.1", keep, 0.1f},            // rounded once, as float
        },
        RW_FORMS(parseFloat));
}

TEST(Converters, Double)
{
    // The range limit belongs to the output type: 1e39, which the float table refuses, is read
    // here, and only 1e309 is too large and leaves -4.5.
    const double keep = -4.5;
    runCases<double>(
        {
            {"1.5", keep, 1.5},
            {"", keep, keep},
            {" 0.1", keep, 0.1},
            {"1e39", keep, 1e39},
            {"1e309", keep, keep},
            {"-1e309", keep, keep},
            {"123456789.125", keep, 123456789.125},
            {"x", keep, keep},
        },
        RW_FORMS(parseDouble));
}

// Shared by the int and the long tests. Reading stops at the first character that does not fit, so
// "3.9" gives 3 and "0x10" gives 0. Text without leading digits and numbers outside 32 bits leave
// the 9; nothing is clamped to the nearest limit.
const std::vector<sCase<int32_t>> kInt32Cases = {
    {"42", 9, 42},
    {"-42", 9, -42},
    {"+7", 9, 7},
    {"007", 9, 7},
    {" 12abc", 9, 12},
    {"3.9", 9, 3},
    {"0x10", 9, 0},
    {"", 9, 9},
    {"   ", 9, 9},
    {"abc", 9, 9},
    {"- 5", 9, 9},
    {"true", 9, 9},
    {"2147483647", 9, 2147483647},
    {"-2147483648", 9, INT32_MIN},
    {"2147483648", 9, 9},
    {"-2147483649", 9, 9},
    {"99999999999999999999999", 9, 9},
};

TEST(Converters, Int) { runCases<int32_t>(kInt32Cases, RW_FORMS(parseInt)); }
// Where the platform's long has 64 bits, 2147483648 would fit into it. Running the int table here
// makes sure the value is still refused and the output stays 9.
TEST(Converters, LongIsSigned32Bit) { runCases<int32_t>(kInt32Cases, RW_FORMS(parseLong)); }

// A minus sign wraps around instead of failing: -1 becomes 2^32 - 1, or 4294967295. A number that
// is too large without a sign, such as 2^32 itself, leaves the output alone.
TEST(Converters, UInt)
{
    runCases<uint32_t>(
        {
            {"42", 9, 42},
            {"", 9, 9},
            {"4294967295", 9, 4294967295u},
            {"4294967296", 9, 9},
            {"-1", 9, 4294967295u},         // the stream's two's complement
            {"-0", 9, 0},
            {"x1", 9, 9},
        },
        RW_FORMS(parseUInt));
}

// 18446744073709551616 is 2^64, which would come out as 0 if the digits were summed in 64 bits
// without an overflow check. It has to leave the 1, like the values just one past either limit.
TEST(Converters, Int64)
{
    runCases<int64_t>(
        {
            {"9223372036854775807", 1, INT64_MAX},
            {"-9223372036854775808", 1, INT64_MIN},
            {"9223372036854775808", 1, 1},
            {"-9223372036854775809", 1, 1},
            {"18446744073709551616", 1, 1},
            {"-12", 1, -12},
            {"", 1, 1},
        },
        RW_FORMS(parseInt64));
}

// The 16-bit type follows the same rule as the 32-bit one: -1 wraps to 65535, but 65536 is refused
// and does not wrap to 0.
TEST(Converters, UShort)
{
    runCases<uint16_t>(
        {
            {"65535", 9, 65535},
            {"65536", 9, 9},
            {"-1", 9, 65535},
            {"80", 9, 80},
            {"", 9, 9},
        },
        RW_FORMS(parseUShort));
}

// "true", "2" and the empty text are tried from both start values, because a single start could
// not tell an output left alone from one set to that same value. Accepted texts start from the
// opposite value, so a parser that did nothing would fail on them.
TEST(Converters, BoolTakesOnlyTheNumbersZeroAndOne)
{
    runCases<bool>(
        {
            {"1", false, true},
            {"0", true, false},
            {"01", false, true},
            {" +1", false, true},
            {"1x", false, true},
            {"-0", true, false},
            {"true", false, false},
            {"true", true, true},
            {"false", true, true},
            {"2", false, false},
            {"2", true, true},
            {"-1", false, false},
            {"", true, true},
            {"", false, false},
        },
        RW_FORMS(parseBool));
}

// Failure has two outcomes here. Text with no number in it stores 0, while empty text and numbers
// above 32 bits leave the 5. With the prefix the digits count as hex, so "0x1A" is 1 * 16 + 10 =
// 26; without it "26" is plain decimal.
TEST(Converters, ULongReadsHexOnlyAfterLowerCase0x)
{
    runCases<uint32_t>(
        {
            {"0x1A", 5, 26},
            {"0x1a", 5, 26},
            {"0X1A", 5, 0},                 // reads the 0, stops at X
            {"26", 5, 26},
            {"0xffffffff", 5, 0xffffffffu},
            {"0x 1A", 5, 26},               // whitespace before the hex number is skipped
            {" 0x1A", 5, 0},                // not at the start: decimal 0
            {"0x0x1A", 5, 26},              // the stream's hex takes its own prefix
            {"", 5, 5},
            {"zz", 5, 0},                   // does not read: 0, as a failed extraction stores
            {"0x", 5, 0},
            {"0xg", 5, 0},
            {"  ", 5, 0},
            {"0x100000000", 5, 5},          // too large: unchanged
            {"4294967296", 5, 5},
            {"-1", 5, 0xffffffffu},
        },
        RW_FORMS(parseULong));
}

// The one character after the first number is dropped as the separator, whatever it is, and the
// second number is read from what follows. In "3,,4" the first comma is dropped and the second
// stops y, so x becomes 3 and y keeps -8. Components are written one by one, so a failure in y
// does not undo x.
TEST(Converters, Point)
{
    // The two components differ from each other and from the parsed values, so a partly filled
    // point shows which one was kept.
    const sPoint keep{-7, -8};
    runCases<sPoint>(
        {
            {"3,4", keep, {3, 4}},
            {"3x4", keep, {3, 4}},
            {"3 4", keep, {3, 4}},
            {"3;-4", keep, {3, -4}},
            {"3, 4", keep, {3, 4}},         // whitespace before the number is skipped
            {"3 ,4", keep, {3, -8}},        // the separator is the space; "," does not read
            {"3", keep, {3, -8}},
            {"3,", keep, {3, -8}},
            {"3,,4", keep, {3, -8}},
            {"", keep, keep},
            {"a,4", keep, keep},
            {"2147483648,4", keep, keep},   // a failed component stops the rest
            {"1.5,2", keep, {1, 5}},        // "." is the separator; y stops at ","
        },
        RW_FORMS(parsePoint));
}

// The float rules apply to each component, so "1e,2" fails on the exponent without digits and
// neither x nor y changes. In "40,,20" only x is read, because the second comma cannot begin a
// number.
TEST(Converters, Vector2)
{
    const Vector2 keep{-1.0f, -2.0f};
    runCases<Vector2>(
        {
            {"3,4", keep, {3, 4}},
            {"3x4", keep, {3, 4}},
            {"3 4", keep, {3, 4}},
            {"1.5, 2.5", keep, {1.5f, 2.5f}},
            {"-0.5;1e1", keep, {-0.5f, 10}},
            {"3", keep, {3, -2}},
            {"40,,20", keep, {40, -2}},
            {"", keep, keep},
            {",4", keep, keep},
            {"1e,2", keep, keep},
        },
        RW_FORMS(parseVector2));
}

// Text that ends early leaves the remaining components at their own start values: "1,2" gives 1, 2
// and the old -3.
TEST(Converters, Vector3)
{
    const Vector3 keep{-1, -2, -3};
    runCases<Vector3>(
        {
            {"1,2,3", keep, {1, 2, 3}},
            {"1 2 3", keep, {1, 2, 3}},
            {"1x2x3", keep, {1, 2, 3}},
            {"1,2", keep, {1, 2, -3}},
            {"1", keep, {1, -2, -3}},
            {"", keep, keep},
        },
        RW_FORMS(parseVector3));
}

// Separators need not match within one text: "1x2 3;4" uses three different ones and still fills
// all four components.
TEST(Converters, Vector4)
{
    const Vector4 keep{-1, -2, -3, -4};
    runCases<Vector4>(
        {
            {"1,2,3,4", keep, {1, 2, 3, 4}},
            {"1x2 3;4", keep, {1, 2, 3, 4}},
            {"0.25,0.5,0.75,1", keep, {0.25f, 0.5f, 0.75f, 1}},
            {"1,2,3", keep, {1, 2, 3, -4}},
            {"", keep, keep},
        },
        RW_FORMS(parseVector4));
}

// Colors have their own table because only the wide form is called here and the channels are
// compared with a tolerance.
struct sColorCase {
    const wchar_t* text;
    DXColor expected;
};

// The text is read as one hex number, and its length decides about alpha. Texts of eight and ten
// characters take alpha from the top byte, while those of six or fewer keep the old one. So "fff"
// is 0x000fff, with red 0, green 0x0f = 15/255, blue 1 and alpha still 0.25.
TEST(Converters, Color)
{
    // Alpha starts at 0.25, which no case can produce from its text, so a kept alpha differs
    // visibly from one set to 0 or 1.
    const DXColor start{0.1f, 0.2f, 0.3f, 0.25f};
    const sColorCase cases[] = {
        {L"ff0000", {1, 0, 0, 0.25f}},
        {L"00ff00", {0, 1, 0, 0.25f}},
        {L"0000FF", {0, 0, 1, 0.25f}},
        {L"80ff0000", {1, 0, 0, 128 / 255.0f}},
        {L"ff102030", {16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}},
        {L"0xff0000", {1, 0, 0, 0}},            // 8 characters: AARRGGBB, alpha 0
        {L"0xffff0000", {1, 0, 0, 1}},
        {L"fff", {0, 15 / 255.0f, 1, 0.25f}},    // short: still RRGGBB of the value
        {L"0", {0, 0, 0, 0.25f}},
        {L"", start},
        {L"zz", start},
        {L"123456789", start},                  // above 32 bits
        {L"ff0000zz", {1, 0, 0, 0}},            // reads ff0000; 8 characters: alpha from the top byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        DXColor out = start;
        EXPECT_EQ(&parseColor(out, c.text), &out);
        // A channel is a byte scaled to 0..1, and the last bit depends on how that is computed, so
        // the comparison allows for rounding.
        EXPECT_FLOAT_EQ(out.r, c.expected.r);
        EXPECT_FLOAT_EQ(out.g, c.expected.g);
        EXPECT_FLOAT_EQ(out.b, c.expected.b);
        EXPECT_FLOAT_EQ(out.a, c.expected.a);
    }
}

// Leading whitespace is skipped and the word ends at the next whitespace, not at punctuation,
// which is why "!" stays attached. Text with no word in it leaves the old string in place.
TEST(Converters, StringTakesTheFirstWordAsUtf8)
{
    struct {
        // Held as a std::wstring so that the lone surrogate can be put together from single
        // characters, since a literal cannot contain it as an escape. It has no UTF-8 form and
        // must come out as "?" with its neighbours intact.
        std::wstring text;
        std::string expected;
    } const cases[] = {
        {L"hello world", "hello"},
        {L"  id\t", "id"},
        {L"\n\tA\nB", "A"},
        {L"caf\u00e9 au lait", "caf\xc3\xa9"},
        {L"\U0001F600!", "\xf0\x9f\x98\x80!"},
        {std::wstring{L'a', static_cast<wchar_t>(0xD800), L'b'}, "a?b"},
        {L"", "old"},
        {L" \t\r\n", "old"},
    };
    for (const auto& c : cases) {
        std::string out = "old";
        EXPECT_EQ(&parseString(out, c.text), &out);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(Converters, WideTextOutsideAsciiIsNotANumber)
{
    float f = 1;
    parseFloat(f, L"\uff11");                   // fullwidth digit one
    EXPECT_EQ(f, 1);
    int32_t i = 1;
    parseInt(i, L"\u00a02");                    // no-break space is not skipped
    EXPECT_EQ(i, 1);
    // The character is 0x10032, whose low 16 bits are the digit 2. A parser that narrowed wide
    // characters before testing them would read 2 here.
    parseInt(i, std::wstring(1, static_cast<wchar_t>(0x10000 + '2')));
    EXPECT_EQ(i, 1);
}

// Makes LC_NUMERIC a locale whose decimal mark is a comma: an installed one,
// or one compiled into a temp folder with localedef (the build machines
// carry only C and C.UTF-8). Returns false when neither works.
bool selectDecimalCommaLocale(const std::filesystem::path& scratch)
{
    // A locale that is not installed makes setlocale return null and changes nothing. The first
    // name that works stays in effect, and the scratch folder is then not created.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name))
            return true;
    std::filesystem::create_directories(scratch);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before localedef reads it.
    std::ofstream(scratch / "comma.src") << "LC_CTYPE\ncopy \"POSIX\"\nEND LC_CTYPE\n"
                                            "LC_NUMERIC\ndecimal_point \"<U002C>\"\nthousands_sep \"<U002E>\"\n"
                                            "grouping 3\nEND LC_NUMERIC\n";
    // The -c option makes localedef write its output in spite of warnings, and the quotes keep a
    // path with spaces in one piece.
    const std::string command = "localedef -c -i '" + (scratch / "comma.src").string() + "' -f UTF-8 '" +
                                (scratch / "xx_COMMA.UTF-8").string() + "' >/dev/null 2>&1";
    // Only a command that could not be launched gives -1. A localedef that is absent or fails is
    // noticed below, when setlocale cannot load the result.
    if (std::system(command.c_str()) == -1)
        return false;
    ::setenv("LOCPATH", scratch.c_str(), 1);
    // The library looks at LOCPATH while loading the locale, so the variable must be set before
    // this call and can be removed straight after it.
    const bool ok = std::setlocale(LC_NUMERIC, "xx_COMMA.UTF-8") != nullptr;
    ::unsetenv("LOCPATH");
    return ok;
}

// The locale is global to the process. The parsers therefore run first, then the locale is
// restored and the folder removed, and only then does the test skip or check, so no early return
// can leave a decimal comma behind for other tests.
TEST(Converters, IgnoreTheProgramLocale)
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // pointer.
    const std::string saved = old ? old : "C";
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto scratch = std::filesystem::temp_directory_path() /
                         ("roadwright-locale-" + std::to_string(::getpid()));
    const bool selected = selectDecimalCommaLocale(scratch);
    float f = 0;
    double d = 0, plain = 0;
    if (selected) {
        // strtod obeys the locale, so it serves as the control: with a decimal comma it stops at
        // the point and returns 1, not 1.5.
        plain = std::strtod("1.5", nullptr);
        parseFloat(f, L"1.5");
        parseDoubleA(d, "2.25");
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
    std::filesystem::remove_all(scratch);
    if (!selected)
        GTEST_SKIP() << "no locale with a decimal comma could be installed or built";
    EXPECT_EQ(plain, 1.0) << "the locale did not take effect, so this test proves nothing";
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.25);
}

} // namespace
