// The shortcut beside the program that is handed to xdg-open at exit: what
// comes out is empty or a web address with nothing in it that a command
// line or the shell could take for something else.
#include "game/shell/handOff.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string address = shortcutAddress(std::string_view(reinterpret_cast<const char*>(data), size));
    if (address.empty())
        return 0;
    std::string scheme = address.substr(0, 8);
    for (char& c : scheme)
        c = char(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (scheme.rfind("http://", 0) != 0 && scheme.rfind("https://", 0) != 0)
        std::abort();
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f)
            std::abort();
    return 0;
}
