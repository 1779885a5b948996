// Small services that the core asks of the system: the text of a failed
// call, the user's folders, the message box and the quit request.
#pragma once

#include <cstddef>
#include <string>

namespace Engine::platform {

// The text of the last failed system call (strerror of errno); empty when
// errno is 0.
std::string lastErrorText();

// The per-user data folder: $XDG_DATA_HOME, or ~/.local/share when it is
// unset or not absolute. Without a trailing slash.
std::string commonAppDataFolder();

// The per-user cache folder, for what the program can make again:
// $XDG_CACHE_HOME, or ~/.cache when it is unset or not absolute. Without a
// trailing slash.
std::string userCacheFolder();

// Shows a modal message box when a display is there; otherwise, and always
// under the offscreen or dummy video drivers, writes "caption: text" to
// stderr, so that headless runs and tests never block. The box's lines are
// wrapped (wrapMessageText, kMessageBoxColumns), since the box grows as
// wide as its longest line and a long path would take it past the screen.
void showMessageBox(const std::string& caption, const std::string& text);

// Characters of a message box's line: about half the width of a 1024-pixel
// screen in the box's font.
inline constexpr std::size_t kMessageBoxColumns = 72;

// The UTF-8 text with no line longer than `columns` characters: lines are
// broken at the last space that keeps them within it; a word longer than a
// line (a path) is broken after its last "/" or "\\" within the line, else
// at the line's end. The text's own line breaks stay; no character is lost
// or split (a break never falls inside a UTF-8 sequence); only the spaces
// at a break give way to it.
std::string wrapMessageText(const std::string& text, std::size_t columns);

// Tests capture message boxes here instead; null restores the real box.
using tMessageBoxSink = void (*)(const std::string& caption, const std::string& text);
void setMessageBoxSink(tMessageBoxSink sink);

// Asks the message loop to end (the quit message). The request stays until
// the loop takes it with takeQuitRequest().
void postQuit();
bool takeQuitRequest();
bool isQuitRequested();

// Gives the pages of freed heap memory back to the system. The heap keeps
// freed blocks in the process while the program draws (see graphicsGl.cpp);
// after a screen's or a level's resources are let go, what they held would
// otherwise stay resident for the rest of the run.
void returnFreedHeap();

} // namespace Engine::platform
