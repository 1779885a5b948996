// Engine error handling: one global error text that failing engine code
// fills before it throws a copy of it, and the fatal error reporter that the
// program entry calls with whatever reached it.
#pragma once

#include "engine/core/engineString.h"

#include <string>

namespace Engine {

// Mutable; empty at start, lives for the whole run.
std::string& getErrorText();

// Sets the global error text and throws a copy of it as a narrow engine string.
[[noreturn]] void throwError(const std::string& text);

using tErrorCallback = void (*)();
void setErrorCallback(tErrorCallback callback);

// The system's text for the last failed call (errno); empty when there is none.
cString<std::string> getLastErrorText();

// Appends the text to the "error" log, shows the global error text in a
// message box titled "Error", calls the callback when set and asks the
// message loop to end. Never throws: a log that cannot be opened does not
// stop the box or the quit request.
void reportError(const std::string& text, const char* label, tErrorCallback callback);
// reportError with the callback given to setErrorCallback; the label is unused.
void reportErrorWithCallback(const std::string& text, const char* label);

} // namespace Engine
