#include "engine/core/errors.h"

namespace Engine {

std::string& getErrorText()
{
    // Created on first use and never destroyed, so that errors raised while
    // static objects are torn down still have somewhere to go.
    static auto* text = new std::string;
    return *text;
}

void throwError(const std::string& text)
{
    getErrorText() = text;
    throw cString<std::string>(text);
}

} // namespace Engine
