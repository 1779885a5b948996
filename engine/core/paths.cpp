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
    out.assign(path, dot + 1);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<typename S::value_type>(c - 'A' + 'a');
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
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace Engine
