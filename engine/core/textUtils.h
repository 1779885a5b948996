// Small text helpers: XML escaping, replace-all, a minutes-and-seconds
// formatter and a copying helper. Wide unless said otherwise.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The escaped copy: & ' > < " become &amp; &apos; &gt; &lt; &quot;, applied
// with replaceAll in that order, ampersand first so that the ampersands of
// the later replacements are not escaped again.
std::wstring escapeXml(std::wstring_view text);

// Replaces in place every occurrence of `from` by `to`, left to right; text
// inserted by a replacement is never searched again. An empty `from`
// changes nothing (searching for it would never end).
void replaceAll(std::wstring& text, std::wstring_view from, std::wstring_view to);
void replaceAll(std::string& text, std::string_view from, std::string_view to);

// "MM:SS" of the seconds truncated to an integer: minutes = s / 60 and
// seconds = s % 60, each with a leading "0" only when below 10, so 75.9 gives
// "01:15" and 6000 gives "100:00". Negative times keep C++'s truncating
// division ("-75" gives "0-1:0-15"), each part with its own sign; a time
// that does not fit an int (or NaN) is taken as INT_MIN, the x86
// conversion's value, so that its text does not depend on the compiler.
std::wstring formatMinutesSeconds(float seconds);

std::wstring copyWString(std::wstring_view text);

} // namespace Engine
