/*
 * Filters the characters of a name entry and replaces the playing player's profile manager, old
 * one deleted first.
 */
#include "engine/ui/userScreen.h"

#include "engine/core/profileManager.h"
#include "engine/ui/textLine.h"

#include <cwchar>

namespace Engine {

const wchar_t* const kUserNameCharacters = L"-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

bool acceptsNameCharacter(const cTextLine& entry, uint16_t character)
{
    constexpr uint16_t backspace = 8;
    constexpr uint16_t noBreakSpace = 160;
    if (character == backspace)
        return true;
    // Zero needs its own test, because wcschr also finds the string's terminating null.
    if (character == noBreakSpace || character == 0)
        return false;
    return std::wcschr(kUserNameCharacters, wchar_t(character)) && entry.hasGlyph(wchar_t(character));
}

void closePlayer()
{
    // The manager is its own single instance: deleting it ends it.
    delete getProfileManager();
}

void switchPlayer(const std::wstring& name)
{
    closePlayer();
    // The pointer isn't kept here: closePlayer reaches the manager through getProfileManager. An
    // empty name leaves none.
    if (!name.empty())
        new cProfileManager(name);
}

} // namespace Engine
