// What the men, their tasks and their goals ask of the level that the level
// does not offer itself: their trace lines, written to its diagnostic log
// when it has one, and the type of an arc.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstdint>

class cArrangementUnit;
class cLevelObject;
class cLevel;

// A trace line of printf form to the level's log; nothing without a level
// or a log.
void unitTrace(const wchar_t* pattern, ...);

// The type of the arc from one point to the other; 0 (a road bed) when
// there is none.
int32_t arcTypeBetween(cLevel& level, int32_t from, int32_t to);
