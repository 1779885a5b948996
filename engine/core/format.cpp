/*
 * Walks a format string once, copying plain text and rendering each directive, for narrow and wide
 * strings alike. run finds a '%', parseDirective reads what follows into an sDirective, and the
 * conversion letter then selects text, character or number rendering. Both draw from one cArgs
 * cursor, so arguments are consumed strictly in format order, a '*' field before the value it
 * belongs to. Numbers are rendered as ASCII by snprintf from a rebuilt directive and then appended
 * in the output's character type.
 */
#include "engine/core/format.h"

#include "engine/core/utf.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace Engine {

namespace {

// Applied to the width at the end of parsing and to a number's precision in buildDirective. A
// text's precision is not capped, since it can only shorten the output.
constexpr int kMaxField = 65536;
constexpr char32_t kReplacement = 0xFFFD;

using eKind = sFormatArg::eKind;

struct sDirective {
    bool left = false, plus = false, space = false, alt = false, zero = false;
    int width = 0;
    int precision = -1; // -1: none given
    bool usable = true; // false when a '*' had no integer to take
    // Stays 0 when the format ends before a conversion character and is '?' for a non-ASCII one;
    // run copies both cases through as written.
    char conversion = 0;
};

bool isInteger(const sFormatArg& a) { return a.kind == eKind::Signed || a.kind == eKind::Unsigned; }

// The argument as a signed value of its own promoted width.
int64_t asSigned(const sFormatArg& a)
{
    // Either union member becomes the same 64 raw bits first, then the low 32 are reinterpreted
    // for a narrow argument: an unsigned 4294967294 gives -2 with bits 32 but stays 4294967294
    // with bits 64.
    const uint64_t raw = a.kind == eKind::Signed ? static_cast<uint64_t>(a.i) : a.u;
    return a.bits == 32 ? static_cast<int32_t>(static_cast<uint32_t>(raw)) : static_cast<int64_t>(raw);
}

uint64_t asUnsigned(const sFormatArg& a)
{
    const uint64_t raw = a.kind == eKind::Signed ? static_cast<uint64_t>(a.i) : a.u;
    return a.bits == 32 ? static_cast<uint32_t>(raw) : raw;
}

// Reads the next argument; null when the caller passed no more.
class cArgs {
public:
    explicit cArgs(std::span<const sFormatArg> args) : m_args(args) {}
    const sFormatArg* next() { return m_next < m_args.size() ? &m_args[m_next++] : nullptr; }

private:
    std::span<const sFormatArg> m_args;
    std::size_t m_next = 0;
};

// A '*' field: an integer argument, saturated to int.
bool takeStar(cArgs& args, int64_t& value)
{
    const sFormatArg* a = args.next();
    if (!a || !isInteger(*a))
        return false;
    if (a->kind == eKind::Unsigned && asUnsigned(*a) > static_cast<uint64_t>(INT_MAX))
        value = INT_MAX;
    else
        value = a->kind == eKind::Unsigned ? static_cast<int64_t>(asUnsigned(*a)) : asSigned(*a);
    // The lower bound is -INT_MAX, not INT_MIN, so that parseDirective can negate a width and
    // still fit an int: -2147483648 becomes -2147483647, which negates to 2147483647.
    value = std::clamp<int64_t>(value, -static_cast<int64_t>(INT_MAX), INT_MAX);
    return true;
}

// Digits of a width or precision, saturating instead of overflowing.
template <class C>
int readNumber(std::basic_string_view<C> f, std::size_t& pos)
{
    int value = 0;
    while (pos < f.size() && f[pos] >= C('0') && f[pos] <= C('9')) {
        const int digit = static_cast<int>(f[pos] - C('0'));
        // Tested before multiplying, so nothing overflows. At 214748364 a digit 7 passes and gives
        // 2147483647, while a digit 8 lowers the limit to 214748363 and yields INT_MAX. Once
        // saturated, the value stays there for further digits.
        value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
        ++pos;
    }
    return value;
}

// Parses flags, width, precision and length after a '%' at f[pos - 1]; on
// return pos is past the conversion character, or at the end of the format.
template <class C>
sDirective parseDirective(std::basic_string_view<C> f, std::size_t& pos, cArgs& args)
{
    sDirective s;
    for (; pos < f.size(); ++pos) {
        const C c = f[pos];
        if (c == C('-')) s.left = true;
        else if (c == C('+')) s.plus = true;
        else if (c == C(' ')) s.space = true;
        else if (c == C('#')) s.alt = true;
        else if (c == C('0')) s.zero = true;
        else break;
    }
    if (pos < f.size() && f[pos] == C('*')) {
        ++pos;
        int64_t w = 0;
        if (!takeStar(args, w)) {
            s.usable = false;
        } else if (w < 0) {
            // As in C: a negative '*' width is the '-' flag with its magnitude.
            s.left = true;
            s.width = static_cast<int>(-w);
        } else {
            s.width = static_cast<int>(w);
        }
    } else {
        s.width = readNumber(f, pos);
    }
    if (pos < f.size() && f[pos] == C('.')) {
        ++pos;
        if (pos < f.size() && f[pos] == C('*')) {
            ++pos;
            int64_t p = 0;
            // A negative '*' precision counts as none given, hence the return to -1.
            if (!takeStar(args, p))
                s.usable = false;
            else
                s.precision = p < 0 ? -1 : static_cast<int>(p);
        } else {
            s.precision = readNumber(f, pos);
        }
    }
    // Length modifiers: the argument's type already says how wide it is.
    if (pos < f.size()) {
        const C c = f[pos];
        if (c == C('h') || c == C('l')) {
            ++pos;
            if (pos < f.size() && f[pos] == c)
                ++pos;
        } else if (c == C('L') || c == C('z')) {
            ++pos;
        } else if (c == C('I') && pos + 2 < f.size() && f[pos + 1] == C('6') && f[pos + 2] == C('4')) {
            pos += 3;
        }
    }
    s.width = std::min(s.width, kMaxField);
    // Without the range test the wide character U+0164 would be cut to 0x64 and taken for 'd'. A
    // negative char becomes a large unsigned value, so UTF-8 lead bytes fail the test too.
    if (pos < f.size())
        s.conversion = static_cast<unsigned>(f[pos]) < 0x80 ? static_cast<char>(f[pos]) : '?';
    if (pos < f.size())
        ++pos;
    return s;
}

template <class C>
void appendAscii(std::basic_string<C>& out, std::string_view ascii)
{
    for (char c : ascii)
        out.push_back(static_cast<C>(static_cast<unsigned char>(c)));
}

// `body` padded with spaces to the width, on the side the '-' flag chooses.
template <class C>
void appendPadded(std::basic_string<C>& out, std::basic_string_view<C> body, const sDirective& s)
{
    // Comparing first keeps the unsigned subtraction from wrapping when the body is longer than
    // the width. Lengths are in units of C, so a two-byte UTF-8 character in a width of 4 gets two
    // spaces.
    const std::size_t pad = static_cast<std::size_t>(s.width) > body.size() ? s.width - body.size() : 0;
    if (!s.left)
        out.append(pad, C(' '));
    out.append(body);
    if (s.left)
        out.append(pad, C(' '));
}

// Numbers go through the C library with the directive rebuilt in a fixed,
// well-defined form: the value is always passed as the type the rebuilt
// conversion names.
std::string buildDirective(const sDirective& s, const char* length, char conversion)
{
    // For example, "%-8.3hd" is rebuilt as "%-8.3lld": the original length modifier is gone and
    // `length` takes its place.
    std::string text = "%";
    if (s.left) text += '-';
    if (s.plus) text += '+';
    if (s.space) text += ' ';
    if (s.alt) text += '#';
    if (s.zero) text += '0';
    if (s.width > 0)
        text += std::to_string(s.width);
    if (s.precision >= 0)
        text += '.' + std::to_string(std::min(s.precision, kMaxField));
    text += length;
    text += conversion;
    return text;
}

template <class V>
std::string renderC(const std::string& directive, V value)
{
    // The first call only measures, the second writes. For "%5lld" and 42, n is 5 and the buffer
    // holds 6 characters, because snprintf also needs room for the NUL that the resize drops. An n
    // of 0 is legitimate: "%.0lld" of 0 prints nothing.
    const int n = std::snprintf(nullptr, 0, directive.c_str(), value);
    if (n <= 0)
        return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), directive.c_str(), value);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

