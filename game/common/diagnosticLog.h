// The "diagnostic" log: what the game notes of its own course for whoever
// looks into why a level played as it did (a goal made, a lookup that came
// back empty, a repair of its own lists). The player never sees it, and a
// program without a log manager notes nothing.
#pragma once

#include "engine/core/log.h"

#include <string_view>

// One line at the end of the log, which is made on the first line.
inline void writeDiagnostic(std::string_view line)
{
    if (Engine::cLogManager* logs = Engine::getLogManager())
        logs->getLog(L"diagnostic", true).writeLine(line);
}
