/*
 * Fills one map from two XML files through the shared table reader and answers lookups with
 * copies.
 */
#include "game/common/gameStrings.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "game/common/gameTable.h"

cGameStrings::cGameStrings(const std::string& path, const std::string& yesNoPath)
{
    readFile(path);
    readFile(yesNoPath);
}

cGameStrings::~cGameStrings() = default;

void cGameStrings::readFile(const std::string& path)
{
    const Engine::iXmlNode& root = *Engine::getResourceManager()->getXml(path);
    readGameTable(root, "Strings", [this](const std::string& key, const Engine::iXmlNode& entry) {
        // operator[] creates the slot for a new key and reuses it for a duplicate, so the
        // attribute lands directly in the table.
        entry.getAttribute(m_strings[key], L"value");
    });
}

Engine::cStringW cGameStrings::getString(const std::string& key) const
{
    // find adds no entry on a miss.
    const auto found = m_strings.find(key);
    return found == m_strings.end() ? Engine::cStringW() : Engine::cStringW(found->second);
}
