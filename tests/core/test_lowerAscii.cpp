// The one ASCII lower-casing: letters A to Z only, in every unit width;
// other bytes (UTF-8 sequences) and wide characters stay as they were, so
// that a key made from a name never depends on the locale.
#include "engine/core/engineString.h"
#include "engine/core/paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LowerAscii, OnlyTheAsciiLettersChange)
{
    struct Case {
        std::string text;
        std::string lowered;
    };
    const Case cases[] = {
        {"Data/Sys/Constants.XML", "data/sys/constants.xml"},
        {"@[`{AZaz09", "@[`{azaz09"},
        // "Ä" and "Σ" in UTF-8: their bytes are not letters here.
        {"\xC3\x84\xCE\xA3.PNG", "\xC3\x84\xCE\xA3.png"},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Engine::lowerAscii(c.text), c.lowered) << c.text;
        std::string into = "longer than any case here";
        Engine::lowerAsciiInto(c.text, into);
        EXPECT_EQ(into, c.lowered) << c.text;
    }
    EXPECT_EQ(Engine::getFileExtension(std::wstring(L"PIC.\u00C4PNG")), L"\u00C4png");
    Engine::cStringW wide(L"Vantor_\u0130\u00C4GAME");
    EXPECT_EQ(wide.toLower(), L"vantor_\u0130\u00C4game") << "wide letters outside ASCII stay";
}

} // namespace
