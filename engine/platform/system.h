// Stands in for the shell, the message box and the error-text calls of the
// original platform: small services that the core asks of the system.
#pragma once

#include <string>

namespace Engine::platform {

// The text of the last failed system call (strerror of errno); empty when
// errno is 0.
std::string lastErrorText();

// The per-user data folder: $XDG_DATA_HOME, or ~/.local/share when it is
// unset or not absolute. Without a trailing slash.
std::string commonAppDataFolder();

// Shows a modal message box when a display is there; otherwise, and always
// under the offscreen or dummy video drivers, writes "caption: text" to
// stderr, so that headless runs and tests never block.
void showMessageBox(const std::string& caption, const std::string& text);

// Tests capture message boxes here instead; null restores the real box.
using tMessageBoxSink = void (*)(const std::string& caption, const std::string& text);
void setMessageBoxSink(tMessageBoxSink sink);

// Asks the message loop to end (the quit message). The request stays until
// the loop takes it with takeQuitRequest().
void postQuit();
bool takeQuitRequest();
bool isQuitRequested();

} // namespace Engine::platform
