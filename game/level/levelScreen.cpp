#include "game/level/levelScreen.h"

namespace {

// The level screens alive: one at most, as a second is refused before it
// comes this far.
int g_livingScreens = 0;

} // namespace

cLevelScreenLife::cLevelScreenLife()
{
    ++g_livingScreens;
}

cLevelScreenLife::~cLevelScreenLife()
{
    --g_livingScreens;
}

bool isLevelScreenClosing()
{
    return g_livingScreens > 0 && !getLevelScreen();
}
