// What the men, their tasks and their goals ask of the level screen that
// the screen does not offer itself: their trace lines, written to its
// diagnostic log when it has one, and the arrangement curve of a point.
#pragma once

#include "engine/core/mathTypes.h"

#include <cstdint>

class cArrangementUnit;
class cLevelObject;
class cTacticMap;

// The level screen while it lives and is not being destroyed: while its
// children (the men among them) are deleted, its own parts are already
// gone, and the men leave it alone.
cTacticMap* liveTacticMap();

// A trace line of printf form to the level screen's log; nothing without a
// level screen or a log.
void unitTrace(const wchar_t* pattern, ...);

// The type of the arc from one point to the other; 0 (a road bed) when
// there is none.
int32_t arcTypeBetween(cTacticMap& map, int32_t from, int32_t to);
