// The keyboard layout's language, from the locale's.
#include "engine/platform/keyboardLayout.h"

#include <cstdlib>
#include <string_view>

namespace Engine::platform {

namespace {

struct sLanguage {
    std::string_view code;
    uint32_t layout;
};

// The languages the engine tells apart; every other one reads as English.
constexpr sLanguage kLanguages[] = {
    {"he", keyboardLayoutHebrew},
    // The older code of Hebrew, still found in some locales.
    {"iw", keyboardLayoutHebrew},
};

uint32_t layoutFromLocale()
{
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
        if (locale && *locale)
            break;
    }
    if (!locale)
        return keyboardLayoutEnglish;
    const std::string_view text(locale);
    const std::string_view language = text.substr(0, text.find_first_of("_.@"));
    for (const sLanguage& known : kLanguages)
        if (language == known.code)
            return known.layout;
    return keyboardLayoutEnglish;
}

uint32_t& currentLayout()
{
    static uint32_t layout = layoutFromLocale();
    return layout;
}

} // namespace

uint32_t getKeyboardLayout()
{
    return currentLayout();
}

void setKeyboardLayout(uint32_t layout)
{
    currentLayout() = layout;
}

} // namespace Engine::platform
