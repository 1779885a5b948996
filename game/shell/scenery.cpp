#include "game/shell/scenery.h"

#include "game/level/storage.h"
#include "game/shell/bird.h"
#include "game/shell/clouds.h"

void cScenery::createClouds(Engine::cView* levelScreen, const Vector2& start)
{
    new Engine::cStorage<cClouds, 0>(start, levelScreen);
}

void cScenery::createBird(Engine::cView* levelScreen)
{
    new Engine::cStorage<cBird, 0>(levelScreen);
}