// The narrow rendering of a numeric conversion, or nothing when the
// argument does not suit it.
bool renderNumber(const sDirective& s, const sFormatArg& a, std::string& text)
{
    switch (s.conversion) {
    case 'd':
    case 'i':
        if (!isInteger(a))
            return false;
        text = renderC(buildDirective(s, "ll", 'd'), static_cast<long long>(asSigned(a)));
        return true;
    case 'u':
    case 'x':
    case 'X':
    case 'o':
        if (!isInteger(a))
            return false;
        text = renderC(buildDirective(s, "ll", s.conversion), static_cast<unsigned long long>(asUnsigned(a)));
        return true;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
        // Integers are not converted: their union member is not `f`, so reading it would not give
        // their value.
        if (a.kind != eKind::Float)
            return false;
        text = renderC(buildDirective(s, "", s.conversion), a.f);
        return true;
    case 'p': {
        if (a.kind != eKind::Pointer)
            return false;
        // Two digits per byte plus the NUL, so 17 characters for an 8-byte pointer. The width is
        // not applied here; run pads the result.
        char digits[2 * sizeof(void*) + 1];
        std::snprintf(digits, sizeof digits, "%0*llX", static_cast<int>(2 * sizeof(void*)),
                      static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(a.p)));
        text = digits;
        return true;
    }
    default:
        return false;
    }
}

