// The attribute readers the effect loaders share: each reads one attribute
// of the element with the engine's converter when it is there, and leaves
// the value it had when it is not.
#pragma once

#include "engine/core/converters.h"
#include "engine/core/mathTypes.h"
#include "engine/core/xml.h"

#include <string>

namespace effectKeys {

inline bool text(const Engine::iXmlNode& node, const wchar_t* key, std::wstring& out)
{
    node.getAttribute(out, key);
    return !out.empty();
}

inline void readFloat(const Engine::iXmlNode& node, const wchar_t* key, float& out)
{
    std::wstring value;
    if (text(node, key, value))
        Engine::parseFloat(out, value);
}

inline void readInt(const Engine::iXmlNode& node, const wchar_t* key, int32_t& out)
{
    std::wstring value;
    if (text(node, key, value))
        Engine::parseInt(out, value);
}

inline void readVector(const Engine::iXmlNode& node, const wchar_t* key, Vector2& out)
{
    std::wstring value;
    if (text(node, key, value))
        Engine::parseVector2(out, value);
}

inline void readColor(const Engine::iXmlNode& node, const wchar_t* key, DXColor& out)
{
    std::wstring value;
    if (text(node, key, value))
        Engine::parseColor(out, value);
}

// The scaled frame time of this tick; 0 without a timer.
float frameTime();

} // namespace effectKeys
