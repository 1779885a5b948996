/*
 * Cuts the extension or the file name out of a path and lower-cases ASCII text; one template makes
 * each cut for narrow and wide strings alike, and each public overload keeps its result in a
 * static of its own.
 */
#include "engine/core/paths.h"

namespace Engine {

namespace {

template <class S>
void extensionInto(const S& path, S& out)
{
    const auto dot = path.rfind(typename S::value_type('.'));
    if (dot == S::npos) {
        out.clear();
        return;
    }
    // A dot at the very end makes the start equal the size, which assign allows: "Map." gives an
    // empty text, "Map.XML" gives "xml".
    out.assign(path, dot + 1);
    for (auto& c : out)
        c = lowerAsciiChar(c);
}

template <class S>
void nameInto(const S& path, S& out)
{
    const auto slash = path.rfind(typename S::value_type('/'));
    if (slash == S::npos)
        out = path;
    else
        out.assign(path, slash + 1);
}

} // namespace

const std::string& getFileExtension(const std::string& path)
{
    static std::string result;
    extensionInto(path, result);
    return result;
}

const std::wstring& getFileExtension(const std::wstring& path)
{
    static std::wstring result;
    extensionInto(path, result);
    return result;
}

const std::string& getFileName(const std::string& path)
{
    static std::string result;
    nameInto(path, result);
    return result;
}

const std::wstring& getFileName(const std::wstring& path)
{
    static std::wstring result;
    nameInto(path, result);
    return result;
}

std::string lowerAscii(std::string text)
{
    for (char& c : text)
        c = lowerAsciiChar(c);
    return text;
}

void lowerAsciiInto(std::string_view text, std::string& out)
{
    // Shrinking keeps the capacity, so only a text longer than that allocates.
    out.resize(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[i] = lowerAsciiChar(text[i]);
}

} // namespace Engine
