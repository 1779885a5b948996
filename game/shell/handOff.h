// The companion files beside the program that are handed to the desktop
// when the game ends: "play.url" and "fscommand/wgame.exe" in the folder
// that holds the data folder, in that order, each only when it is there.
//
// A ".url" file is a shortcut of the form "[InternetShortcut]" ... "URL=...";
// its address is opened with xdg-open, without a shell between, and only
// when it is an http or https address. A ".exe" is a program for another
// system: it is not run, a line in the "error" log says so. Nothing that
// happens here stops the program's end. The main menu's portal button opens
// its "website.url" the same way.
#pragma once

#include <string>
#include <string_view>

// The address of a ".url" shortcut's text: the value of the first "URL="
// line of its "[InternetShortcut]" section, spaces around it dropped; empty
// when there is none or it is not an http or https address.
std::string shortcutAddress(std::string_view text);

// Hands the companion files beside `programFolder` (ending in "/") to the
// desktop.
void handOffCompanionFiles(const std::string& programFolder);

// Opens the web address of the ".url" shortcut at that disk path with the
// desktop, as the exit's "play.url" is opened. False, with nothing opened,
// when the file is missing or names no http or https address (logged).
bool openShortcut(const std::string& path);
