// What the new-user and the select-user screens share: the characters a
// player's name may have, and the switch of the playing player.
//
// The profile manager is a single instance that lives from its
// construction to its deletion; the user screens replace it rather than
// edit it: the old one is deleted (its destructor saves that player) and a
// new one is made for the new name.
#pragma once

#include <cstdint>
#include <string>

namespace Engine {

class cTextLine;

// The interface of the select-user screen that the game calls.
class iUserScreen {
public:
    virtual ~iUserScreen() = default;
    // Reads the screen's layout.
    virtual void loadLayout() = 0;
    // Lists the players again.
    virtual void refresh() = 0;
};

// The characters of a player's name, besides the backspace.
extern const wchar_t* const kUserNameCharacters;

// The rule of the name entries' character filter: the backspace, and the
// name characters that the entry's font can draw; a no-break space never.
bool acceptsNameCharacter(const cTextLine& entry, uint16_t character);

// Deletes the profile manager when there is one (which saves its player),
// then makes one for the name unless it is empty.
void switchPlayer(const std::wstring& name);
// Deletes the profile manager when there is one.
void closePlayer();

} // namespace Engine
