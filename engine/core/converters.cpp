#include "engine/core/converters.h"

#include "engine/core/engineString.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <type_traits>

namespace Engine {

namespace {

// The classic locale's number grammar, applied by hand: the attribute texts
// of every layout go through here, and a string stream per call costs a
// locale copy and several allocations. The grammar is libstdc++'s num_get:
// what it accepts reads here, what it rejects fails here.

enum class eRead { Ok, NoNumber, OutOfRange };

template <class C>
bool isSpace(C c)
{
    return c == C(' ') || (c >= C('\t') && c <= C('\r'));
}

template <class C>
int digitValue(C c, int base)
{
    int d;
    if (c >= C('0') && c <= C('9'))
        d = static_cast<int>(c - C('0'));
    else if (c >= C('a') && c <= C('f'))
        d = static_cast<int>(c - C('a')) + 10;
    else if (c >= C('A') && c <= C('F'))
        d = static_cast<int>(c - C('A')) + 10;
    else
        return -1;
    return d < base ? d : -1;
}

// strtof/strtod in the "C" locale whatever the program's locale is. Made
// once; never freed (it lives as long as the process).
locale_t classicLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

// A string stream over the text, reduced to what the converters use. Once
// an extraction fails the reader stays failed, as the stream does.
template <class C>
class cReader {
public:
    explicit cReader(std::basic_string_view<C> text) : m_p(text.data()), m_end(text.data() + text.size()) {}

    bool failed() const { return m_failed; }
    void skip(std::size_t n) { m_p += n; }

    // One character, whatever it is; whitespace is not skipped (get()).
    bool skipSeparator()
    {
        if (m_failed || m_p == m_end)
            return fail();
        ++m_p;
        return true;
    }

    // [whitespace] [+|-] digits. Base 16 also takes a "0x"/"0X" prefix
    // after the sign. An unsigned target takes "-n" as 0 - n, as the stream does.
    template <class T>
    eRead readInteger(T& value, int base)
    {
        static_assert(std::is_integral_v<T>);
        if (m_failed)
            return eRead::NoNumber;
        skipSpace();
        bool negative = false;
        if (m_p != m_end && (*m_p == C('-') || *m_p == C('+'))) {
            negative = *m_p == C('-');
            ++m_p;
        }
        if (base == 16 && m_end - m_p >= 2 && m_p[0] == C('0') && (m_p[1] == C('x') || m_p[1] == C('X')))
            m_p += 2;
        uint64_t magnitude = 0;
        bool digits = false, overflow = false;
        for (int d; m_p != m_end && (d = digitValue(*m_p, base)) >= 0; ++m_p) {
            digits = true;
            const auto ubase = static_cast<uint64_t>(base);
            if (magnitude > (std::numeric_limits<uint64_t>::max() - static_cast<uint64_t>(d)) / ubase)
                overflow = true;
            else
                magnitude = magnitude * ubase + static_cast<uint64_t>(d);
        }
        if (!digits)
            return failWith(eRead::NoNumber);

        using U = std::make_unsigned_t<T>;
        uint64_t limit = std::numeric_limits<U>::max();
        if constexpr (std::is_signed_v<T>)
            limit = static_cast<uint64_t>(std::numeric_limits<T>::max()) + (negative ? 1 : 0);
        if (overflow || magnitude > limit)
            return failWith(eRead::OutOfRange);
        // Two's complement wrap for "-n", defined for every T since C++20.
        value = static_cast<T>(static_cast<U>(negative ? 0 - magnitude : magnitude));
        return eRead::Ok;
    }

