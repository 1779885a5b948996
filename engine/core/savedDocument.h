// Reading and writing the documents that the program writes itself: the
// settings, the profile index and the players' property files.
//
// Those live in the common folder, where a crash of another program, a full
// disk or a hand edit can leave them broken. A broken copy must neither stop
// the game nor vanish: it is set aside under a new name beside it, the
// failure goes to the "error" log, and the game goes on with what else
// serves the path (the shipped copy, or nothing).
#pragma once

#include <string>

namespace Engine {

class cXmlNode;

// When the common folder serves the path and its copy does not parse, sets
// it aside (setAsideDamaged), tells the player naming `what` and the set
// aside copy's disk path, and returns
// false; the path then serves what the copy hid, if anything. True when
// there is nothing to set aside. A shipped copy is not checked: the XML
// layer raises its error when it is read.
bool checkSavedDocument(const std::string& path, const char* what);

// Moves the common folder's copy of the path to the first free name of
// path + ".damaged", path + ".damaged2", ... and returns that name; the path
// then serves what the copy hid, if anything. Empty when the copy could not
// be moved; it is then left where it was.
std::string setAsideDamaged(const std::string& path);

// Where a path of the common folder is on disk: the common folder joined
// with the file's real name when the common folder serves it, and with the
// lower-cased path (the name a write gives it) otherwise.
std::string savedDiskPath(const std::string& path);

// Tells the player that a save of the path failed: the headline, then the
// text of the exception being handled. Call it inside a catch clause only.
void tellSaveFailed(const std::string& headline, const std::string& path) noexcept;
// A save of the path succeeded: its next failure is told again.
void noteSaved(const std::string& path) noexcept;

// The text of the exception being handled (a narrow or wide engine
// string, a C string, a standard exception), for a log line; the global
// error text for anything else. Call it inside a catch clause only.
std::string currentExceptionText();

// Appends the text to the "error" log when a log manager exists. Never throws.
void logError(const std::string& text) noexcept;

} // namespace Engine
