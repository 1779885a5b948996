// printf-style formatting that means the same on every platform and cannot
// read an argument that was not passed.
//
// In the engine's formats "%s" in a wide format takes wide text and "%S"
// takes the other width, as the log callers write them; glibc reads the two
// the other way round, and a mismatch there is undefined behaviour. So
// formats are interpreted here, with the arguments captured by type:
//   %s  text of the format's own width (either width is accepted)
//   %S  text of the other width (either width is accepted)
//   %d %i %u %x %X %o %c %f %F %e %E %g %G %p %%
// with flags (-+ #0), width, precision (also *) and the length modifiers
// h hh l ll I64 L z, which are accepted and ignored because the argument's
// own type is known: integer conversions read the argument as a value of its
// own type after the usual promotion (so "%x" of an int -1 is "ffffffff" and
// "%d" of an unsigned 0xFFFFFFFF is "-1", as with the matching modifier).
// Narrow text is UTF-8; %s and %S convert text of the other width (a
// character that cannot be encoded becomes U+FFFD), and a precision on them
// counts units of the output without splitting a UTF-8 sequence. %c takes an
// integer: a one-byte type is a byte, wider types are code points (a value
// that is no code point prints U+FFFD). %p prints the address as upper-case
// hex digits, two per byte. Integer conversions take integers (bool,
// characters and enumerations included), floating ones take floating values.
// A conversion without an argument, or with one of an unsuitable kind, prints
// nothing for that conversion, and a '*' without an integer argument makes
// its conversion print nothing. An unknown conversion is copied as written.
// Widths, and the precisions of numbers, above 65536 count as 65536, so a
// corrupt format cannot ask for gigabytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

struct sFormatArg {
    enum class eKind { Signed, Unsigned, Float, Narrow, Wide, Pointer };
    eKind kind;
    union {
        int64_t i;
        uint64_t u;
        double f;
        const void* p;
    };
    std::string_view narrow;
    std::wstring_view wide;
    // Integers: width in bits after promotion (32 or 64), and whether the
    // type is one byte wide, which %c prints as a byte, not a code point.
    uint8_t bits = 64;
    bool byte = false;

    template <class T>
    sFormatArg(const T& value)
    {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, bool>) {
            setInteger(value ? 1 : 0);
        } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>) {
            // A character array ends at its first NUL or at its end, so a
            // full buffer without a terminator is not read past.
            kind = eKind::Narrow;
            narrow = std::string_view(value, std::extent_v<T>);
            narrow = narrow.substr(0, narrow.find('\0'));
        } else if constexpr (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, wchar_t>) {
            kind = eKind::Wide;
            wide = std::wstring_view(value, std::extent_v<T>);
            wide = wide.substr(0, wide.find(L'\0'));
        } else if constexpr (std::is_same_v<D, char*> || std::is_same_v<D, const char*>) {
            kind = eKind::Narrow;
            narrow = value ? std::string_view(value) : std::string_view("(null)");
        } else if constexpr (std::is_same_v<D, wchar_t*> || std::is_same_v<D, const wchar_t*>) {
            kind = eKind::Wide;
            wide = value ? std::wstring_view(value) : std::wstring_view(L"(null)");
        } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
            kind = eKind::Narrow;
            narrow = std::string_view(value);
        } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
            kind = eKind::Wide;
            wide = std::wstring_view(value);
        } else if constexpr (std::is_floating_point_v<D>) {
            kind = eKind::Float;
            f = static_cast<double>(value);
        } else if constexpr (std::is_enum_v<D>) {
            setInteger(static_cast<std::underlying_type_t<D>>(value));
        } else if constexpr (std::is_integral_v<D>) {
            setInteger(value);
        } else if constexpr (std::is_pointer_v<D>) {
            kind = eKind::Pointer;
            p = static_cast<const void*>(value);
        } else {
            static_assert(sizeof(T) == 0, "sFormatArg: unsupported argument type");
        }
    }

private:
    template <class I>
    void setInteger(I value)
    {
        bits = sizeof(I) <= sizeof(int) ? 32 : 64;
        byte = sizeof(I) == 1;
        if constexpr (std::is_signed_v<I>) {
            kind = eKind::Signed;
            i = value;
        } else {
            kind = eKind::Unsigned;
            u = value;
        }
    }
};

std::string formatArgs(std::string_view format, std::span<const sFormatArg> args);
std::wstring formatArgs(std::wstring_view format, std::span<const sFormatArg> args);

template <class... A>
std::string format(std::string_view fmt, const A&... args)
{
    const sFormatArg packed[] = {sFormatArg(args)..., sFormatArg(0)};
    return formatArgs(fmt, std::span<const sFormatArg>(packed, sizeof...(A)));
}

template <class... A>
std::wstring format(std::wstring_view fmt, const A&... args)
{
    const sFormatArg packed[] = {sFormatArg(args)..., sFormatArg(0)};
    return formatArgs(fmt, std::span<const sFormatArg>(packed, sizeof...(A)));
}

} // namespace Engine
