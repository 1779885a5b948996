// What every man does after each change of his point or of where he waits
// (iMan): he tells the level he is on, as the game's men do. The test men
// call it wherever theirs change, so that the level's lists of men by point
// hold them where they are.
#pragma once

#include "game/level/level.h"
#include "game/level/unitsSeam.h"

namespace rwtest {

inline void tellMoved(const iMan& man)
{
    if (cLevel* level = activeLevel())
        level->onManMoved(man);
}

} // namespace rwtest
