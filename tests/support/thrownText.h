// The text a call throws, as game code throws its errors (a narrow or wide
// string, or a C string); "(nothing thrown)" when it returns, "<other>" for
// anything else.
#pragma once

#include "engine/core/utf.h"

#include <string>

namespace rwtest {

template <class F>
std::string thrownText(F&& call)
{
    try {
        call();
    } catch (const std::string& text) {
        return text;
    } catch (const std::wstring& text) {
        return Engine::utf8FromWide(text);
    } catch (const char* text) {
        return text;
    } catch (...) {
        return "<other>";
    }
    return "(nothing thrown)";
}

} // namespace rwtest
