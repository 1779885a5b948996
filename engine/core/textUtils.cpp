#include "engine/core/textUtils.h"

#include <climits>

namespace Engine {

namespace {

template <class S, class V>
void replaceAllT(S& text, V from, V to)
{
    if (from.empty())
        return;
    for (std::size_t pos = 0; (pos = text.find(from, pos)) != S::npos; pos += to.size())
        text.replace(pos, from.size(), to);
}

void appendTwoDigits(std::wstring& out, int value)
{
    if (value < 10)
        out += L'0';
    out += std::to_wstring(value);
}

} // namespace

std::wstring escapeXml(std::wstring_view text)
{
    static const struct {
        std::wstring_view from, to;
    } pairs[] = {
        {L"&", L"&amp;"}, {L"'", L"&apos;"}, {L">", L"&gt;"}, {L"<", L"&lt;"}, {L"\"", L"&quot;"},
    };
    std::wstring out(text);
    for (const auto& pair : pairs)
        replaceAll(out, pair.from, pair.to);
    return out;
}

void replaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to)
{
    replaceAllT(text, from, to);
}

void replaceAll(std::string& text, std::string_view from, std::string_view to)
{
    replaceAllT(text, from, to);
}

std::wstring formatMinutesSeconds(float seconds)
{
    // Converting a float outside int's range is undefined in C++, so such a
    // time is taken as INT_MIN by hand (the value x86's cvttss2si gives),
    // and its text is the same whatever the compiler makes of it.
    const int s = (seconds > -2147483648.0f && seconds < 2147483648.0f) ? static_cast<int>(seconds) : INT_MIN;
    std::wstring out;
    appendTwoDigits(out, s / 60);
    out += L':';
    appendTwoDigits(out, s % 60);
    return out;
}

std::wstring copyWString(std::wstring_view text)
{
    return std::wstring(text);
}

} // namespace Engine
