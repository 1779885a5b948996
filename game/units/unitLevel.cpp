/*
 * Formats trace lines for the active level's sink and looks up arc types, answering 0 where no arc
 * is found.
 */
#include "game/units/unitLevel.h"

#include "game/level/arrangementUnit.h"
#include "game/level/level.h"

#include <cstdarg>
#include <cwchar>
#include <iterator>

void unitTrace(const wchar_t* pattern, ...)
{
    // Checked before formatting, so a trace without a sink costs almost nothing.
    const cLevel* level = activeLevel();
    if (!level || !level->getTraceSink())
        return;
    wchar_t buffer[512];
    va_list arguments;
    va_start(arguments, pattern);
    std::vswprintf(buffer, std::size(buffer), pattern, arguments);
    va_end(arguments);
    level->getTraceSink()(buffer);
}

int32_t arcTypeBetween(cLevel& level, int32_t from, int32_t to)
{
    if (from < 0 || from >= level.getPointCount())
        return 0;
    const sArcInfo* arc = level.getPoint(from).findArc(to);
    return arc ? arc->type : 0;
}