    // [whitespace] [+|-] digits [. digits] [(e|E) [+|-] digits], with at
    // least one digit before the exponent; "1e" is gathered but does not read.
    template <class T>
    eRead readFloat(T& value)
    {
        static_assert(std::is_floating_point_v<T>);
        if (m_failed)
            return eRead::NoNumber;
        skipSpace();
        m_token.clear();
        auto take = [&] { m_token.push_back(static_cast<char>(*m_p++)); };
        auto takeDigits = [&] {
            bool any = false;
            for (; m_p != m_end && *m_p >= C('0') && *m_p <= C('9'); any = true)
                take();
            return any;
        };
        if (m_p != m_end && (*m_p == C('-') || *m_p == C('+')))
            take();
        bool mantissa = takeDigits();
        if (m_p != m_end && *m_p == C('.')) {
            take();
            mantissa = takeDigits() || mantissa;
        }
        bool exponentOk = true;
        if (mantissa && m_p != m_end && (*m_p == C('e') || *m_p == C('E'))) {
            take();
            if (m_p != m_end && (*m_p == C('-') || *m_p == C('+')))
                take();
            exponentOk = takeDigits();
        }
        if (!mantissa || !exponentOk)
            return failWith(eRead::NoNumber);

        // The grammar above is a subset of strtod's, so the whole token converts.
        T v;
        if constexpr (std::is_same_v<T, float>)
            v = strtof_l(m_token.c_str(), nullptr, classicLocale());
        else
            v = static_cast<T>(strtod_l(m_token.c_str(), nullptr, classicLocale()));
        // Overflow fails; underflow reads as the nearest value (0 or subnormal).
        if (std::isinf(v))
            return failWith(eRead::OutOfRange);
        value = v;
        return eRead::Ok;
    }

    template <class T>
    bool read(T& value)
    {
        if constexpr (std::is_floating_point_v<T>)
            return readFloat(value) == eRead::Ok;
        else
            return readInteger(value, 10) == eRead::Ok;
    }

    // Reads into `out` straight: a component that reads is stored even when
    // a later one fails.
    template <class T, class... More>
    void readSeparated(T& first, More&... more)
    {
        T v;
        if (!read(v))
            return;
        first = v;
        if constexpr (sizeof...(More) > 0) {
            if (skipSeparator())
                readSeparated(more...);
        }
    }

    // Skips whitespace, then returns the run up to the next whitespace.
    std::basic_string_view<C> readWord()
    {
        skipSpace();
        const C* start = m_p;
        while (m_p != m_end && !isSpace(*m_p))
            ++m_p;
        return std::basic_string_view<C>(start, static_cast<std::size_t>(m_p - start));
    }

private:
    void skipSpace()
    {
        while (m_p != m_end && isSpace(*m_p))
            ++m_p;
    }
    bool fail()
    {
        m_failed = true;
        return false;
    }
    eRead failWith(eRead why)
    {
        m_failed = true;
        return why;
    }

