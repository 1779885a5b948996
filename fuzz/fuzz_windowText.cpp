// Typed text from the window system: UTF-8 in text-input events, turned into
// character messages. Whatever the bytes, every character must be a Unicode
// scalar value, and text that is valid UTF-8 must come through unchanged.
#include "engine/core/utf.h"
#include "engine/platform/window.h"

#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

bool isValidUtf8(const std::string& text)
{
    return Engine::utf8FromWide(Engine::wideFromUtf8(text)) == text && text.find("\xEF\xBF\xBD") == std::string::npos;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    check(ready);

    // An event holds at most 31 bytes of text, ended by a NUL.
    std::size_t pos = 0;
    while (pos < size) {
        std::string chunk;
        while (pos < size && chunk.size() < 31) {
            const char c = static_cast<char>(data[pos++]);
            if (c == '\0')
                break;
            chunk.push_back(c);
        }
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::memcpy(event.text.text, chunk.data(), chunk.size());
        check(SDL_PushEvent(&event) == 1);

        std::wstring got;
        Engine::platform::sWindowMessage message;
        while (Engine::platform::takeWindowMessage(message)) {
            check(message.message == Engine::platform::eWindowMessage::character);
            check(message.param <= 0x10FFFF && (message.param < 0xD800 || message.param > 0xDFFF));
            got.push_back(static_cast<wchar_t>(message.param));
        }
        if (isValidUtf8(chunk))
            check(Engine::utf8FromWide(got) == chunk);
    }
    return 0;
}
