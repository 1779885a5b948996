// The game's texts by key: "GameStrings.xml" and then "YesNoStrings.xml"
// map keys ("not_enough", "sure_exit", ...) to the texts shown, so that the
// wording lives in data. Both files fill one table; a key of the yes/no
// file replaces the same key of the first, which lets the questions be
// worded apart from the rest. The table is read once, at construction.
#pragma once

#include "engine/core/engineString.h"
#include "engine/core/singleton.h"

#include <map>
#include <string>

class cGameStrings : public Engine::cSingleton<cGameStrings> {
public:
    static constexpr const char* defaultPath = "GameStrings.xml";
    static constexpr const char* defaultYesNoPath = "YesNoStrings.xml";

    // Reads both files; a missing file throws the file system's error. A
    // second table throws "Object already exist.".
    explicit cGameStrings(const std::string& path = defaultPath, const std::string& yesNoPath = defaultYesNoPath);
    ~cGameStrings();

    // The text of the key, taken whole from its "value"; empty for a key
    // that is not in the table.
    Engine::cStringW getString(const std::string& key) const;
    size_t size() const { return m_strings.size(); }

private:
    void readFile(const std::string& path);

    std::map<std::string, std::wstring> m_strings;
};

// Null outside the table's lifetime.
inline cGameStrings* getGameStrings() { return cGameStrings::getInstance(); }

// The game's text of the key; empty without the table.
inline std::wstring gameString(const char* key)
{
    const cGameStrings* strings = getGameStrings();
    return strings ? std::wstring(strings->getString(key)) : std::wstring();
}