    const C* m_p;
    const C* m_end;
    bool m_failed = false;
    // The number's characters, NUL-terminated for strtod; short numbers stay
    // in the string's own buffer.
    std::string m_token;
};

template <class T, class C>
T& parseNumber(T& out, std::basic_string_view<C> text)
{
    cReader<C> reader(text);
    T value;
    if (reader.read(value))
        out = value;
    return out;
}

template <class C>
bool& parseBoolT(bool& out, std::basic_string_view<C> text)
{
    // The stream reads a long and accepts only 0 and 1.
    cReader<C> reader(text);
    int64_t value;
    if (reader.read(value) && (value == 0 || value == 1))
        out = value == 1;
    return out;
}

template <class C>
uint32_t& parseULongT(uint32_t& out, std::basic_string_view<C> text)
{
    if (text.empty())
        return out;
    cReader<C> reader(text);
    int base = 10;
    if (text.size() >= 2 && text[0] == C('0') && text[1] == C('x')) {
        reader.skip(2);
        base = 16;
    }
    uint32_t value = 0;
    switch (reader.readInteger(value, base)) {
    case eRead::Ok: out = value; break;
    case eRead::NoNumber: out = 0; break;  // what a failed stream extraction stores: no number counts as none
    case eRead::OutOfRange: break;
    }
    return out;
}

template <class C>
sPoint& parsePointT(sPoint& out, std::basic_string_view<C> text)
{
    cReader<C>(text).readSeparated(out.x, out.y);
    return out;
}

template <class C>
Vector2& parseVector2T(Vector2& out, std::basic_string_view<C> text)
{
    cReader<C>(text).readSeparated(out.x, out.y);
    return out;
}

template <class C>
Vector3& parseVector3T(Vector3& out, std::basic_string_view<C> text)
{
    cReader<C>(text).readSeparated(out.x, out.y, out.z);
    return out;
}

template <class C>
Vector4& parseVector4T(Vector4& out, std::basic_string_view<C> text)
{
    cReader<C>(text).readSeparated(out.x, out.y, out.z, out.w);
    return out;
}

float channel(uint32_t value, int shift)
{
    return static_cast<float>((value >> shift) & 255u) / 255.0f;
}

} // namespace

float& parseFloat(float& out, std::wstring_view text) { return parseNumber(out, text); }
float& parseFloatA(float& out, std::string_view text) { return parseNumber(out, text); }
double& parseDouble(double& out, std::wstring_view text) { return parseNumber(out, text); }
double& parseDoubleA(double& out, std::string_view text) { return parseNumber(out, text); }

int32_t& parseInt(int32_t& out, std::wstring_view text) { return parseNumber(out, text); }
int32_t& parseIntA(int32_t& out, std::string_view text) { return parseNumber(out, text); }
uint32_t& parseUInt(uint32_t& out, std::wstring_view text) { return parseNumber(out, text); }
uint32_t& parseUIntA(uint32_t& out, std::string_view text) { return parseNumber(out, text); }
int32_t& parseLong(int32_t& out, std::wstring_view text) { return parseNumber(out, text); }
int32_t& parseLongA(int32_t& out, std::string_view text) { return parseNumber(out, text); }
int64_t& parseInt64(int64_t& out, std::wstring_view text) { return parseNumber(out, text); }
int64_t& parseInt64A(int64_t& out, std::string_view text) { return parseNumber(out, text); }
uint16_t& parseUShort(uint16_t& out, std::wstring_view text) { return parseNumber(out, text); }
uint16_t& parseUShortA(uint16_t& out, std::string_view text) { return parseNumber(out, text); }

bool& parseBool(bool& out, std::wstring_view text) { return parseBoolT(out, text); }
bool& parseBoolA(bool& out, std::string_view text) { return parseBoolT(out, text); }

uint32_t& parseULong(uint32_t& out, std::wstring_view text) { return parseULongT(out, text); }
uint32_t& parseULongA(uint32_t& out, std::string_view text) { return parseULongT(out, text); }

sPoint& parsePoint(sPoint& out, std::wstring_view text) { return parsePointT(out, text); }
sPoint& parsePointA(sPoint& out, std::string_view text) { return parsePointT(out, text); }
Vector2& parseVector2(Vector2& out, std::wstring_view text) { return parseVector2T(out, text); }
Vector2& parseVector2A(Vector2& out, std::string_view text) { return parseVector2T(out, text); }
Vector3& parseVector3(Vector3& out, std::wstring_view text) { return parseVector3T(out, text); }
Vector3& parseVector3A(Vector3& out, std::string_view text) { return parseVector3T(out, text); }
Vector4& parseVector4(Vector4& out, std::wstring_view text) { return parseVector4T(out, text); }
Vector4& parseVector4A(Vector4& out, std::string_view text) { return parseVector4T(out, text); }

DXColor& parseColor(DXColor& out, std::wstring_view text)
{
    uint32_t value = 0;
    if (cReader<wchar_t>(text).readInteger(value, 16) != eRead::Ok)
        return out;
    out.r = channel(value, 16);
    out.g = channel(value, 8);
    out.b = channel(value, 0);
    if (text.size() > 6)
        out.a = channel(value, 24);
    return out;
}

std::string& parseString(std::string& out, std::wstring_view text)
{
    const cStringA narrow = cStringW(std::wstring(text)).toNarrow();
    const std::string_view word = cReader<char>(narrow).readWord();
    if (!word.empty())
        out.assign(word);
    return out;
}

} // namespace Engine
