/*
 * Loads one XML document when the store is constructed and writes m_sections back to the same path
 * when it is destroyed. In between, the setters turn each typed value into wide text and put it in
 * the slot of its section and key, touching memory only. A change therefore waits there until
 * save() runs.
 */
#include "engine/core/settings.h"

#include "engine/core/fileStrings.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"

namespace Engine {

cSettings::cSettings(const std::string& path) : cKeyValueStore(path)
{
    load();
}

cSettings::~cSettings()
{
    // Destructors are noexcept by default, so an exception leaving this one would end the program.
    // noteSaved is reached only when save() did not throw.
    try {
        save();
        noteSaved(m_path);
    } catch (...) {
        tellSaveFailed("The settings were not saved.", m_path);
    }
}

void cSettings::load()
{
    // Runs before getXml so that a broken copy is dealt with before the path is read.
    checkSavedDocument(m_path, "settings file");
    cXmlNode* document = getResourceManager()->getXml(m_path);
    addDocument(*document);
}

void cSettings::save()
{
    writeTextFile(m_path, storeDocumentText(m_sections));
}

void cSettings::setColor(std::string_view section, std::string_view key, const DXColor& value)
{
    slot(section, key) = colorValueText(value);
}

void cSettings::setWString(std::string_view section, std::string_view key, const std::wstring& value)
{
    slot(section, key) = value;
}

void cSettings::setString(std::string_view section, std::string_view key, const std::string& value)
{
    // Invalid UTF-8 is stored as U+FFFD, so such bytes do not come back as they were given.
    slot(section, key) = wideFromUtf8(value);
}

void cSettings::setVector3(std::string_view section, std::string_view key, const Vector3& value)
{
    slot(section, key) = vector3ValueText(value);
}

void cSettings::setFloat(std::string_view section, std::string_view key, float value)
{
    slot(section, key) = floatValueText(value);
}

void cSettings::setULong(std::string_view section, std::string_view key, uint32_t value)
{
    slot(section, key) = std::to_wstring(value);
}

void cSettings::setLong(std::string_view section, std::string_view key, int32_t value)
{
    slot(section, key) = std::to_wstring(value);
}

void cSettings::setUInt(std::string_view section, std::string_view key, uint32_t value)
{
    setULong(section, key, value);
}

void cSettings::setInt(std::string_view section, std::string_view key, int32_t value)
{
    slot(section, key) = std::to_wstring(value);
}

void cSettings::setBool(std::string_view section, std::string_view key, bool value)
{
    slot(section, key) = boolValueText(value);
}

} // namespace Engine
