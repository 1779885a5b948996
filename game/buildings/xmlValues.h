// Attribute readers for the buildings' settings: each leaves the value as
// it was when the attribute is absent and tells whether it was there. The
// numbers go through the checked reader, which keeps each in its range.
#pragma once

#include "engine/core/converters.h"
#include "engine/core/mathTypes.h"
#include "engine/core/xml.h"
#include "game/level/dataNumbers.h"

#include <cstdint>
#include <string>

namespace buildingXml {

inline bool readFloat(const Engine::iXmlNode& node, const wchar_t* key, float& out)
{
    return dataNumbers::readNumber(node, key, out);
}

inline bool readInt(const Engine::iXmlNode& node, const wchar_t* key, int32_t& out)
{
    return dataNumbers::readNumber(node, key, out);
}

inline bool readVector2(const Engine::iXmlNode& node, const wchar_t* key, Vector2& out)
{
    std::wstring text;
    node.getAttribute(text, key);
    if (text.empty())
        return false;
    Engine::parseVector2(out, text);
    return true;
}

} // namespace buildingXml
