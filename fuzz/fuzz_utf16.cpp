// UTF-16LE text of outside files (archives, save files, XML written by the
// program): wideFromUtf16Le then appendUtf16Le must give back exactly the
// bytes read, lone surrogates included; an odd last byte is dropped.
#include "engine/core/utf.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::wstring wide = Engine::wideFromUtf16Le(data, size);
    check(wide.size() <= size / 2);
    std::size_t units = 0;
    for (wchar_t w : wide) {
        const char32_t c = static_cast<char32_t>(w);
        check(c <= 0x10FFFF);
        units += c >= 0x10000 ? 2 : 1;
    }
    check(units == size / 2);

    std::string back = "x";
    Engine::appendUtf16Le(wide, back);
    check(back.size() == 1 + (size & ~std::size_t(1)));
    check(std::string_view(back).substr(1) == std::string_view(reinterpret_cast<const char*>(data), size & ~std::size_t(1)));

    // The same through the char16_t forms.
    const std::u16string u16 = Engine::utf16FromWide(wide);
    check(u16.size() == size / 2);
    for (std::size_t i = 0; i < u16.size(); ++i)
        check(u16[i] == static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8)));
    check(Engine::wideFromUtf16(u16) == wide);

    // On the way to UTF-8 only surrogates are replaced, one each.
    const std::wstring viaUtf8 = Engine::wideFromUtf8(Engine::utf8FromWide(wide));
    check(viaUtf8.size() == wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const bool surrogate = wide[i] >= 0xD800 && wide[i] <= 0xDFFF;
        check(viaUtf8[i] == (surrogate ? wchar_t(0xFFFD) : wide[i]));
    }
    return 0;
}
