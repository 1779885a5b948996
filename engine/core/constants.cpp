#include "engine/core/constants.h"

#include "engine/core/converters.h"
#include "engine/core/log.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

#include <cmath>
#include <limits>

namespace Engine {

cConstants::cConstants(const std::string& path) : cKeyValueStore(path)
{
    cXmlNode* document = getResourceManager()->getXml(m_path);
    addDocument(*document);
}

namespace {

// The text the store holds for the key; null when the key is not there.
const std::wstring* storedText(const cKeyValueStore& store, std::string_view section, std::string_view key)
{
    const auto s = store.getSections().find(section);
    if (s == store.getSections().end())
        return nullptr;
    const auto k = s->second.find(key);
    return k == s->second.end() ? nullptr : &k->second;
}

// Why the text is refused; null when it holds a finite number above 0,
// which is then in `value`. The converters leave the NaN and the lowest
// 64-bit number where a text does not read.
const char* refusal(const std::wstring& text, double& value, bool integer)
{
    if (text.empty())
        return "empty";
    if (integer) {
        int64_t read = std::numeric_limits<int64_t>::min();
        parseInt64(read, text);
        if (read == std::numeric_limits<int64_t>::min())
            return "not a number";
        if (read > std::numeric_limits<int32_t>::max())
            return "too large";
        value = static_cast<double>(read);
    } else {
        value = std::numeric_limits<double>::quiet_NaN();
        parseDouble(value, text);
        if (std::isnan(value))
            return "not a number";
        if (value > std::numeric_limits<float>::max())
            return "too large";
    }
    // A float too small to be told from 0 divides like 0.
    const bool above = integer ? value > 0 : static_cast<float>(value) > 0;
    return above ? nullptr : "not above 0";
}

bool getPositive(cKeyValueStore& store, std::string_view section, std::string_view key, double& out,
                 bool integer, const std::wstring& fallbackText)
{
    const std::wstring* text = storedText(store, section, key);
    // Missing is not an error, and the key is not created: an empty text
    // then always comes from the file.
    if (!text)
        return false;
    double value = 0;
    if (const char* reason = refusal(*text, value, integer)) {
        if (cLogManager* logs = getLogManager())
            logs->getLog(L"error", false)
                .write("%s: the value \"%s\" of \"%s\"/\"%s\" is %s; it must be a number above 0, so %s is used.",
                       store.getPath(), utf8FromWide(*text), std::string(section), std::string(key), reason,
                       utf8FromWide(fallbackText));
        return false;
    }
    out = value;
    return true;
}

} // namespace

bool getPositiveFloat(cKeyValueStore& store, std::string_view section, std::string_view key, float& out)
{
    double value = out;
    if (!getPositive(store, section, key, value, false, floatValueText(out)))
        return false;
    out = static_cast<float>(value);
    return true;
}

bool getPositiveInt(cKeyValueStore& store, std::string_view section, std::string_view key, int32_t& out)
{
    double value = out;
    if (!getPositive(store, section, key, value, true, std::to_wstring(out)))
        return false;
    out = static_cast<int32_t>(value);
    return true;
}

} // namespace Engine
