// The program entry's steps between the engine's start and its end, so that
// tests run them as the program does (main.cpp strings them together).
//
// Start: the new-profile hook, then the game-wide single instances, then
// either the first screens (an empty command line) or a level started
// directly. End, after the message loop: the running game's progress is
// saved (not in a direct start, not after an error), the screens close and
// the player's profile is written, the companion files are handed to the
// desktop, and the engine goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Shell {

// The command line's level number as the C library's atoi reads it:
// leading white space, an optional sign, then digits; 0 without digits.
// Beyond the int range it stays at the nearest end.
int32_t parseLevelNumber(std::wstring_view line);

// The levels of the game: the children of "LevelMap.lvl".
uint32_t levelCount();

// A non-empty command line: a running game that never reads or writes the
// save file, a new profile's variables, the strategic map, and the level
// of that number opened at once as a node click would open it. A
// number that names no level throws "The command line names level <n>,
// but the game has levels 0 to <count - 1>." before anything is made.
void startDirectly(int32_t level);

// The first screens, or the direct start for a non-empty line.
void startGame(const std::wstring& line);

// The running game's progress, when a game runs and was not started
// directly: the state of the level in play (unless the game is finished),
// then the save file.
void saveProgressAtExit();

// The folder that holds the data folder, ending in "/"; empty while there
// is no file system.
std::string programFolder();

} // namespace Shell
