// The shape the game's name tables share ("Sounds/GameSounds.xml",
// "GameStrings.xml", "YesNoStrings.xml"): the root holds one list element,
// each child of the list (of any element name) is one entry, keyed by its
// "id" attribute.
//
// An entry's key is the first whitespace-separated word of "id", as UTF-8
// (on this platform narrow text is always UTF-8; no system code page is
// involved). Entries come in the XML layer's child order: by element name,
// then document order; tables give every entry the same element name, so
// that is document order, and a later entry with a key replaces an earlier.
#pragma once

#include <functional>
#include <string>

namespace Engine {
class iXmlNode;
}

using tTableEntryReader = std::function<void(const std::string& key, const Engine::iXmlNode& entry)>;

// Calls the reader for every entry of the list element `listName` of the
// root; a root without that element has no entries.
void readGameTable(const Engine::iXmlNode& root, const char* listName, const tTableEntryReader& reader);
