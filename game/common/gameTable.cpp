/*
 * Walks one named list of an XML tree and hands each child to the caller's reader.
 */
#include "game/common/gameTable.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"

void readGameTable(const Engine::iXmlNode& root, const char* listName, const tTableEntryReader& reader)
{
    Engine::iXmlNode* list = nullptr;
    if (!root.getChild(listName, list))
        return;
    Engine::iXmlNode* entry = nullptr;
    // The first index without a child ends the loop, so an empty list calls nothing.
    for (uint32_t i = 0; list->getChildAt(i, entry); ++i) {
        std::wstring id;
        std::string key;
        Engine::parseString(key, entry->getAttribute(id, L"id"));
        reader(key, *entry);
    }
}