// The code point an integer names, U+FFFD when it names none.
wchar_t codePoint(const sFormatArg& a)
{
    const int64_t c = a.kind == eKind::Unsigned ? (asUnsigned(a) <= 0x10FFFF ? static_cast<int64_t>(asUnsigned(a)) : -1)
                                                : asSigned(a);
    return static_cast<wchar_t>(c >= 0 && c <= 0x10FFFF ? c : kReplacement);
}

void appendChar(std::string& out, const sFormatArg& a, const sDirective& s)
{
    std::string body;
    if (a.byte) {
        body.push_back(static_cast<char>(static_cast<unsigned char>(asUnsigned(a))));
    } else {
        const wchar_t w = codePoint(a);
        body = utf8FromWide(std::wstring_view(&w, 1), kReplacement);
    }
    appendPadded<char>(out, body, s);
}

void appendChar(std::wstring& out, const sFormatArg& a, const sDirective& s)
{
    wchar_t w;
    if (a.byte) {
        // Going through unsigned char keeps the value in 0..255, so a signed byte 0xE9 becomes
        // U+00E9 and not a sign-extended value.
        w = static_cast<wchar_t>(static_cast<unsigned char>(asUnsigned(a)));
    } else {
        w = codePoint(a);
    }
    appendPadded<wchar_t>(out, std::wstring_view(&w, 1), s);
}

void appendText(std::string& out, const sFormatArg& a, const sDirective& s)
{
    std::string converted;
    std::string_view text = a.narrow;
    if (a.kind == eKind::Wide) {
        converted = utf8FromWide(a.wide, kReplacement);
        text = converted;
    }
    if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < text.size()) {
        // text[cut] is the first byte dropped; while it is a continuation byte, the cut lies
        // inside a character and moves back. For the bytes 61 C3 A9 and precision 2, A9 moves the
        // cut to 1, where C3 starts a character, so only 61 remains.
        std::size_t cut = static_cast<std::size_t>(s.precision);
        // Never leave half a character behind.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text = text.substr(0, cut);
    }
    appendPadded(out, text, s);
}

void appendText(std::wstring& out, const sFormatArg& a, const sDirective& s)
{
    std::wstring converted;
    std::wstring_view text = a.wide;
    if (a.kind == eKind::Narrow) {
        converted = wideFromUtf8(a.narrow);
        text = converted;
    }
    if (s.precision >= 0 && static_cast<std::size_t>(s.precision) < text.size())
        text = text.substr(0, static_cast<std::size_t>(s.precision));
    appendPadded(out, text, s);
}

template <class C>
std::basic_string<C> run(std::basic_string_view<C> f, std::span<const sFormatArg> argList)
{
    std::basic_string<C> out;
    out.reserve(f.size());
    cArgs args(argList);
    std::size_t pos = 0;
    while (pos < f.size()) {
        const std::size_t percent = f.find(C('%'), pos);
        if (percent == f.npos) {
            out.append(f.substr(pos));
            break;
        }
        out.append(f.substr(pos, percent - pos));
        const std::size_t start = percent;
        pos = percent + 1;
        const sDirective s = parseDirective(f, pos, args);
        const char conv = s.conversion;

        if (conv == '%') {
            out.push_back(C('%'));
            continue;
        }
        // This list and the cases of renderNumber must agree: a letter handled there but absent
        // here is copied as written, and one listed here without a handler prints nothing.
        const bool known = conv != 0 && std::string_view("diuxXocfFeEgGpsS").find(conv) != std::string_view::npos;
        if (!known) {
            out.append(f.substr(start, pos - start));
            continue;
        }
        // The argument is taken even when the directive is unusable, which keeps later ones
        // aligned. With "%*d %d" and the arguments "x", 1, 2, the '*' uses up "x" and fails, the
        // first %d uses up 1 silently, and the second prints 2.
        const sFormatArg* a = args.next();
        if (!a || !s.usable)
            continue;
        if (conv == 's' || conv == 'S') {
            if (a->kind == eKind::Narrow || a->kind == eKind::Wide)
                appendText(out, *a, s);
        } else if (conv == 'c') {
            if (isInteger(*a))
                appendChar(out, *a, s);
        } else {
            std::string text;
            if (renderNumber(s, *a, text)) {
                // The other conversions already got their width from snprintf, so padding them
                // again would be wrong; only the pointer digits still need it.
                if (conv == 'p') {
                    std::basic_string<C> body;
                    appendAscii(body, text);
                    appendPadded<C>(out, body, s);
                } else {
                    appendAscii(out, text);
                }
            }
        }
    }
    return out;
}

} // namespace

// The texts inside `args` are views, so the strings they refer to must live until this returns.
std::string formatArgs(std::string_view format, std::span<const sFormatArg> args)
{
    return run(format, args);
}

std::wstring formatArgs(std::wstring_view format, std::span<const sFormatArg> args)
{
    return run(format, args);
}

} // namespace Engine
